/*
 * Reads a file the user picked into a TImportTable whose first row gives the titles.
 * ReadImportFile chooses by content: a zip or old-workbook signature goes to the .xlsx reader.
 * Anything else is decoded as text (byte-order mark, then UTF-8, then GBK), split on a separator
 * guessed from the first line and parsed as CSV. Both paths end in finish, which checks the
 * titles. Each refusal throws EPlainError, and file size, part size, cell text, total text and
 * column count are capped.
 */
#include "importtable.h"
#include "zipentrydevice.h"

#include "data/errors.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cmath>
#include <memory>
#include <unzip.h>

namespace {

// Uncompressed size of one part of a workbook that is read at most.
constexpr qint64 MaxXlsxPartBytes = 512LL * 1024 * 1024;
// The most text a cell holds in the workbook's own program; a longer one comes from a damaged
// or made-up file, and one such text used by many cells would take memory many times over.
constexpr qsizetype MaxXlsxCellChars = 32767;
// The text of the shared strings, and of the rows read, is kept within what a text file of the
// import's size limit could carry: memory stays bounded whatever the compression.
constexpr qint64 MaxXlsxTextChars = MaxImportFileBytes;

// A file the user chose that cannot be imported is his to see to, not a fault of the program.
[[noreturn]] void refuse(const QString &text) { throw EPlainError(text); }

// Checks run in this order: missing, folder, pipe or device, empty, then too large. The sizes in
// the message are whole megabytes, rounded down.
QFileInfo checkedFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        refuse(QStringLiteral("文件 %1 不存在.").arg(fileName));
    if (info.isDir())
        refuse(QStringLiteral("%1 是一个文件夹, 不是可以导入的文件.").arg(fileName));
    // a pipe or a device would be read without end
    if (!info.isFile())
        refuse(QStringLiteral("%1 不是普通文件 (是管道或设备), 无法导入.").arg(fileName));
    if (info.size() == 0)
        refuse(QStringLiteral("文件 %1 是空的, 没有可导入的数据.").arg(fileName));
    if (info.size() > MaxImportFileBytes)
        refuse(QStringLiteral("文件 %1 太大 (%2 MB), 一次最多只能导入 %3 MB, 请分成几个文件导入.")
                   .arg(fileName)
                   .arg(info.size() / (1024 * 1024))
                   .arg(MaxImportFileBytes / (1024 * 1024)));
    return info;
}

// Returns at most the given number of bytes; a shorter file gives fewer, so callers compare
// prefixes only.
QByteArray head(const QString &fileName, int bytes)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("无法打开文件 %1:\r\n%2").arg(fileName, f.errorString()));
    return f.read(bytes);
}

void checkColumns(qsizetype columns)
{
    // Takes a count, not an index. It is checked as each cell is added, so a runaway row is
    // refused as soon as it passes the limit rather than after being read whole.
    if (columns > MaxImportColumns)
        refuse(QStringLiteral("文件有 %1 列, 最多只能导入 %2 列; 这不像是一张设备表.").arg(columns).arg(MaxImportColumns));
}

// The first row becomes the titles; repeated titles could not be told apart in the mapping.
TImportTable finish(QList<TImportRow> rows)
{
    if (rows.isEmpty())
        refuse(QStringLiteral("文件中没有任何数据."));
    TImportTable table;
    const TImportRow titles = rows.takeFirst();
    QHash<QString, int> seen;
    // Blank titles stay in place so that title i still names cell i. Titles are compared trimmed
    // and lower-cased, so "Code" in column 1 and " code" in column 3 are refused as columns 1 and
    // 3.
    for (int i = 0; i < titles.CellCount(); ++i) {
        const QString title = titles.Cell(i).toString().trimmed();
        table.Titles << title;
        if (title.isEmpty())
            continue;
        const auto found = seen.constFind(title.toLower());
        if (found != seen.cend())
            refuse(QStringLiteral("标题 \"%1\" 重复出现在第 %2 列和第 %3 列, 请修改其中一个后再导入.").arg(title).arg(*found + 1).arg(i + 1));
        seen.insert(title.toLower(), i);
    }
    // Example: titles A, "", B, "", "" end as A, "", B; the inner blank stays.
    while (!table.Titles.isEmpty() && table.Titles.last().isEmpty())
        table.Titles.removeLast();
    if (table.Titles.isEmpty())
        refuse(QStringLiteral("第一行没有标题; 第一行应当是各列的标题."));
    if (rows.isEmpty())
        refuse(QStringLiteral("文件中只有标题行, 没有数据."));
    table.Rows = std::move(rows);
    return table;
}

