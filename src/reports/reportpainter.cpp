/*
 * Draws prepared items with QPainter in three layers: the body (fill, shape, picture or barcode),
 * then the memo text, then frames and lines, so texts lie over fills and frames over texts.
 * Unrotated memo texts are laid out with QTextLayout and kept in m_texts, keyed by style address,
 * text and memo size. Each style's font, resolved for the device, is kept in m_fonts. Both stores
 * are dropped when the painter's device changes. Texts turned by 90 or 270 degrees go straight to
 * QPainter::drawText and are not kept.
 */
#include "reportpainter.h"

#include "barcode.h"
#include "reportlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace {

QPen framePen(const TViewStyle &s)
{
    QPen pen(s.FrameColor, s.FrameWidth, s.FrameStyle);
    // Flat caps end each side exactly at its corner instead of half the pen width beyond it.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void drawFrame(QPainter &p, const TViewStyle &s, const QRectF &r)
{
    if (s.FrameTyp == 0)
        return;
    p.setPen(framePen(s));
    // With all four bits set, one unfilled rectangle is drawn so the corners join; any other mix
    // draws single sides, e.g. 5 draws left and top.
    if ((s.FrameTyp & 15) == 15) {
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        return;
    }
    if (s.FrameTyp & 1)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (s.FrameTyp & 2)
        p.drawLine(r.topRight(), r.bottomRight());
    if (s.FrameTyp & 4)
        p.drawLine(r.topLeft(), r.topRight());
    if (s.FrameTyp & 8)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

// A4 at 210 by 297 mm gives about 793.7 by 1122.5 pixels.
QSizeF TReportPainter::PageSizePx(const TPreparedPage &page) { return page.sizeMm * PxPerMm; }

namespace {

// fills, pictures, shapes and barcodes: what texts and frames are drawn over
void drawBody(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    const QRectF &r = item.rect;
    switch (s.Kind) {
    case TViewKind::Memo:
        if (s.Fill.isValid())
            p.fillRect(r, s.Fill);
        break;
    case TViewKind::Line:
        break;
    case TViewKind::Shape:
        p.setPen(framePen(s));
        p.setBrush(s.Fill.isValid() ? QBrush(s.Fill) : Qt::NoBrush);
        switch (s.Shape) {
        // The corner radius is an eighth of the shorter side: an 80 by 40 shape gets a radius of
        // 5.
        case 1: p.drawRoundedRect(r, qMin(r.width(), r.height()) / 8, qMin(r.width(), r.height()) / 8); break;
        case 2: p.drawEllipse(r); break;
        case 3: p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()})); break;
        case 4: p.drawLine(r.topLeft(), r.bottomRight()); break;
        case 5: p.drawLine(r.bottomLeft(), r.topRight()); break;
        // Shape 0 and any unknown value draw a rectangle.
        default: p.drawRect(r); break;
        }
        // The brush is reset so that later drawing is not filled with this shape's colour.
        p.setBrush(Qt::NoBrush);
        break;
    case TViewKind::Picture: {
        const QImage &image = s.Picture;
        QRectF target = r;
        if (s.KeepAspect) {
            // A 300 by 150 image in a 100 by 100 rect scales to 100 by 50 and is centred 25 down.
            const QSizeF size = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            target = QRectF(r.left() + (r.width() - size.width()) / 2, r.top() + (r.height() - size.height()) / 2, size.width(),
                            size.height());
        }
        p.drawImage(target, image);
        break;
    }
    case TViewKind::BarCode:
        if (s.Fill.isValid())
            p.fillRect(r, s.Fill);
        // The barcode encodes the item's text, which drawText never draws for a barcode.
        TBarcode::Draw(p, r, s.Symbology, item.text, s.CalcChecksum, s.ShowText);
        break;
    }
}

} // namespace

