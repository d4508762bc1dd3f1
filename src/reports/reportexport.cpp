/*
 * Writes a prepared report out as PDF, one image per page, RTF, an XLSX sheet or to a printer. PDF
 * and printing share paintPages, which has a callback set up each page's layout and then draws the
 * page with TReportPainter, scaled from 96-dpi pixels to the device. PDF and XLSX are written to
 * path plus ".part" and moved over the target by commit only when complete, while images and RTF
 * go through QSaveFile. Page ranges are normalized by checkRange before use.
 */
#include "reportexport.h"

#include "data/errors.h"
#include "pdftounicode.h"
#include "preparedreport.h"
#include "reportpainter.h"
#include "rtfexport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <cmath>
#include <set>
#include <xlsxwriter.h>

namespace {

// Fills in defaults for a 1-based page range: a from of 0 or less becomes 1, and a to of 0 or less
// or past the end becomes the last page, so with 5 pages, 0 and 9 give 1 to 5.
void checkRange(const TPreparedReport &report, int &from, int &to)
{
    if (from <= 0)
        from = 1;
    if (to <= 0 || to > report.PageCount())
        to = report.PageCount();
}

// A landscape page is the portrait paper turned, as printers and PDF viewers expect it.
QPageLayout layoutOf(const TPreparedPage &page)
{
    const QSizeF mm = page.sizeMm;
    // Wider than high counts as landscape: 297 by 210 mm gives a 210 by 297 mm page size with
    // landscape orientation.
    const bool landscape = mm.width() > mm.height();
    const QPageSize size(landscape ? mm.transposed() : mm, QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Draws the pages on a paint device whose pages are set up by nextPage.
template <typename NextPage>
void paintPages(const TPreparedReport &report, QPaintDevice &device, int from, int to, NextPage nextPage)
{
    QPainter painter;
    TReportPainter pages;
    for (int i = from; i <= to; ++i) {
        const TPreparedPage &page = report.pages[size_t(i - 1)];
        // The first page's layout must be set before begin, which opens that page; every later
        // page is set up and started by nextPage, whose false return is a failure.
        if (i == from) {
            nextPage(page, true);
            if (!painter.begin(&device))
                throw Exception(QStringLiteral("无法开始输出."));
        } else if (!nextPage(page, false)) {
            throw Exception(QStringLiteral("无法输出第%1页.").arg(i));
        }
        painter.save();
        // Pages are laid out in 96-dpi pixels, so at 600 dpi the scale is 6.25; save and restore
        // keep the scale from building up from page to page.
        const double sx = device.logicalDpiX() / 96.0;
        const double sy = device.logicalDpiY() / 96.0;
        painter.scale(sx, sy);
        pages.DrawPage(painter, page);
        painter.restore();
    }
    if (painter.isActive())
        painter.end();
}

// Text copied out of the file gives the ideographs the pages show, not radicals.
bool mendGlyphNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray pdf = file.readAll();
    // When Mend reports 0 the file stays as written; otherwise the mended bytes are written back
    // from the start, and false means that write failed.
    if (TPdfToUnicode::Mend(pdf) == 0)
        return true;
    return file.seek(0) && file.write(pdf) == pdf.size();
}

// The file written beside the target takes its place; a failed one is removed.
void commit(bool written, const QString &partial, const QString &path)
{
    if (!written || QFileInfo(partial).size() == 0) {
        QFile::remove(partial);
        throw Exception(QStringLiteral("无法写入文件 \"%1\".").arg(path));
    }
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        throw Exception(QStringLiteral("无法写入文件 \"%1\".").arg(path));
    }
}

} // namespace

void TReportExport::Pdf(const TPreparedReport &report, const QString &path, int fromPage, int toPage)
{
    checkRange(report, fromPage, toPage);
    if (report.PageCount() == 0)
        throw Exception(QStringLiteral("报表没有页面,没有输出."));
    // written beside the target and renamed at the end, so a failure leaves no broken file
    const QString partial = path + QStringLiteral(".part");
    bool written = true;
    // The writer lives inside the try block, so it is destroyed and its file closed before
    // mendGlyphNames reopens it; a failing page only clears written, and commit then removes the
    // part file and reports the target path.
    try {
        QPdfWriter writer(partial);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Tavlo设备管理系统"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        paintPages(report, writer, fromPage, toPage, [&](const TPreparedPage &page, bool first) {
            writer.setPageLayout(layoutOf(page));
            return first || writer.newPage();
        });
    } catch (const Exception &) {
        written = false;
    }
    commit(written && mendGlyphNames(partial), partial, path);
}