QString decodeText(const QByteArray &bytes, const QString &fileName)
{
    // A byte-order mark decides the encoding and is dropped: UTF-8, or UTF-16 in either byte
    // order.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    // Neither UTF-8 nor GBK text holds a zero byte, so one here marks a binary file or UTF-16
    // without a mark.
    if (bytes.contains('\0'))
        refuse(QStringLiteral("文件 %1 不是文本文件, 也不是 Excel 工作簿 (.xlsx), 无法导入.").arg(fileName));
    // a file that is not UTF-8 shows it in its first lines: only the rest of a UTF-8 file is
    // decoded a second time
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 64 * 1024)));
    if (!utf8.hasError()) {
        text += utf8.decode(QByteArrayView(bytes).sliced(std::min<qsizetype>(bytes.size(), 64 * 1024)));
        if (!utf8.hasError())
            return text;
    }
    // GBK decodes the whole file again from the start; text that fits neither encoding is refused
    // rather than shown garbled.
    QStringDecoder gbk("GBK");
    text = gbk.decode(bytes);
    if (gbk.hasError())
        refuse(QStringLiteral("文件 %1 既不是 UTF-8 也不是 GBK 编码的文本, 无法导入.").arg(fileName));
    return text;
}

QChar detectSeparator(const QString &text)
{
    // Counts separators on the first line only, skipping those inside quotes: "a;b,c;d" gives two
    // semicolons against one comma, so ';'.
    int tabs = 0, commas = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted)
            tabs += c == QLatin1Char('\t'), commas += c == QLatin1Char(','), semicolons += c == QLatin1Char(';');
    }
    // A tab wins ties; with no tabs and equal commas and semicolons, none at all included, the
    // comma is used.
    if (tabs > 0 && tabs >= commas && tabs >= semicolons)
        return QLatin1Char('\t');
    if (semicolons > commas)
        return QLatin1Char(';');
    return QLatin1Char(',');
}

} // namespace

// A number comes back as a double and any text as a QString; a missing column and an empty cell
// both give an empty text.
QVariant TImportRow::Cell(int column) const
{
    if (column < 0 || column >= m_cells.size())
        return QString();
    const TSpan &cell = m_cells.at(column);
    // Length -1 marks a number, whose Start indexes m_numbers instead of the text buffer.
    if (cell.Length < 0)
        return m_numbers.at(cell.Start);
    return cell.Length == 0 ? QString() : Text(column).toString();
}

QStringView TImportRow::Text(int column) const
{
    if (column < 0 || column >= m_cells.size() || m_cells.at(column).Length < 0)
        return {};
    // A view into the row's text buffer, valid only while the row is unchanged.
    return QStringView(m_texts).sliced(m_cells.at(column).Start, m_cells.at(column).Length);
}

QVariantList TImportRow::Cells() const
{
    QVariantList cells;
    cells.reserve(m_cells.size());
    for (int i = 0; i < m_cells.size(); ++i)
        cells << Cell(i);
    return cells;
}

// Any number makes the row non-blank, even 0; texts count only if one holds more than white space.
bool TImportRow::IsBlank() const { return m_numbers.isEmpty() && QStringView(m_texts).trimmed().isEmpty(); }

void TImportRow::Append(QStringView text)
{
    // Each text is copied onto the end of one buffer and recorded as an offset and a length, so a
    // row holds one string rather than one per cell.
    m_cells.append({qint32(m_texts.size()), qint32(text.size())});
    m_texts.append(text);
}

void TImportRow::Append(double number)
{
    m_cells.append({qint32(m_numbers.size()), -1});
    m_numbers.append(number);
}

void TImportRow::Append(const QVariant &value)
{
    // Only a double stays a number; integers, booleans and dates go in as their text.
    if (value.typeId() == QMetaType::Double)
        Append(value.toDouble());
    else
        Append(QStringView(value.toString()));
}

void TImportRow::Clear()
{
    // resizing to nothing keeps the room, where clearing a string would give it back
    m_texts.resize(0);
    m_cells.resize(0);
    m_numbers.resize(0);
}

// Copies into containers sized to what is used, so kept rows do not carry the spare room that
// Clear keeps in the working row.
TImportRow TImportRow::Compact() const
{
    TImportRow row;
    row.Line = Line;
    row.m_texts = QString(m_texts.constData(), m_texts.size());
    row.m_cells = QList<TSpan>(m_cells.cbegin(), m_cells.cend());
    row.m_numbers = QList<double>(m_numbers.cbegin(), m_numbers.cend());
    return row;
}