// A text as QPainter::drawText(rect, flags, text) lays it out: a carriage return is a space, a
// line feed breaks the line, lines sit on whole pixels and are aligned one by one, and lines
// below a full memo are left out.
TReportPainter::TLaidOutText TReportPainter::layOut(const QString &source, const TViewStyle &s, const TDeviceFont &font,
                                                    QPaintDevice *device, const QRectF &inner, const QRectF &memo)
{
    QString text = source;
    // A line feed becomes QChar::LineSeparator so that QTextLayout breaks the line there; "\r\n"
    // turns into a space followed by a break.
    for (QChar &c : text) {
        if (c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    auto kept = std::make_shared<QTextLayout>(text, font.font, device);
    QTextLayout &layout = *kept;
    // keeps the shaped glyphs after the layout, so that drawing need not shape again
    layout.setCacheEnabled(true);
    const Qt::Alignment horizontal = s.Align & Qt::AlignHorizontal_Mask;
    const bool justify = horizontal == Qt::AlignJustify;
    QTextOption option;
    // Left, right and centre are applied by placing each line below, so only justify is passed to
    // the layout.
    option.setAlignment(justify ? Qt::AlignJustify : Qt::AlignLeft);
    if (!s.WordWrap)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    // Without wrapping or justify, the huge width means lines break only at line feeds; with them,
    // gaps wider than the memo clamp the width to 0.
    const double lineWidth = s.WordWrap || justify ? qMax(0.0, inner.width()) : double(0x01000000);
    const double leading = font.leading;
    // Starting at minus the leading puts the first line at 0, since ceil(-leading + leading) is 0.
    double height = -leading;
    double width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        // Each line starts one leading below the last, rounded up to a whole pixel: a bottom of
        // 13.4 with a leading of 1 gives 15.
        height = std::ceil(height + leading);
        double x = 0;
        if (horizontal & Qt::AlignRight)
            x = inner.width() - line.horizontalAdvance();
        else if (horizontal & Qt::AlignHCenter)
            x = (inner.width() - line.horizontalAdvance()) / 2;
        line.setPosition(QPointF(x, height));
        height += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
        // The line that reaches the inner bottom is kept and later cut at the memo's edge, but no
        // lines are created after it.
        if (height >= inner.height())
            break;
    }
    layout.endLayout();
    double top = 0;
    // Text taller than the memo gets a negative top when aligned to the bottom or centre, so it
    // rises above the inner rect.
    if (s.Align & Qt::AlignBottom)
        top = inner.height() - height;
    else if (s.Align & Qt::AlignVCenter)
        top = (inner.height() - height) / 2;
    // This offset of the widest line feeds only the bounds check, because each line already holds
    // its own x.
    double left = 0;
    if (horizontal & Qt::AlignRight)
        left = inner.width() - width;
    else if (horizontal & Qt::AlignHCenter)
        left = (inner.width() - width) / 2;
    TReportPainter::TLaidOutText out;
    out.layout = kept;
    out.origin = QPointF(0, top);
    // texts are cut at the memo's edges, as the old program's are; a text inside needs no cut,
    // and a PDF writer restates its whole graphics state for every cut
    const QRectF bounds(inner.left() + left, inner.top() + top, width, height);
    // The check uses the memo rect rather than the inner one, so text that runs only into the gaps
    // is not cut.
    out.overflows = !memo.contains(bounds);
    return out;
}

namespace {

void drawRotated(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    const QRectF &r = item.rect;
    const QRectF inner = r.adjusted(s.GapX, s.GapY, -s.GapX, -s.GapY);
    int flags = int(s.Align);
    if (s.WordWrap)
        flags |= Qt::TextWordWrap;
    p.setFont(s.Font);
    p.save();
    // The text is turned about the memo's centre, and the inner width and height are swapped so
    // that the turned rect fills the memo.
    p.translate(r.center());
    p.rotate(-s.Rotation);
    p.drawText(QRectF(-inner.height() / 2, -inner.width() / 2, inner.height(), inner.width()), flags, item.text);
    p.restore();
}

void drawLines(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    const QRectF &r = item.rect;
    if (s.Kind == TViewKind::Line) {
        // a line runs from its corner by its width and height: one of them is 0 unless it is diagonal
        p.setPen(framePen(s));
        p.drawLine(r.topLeft(), QPointF(r.left() + r.width(), r.top() + r.height()));
    } else if (s.Kind != TViewKind::Shape) {
        drawFrame(p, s, r);
    }
}

} // namespace

size_t qHash(const TReportPainter::TTextKey &key, size_t seed)
{
    // Hashes the same four fields that operator== compares.
    return qHashMulti(seed, key.style, key.text, key.width, key.height);
}

const TReportPainter::TLaidOutText &TReportPainter::laidOut(QPainter &p, const TPreparedItem &item)
{
    // Layouts and fonts are shaped for one device, so a new device empties both stores.
    if (p.device() != m_device) {
        m_texts.clear();
        m_fonts.clear();
        m_device = p.device();
    }
    // At MaxKeptTexts the whole store is emptied and refilled, not trimmed entry by entry.
    if (m_texts.size() >= MaxKeptTexts)
        m_texts.clear();
    const TViewStyle &s = *item.style;
    const QRectF &r = item.rect;
    // The key holds the style's address, so two styles with equal values get separate entries, and
    // sizes must match exactly.
    TTextKey key{&s, item.text, r.width(), r.height()};
    auto it = m_texts.find(key);
    if (it != m_texts.end())
        return *it;
    auto font = m_fonts.find(&s);
    if (font == m_fonts.end()) {
        // The font is resolved for the device's resolution, and its leading becomes the line
        // spacing in layOut.
        const QFont resolved(s.Font, m_device);
        font = m_fonts.insert(&s, {resolved, QFontMetricsF(resolved, m_device).leading()});
    }
    // The inner rect loses the gaps on each side: a 100 by 20 memo with gaps of 2 and 1 leaves 96
    // by 18.
    return *m_texts.insert(key, layOut(item.text, s, *font, m_device, r.adjusted(s.GapX, s.GapY, -s.GapX, -s.GapY), r));
}

void TReportPainter::drawText(QPainter &p, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    if (s.Kind != TViewKind::Memo || item.text.isEmpty())
        return;
    p.setPen(s.TextColor);
    // Only 90 and 270 take the rotated path; any other rotation is drawn unturned.
    if (s.Rotation == 90 || s.Rotation == 270) {
        drawRotated(p, item);
        return;
    }
    const TLaidOutText &text = laidOut(p, item);
    // The gaps and the vertical origin place the block, while horizontal alignment is already held
    // in each line's position.
    const QPointF at = item.rect.topLeft() + QPointF(s.GapX, s.GapY) + text.origin;
    if (text.overflows)
        p.setClipRect(item.rect);
    text.layout->draw(&p, at);
    // Clipping is switched off at once so that the next items are not cut to this memo.
    if (text.overflows)
        p.setClipping(false);
}

void TReportPainter::DrawItem(QPainter &p, const TPreparedItem &item)
{
    drawBody(p, item);
    drawText(p, item);
    drawLines(p, item);
}

void TReportPainter::DrawPage(QPainter &p, const TPreparedPage &page)
{
    p.save();
    // Antialiasing is set inside save so that restore returns the caller's hints.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // in three passes, so that the pen changes seldom: bodies, texts, then frames and lines
    for (const TPreparedItem &item : page.items)
        drawBody(p, item);
    for (const TPreparedItem &item : page.items)
        drawText(p, item);
    for (const TPreparedItem &item : page.items)
        drawLines(p, item);
    p.restore();
}
