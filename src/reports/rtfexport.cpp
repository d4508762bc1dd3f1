/*
 * Writes prepared report pages as one RTF document built in memory. Document makes a writer, lets
 * page() append each page's section and shapes to m_body, and builds the header only afterwards,
 * because fontIndex and colorIndex fill the font and colour tables while pages are written. Each
 * item becomes one or more shapes opened by beginShape and given settings by property: memos
 * become text boxes, frames and lines become line shapes, and pictures, shapes and barcodes become
 * PNG images cached in m_pictures. Positions arrive in pixels and are converted to twips or EMUs.
 */
#include "rtfexport.h"

#include "data/codepage.h"
#include "preparedreport.h"
#include "reportpainter.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>

namespace {

// Positions are pixels of 96 per inch; RTF counts twips, shapes count EMUs.
QByteArray twips(double px) { return QByteArray::number(std::lround(px * 15)); }
// twips multiplies by 15, since 96 px and 1440 twips each make an inch, so 10 px gives 150; here
// 1440 twips over 25.4 mm turns an A4 width of 210 mm into 11906 after rounding.
QByteArray twipsOfMm(double mm) { return QByteArray::number(std::lround(mm * 1440 / 25.4)); }
// A pixel is 9525 EMUs, so a 2 px frame width gives 19050.
QByteArray emu(double px) { return QByteArray::number(std::lround(px * 9525)); }
// shape colours are numbers of the red, green and blue bytes, red lowest
QByteArray shapeColor(const QColor &c) { return QByteArray::number(c.red() | c.green() << 8 | c.blue() << 16); }

// Plain ASCII as it is, everything else as \uN? (N the signed UTF-16 unit, "?" for readers
// without Unicode).
QByteArray escaped(const QString &text)
{
    QByteArray out;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Backslash and braces are RTF syntax, so they get a backslash first. Other control
        // characters below 0x20, such as a lone carriage return, are dropped.
        if (u == '\\' || u == '{' || u == '}')
            out += '\\', out += char(u);
        else if (u == '\n')
            out += "\\line ";
        else if (u == '\t')
            out += "\\tab ";
        else if (u >= 0x20 && u < 0x80)
            out += char(u);
        else if (u >= 0x80)
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
    }
    return out;
}

// A font name in the font table: in code page 936, the character set the table gives it.
QByteArray fontName(const QString &family)
{
    QByteArray out;
    // Bytes from 0x80 up, and the four characters that are special in a table entry, become hex
    // escapes, so a semicolon becomes \'3b and cannot end the entry early.
    for (const char b : ToAnsi(family)) {
        const uchar u = uchar(b);
        if (u < 0x80 && u != '\\' && u != '{' && u != '}' && u != ';')
            out += b;
        else
            out += "\\'" + QByteArray::number(u, 16).rightJustified(2, '0');
    }
    return out;
}

// Two pages share a section only when the paper size and all four margins are equal.
bool sameLayout(const TPreparedPage &a, const TPreparedPage &b) { return a.sizeMm == b.sizeMm && a.marginsMm == b.marginsMm; }

QByteArray sectionOf(const TPreparedPage &page)
{
    // The section repeats the page size and margins in twips; \sbkpage makes each new section
    // start on a new page.
    QByteArray out = "\\sectd\\sbkpage\\pgwsxn" + twipsOfMm(page.sizeMm.width()) + "\\pghsxn" + twipsOfMm(page.sizeMm.height()) +
                     "\\marglsxn" + twipsOfMm(page.marginsMm.left()) + "\\margrsxn" + twipsOfMm(page.marginsMm.right()) +
                     "\\margtsxn" + twipsOfMm(page.marginsMm.top()) + "\\margbsxn" + twipsOfMm(page.marginsMm.bottom());
    // Only a page wider than tall counts as landscape; a square page stays portrait.
    if (page.sizeMm.width() > page.sizeMm.height())
        out += "\\lndscpsxn";
    return out + '\n';
}

} // namespace

