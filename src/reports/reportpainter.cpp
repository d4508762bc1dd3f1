#include "reportpainter.h"

#include "barcode.h"

#include <QPainter>

namespace {

QPen framePen(const TViewStyle &s)
{
    QPen pen(s.frameColor, s.frameWidth, s.frameStyle);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawFrame(QPainter &p, const TViewStyle &s, const QRectF &r)
{
    if (s.frameTyp == 0)
        return;
    p.setPen(framePen(s));
    if ((s.frameTyp & 15) == 15) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if ((s.frameTyp & 15) == 15) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (s.frameTyp & 1)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (s.frameTyp & 2)
        p.drawLine(r.topRight(), r.bottomRight());
    if (s.frameTyp & 4)
        p.drawLine(r.topLeft(), r.topRight());
    if (s.frameTyp & 8)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

QSizeF TReportPainter::PageSizePx(const TPreparedPage &page) { return page.sizeMm * PxPerMm; }

namespace {

// fills, pictures, shapes and barcodes: what texts and frames are drawn over
void drawBody(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    const QRectF &r = item.rect;
    switch (s.kind) {
    case TViewKind::Memo:
        if (s.fill.isValid())
            p.fillRect(r, s.fill);
        break;
    case TViewKind::Line:
        break;
    case TViewKind::Shape:
        p.setPen(framePen(s));
        p.setBrush(s.fill.isValid() ? QBrush(s.fill) : Qt::NoBrush);
        switch (s.shape) {
        case 1: p.drawRoundedRect(r, qMin(r.width(), r.height()) / 8, qMin(r.width(), r.height()) / 8); break;
        case 2: p.drawEllipse(r); break;
        case 3: p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()})); break;
        case 4: p.drawLine(r.topLeft(), r.bottomRight()); break;
        case 5: p.drawLine(r.bottomLeft(), r.topRight()); break;
        default: p.drawRect(r); break;
        }
        p.setBrush(Qt::NoBrush);
        break;
    case TViewKind::Picture: {
        QRectF target = r;
        if (s.keepAspect) {
            const QSizeF size = QSizeF(s.picture.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2, size.width(),
                            size.height());
        }
        p.drawImage(target, s.picture);
        break;
    }
    case TViewKind::BarCode:
        if (s.fill.isValid())
            p.fillRect(r, s.fill);
        TBarcode::Draw(p, r, s.symbology, item.text, s.calcChecksum, s.showText);
        break;
    }
}

void drawText(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    if (s.kind != TViewKind::Memo || item.text.isEmpty())
        return;
    const QRectF &r = item.rect;
    p.setFont(s.font);
    p.setPen(s.textColor);
    const QRectF inner = r.adjusted(s.gapX, s.gapY, -s.gapX, -s.gapY);
    int flags = int(s.align);
    if (s.wordWrap)
        flags |= Qt::TextWordWrap;
    if (s.rotation == 90 || s.rotation == 270) {
        p.save();
        p.translate(r.center());
        p.rotate(-s.rotation);
        p.drawText(QRectF(-inner.height() / 2, -inner.width() / 2, inner.height(), inner.width()), flags, item.text);
        p.restore();
        return;
    }
    // texts are cut at the memo's edges, as the old program's are
    p.setClipRect(r);
    p.drawText(inner, flags, item.text);
    p.setClipping(false);
}

void drawLines(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    const QRectF &r = item.rect;
    if (s.kind == TViewKind::Line) {
        // a line runs from its corner by its width and height: one of them is 0 unless it is diagonal
        p.setPen(framePen(s));
        p.drawLine(r.topLeft(), QPointF(r.left() + r.width(), r.top() + r.height()));
    } else if (s.kind != TViewKind::Shape) {
        drawFrame(p, s, r);
    }
}

} // namespace

void TReportPainter::DrawItem(QPainter &p, const TPreparedItem &item)
{
    drawBody(p, item);
    drawText(p, item);
    drawLines(p, item);
}

void TReportPainter::DrawPage(QPainter &p, const TPreparedPage &page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // in three passes, so that the pen and font change seldom: bodies, texts, then frames and lines
    for (const TPreparedItem &item : page.items)
        drawBody(p, item);
    for (const TPreparedItem &item : page.items)
        drawText(p, item);
    for (const TPreparedItem &item : page.items)
        drawLines(p, item);
    p.restore();
}
