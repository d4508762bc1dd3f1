#pragma once
#include <QString>

class QWidget;
class TField;

// Limits a text input (a line edit, or an editable combo box's line) to the characters its
// column holds; size < 1 sets no limit. Typing beyond the limit or pasting, dropping or composing
// a longer text is refused as a whole, with a message naming the field (its buddy label) and the
// limit, rather than cut. A longer text the program shows in it (stored before the limit was
// kept) stays whole, so showing never cuts it; saving it is refused instead.
void LimitLength(QWidget *input, int size);
// The limit of the field the input edits.
void LimitToField(QWidget *input, const TField *field);
// The text of an input that exceeds its column: a message for the user naming the field and its
// limit, empty when the text fits.
QString TooLongText(const QString &caption, const QString &text, int size);
// The message that refuses an entry longer than the input's limit.
QString EntryRefusedMessage(const QString &caption, int size);
