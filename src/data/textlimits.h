#pragma once
#include <QString>

class TDataSet;

// Texts never longer than their column: the server engines refuse them with an error that names
// the statement, the embedded engine would store them whole, so the same data would fit one
// engine and not the other. Every table wrapper checks before it writes.

// Characters as the engines count them (a character outside the basic plane counts once).
qsizetype TextLength(const QString &text);
// The message that refuses a text too long for its column.
QString TextTooLongMessage(const QString &caption, int size);
// Throws that message when the text is longer than size characters (no limit when size < 1).
void CheckTextLength(const QString &caption, const QString &text, int size);
// The same for every text field of the data set's current row that has a size.
void CheckTextLengths(const TDataSet &ds);
