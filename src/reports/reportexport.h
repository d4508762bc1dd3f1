#pragma once
#include <QString>
#include <QStringList>

class QPrinter;
class TPreparedReport;

// The prepared pages written out: PDF, one image per page, a spreadsheet, a Word document, or a
// printer. Every
// writer draws through TReportPainter, so each shows what the preview shows. Failures throw
// Exception with a message for the user; nothing is left half written under the target name.
class TReportExport {
public:
    // Pages are numbered from 1; 0 and 0 mean all pages.
    static void Pdf(const TPreparedReport &report, const QString &path, int fromPage = 0, int toPage = 0);
    // "name.png" gives name_1.png, name_2.png, ...; the format follows the suffix (png, jpg).
    // Returns the files written.
    static QStringList Images(const TPreparedReport &report, const QString &path, int dpi = 150);
    // One row per printed line of text, cells placed by their column position.
    // Every page a page of the document, its texts in text boxes where they print.
    static void Rtf(const TPreparedReport &report, const QString &path, int fromPage = 0, int toPage = 0);
    static void Xlsx(const TPreparedReport &report, const QString &path);
    static void Print(const TPreparedReport &report, QPrinter &printer, int fromPage = 0, int toPage = 0);
};
