#pragma once
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMap>
#include <QRectF>

class TPreparedReport;
struct TPreparedItem;
struct TPreparedPage;

// Prepared pages as a Word document (RTF): every page of the report a page of the document
// with its paper and margins, every text in a text box where it prints, frames and lines as
// line shapes, and pictures, shapes and barcodes as images drawn as the preview draws them.
// Texts are written as Unicode escapes and the fonts with the Chinese character set, so that
// Word and LibreOffice Writer both read them; a rotated text runs up or down its box.
class TRtfExport {
public:
    // Pages are numbered from 1 and must exist.
    static QByteArray Document(const TPreparedReport &report, int fromPage, int toPage);

private:
    void page(const TPreparedPage &page, bool first, const TPreparedPage *previous);
    void memo(const TPreparedItem &item);
    void frame(const TPreparedItem &item);
    void line(QPointF from, QPointF to, const TPreparedItem &item);
    void picture(const TPreparedItem &item);
    void beginShape(const QRectF &px);
    void property(const char *name, const QByteArray &value);
    int fontIndex(const QString &family);
    int colorIndex(const QColor &color);
    QByteArray header(const TPreparedPage &first) const;

    QByteArray m_body;
    QMap<QString, int> m_fonts;
    QList<QString> m_fontOrder;
    QMap<QRgb, int> m_colors;
    QList<QRgb> m_colorOrder;
    int m_shapes = 0;
    // the same picture, with the same text and size, is drawn once (a logo on every page)
    QHash<QString, QByteArray> m_pictures;
};
