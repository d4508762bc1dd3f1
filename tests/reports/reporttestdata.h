#pragma once
#include "reports/reportdata.h"

#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QProcess>
#include <QRegularExpression>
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