QString CsvField(const QString &text, TCsvValue kind)
{
    // A text starting with one of these characters gets a leading apostrophe so a spreadsheet does
    // not read it as a formula; number values keep their minus sign.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r\n");
    const bool formula = kind == TCsvValue::Text && !text.isEmpty() && formulaStarts.contains(text.front());
    QString value = formula ? QLatin1Char('\'') + text : text;
    // Quoting is needed only for a comma, a quote or a line break, and inner quotes are doubled:
    // a,"b" becomes "a,""b""".
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Example: the lines Name,Qty and "Pump, small", 3 give titles Name and Qty and one row holding
// Pump, small and 3. The plain cell is trimmed; the quoted one is kept as written.
TImportTable ParseCsvText(const QString &text)
{
    const QChar sep = detectSeparator(text);
    QList<TImportRow> rows;
    // The row being read is built up in place, keeping its room from one row to the next, and
    // copied out in the room it needs. A plain cell is taken from the text where it lies; only
    // a quoted one is built up, its doubled quotes made single.
    TImportRow row;
    QString quotedCell;
    qsizetype cellStart = 0;
    int line = 1;
    row.Line = line;
    bool quoted = false;
    bool wasQuoted = false;
    const QChar *data = text.constData();
    // The cell read so far: the quoted buffer once a quote opened it, otherwise the span of text
    // from the cell's start.
    auto cellSoFar = [&](qsizetype end) { return wasQuoted ? QStringView(quotedCell) : QStringView(data + cellStart, end - cellStart); };
    auto endCell = [&](qsizetype end) {
        // Plain cells are trimmed; quoted ones keep their inner spaces.
        row.Append(wasQuoted ? QStringView(quotedCell) : cellSoFar(end).trimmed());
        checkColumns(row.CellCount());
        // emptied only where it was used: emptying a string that never held anything makes one
        if (wasQuoted)
            quotedCell.resize(0);
        wasQuoted = false;
    };
    auto endRow = [&](qsizetype end) {
        endCell(end);
        // Blank rows are dropped except the first, which holds the titles even when empty.
        if (!row.IsBlank() || rows.isEmpty())
            rows << row.Compact();
        row.Clear();
        // Line counts records, not physical lines: line breaks inside a quoted cell do not advance
        // it.
        row.Line = ++line;
    };
    // Runs of ordinary characters are taken whole, not character by character.
    auto special = [sep](QChar c) {
        return c == sep || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, everything up to the next quote is copied in one step. A doubled
            // quote adds one quote and stays quoted; a single one closes the quote.
            qsizetype end = text.indexOf(QLatin1Char('"'), i);
            // With no closing quote the rest of the text goes into the cell, and the loop ends
            // still quoted.
            if (end < 0)
                end = n;
            quotedCell.append(data + i, end - i);
            i = end;
            // The doubled quote's second character is skipped by the ++i here, so it is not taken
            // as the opening of a new quote.
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                quotedCell += QLatin1Char('"');
                ++i;
            } else if (i < n) {
                quoted = false;
            }
        } else if (c == QLatin1Char('"') && cellSoFar(i).trimmed().isEmpty()) {
            // Reached only when the cell so far is blank; a quote anywhere else is an ordinary
            // character of a plain cell.
            quoted = wasQuoted = true;
            quotedCell.resize(0);
        } else if (c == sep) {
            endCell(i);
            cellStart = i + 1;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            endRow(i);
            // CR LF counts as one break; a lone CR or LF also ends the row.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            cellStart = i + 1;
        } else {
            qsizetype end = i + 1;
            while (end < n && !special(data[end]))
                ++end;
            // after a quoted value, the rest of the cell is kept with it as it stands
            if (wasQuoted)
                quotedCell.append(data + i, end - i);
            i = end - 1;
        }
    }
    if (quoted)
        refuse(QStringLiteral("第 %1 行的引号没有结束, 文件不完整.").arg(row.Line));
    // A last row without a closing line break is still ended; after a closing break nothing
    // remains, so no extra row is made.
    if (!cellSoFar(n).isEmpty() || row.CellCount() > 0 || wasQuoted)
        endRow(n);
    // A file of blank rows leaves only a blank title row, which is dropped so that finish reports
    // no data.
    if (rows.size() == 1 && rows.first().IsBlank())
        rows.clear();
    return finish(std::move(rows));
}

