#pragma once
#include "reports/reportdata.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <cctype>
#include <QRegularExpression>
#include <QSize>
#include <memory>

// The .fr3 files made by others, which lie beside the checkout (not in it); empty when they
// are not there.
inline QString SharedFixtureDir()
{
    for (const char *candidate : {"/../shared/fixtures/fr3", "/../../shared/fixtures/fr3"}) {
        const QString dir = QDir::cleanPath(QStringLiteral(TAVLO_SOURCE_DIR) + QLatin1String(candidate));
        if (QDir(dir).exists())
            return dir;
    }
    return QString();
}

// A data set for report tests from a small text file: field names on the first line, values
// separated by ";"; whole numbers, decimals and yyyy-mm-dd dates are read as such.
inline std::unique_ptr<TTableReportData> ReadTestData(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<QVariantList> rows;
    static const QRegularExpression date(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QVariantList row;
        for (const QString &cell : lines[i].split(QLatin1Char(';'))) {
            bool isInt = false, isDouble = false;
            const qlonglong n = cell.toLongLong(&isInt);
            const double d = cell.toDouble(&isDouble);
            if (cell.isEmpty())
                row << QVariant();
            else if (isInt)
                row << n;
            else if (isDouble)
                row << d;
            else if (date.match(cell).hasMatch())
                row << QDateTime(QDate::fromString(cell, Qt::ISODate), QTime(0, 0));
            else
                row << cell;
        }
        rows.push_back(row);
    }
    return std::make_unique<TTableReportData>(lines.value(0).split(QLatin1Char(';')), std::move(rows));
}

// The text of a PDF as pdftotext reads it, as a person copying it out of a viewer gets it.
inline QString PdfText(const QString &pdf, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    p.start(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Answers a file dialog with a path, for the dialog drivers of the window tests.
inline auto ChooseFile(const QString &path)
{
    return [path](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        if (!dialog) {
            d->reject();
            return;
        }
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->accept();
    };
}

// An RTF document as a word processor reads the parts the report writes: its pages (paper in
// twips, landscape or not), the page breaks, and every shape with its page, its box on the
// page in twips and the text of its text box, \uN escapes decoded.
struct RtfShape {
    int page = 0;
    int left = 0, top = 0, right = 0, bottom = 0;
    QString text;
};
struct RtfDocument {
    QList<QSize> pages;
    QList<bool> landscape;
    int pageBreaks = 0;
    QList<RtfShape> shapes;
    QStringList Texts() const
    {
        QStringList out;
        for (const RtfShape &s : shapes)
            if (!s.text.isEmpty())
                out << s.text;
        return out;
    }
};

inline RtfDocument ReadRtf(const QByteArray &rtf)
{
    RtfDocument doc;
    struct Group {
        bool skip = false;
        bool text = false;
        bool shape = false;
    };
    QList<Group> groups{Group()};
    QSize paper;
    bool landscape = false;
    int page = 0;
    RtfShape shape{};
    bool starred = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            groups.append(groups.last());
            groups.last().shape = false;
        } else if (c == '}') {
            const Group closed = groups.takeLast();
            if (closed.shape) {
                if (shape.text.endsWith(QLatin1Char('\n')))
                    shape.text.chop(1);
                doc.shapes.append(shape);
            }
        } else if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (!std::isalpha(uchar(n))) {
                ++i;
                if (n == '*')
                    starred = true;
                else if (n == '\'')
                    i += 2;
                else if (!groups.last().skip && groups.last().text)
                    shape.text += QLatin1Char(n);
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || std::isdigit(uchar(rtf[k]))))
                ++k;
            while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                ++k;
            const int value = rtf.mid(j, k - j).toInt();
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            Group &g = groups.last();
            if (starred && word != "shpinst")
                g.skip = true;
            starred = false;
            if (word == "fonttbl" || word == "colortbl" || word == "pict" || word == "sp")
                g.skip = true;
            else if (word == "shp") {
                g.shape = true;
                shape = RtfShape{};
                shape.page = page;
            } else if (word == "shpleft")
                shape.left = value;
            else if (word == "shptop")
                shape.top = value;
            else if (word == "shpright")
                shape.right = value;
            else if (word == "shpbottom")
                shape.bottom = value;
            else if (word == "shptxt")
                g.text = true;
            else if (word == "pgwsxn")
                paper.setWidth(value);
            else if (word == "pghsxn")
                paper.setHeight(value);
            else if (word == "sectd")
                landscape = false;
            else if (word == "lndscpsxn")
                landscape = true;
            else if (word == "pagebb" || word == "sect") {
                ++doc.pageBreaks;
                ++page;
            } else if (g.skip)
                continue;
            else if (word == "u") {
                if (g.text)
                    shape.text += QChar(ushort(value));
                ++i; // the "?" for readers without Unicode
            } else if (word == "line" && g.text)
                shape.text += QLatin1Char('\n');
            else if (word == "par") {
                if (g.text)
                    shape.text += QLatin1Char('\n');
                else if (groups.size() == 2) { // the document's own group
                    doc.pages.append(paper);
                    doc.landscape.append(landscape);
                }
            }
        } else if (c != '\n' && c != '\r' && !groups.last().skip && groups.last().text) {
            shape.text += QLatin1Char(c);
        }
    }
    return doc;
}