QStringList TReportExport::Images(const TPreparedReport &report, const QString &path, int dpi)
{
    const QFileInfo info(path);
    // For "/out/list.png" the files are /out/list_1.png, /out/list_2.png and so on; with no suffix
    // PNG is used, and every page is written, with no page range.
    const QString suffix = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    QStringList files;
    TReportPainter pages;
    for (int i = 0; i < report.PageCount(); ++i) {
        const TPreparedPage &page = report.pages[size_t(i)];
        // At the default 150 dpi a page is drawn 1.5625 times its pixel size, and 150 / 0.0254
        // rounds to 5906 dots per meter stored in the image.
        const QSizeF px = TReportPainter::PageSizePx(page) * (dpi / 96.0);
        QImage image(px.toSize(), QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.scale(dpi / 96.0, dpi / 96.0);
            pages.DrawPage(painter, page);
        }
        const QString file = QStringLiteral("%1_%2.%3").arg(base).arg(i + 1).arg(suffix);
        QSaveFile out(file);
        // The format name is the suffix in upper case and 90 is the quality for formats that use
        // one; each page has its own QSaveFile, so pages written before a failure stay on disk.
        if (!out.open(QIODevice::WriteOnly) || !image.save(&out, suffix.toUpper().toLatin1().constData(), 90) || !out.commit())
            throw Exception(QStringLiteral("无法写入文件 \"%1\".").arg(file));
        files << file;
    }
    return files;
}

void TReportExport::Rtf(const TPreparedReport &report, const QString &path, int fromPage, int toPage)
{
    checkRange(report, fromPage, toPage);
    if (report.PageCount() == 0)
        throw Exception(QStringLiteral("报表没有页面,没有输出."));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(TRtfExport::Document(report, fromPage, toPage)) < 0 || !out.commit())
        throw Exception(QStringLiteral("无法写入文件 \"%1\".").arg(path));
}

void TReportExport::Xlsx(const TPreparedReport &report, const QString &path)
{
    // columns: the distinct left edges of the texts, a few pixels apart counting as one
    std::set<long> lefts;
    // Lefts are quantized to steps of 4 pixels, and only memo items with text take part.
    for (const TPreparedPage &page : report.pages)
        for (const TPreparedItem &item : page.items)
            if (!item.text.isEmpty() && item.style->Kind == TViewKind::Memo)
                lefts.insert(std::lround(item.rect.left() / 4));
    QMap<long, int> columnOf;
    int column = 0;
    long previous = -100;
    // Keys one apart share a column, and a chain of such keys stays one column: lefts of 100, 104
    // and 120 give keys 25, 26 and 30; 25 raises column from 0 to 1 and maps to 0, 26 is 1 past 25
    // and maps to 0 too, and 30 raises column to 2 and maps to 1.
    for (long l : lefts) {
        if (l - previous > 1)
            ++column;
        columnOf.insert(l, column - 1);
        previous = l;
    }
    const QString partial = path + QStringLiteral(".part");
    const QByteArray file = QFile::encodeName(partial);
    lxw_workbook *book = workbook_new(file.constData());
    if (!book)
        throw Exception(QStringLiteral("无法写入文件 \"%1\".").arg(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
    int row = -1;
    for (const TPreparedPage &page : report.pages) {
        // one row per line: the distinct tops of the texts on the page, in order
        QMap<long, std::vector<const TPreparedItem *>> lines;
        for (const TPreparedItem &item : page.items)
            if (!item.text.isEmpty() && item.style->Kind == TViewKind::Memo)
                lines[std::lround(item.rect.top() / 2)].push_back(&item);
        for (const auto &line : lines) {
            ++row;
            for (const TPreparedItem *item : line) {
                const QByteArray text = item->text.toUtf8();
                worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(columnOf.value(std::lround(item->rect.left() / 4))),
                                       text.constData(), nullptr);
            }
        }
    }
    commit(workbook_close(book) == LXW_NO_ERROR, partial, path);
}

void TReportExport::Print(const TPreparedReport &report, QPrinter &printer, int fromPage, int toPage)
{
    checkRange(report, fromPage, toPage);
    // Unlike the file formats, an empty report prints nothing and reports no error.
    if (report.PageCount() == 0)
        return;
    printer.setFullPage(true);
    paintPages(report, printer, fromPage, toPage, [&](const TPreparedPage &page, bool first) {
        printer.setPageLayout(layoutOf(page));
        return first || printer.newPage();
    });
}