QString ReadTextFile(const QString &fileName)
{
    // The size check comes before readAll, so an oversized file is refused without being loaded.
    checkedFile(fileName);
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        refuse(QStringLiteral("无法打开文件 %1:\r\n%2").arg(fileName, f.errorString()));
    return decodeText(f.readAll(), fileName);
}

TImportTable ReadCsvFile(const QString &fileName) { return ParseCsvText(ReadTextFile(fileName)); }

// ---- .xlsx ------------------------------------------------------------------------------------

namespace {

// One opened workbook. The constructor checks the file, opens the zip and reads the sheet list;
// ReadSheet then reads the shared strings and one sheet. The unique_ptr's deleter closes the zip
// handle when the book goes out of scope.
class TXlsxBook {
public:
    explicit TXlsxBook(const QString &fileName) : m_fileName(fileName)
    {
        checkedFile(fileName);
        const QByteArray magic = head(fileName, 8);
        // This signature gets a message asking for a resave rather than a zip error.
        if (magic.startsWith("\xD0\xCF\x11\xE0"))
            refuse(QStringLiteral("文件 %1 是旧的 Excel 97-2003 (.xls) 格式, 请在 Excel 中另存为 .xlsx 或 CSV 后再导入.").arg(fileName));
        m_zip.reset(unzOpen64(QFile::encodeName(fileName).constData()));
        if (!m_zip)
            refuse(QStringLiteral("文件 %1 不是有效的 Excel 工作簿 (.xlsx).").arg(fileName));
        if (!locate(QStringLiteral("xl/workbook.xml")))
            refuse(QStringLiteral("文件 %1 是压缩文件, 但不是 Excel 工作簿 (.xlsx).").arg(fileName));
        readWorkbook();
    }
    TXlsxBook(const TXlsxBook &) = delete;
    TXlsxBook &operator=(const TXlsxBook &) = delete;

    QStringList SheetNames() const
    {
        QStringList names;
        for (const auto &s : m_sheets)
            names << s.first;
        return names;
    }