QByteArray TRtfExport::Document(const TPreparedReport &report, int fromPage, int toPage)
{
    // The default face is registered first so that it gets index 0, the font \deff0 in the header
    // names.
    TRtfExport writer;
    writer.fontIndex(QStringLiteral("宋体"));
    const TPreparedPage *previous = nullptr;
    // Page numbers are 1-based, so page i is pages[i - 1].
    for (int i = fromPage; i <= toPage; ++i) {
        const TPreparedPage &page = report.pages[size_t(i - 1)];
        writer.page(page, i == fromPage, previous);
        previous = &page;
    }
    // The header is built last because the font and colour tables are complete only once every
    // page is written; its paper settings come from the first exported page.
    return writer.header(report.pages[size_t(fromPage - 1)]) + writer.m_body + "}\n";
}

QByteArray TRtfExport::header(const TPreparedPage &first) const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\uc1\\deff0\\deflang1033\\deflangfe2052\n{\\fonttbl";
    for (int i = 0; i < m_fontOrder.size(); ++i) {
        const QByteArray name = fontName(m_fontOrder[i]);
        // fontName escapes only non-ASCII or special bytes. A name without a backslash therefore
        // gets charset 0, and any other name gets 134.
        const bool ascii = name.indexOf('\\') < 0;
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + (ascii ? "0 " : "134 ") + name + ";}";
    }
    // The colour table opens with an empty entry, which is why colorIndex numbers colours from 1.
    out += "}\n{\\colortbl;";
    for (QRgb rgb : m_colorOrder)
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue" +
               QByteArray::number(qBlue(rgb)) + ';';
    out += "}\n\\viewkind1\\paperw" + twipsOfMm(first.sizeMm.width()) + "\\paperh" + twipsOfMm(first.sizeMm.height()) + "\\margl" +
           twipsOfMm(first.marginsMm.left()) + "\\margr" + twipsOfMm(first.marginsMm.right()) + "\\margt" +
           twipsOfMm(first.marginsMm.top()) + "\\margb" + twipsOfMm(first.marginsMm.bottom());
    if (first.sizeMm.width() > first.sizeMm.height())
        out += "\\landscape";
    return out + '\n';
}

// A page is one empty paragraph that holds the page's shapes; each page after the first
// starts on a new page, in a new section when its paper or margins differ.
void TRtfExport::page(const TPreparedPage &page, bool first, const TPreparedPage *previous)
{
    // The first page opens the first section without \sect. A later page with other paper or
    // margins ends the running section and opens its own, which starts a new page.
    if (first)
        m_body += sectionOf(page);
    else if (!sameLayout(page, *previous))
        m_body += "\\sect" + sectionOf(page);
    m_body += "\\pard\\plain";
    // A later page with the same layout stays in the running section and gets a page break before
    // its paragraph instead.
    if (!first && sameLayout(page, *previous))
        m_body += "\\pagebb";
    // \fs2 counts half points, so the holding paragraph is one point high.
    m_body += "\\fs2 ";
    for (const TPreparedItem &item : page.items) {
        // Memos get a text box plus frame lines and lines get one line shape. Shapes get only an
        // image, since the image carries their outline; pictures and barcodes get an image plus
        // frame lines.
        switch (item.style->Kind) {
        case TViewKind::Memo:
            memo(item);
            frame(item);
            break;
        case TViewKind::Line: {
            // The end point keeps the signs of width and height, so line() can tell a rising line
            // from a falling one.
            const QRectF &r = item.rect;
            // a line runs from its corner by its width and height
            line(r.topLeft(), QPointF(r.left() + r.width(), r.top() + r.height()), item);
            break;
        }
        case TViewKind::Shape:
            picture(item);
            break;
        case TViewKind::Picture:
        case TViewKind::BarCode:
            picture(item);
            frame(item);
            break;
        }
    }
    m_body += "\\par\n";
}

void TRtfExport::beginShape(const QRectF &px)
{
    // m_shapes gives each shape its own z-order and a shape id from 1025 up.
    ++m_shapes;
    // Two groups are opened here and the caller closes them: with "}}" after its properties, or
    // for memos after the text.
    m_body += "{\\shp{\\*\\shpinst\\shpleft" + twips(px.left()) + "\\shptop" + twips(px.top()) + "\\shpright" + twips(px.right()) +
              "\\shpbottom" + twips(px.bottom()) +
              "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz" +
              QByteArray::number(m_shapes) + "\\shplid" + QByteArray::number(1024 + m_shapes);
    property("posrelh", "1");
    property("posrelv", "1");
}

