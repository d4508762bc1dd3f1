#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One data row of an import file: the line (row number in the sheet, the titles being row 1)
// and its cells. A cell is a text, or a number where a spreadsheet stored one. The texts of a
// row are kept together in one string: a file of a hundred thousand rows would otherwise be
// millions of small strings, made and freed one by one.
class TImportRow {
public:
    int Line = 0;

    int CellCount() const { return int(m_cells.size()); }
    // A cell beyond the row's end, like an empty one, is an empty text.
    QVariant Cell(int column) const;
    QVariantList Cells() const;
    // A cell's text where it lies, empty for a number; a number's value.
    QStringView Text(int column) const;
    bool IsNumber(int column) const { return column >= 0 && column < m_cells.size() && m_cells.at(column).Length < 0; }
    double Number(int column) const { return IsNumber(column) ? m_numbers.at(m_cells.at(column).Start) : 0.0; }
    // No cell holds anything but blanks.
    bool IsBlank() const;

    void Append(QStringView text);
    void Append(double number);
    // A number, or else the value's text.
    void Append(const QVariant &value);
    // Empties the row and keeps its room, for a row built up again and again.
    void Clear();
    // A copy that takes no more room than its cells need.
    TImportRow Compact() const;

private:
    struct TSpan {
        qint32 Start;  // in m_texts, or the index in m_numbers
        qint32 Length; // -1 for a number
    };
    QString m_texts;
    QList<TSpan> m_cells;
    QList<double> m_numbers;
};

// The titles of an import file's first row and its data rows; rows without any value are left out.
struct TImportTable {
    QStringList Titles;
    QList<TImportRow> Rows;
};

// Files larger than this are refused before they are read: the whole table is held in memory.
inline constexpr qint64 MaxImportFileBytes = 64 * 1024 * 1024;
// More columns than this is not a table of equipment.
inline constexpr int MaxImportColumns = 1024;

// How a value goes into a comma-separated line: a text the program writes, or as it is (a
// number, or a value read from a file going back to a file of the same kind).
enum class TCsvValue { Text, Verbatim };
// A value of a comma-separated line: quoted, with its quotes doubled, when it holds a comma,
// a quote or a line break (RFC 4180); as it is otherwise. A spreadsheet program takes a text
// beginning with =, +, -, @, a tab or a line break for a formula and runs it: such a text gets
// a leading apostrophe, which the program shows as a text and does not run. A verbatim value
// (-5) keeps its first character.
QString CsvField(const QString &text, TCsvValue kind = TCsvValue::Text);

// The text of a file: UTF-8 with or without its mark, UTF-16 with its mark, otherwise code
// page 936. Throws with a message for the user when the file is missing, empty, too large or
// not text.
QString ReadTextFile(const QString &fileName);

// Reads a comma-, semicolon- or tab-separated text file: UTF-8 with or without its mark,
// UTF-16 with its mark, otherwise code page 936; the separator is the one the title line uses
// most; quoted values may hold separators, doubled quotes and line breaks. Throws with a
// message for the user when the file cannot be taken as a table.
TImportTable ReadCsvFile(const QString &fileName);
TImportTable ParseCsvText(const QString &text);

// The sheet names of an .xlsx workbook in their order.
QStringList XlsxSheetNames(const QString &fileName);
// Reads one sheet (the first when sheet is empty) of an .xlsx workbook: shared and inline
// texts, numbers (dates are stored as day numbers), the stored results of formulas.
TImportTable ReadXlsxFile(const QString &fileName, const QString &sheet = QString());

// Whether the file is a zip container (an .xlsx workbook or something else zipped).
bool IsZipFile(const QString &fileName);
// Either reader, chosen by the file's content.
TImportTable ReadImportFile(const QString &fileName, const QString &sheet = QString());