    TImportTable ReadSheet(const QString &name)
    {
        // An empty name takes the first sheet; otherwise the first sheet with exactly that name is
        // used.
        if (m_sheets.isEmpty())
            refuse(QStringLiteral("工作簿 %1 中没有工作表.").arg(m_fileName));
        QString part;
        for (const auto &s : m_sheets)
            if (name.isEmpty() || s.first == name) {
                part = s.second;
                break;
            }
        if (part.isEmpty())
            refuse(QStringLiteral("工作簿中没有名为 \"%1\" 的工作表.").arg(name));
        // Shared strings are read only when a sheet is, so listing the sheet names does not load
        // them.
        readSharedStrings();
        QList<TImportRow> rows;
        parse(part, true, [&](QXmlStreamReader &xml) { readRows(xml, rows); });
        return finish(std::move(rows));
    }

private:
    // Opens one part of the workbook and hands its reader over; optional parts may be missing.
    void parse(const QString &part, bool required, const std::function<void(QXmlStreamReader &)> &read)
    {
        // locate also makes the part the zip's current entry. The size query below reads that
        // entry, and TZipEntryDevice is given only the zip handle.
        if (!locate(part)) {
            if (required)
                refuse(QStringLiteral("工作簿 %1 不完整: 缺少 %2.").arg(m_fileName, part));
            return;
        }
        unz_file_info64 info;
        // The uncompressed size is taken from the zip's record before anything is inflated; a part
        // above 512 MiB is refused.
        if (unzGetCurrentFileInfo64(m_zip.get(), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK
            || info.uncompressed_size > quint64(MaxXlsxPartBytes))
            refuse(QStringLiteral("工作簿 %1 的 %2 太大, 无法导入.").arg(m_fileName, part));
        TZipEntryDevice file(m_zip.get());
        if (!file.open(QIODevice::ReadOnly))
            refuse(QStringLiteral("工作簿 %1 中的 %2 无法读取.").arg(m_fileName, part));
        QXmlStreamReader xml(&file);
        read(xml);
        // A cut-off or malformed part is refused here instead of yielding partial rows.
        if (xml.hasError())
            refuse(QStringLiteral("工作簿 %1 中的 %2 已损坏:\r\n%3").arg(m_fileName, part, xml.errorString()));
    }

    // Part names are compared without regard to case, as the workbook's own program does.
    bool locate(const QString &part) { return unzLocateFile(m_zip.get(), part.toUtf8().constData(), 2) == UNZ_OK; }

    void readWorkbook()
    {
        QList<std::pair<QString, QString>> sheets; // name, relation id
        parse(QStringLiteral("xl/workbook.xml"), true, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                // Each <sheet> adds its name and relation id in the order the workbook lists them.
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("sheet"))
                    continue;
                QString rid;
                // The relation id sits in another namespace; matching the local name "id" finds it
                // whatever prefix the file uses.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
                sheets.append({xml.attributes().value(QLatin1String("name")).toString(), rid});
            }
        });
        QHash<QString, QString> targets;
        parse(QStringLiteral("xl/_rels/workbook.xml.rels"), false, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
                    QString target = xml.attributes().value(QLatin1String("Target")).toString();
                    // Targets are relative to xl/ unless they start with '/':
                    // "worksheets/sheet2.xml" and "/xl/worksheets/sheet2.xml" both give
                    // xl/worksheets/sheet2.xml.
                    target = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                    targets.insert(xml.attributes().value(QLatin1String("Id")).toString(), target);
                }
            }
        });
        // A sheet whose relation is missing, or a book without relations, falls back to
        // xl/worksheets/sheetN.xml by its position counted from 1.
        for (int i = 0; i < sheets.size(); ++i)
            m_sheets.append({sheets[i].first, targets.value(sheets[i].second, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1))});
    }

    void readSharedStrings()
    {
        qint64 chars = 0;
        parse(QStringLiteral("xl/sharedStrings.xml"), false, [&](QXmlStreamReader &xml) {
            while (!xml.atEnd()) {
                // Each <si> is one shared string; its place in m_strings is the index that cells
                // of type s refer to.
                if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si")) {
                    m_strings << cellText(richText(xml, QLatin1String("si")));
                    chars += m_strings.constLast().size();
                    // The running total covers all shared strings, so many short ones are capped
                    // too.
                    checkTextSize(chars);
                }
            }
        });
    }

    QString cellText(const QString &text) const
    {
        if (text.size() > MaxXlsxCellChars)
            refuse(QStringLiteral("工作簿 %1 中有 %2 个字符的文本, 超过了单元格 %3 个字符的上限; 文件已损坏或不是电子表格程序保存的.")
                       .arg(m_fileName)
                       .arg(text.size())
                       .arg(MaxXlsxCellChars));
        return text;
    }

    void checkTextSize(qint64 chars) const
    {
        if (chars > MaxXlsxTextChars)
            refuse(QStringLiteral("工作簿 %1 的文本超过了 %2 MB, 一次最多只能导入 %2 MB, 请分成几个文件导入.")
                       .arg(m_fileName)
                       .arg(MaxXlsxTextChars / (1024 * 1024)));
    }

    // The text of an <si> or <is> element: its runs joined, without phonetic guides.
    static QString richText(QXmlStreamReader &xml, QLatin1String end)
    {
        QString text;
        // Phonetic guides (<rPh>) hold <t> elements of their own; the counter skips any <t> inside
        // them, so only the displayed text is joined.
        int phonetic = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("rPh"))
                    ++phonetic;
                else if (xml.name() == QLatin1String("t") && phonetic == 0)
                    text += xml.readElementText();
            } else if (token == QXmlStreamReader::EndElement) {
                if (xml.name() == QLatin1String("rPh"))
                    --phonetic;
                else if (xml.name() == end)
                    break;
            }
        }
        return text;
    }

    // "BC12" gives column 54 (counted from 0); -1 when the reference has no letters.
    static int columnOf(QStringView ref)
    {
        // Letters are read in base 26 with A as 1: "BC12" gives 2×26+3 = 55, then minus 1. Reading
        // stops at the first non-letter or after a fifth letter, and the result is capped at the
        // int range.
        qint64 column = 0;
        int letters = 0;
        for (const QChar c : ref) {
            if (!c.isLetter())
                break;
            column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
            if (++letters > 4)
                break;
        }
        return letters == 0 ? -1 : int(std::min<qint64>(column - 1, std::numeric_limits<int>::max()));
    }

    void readRows(QXmlStreamReader &xml, QList<TImportRow> &rows)
    {
        // One working row is reused for every <row>; only kept rows are copied out compactly.
        TImportRow row;
        qint64 chars = 0;
        int nextLine = 1;
        int nextColumn = 0;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("row")) {
                bool ok = false;
                const int r = xml.attributes().value(QLatin1String("r")).toInt(&ok);
                row.Clear();
                // The row's r attribute is its spreadsheet line. Without it the line follows the
                // previous row's, so lines stay right across skipped rows wherever r is given.
                row.Line = ok ? r : nextLine;
                nextLine = row.Line + 1;
                nextColumn = 0;
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("row")) {
                // the title row is kept as it is: it comes first even when blank
                if (!row.IsBlank() || rows.isEmpty())
                    rows << row.Compact();
            } else if (token == QXmlStreamReader::StartElement && xml.name() == QLatin1String("c")) {
                const QXmlStreamAttributes attrs = xml.attributes();
                // A cell without a usable reference goes right after the previous cell of the row.
                int column = columnOf(attrs.value(QLatin1String("r")));
                if (column < 0)
                    column = nextColumn;
                nextColumn = column + 1;
                const QVariant value = readCell(xml, attrs.value(QLatin1String("t")).toString());
                // A cell with neither <v> nor <is> holds no value and is skipped, but it has
                // already moved nextColumn on.
                if (!value.isValid())
                    continue;
                // Only text counts toward the total. A shared string counts each time a cell uses
                // it, which is what the total guards against.
                if (value.typeId() == QMetaType::QString) {
                    chars += value.toString().size();
                    checkTextSize(chars);
                }
                checkColumns(qsizetype(column) + 1);
                // Gaps are padded with empty texts so the cell lands at its column: a row with A1
                // and C1 gets an empty B.
                while (row.CellCount() < column)
                    row.Append(QStringView());
                row.Append(value);
            }
        }
    }

    // The stored value of a <c> element; a formula's stored result is its value.
    QVariant readCell(QXmlStreamReader &xml, const QString &type)
    {
        QString v;
        QString inlineText;
        bool hasValue = false;
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (xml.name() == QLatin1String("v")) {
                    v = xml.readElementText();
                    hasValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = richText(xml, QLatin1String("is"));
                    hasValue = true;
                } else {
                    // The formula (<f>) and any other child are skipped whole, so a formula cell
                    // yields its stored result.
                    xml.skipCurrentElement();
                }
            } else if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c")) {
                break;
            }
        }
        if (!hasValue)
            return QVariant();
        if (type == QLatin1String("inlineStr"))
            return cellText(inlineText);
        if (type == QLatin1String("s")) {
            bool ok = false;
            const int index = v.toInt(&ok);
            // An index that is not a number, or lies outside the shared strings, is refused as
            // damage.
            if (!ok || index < 0 || index >= m_strings.size())
                refuse(QStringLiteral("工作簿 %1 已损坏: 引用了不存在的文本.").arg(m_fileName));
            return m_strings.at(index);
        }
        // An untyped cell is read as a number as well.
        if (type.isEmpty() || type == QLatin1String("n")) {
            bool ok = false;
            const double number = v.toDouble(&ok);
            // "inf" and "nan" stay text, which the import refuses as a number as it does in a CSV file
            return ok && std::isfinite(number) ? QVariant(number) : QVariant(v);
        }
        // Booleans become the texts TRUE and FALSE; only the stored value 1 reads as true.
        if (type == QLatin1String("b"))
            return v == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return cellText(v); // str (a formula's text), e (an error such as #DIV/0!), d (an ISO date)
    }

    QString m_fileName;
    struct TZipCloser {
        void operator()(unzFile zip) const { unzClose(zip); }
    };
    std::unique_ptr<void, TZipCloser> m_zip;
    QList<std::pair<QString, QString>> m_sheets; // name, part
    QStringList m_strings;
};

} // namespace

// Compares the four-byte signature a zip file begins with; a file shorter than four bytes does not
// match.
bool IsZipFile(const QString &fileName) { return head(fileName, 4) == QByteArray("PK\x03\x04", 4); }

QStringList XlsxSheetNames(const QString &fileName) { return TXlsxBook(fileName).SheetNames(); }

TImportTable ReadXlsxFile(const QString &fileName, const QString &sheet) { return TXlsxBook(fileName).ReadSheet(sheet); }

TImportTable ReadImportFile(const QString &fileName, const QString &sheet)
{
    // checkedFile runs first so a missing or unusable file gets its own message before head tries
    // to open it.
    checkedFile(fileName);
    const QByteArray magic = head(fileName, 8);
    // the export wizard's "Excel" files are tab-separated text: the content decides, not the name
    if (IsZipFile(fileName) || magic.startsWith("\xD0\xCF\x11\xE0"))
        return ReadXlsxFile(fileName, sheet);
    return ReadCsvFile(fileName);
}