// Each property is a name-and-value group inside the shape instance that beginShape opened.
void TRtfExport::property(const char *name, const QByteArray &value)
{
    m_body += QByteArray("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

void TRtfExport::memo(const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    // An item with no text and no fill would be an empty box, so it writes no text box; its frame
    // lines still come from frame().
    if (item.text.isEmpty() && !s.Fill.isValid())
        return;
    beginShape(item.rect);
    property("shapeType", "202");
    property("fFilled", s.Fill.isValid() ? "1" : "0");
    if (s.Fill.isValid())
        property("fillColor", shapeColor(s.Fill));
    property("fLine", "0");
    // The text insets are the style gaps in EMUs, with the same gap on both sides of each axis.
    property("dxTextLeft", emu(s.GapX));
    property("dxTextRight", emu(s.GapX));
    property("dyTextTop", emu(s.GapY));
    property("dyTextBottom", emu(s.GapY));
    // Bottom is tested before vertical centre; any other alignment anchors at the top.
    property("anchorText", (s.Align & Qt::AlignBottom) ? "2" : (s.Align & Qt::AlignVCenter) ? "1" : "0");
    // A word-wrapping memo gets 0 and any other memo gets 2.
    property("WrapText", s.WordWrap ? "0" : "2");
    // Only 90 and 270 degrees change the text flow; any other rotation is written unrotated.
    if (s.Rotation == 90)
        property("txflTextFlow", "2");
    else if (s.Rotation == 270)
        property("txflTextFlow", "1");
    // the pages draw the old system's Chinese faces with faces of this machine; the document
    // names the old faces, which Word has and LibreOffice replaces by its own
    const QString first = s.Font.families().value(0, s.Font.family());
    // A family list that contains Sans CJK selects the other registered Chinese face; all other
    // lists use the default face.
    const bool sans = s.Font.families().join(QLatin1Char(',')).contains(QLatin1String("Sans CJK"));
    const QByteArray chinese = QByteArray::number(fontIndex(sans ? QStringLiteral("黑体") : QStringLiteral("宋体")));
    // If the first family is a DejaVu face, Latin text also uses the Chinese face; otherwise Latin
    // text keeps the first family.
    const QByteArray latin = first.startsWith(QLatin1String("DejaVu")) ? chinese : QByteArray::number(fontIndex(first));
    // Pixel-sized fonts convert at 96 px per inch, so 16 px is 12 pt, written as \fs24 because \fs
    // counts half points. At least 1 pt is always written.
    const double points = s.Font.pointSizeF() > 0 ? s.Font.pointSizeF() : s.Font.pixelSize() * 72.0 / 96;
    QByteArray run = "\\f" + latin + "\\hich\\af" + latin + "\\dbch\\af" + chinese + "\\loch\\f" + latin + "\\fs" +
                     QByteArray::number(std::lround(qMax(1.0, points) * 2)) + "\\cf" + QByteArray::number(colorIndex(s.TextColor));
    if (s.Font.bold())
        run += "\\b";
    if (s.Font.italic())
        run += "\\i";
    if (s.Font.underline())
        run += "\\ul";
    if (s.Font.strikeOut())
        run += "\\strike";
    const Qt::Alignment h = s.Align & Qt::AlignHorizontal_Mask;
    // Justify must equal the horizontal part exactly. Otherwise right wins over centre, and left
    // is the fallback.
    const char *align = h == Qt::AlignJustify ? "\\qj" : (h & Qt::AlignRight) ? "\\qr" : (h & Qt::AlignHCenter) ? "\\qc" : "\\ql";
    // as the pages show it: a carriage return is a space, a line feed breaks the line
    QString text = item.text;
    // The pair is collapsed first, so \r\n gives one line break instead of a space followed by a
    // break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The closing braces end the text group and then the two groups beginShape opened.
    m_body += "{\\shptxt\\pard\\plain" + QByteArray(align) + "\\lang2052\\langfe2052" + run + ' ' + escaped(text) + "\\par}}}";
}

void TRtfExport::frame(const TPreparedItem &item)
{
    // Bits 1, 2, 4 and 8 draw the left, right, top and bottom edges, each as its own line shape;
    // 15 draws all four.
    const int typ = item.style->FrameTyp;
    const QRectF &r = item.rect;
    if (typ & 1)
        line(r.topLeft(), r.bottomLeft(), item);
    if (typ & 2)
        line(r.topRight(), r.bottomRight(), item);
    if (typ & 4)
        line(r.topLeft(), r.topRight(), item);
    if (typ & 8)
        line(r.bottomLeft(), r.bottomRight(), item);
}

void TRtfExport::line(QPointF from, QPointF to, const TPreparedItem &item)
{
    const TViewStyle &s = *item.style;
    // The shape box is the normalized rectangle of the two points, so a horizontal or vertical
    // line gives a box with zero height or width.
    beginShape(QRectF(from, to).normalized());
    property("shapeType", "20");
    // a box from corner to corner: a line rising to the right is the box's other diagonal
    if ((to.x() - from.x()) * (to.y() - from.y()) < 0)
        property("fFlipV", "1");
    property("lineColor", shapeColor(s.FrameColor));
    property("lineWidth", emu(s.FrameWidth));
    // Solid lines and any other pen style write 0.
    const char *dashing = "0";
    switch (s.FrameStyle) {
    case Qt::DashLine: dashing = "1"; break;
    case Qt::DotLine: dashing = "2"; break;
    case Qt::DashDotLine: dashing = "3"; break;
    case Qt::DashDotDotLine: dashing = "4"; break;
    default: break;
    }
    property("lineDashing", dashing);
    m_body += "}}";
}

void TRtfExport::picture(const TPreparedItem &item)
{
    // drawn with room for the outline of a shape; the frame of a picture is a line shape
    const TViewStyle &s = *item.style;
    // A shape with frame width 2 gets a pad of 2, so a 100 by 50 item is placed as 104 by 54.
    const double pad = s.Kind == TViewKind::Shape ? s.FrameWidth / 2 + 1 : 0;
    const QRectF place = item.rect.adjusted(-pad, -pad, pad, pad);
    // A place smaller than a pixel would give an empty image, so such items write nothing.
    if (place.width() < 1 || place.height() < 1)
        return;
    // 288 dots per inch keep barcodes sharp; a picture bigger than a few pages gets fewer
    const double scale = qMin(3.0, 4000 / qMax(place.width(), place.height()));
    // The key uses the style object's address, so an image is reused only by items sharing that
    // style object, text and placed size.
    const QString key = QStringLiteral("%1|%2|%3x%4").arg(quintptr(&s)).arg(item.text).arg(place.width()).arg(place.height());
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        QImage image((place.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // Only this copy loses its frame; the style that the key points to is left as it is.
            TViewStyle unframed = s;
            if (s.Kind != TViewKind::Shape)
                unframed.FrameTyp = 0;
            // The item is drawn at (pad, pad) in unscaled pixels, which leaves outline room on
            // every side; the painter scale maps it to image pixels.
            const TPreparedItem alone{&unframed, QRectF(QPointF(pad, pad), item.rect.size()), item.text};
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            TReportPainter().DrawItem(painter, alone);
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // picw and pich give the image in pixels, the goal sizes give the place in twips, and the
        // PNG bytes follow as hex.
        const QByteArray blip = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                                QByteArray::number(image.height()) + "\\picwgoal" + twips(place.width()) + "\\pichgoal" +
                                twips(place.height()) + '\n' + png.toHex() + '}';
        found = m_pictures.insert(key, blip);
    }
    // Each use of a cached image still becomes its own shape.
    beginShape(place);
    property("shapeType", "75");
    property("fLine", "0");
    property("pib", *found);
    m_body += "}}";
}

int TRtfExport::fontIndex(const QString &family)
{
    // An empty family means the default face, so it shares that face's index instead of adding an
    // unnamed font.
    const QString name = family.isEmpty() ? QStringLiteral("宋体") : family;
    auto it = m_fonts.find(name);
    if (it == m_fonts.end()) {
        // Indices follow first use, and m_fontOrder keeps that order, which is the order header
        // writes the table in.
        it = m_fonts.insert(name, int(m_fontOrder.size()));
        m_fontOrder << name;
    }
    return *it;
}

int TRtfExport::colorIndex(const QColor &color)
{
    // rgb() drops alpha, so colours that differ only in transparency share one entry.
    const QRgb rgb = color.rgb();
    auto it = m_colors.find(rgb);
    if (it == m_colors.end()) {
        it = m_colors.insert(rgb, int(m_colorOrder.size()) + 1);
        m_colorOrder << rgb;
    }
    return *it;
}
