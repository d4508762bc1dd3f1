#pragma once
#include <QString>

class QWidget;
class TField;

// Limits a text input (a line edit, or an editable combo box's line) to the characters its
// column holds; size < 1 sets no limit. A text shown in it that is already longer (stored before
// the limit was kept) stays whole, so showing never cuts it; saving it is refused instead.
void LimitLength(QWidget *input, int size, const QString &shown = QString());
// The limit of the field the input edits.
void LimitToField(QWidget *input, const TField *field);
// The text of an input that exceeds its column: a message for the user naming the field and its
// limit, empty when the text fits.
QString TooLongText(const QString &caption, const QString &text, int size);
