/*
 * Writes a data set's chosen columns to a file as tab-separated text, CSV or an HTML table.
 * TExportWriter collects lines in a buffer, converts them to bytes in large pieces and writes them
 * to a QSaveFile, which replaces the target only on commit; any failure to open, write or commit
 * throws. WriteDataExport labels each column with its field's display label and hands on to
 * WriteDataExportColumns, which reads the rows by index.
 */
#include "dataexport.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "ledger/importtable.h"

#include <QSaveFile>
#include <QStringEncoder>

namespace {

// Example: "a\tb\r\nc" becomes "a b  c", with one space for each replaced character.
QString tabValue(QString text)
{
    for (QChar &c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return text;
}

class TExportWriter {
public:
    explicit TExportWriter(const QString &fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            fail();
    }
    void line(const QString &text)
    {
        m_buffer += text;
        m_buffer += QLatin1String("\r\n");
        // Flushes once the buffer holds more than 1 << 19 (524288) characters; the remainder waits
        // for the next flush or for commit.
        if (m_buffer.size() > (1 << 19))
            flush();
    }
    void commit()
    {
        flush();
        if (!m_file.commit())
            fail();
    }

private:
    // Text is converted to the code page in large pieces: one encoder for the whole file.
    void flush()
    {
        // Uses the GBK encoder, or the local 8-bit encoding when that encoder is not valid; a
        // short write counts as a failure.
        const QByteArray bytes = m_encoder.isValid() ? QByteArray(m_encoder.encode(m_buffer)) : m_buffer.toLocal8Bit();
        if (m_file.write(bytes) != bytes.size())
            fail();
        m_buffer.clear();
    }
    [[noreturn]] void fail()
    {
        throw Exception(QStringLiteral("无法写入文件 %1:\r\n%2").arg(m_file.fileName(), m_file.errorString()));
    }
    QSaveFile m_file;
    QStringEncoder m_encoder{"GBK"};
    QString m_buffer;
};

} // namespace

void WriteDataExport(const QString &fileName, const TDataSet &dataSet, const QList<const TField *> &fields,
                            TDataExportFormat format)
{
    QList<TExportColumn> columns;
    for (const TField *f : fields)
        columns.append({f->DisplayLabel(), f});
    WriteDataExportColumns(fileName, dataSet, columns, format);
}

void WriteDataExportColumns(const QString &fileName, const TDataSet &dataSet, const QList<TExportColumn> &columns,
                            TDataExportFormat format)
{
    TExportWriter out(fileName);
    // An inactive data set gets only the header.
    const int rows = dataSet.Active() ? dataSet.RecordCount() : 0;
    if (format == TDataExportFormat::Html) {
        for (const char *l : {"<html>", "<head>", "<title></title>", "</head>", "<body>", "<table>", "<tr>"})
            out.line(QLatin1String(l));
        auto cell = [&](const QString &text) { out.line(QStringLiteral("<td nowrap>") + text.toHtmlEscaped() + QStringLiteral("&nbsp;</td>")); };
        for (const TExportColumn &c : columns)
            cell(c.Caption);
        out.line(QStringLiteral("</tr>"));
        for (int row = 0; row < rows; ++row) {
            out.line(QStringLiteral("<tr>"));
            for (const TExportColumn &c : columns)
                cell(dataSet.CellText(row, c.Field));
            out.line(QStringLiteral("</tr>"));
        }
        for (const char *l : {"</table>", "</body>", "</html>"})
            out.line(QLatin1String(l));
    } else {
        // Text and Excel both take this branch and write the same tab-separated text.
        const bool csv = format == TDataExportFormat::Csv;
        const QChar separator = csv ? QLatin1Char(',') : QLatin1Char('\t');
        auto value = [csv](const QString &text, TCsvValue kind = TCsvValue::Text) { return csv ? CsvField(text, kind) : tabValue(text); };
        QList<TCsvValue> kinds;
        QString line;
        for (const TExportColumn &c : columns) {
            line += value(c.Caption) + separator;
            const TFieldKind kind = c.Field->Kind();
            // Integer and float columns go to CsvField as Verbatim, all others as Text; header
            // captions always go as Text.
            kinds << (kind == TFieldKind::Integer || kind == TFieldKind::Float ? TCsvValue::Verbatim : TCsvValue::Text);
        }
        out.line(line);
        for (int row = 0; row < rows; ++row) {
            line.clear();
            for (qsizetype i = 0; i < columns.size(); ++i)
                line += value(dataSet.CellText(row, columns[i].Field), kinds[i]) + separator;
            out.line(line);
        }
    }
    // Without this commit the QSaveFile discards what was written, so a throw above leaves an
    // existing file untouched.
    out.commit();
}
