/*
 * Turns a template's node tree into page, band and view definitions for printing. The constructor
 * reads each TfrxReportPage with its visible views and its bands, sorts the bands by their Top,
 * and then links them in this order: the page's title, summary, header and footer, then child
 * chains, then the headers and footers around each data band, then masters and their details. Each
 * view takes its look from StyleOf and its text from the memo, barcode or bound field, split into
 * literal and expression parts. A picture that cannot be decoded, or a bad expression or group
 * condition, throws an Exception that names the object.
 */
#include "reportlayout.h"

#include "barcode.h"
#include "data/errors.h"
#include "reportnode.h"
#include "imagedecode.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <functional>
#include <limits>

namespace {

// fontOf puts the CJK faces last in every family list, so any character the faces before them lack
// is drawn with them.
const QString CjkSerif = QStringLiteral("Noto Serif CJK SC");
const QString CjkSans = QStringLiteral("Noto Sans CJK SC");
// Latin letters and digits come from these faces: the CJK faces' digits after a letter lose
// their text in PDF files
const QString LatinSerif = QStringLiteral("DejaVu Serif");
const QString LatinSans = QStringLiteral("DejaVu Sans");

// Builds the font from the Font.* attributes; a missing Font.Name is treated as Arial.
QFont fontOf(const TReportNode &node)
{
    const QString name = node.Attr(QStringLiteral("Font.Name"), QStringLiteral("Arial"));
    // Names match without regard to case, so "simsun" maps like "SimSun"; a face in neither list
    // stays first and keeps its own name.
    static const QStringList serif = {QStringLiteral("宋体"), QStringLiteral("新宋体"), QStringLiteral("仿宋"),
                                      QStringLiteral("仿宋_GB2312"), QStringLiteral("楷体"), QStringLiteral("楷体_GB2312"),
                                      QStringLiteral("SimSun"), QStringLiteral("NSimSun"), QStringLiteral("FangSong"),
                                      QStringLiteral("KaiTi")};
    static const QStringList sans = {QStringLiteral("黑体"), QStringLiteral("微软雅黑"), QStringLiteral("SimHei"),
                                     QStringLiteral("Microsoft YaHei")};
    QFont font;
    // Chinese faces of the old system map to the CJK faces here; every face falls back to them
    if (serif.contains(name, Qt::CaseInsensitive))
        font.setFamilies({LatinSerif, CjkSerif});
    else if (sans.contains(name, Qt::CaseInsensitive))
        font.setFamilies({LatinSans, CjkSans});
    else
        font.setFamilies({name, LatinSans, CjkSans});
    // Heights are taken as pixel sizes whatever their sign: the default -13 and a stored 13 both
    // give 13 px, and 0 is read as -13.
    int height = node.Integer(QStringLiteral("Font.Height"), -13);
    if (height == 0)
        height = -13;
    font.setPixelSize(qAbs(height));
    // Style is a bit set: 1 bold, 2 italic, 4 underline, 8 strikeout; for example 5 gives bold and
    // underlined.
    const int style = node.Integer(QStringLiteral("Font.Style"), 0);
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Any other value, including an empty one, gives a solid line.
Qt::PenStyle penStyle(const QString &style)
{
    if (style == QLatin1String("fsDash"))
        return Qt::DashLine;
    if (style == QLatin1String("fsDot"))
        return Qt::DotLine;
    if (style == QLatin1String("fsDashDot"))
        return Qt::DashDotLine;
    if (style == QLatin1String("fsDashDotDot"))
        return Qt::DashDotDotLine;
    return Qt::SolidLine;
}

// Only the three kinds named change f.kind; a numeric format without a format string gets "%2.2f",
// and missing separators default to "." and ",".
TDisplayFormat formatOf(const TReportNode &node)
{
    TDisplayFormat f;
    const QString kind = node.Attr(QStringLiteral("DisplayFormat.Kind"));
    if (kind == QLatin1String("fkNumeric"))
        f.kind = TDisplayFormat::Kind::Numeric;
    else if (kind == QLatin1String("fkDateTime"))
        f.kind = TDisplayFormat::Kind::DateTime;
    else if (kind == QLatin1String("fkBoolean"))
        f.kind = TDisplayFormat::Kind::Boolean;
    f.formatStr = node.Attr(QStringLiteral("DisplayFormat.FormatStr"));
    f.decimalSeparator = node.Attr(QStringLiteral("DisplayFormat.DecimalSeparator"), QStringLiteral("."));
    f.thousandSeparator = node.Attr(QStringLiteral("DisplayFormat.ThousandSeparator"), QStringLiteral(","));
    if (f.kind == TDisplayFormat::Kind::Numeric && f.formatStr.isEmpty())
        f.formatStr = QStringLiteral("%2.2f");
    return f;
}

// Walks the whole expression tree and compares names without regard to case, so "totalpages"
// matches too.
bool containsName(TExprNode &node, const char *name)
{
    bool found = false;
    TReportExpr::Walk(node, [&](TExprNode &n) {
        if (n.kind == TExprNode::Kind::Name && n.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            found = true;
    });
    return found;
}

// Builds one view from its node: style, rectangle, display format, stretch mode and text split
// into parts.
TViewDef viewOf(const TReportNode &node)
{
    TViewDef v;
    v.Style = TReportLayout::StyleOf(node);
    // A picture that comes out null but whose stated size can still be read is corrupt or too
    // large, so it throws; with no readable size the view just has no picture.
    if (v.Style->Kind == TViewKind::Picture && v.Style->Picture.isNull()) {
        // an image that is there but cannot be decoded is said, not left out silently
        const QSize stated = TReportLayout::PictureSize(node.Attr(QStringLiteral("Picture.PropData")));
        if (stated.isValid())
            throw Exception(QStringLiteral("对象 %1 的图片 (%2 × %3 像素) 不能读出: 图片已损坏, 或这种格式的图片这样大时不能在内存限度内读出.")
                                .arg(node.Name())
                                .arg(stated.width())
                                .arg(stated.height()));
    }
    v.Rect = QRectF(node.Number(QStringLiteral("Left")), node.Number(QStringLiteral("Top")), node.Number(QStringLiteral("Width")),
                    node.Number(QStringLiteral("Height")));
    v.Format = formatOf(node);
    const QString stretch = node.Attr(QStringLiteral("StretchMode"));
    // 1 for smActualHeight, 2 for smMaxHeight, 0 for anything else.
    v.StretchMode = stretch == QLatin1String("smActualHeight") ? 1 : (stretch == QLatin1String("smMaxHeight") ? 2 : 0);
    QString text;
    // A bound field is written as an expression in text, so DataSetName Items and DataField Name
    // give [Items."Name"].
    if (v.Style->Kind == TViewKind::Memo) {
        text = TReportLayout::MemoText(node);
        // a memo bound to a field with no text of its own shows the field
        if (text.isEmpty() && node.Has(QStringLiteral("DataField")))
            text = QStringLiteral("[%1.\"%2\"]").arg(node.Attr(QStringLiteral("DataSetName")), node.Attr(QStringLiteral("DataField")));
    } else if (v.Style->Kind == TViewKind::BarCode) {
        // A barcode takes its Expression in brackets first, then its bound field, then its plain
        // Text.
        const QString expr = node.Attr(QStringLiteral("Expression"));
        if (!expr.isEmpty())
            text = QLatin1Char('[') + expr + QLatin1Char(']');
        else if (!node.Attr(QStringLiteral("DataField")).isEmpty())
            text = QStringLiteral("[%1.\"%2\"]").arg(node.Attr(QStringLiteral("DataSetName")), node.Attr(QStringLiteral("DataField")));
        else
            text = node.Attr(QStringLiteral("Text"));
    } else if (v.Style->Kind == TViewKind::Picture && !node.Attr(QStringLiteral("DataField")).isEmpty()) {
        // a picture bound to a field shows the image the field holds in each row
        text = QStringLiteral("[%1.\"%2\"]").arg(node.Attr(QStringLiteral("DataSetName")), node.Attr(QStringLiteral("DataField")));
    }
    // A splitting error is thrown again with the object's name in front, so the user sees which
    // view is wrong.
    try {
        v.Text = SplitMemoText(text);
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("对象 %1 的%2.").arg(node.Name(), e.message()));
    }
    for (TTextPart &p : v.Text)
        if (p.expr) {
            v.HasExpr = true;
            // Both the name with and without the trailing # count as a use of the page total.
            if (containsName(*p.expr, "TotalPages#") || containsName(*p.expr, "TotalPages"))
                v.UsesTotalPages = true;
        }
    // StaticText joins the literals only when no part is an expression; otherwise it stays empty.
    if (!v.HasExpr)
        for (const TTextPart &p : v.Text)
            v.StaticText += p.literal;
    return v;
}

} // namespace

// Reads a Delphi colour number, whose low byte is red and high byte blue: 255 gives red, 16711680
// gives blue. Text that is not a number, and negative or larger values, give fallback; the two
// no-colour values give an invalid QColor whatever fallback is.
QColor TReportLayout::DelphiColor(const QString &value, const QColor &fallback)
{
    bool ok = false;
    const qlonglong c = value.trimmed().toLongLong(&ok);
    if (!ok)
        return fallback;
    if (c == 0x1FFFFFFF || c == 0x20000000) // clNone, clDefault
        return QColor();
    if (c < 0 || c > 0xFFFFFF) // system colours
        return fallback;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

namespace {
// A class name (length byte and text) comes first, sometimes a length after it: the image starts
// at a signature near the front. Each start found is given to use until it returns true.
void pictureStarts(const QString &hex, const std::function<bool(const QByteArray &image)> &use)
{
    // The hex is decoded, then offsets 0 to 63 are tried; at each, every image signature is
    // compared, and each match passes all bytes from there on to use. A match that does not
    // decode, such as "BM" inside the class name, is passed over and the search goes on.
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    static const QList<QByteArray> signatures = {QByteArray("\x89PNG"), QByteArray("\xFF\xD8\xFF"), QByteArray("BM"),
                                                 QByteArray("GIF8")};
    for (qsizetype at = 0; at < qMin<qsizetype>(bytes.size(), 64); ++at)
        for (const QByteArray &sig : signatures)
            if (bytes.mid(at, sig.size()) == sig && use(bytes.mid(at)))
                return;
}

// The largest size an int allows, used where no bound is given.
const QSize Unbounded(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
} // namespace

// An invalid bound, such as a default QSize, means no bound; the result is null when no start
// found decodes.
QImage TReportLayout::DecodePicture(const QString &hex, const QSize &bound)
{
    QImage image;
    pictureStarts(hex, [&](const QByteArray &bytes) {
        image = DecodeImageWithin(bytes, bound.isValid() ? bound : Unbounded);
        return !image.isNull();
    });
    return image;
}

// Reads only the stated size without decoding the image; viewOf uses it to tell a damaged picture
// from no picture.
QSize TReportLayout::PictureSize(const QString &hex)
{
    QSize size;
    pictureStarts(hex, [&](const QByteArray &bytes) {
        size = ImageSizeWithin(bytes, Unbounded);
        return size.isValid();
    });
    return size;
}

// A Text attribute wins even when it is empty; otherwise Memo.Text, empty when missing.
QString TReportLayout::MemoText(const TReportNode &node)
{
    if (node.Has(QStringLiteral("Text")))
        return node.Attr(QStringLiteral("Text"));
    QString text = node.Attr(QStringLiteral("Memo.Text"));
    return text;
}

// Tags other than the line, shape, picture and barcode ones leave Kind at TViewStyle's default.
std::shared_ptr<TViewStyle> TReportLayout::StyleOf(const TReportNode &node)
{
    auto s = std::make_shared<TViewStyle>();
    const QString tag = node.Tag();
    s->Name = node.Name();
    if (tag == QLatin1String("TfrxLineView"))
        s->Kind = TViewKind::Line;
    else if (tag == QLatin1String("TfrxShapeView"))
        s->Kind = TViewKind::Shape;
    else if (tag == QLatin1String("TfrxPictureView"))
        s->Kind = TViewKind::Picture;
    else if (tag == QLatin1String("TfrxBarCodeView") || tag == QLatin1String("TfrxBarcode2DView"))
        s->Kind = TViewKind::BarCode;
    s->Font = fontOf(node);
    s->TextColor = DelphiColor(node.Attr(QStringLiteral("Font.Color"), QStringLiteral("0")), Qt::black);
    if (!s->TextColor.isValid())
        s->TextColor = Qt::black;
    // The default 536870911 is 0x1FFFFFFF, the no-colour value, so a view without Color gets an
    // invalid Fill and is not filled.
    s->Fill = DelphiColor(node.Attr(QStringLiteral("Color"), QStringLiteral("536870911")), QColor());
    // A line never has a frame.
    if (s->Kind == TViewKind::Line)
        s->FrameTyp = 0;
    else
        s->FrameTyp = node.Integer(QStringLiteral("Frame.Typ"), 0);
    s->FrameColor = DelphiColor(node.Attr(QStringLiteral("Frame.Color"), QStringLiteral("0")), Qt::black);
    if (!s->FrameColor.isValid())
        s->FrameColor = Qt::black;
    s->FrameWidth = node.Number(QStringLiteral("Frame.Width"), 1);
    s->FrameStyle = penStyle(node.Attr(QStringLiteral("Frame.Style")));
    // haBlock becomes justified text; unknown horizontal or vertical values fall to left and top.
    Qt::Alignment align;
    const QString h = node.Attr(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
    align |= h == QLatin1String("haRight") ? Qt::AlignRight
             : h == QLatin1String("haCenter") ? Qt::AlignHCenter
             : h == QLatin1String("haBlock") ? Qt::AlignJustify
                                              : Qt::AlignLeft;
    const QString v = node.Attr(QStringLiteral("VAlign"), QStringLiteral("vaTop"));
    align |= v == QLatin1String("vaBottom") ? Qt::AlignBottom : v == QLatin1String("vaCenter") ? Qt::AlignVCenter : Qt::AlignTop;
    s->Align = align;
    s->WordWrap = node.Bool(QStringLiteral("WordWrap"), true);
    s->GapX = node.Number(QStringLiteral("GapX"), 2);
    s->GapY = node.Number(QStringLiteral("GapY"), 1);
    s->Rotation = node.Integer(QStringLiteral("Rotation"), 0);
    static const QStringList shapes = {QStringLiteral("skRectangle"), QStringLiteral("skRoundRectangle"), QStringLiteral("skEllipse"),
                                       QStringLiteral("skTriangle"), QStringLiteral("skDiagonal1"), QStringLiteral("skDiagonal2")};
    // indexOf gives -1 for an unknown or missing shape, which qMax turns into 0, the rectangle.
    s->Shape = qMax(0, int(shapes.indexOf(node.Attr(QStringLiteral("Shape")))));
    if (s->Kind == TViewKind::Picture) {
        // The picture is decoded within its printed size scaled by PicturePxPerPx, at least 1 × 1
        // pixel, so a large image is reduced while it is read.
        const QSizeF printed = QSizeF(node.Number(QStringLiteral("Width")), node.Number(QStringLiteral("Height"))) * PicturePxPerPx;
        s->Picture = DecodePicture(node.Attr(QStringLiteral("Picture.PropData")), printed.toSize().expandedTo(QSize(1, 1)));
        s->KeepAspect = node.Bool(QStringLiteral("KeepAspectRatio"), true);
    }
    if (s->Kind == TViewKind::BarCode) {
        // Without BarType a 2D view defaults to QR and any other barcode view to Code 39.
        s->Symbology = TBarcode::Symbology(node.Attr(QStringLiteral("BarType"),
                                                     tag == QLatin1String("TfrxBarcode2DView") ? QStringLiteral("bcCodeQR")
                                                                                               : QStringLiteral("bcCode39")));
        s->ShowText = node.Bool(QStringLiteral("ShowText"), true);
        s->CalcChecksum = node.Bool(QStringLiteral("CalcCheckSum"), false);
    }
    return s;
}

// TfrxOverlay counts as a band tag here although BandKind gives it Other, so readPage does not
// read it into Bands.
bool TReportLayout::IsBandTag(const QString &tag) { return BandKind(tag) != TBandKind::Other || tag == QLatin1String("TfrxOverlay"); }

bool TReportLayout::IsViewTag(const QString &tag)
{
    // The system memo is a view too; StyleOf gives it no kind of its own.
    static const QStringList views = {QStringLiteral("TfrxMemoView"),    QStringLiteral("TfrxSysMemoView"),
                                      QStringLiteral("TfrxLineView"),    QStringLiteral("TfrxShapeView"),
                                      QStringLiteral("TfrxPictureView"), QStringLiteral("TfrxBarCodeView"),
                                      QStringLiteral("TfrxBarcode2DView")};
    return views.contains(tag);
}

TBandKind TReportLayout::BandKind(const QString &tag)
{
    static const QHash<QString, TBandKind> kinds = {
        {QStringLiteral("TfrxReportTitle"), TBandKind::ReportTitle},   {QStringLiteral("TfrxReportSummary"), TBandKind::ReportSummary},
        {QStringLiteral("TfrxPageHeader"), TBandKind::PageHeader},     {QStringLiteral("TfrxPageFooter"), TBandKind::PageFooter},
        {QStringLiteral("TfrxHeader"), TBandKind::Header},             {QStringLiteral("TfrxFooter"), TBandKind::Footer},
        {QStringLiteral("TfrxMasterData"), TBandKind::MasterData},     {QStringLiteral("TfrxDetailData"), TBandKind::DetailData},
        {QStringLiteral("TfrxSubdetailData"), TBandKind::SubdetailData}, {QStringLiteral("TfrxGroupHeader"), TBandKind::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), TBandKind::GroupFooter},   {QStringLiteral("TfrxChild"), TBandKind::Child},
        {QStringLiteral("TfrxColumnHeader"), TBandKind::ColumnHeader}, {QStringLiteral("TfrxColumnFooter"), TBandKind::ColumnFooter},
    };
    return kinds.value(tag, TBandKind::Other);
}

// The order of the links matters: each later step relies on the sorted order, and the pointers in
// order point into bands owned by page, which stay where they are when page is moved into Pages.
TReportLayout::TReportLayout(const TReportNode &root)
{
    for (const TReportNode *pageNode : root.ChildrenByTag(QStringLiteral("TfrxReportPage"))) {
        auto page = readPage(*pageNode);
        // bands belong together by their place on the page, top to bottom
        std::vector<TBandDef *> order;
        for (auto &b : page->Bands)
            order.push_back(b.get());
        // stable_sort keeps bands with the same Top in the order the file gives them.
        std::stable_sort(order.begin(), order.end(), [](const TBandDef *a, const TBandDef *b) { return a->Top < b->Top; });
        // Only the first band of each page kind in top-to-bottom order is linked; later ones stay
        // in Bands unlinked.
        linkPageBands(*page, order);
        linkChildren(order);
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->IsData())
                linkHeadersFooters(order, i);
        linkMasterDetail(*page, order);
        Pages.push_back(std::move(page));
    }
}

// Reads only the page's direct children: visible views become page views, band tags become bands,
// and anything else is skipped.
std::unique_ptr<TPageDef> TReportLayout::readPage(const TReportNode &p)
{
    auto page = std::make_unique<TPageDef>();
    // Paper defaults to 210 × 297 mm, and a zero or negative side falls back to it.
    page->PaperMm = QSizeF(p.Number(QStringLiteral("PaperWidth"), 210), p.Number(QStringLiteral("PaperHeight"), 297));
    if (page->PaperMm.width() <= 0 || page->PaperMm.height() <= 0)
        page->PaperMm = QSizeF(210, 297);
    page->LeftMargin = p.Number(QStringLiteral("LeftMargin"), 10);
    page->RightMargin = p.Number(QStringLiteral("RightMargin"), 10);
    page->TopMargin = p.Number(QStringLiteral("TopMargin"), 10);
    page->BottomMargin = p.Number(QStringLiteral("BottomMargin"), 10);
    page->Columns = qMax(1, p.Integer(QStringLiteral("Columns"), 1));
    page->ColumnWidthMm = p.Number(QStringLiteral("ColumnWidth"), 0);
    // One position per line, runs of CR and LF split and empty lines skipped; a decimal comma is
    // read as a point, so "12,5" gives 12.5, and text that does not parse gives 0.
    for (const QString &line : p.Attr(QStringLiteral("ColumnPositions.Text")).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts)) {
        QString t = line.trimmed();
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        page->ColumnPositionsMm.push_back(t.toDouble());
    }
    for (const auto &child : p.Children()) {
        const TReportNode &c = *child;
        if (IsViewTag(c.Tag())) {
            if (c.Bool(QStringLiteral("Visible"), true))
                page->PageViews.push_back(viewOf(c));
            continue;
        }
        const TBandKind kind = BandKind(c.Tag());
        if (kind != TBandKind::Other)
            page->Bands.push_back(readBand(c, kind));
    }
    return page;
}

// Reads a band's settings and its direct visible views; Columns is at least 1.
std::unique_ptr<TBandDef> TReportLayout::readBand(const TReportNode &c, TBandKind kind)
{
    auto band = std::make_unique<TBandDef>();
    band->Kind = kind;
    band->Name = c.Name();
    band->Top = c.Number(QStringLiteral("Top"));
    band->Height = c.Number(QStringLiteral("Height"));
    band->Stretched = c.Bool(QStringLiteral("Stretched"));
    band->Visible = c.Bool(QStringLiteral("Visible"), true);
    band->ReprintOnNewPage = c.Bool(QStringLiteral("ReprintOnNewPage"));
    band->StartNewPage = c.Bool(QStringLiteral("StartNewPage"));
    band->PrintOnFirstPage = c.Bool(QStringLiteral("PrintOnFirstPage"), true);
    band->PrintOnLastPage = c.Bool(QStringLiteral("PrintOnLastPage"), true);
    band->ChildName = c.Attr(QStringLiteral("Child"));
    band->DataSetName = c.Attr(QStringLiteral("DataSetName"));
    band->RowCount = c.Integer(QStringLiteral("RowCount"), 0);
    band->KeepHeader = c.Bool(QStringLiteral("KeepHeader"));
    band->Columns = qMax(1, c.Integer(QStringLiteral("Columns"), 1));
    band->ColumnWidth = c.Number(QStringLiteral("ColumnWidth"), 0);
    band->ColumnGap = c.Number(QStringLiteral("ColumnGap"), 0);
    // Only group headers parse a condition; an error is thrown again with the group's name.
    if (kind == TBandKind::GroupHeader) {
        try {
            band->Condition = TReportExpr::Parse(c.Attr(QStringLiteral("Condition")));
        } catch (const Exception &e) {
            throw Exception(QStringLiteral("分组 %1 的条件%2.").arg(band->Name, e.message()));
        }
    }
    for (const auto &v : c.Children())
        if (IsViewTag(v->Tag()) && v->Bool(QStringLiteral("Visible"), true))
            band->Views.push_back(viewOf(*v));
    return band;
}

// Takes the first band of each page kind in top-to-bottom order.
void TReportLayout::linkPageBands(TPageDef &page, const std::vector<TBandDef *> &order)
{
    // the first of each kind counts
    for (TBandDef *b : order) {
        switch (b->Kind) {
        case TBandKind::ReportTitle: if (!page.Title) page.Title = b; break;
        case TBandKind::ReportSummary: if (!page.Summary) page.Summary = b; break;
        case TBandKind::PageHeader: if (!page.PageHeader) page.PageHeader = b; break;
        case TBandKind::PageFooter: if (!page.PageFooter) page.PageFooter = b; break;
        default: break;
        }
    }
}

void TReportLayout::linkChildren(const std::vector<TBandDef *> &order)
{
    // QHash::insert replaces, so with two bands of one name the lower one is found; an unknown
    // name finds nullptr, and a band naming itself gets no child.
    QHash<QString, TBandDef *> byName;
    for (TBandDef *b : order)
        byName.insert(b->Name, b);
    for (TBandDef *b : order)
        if (!b->ChildName.isEmpty() && byName.value(b->ChildName) != b)
            b->Child = byName.value(b->ChildName);
    // a chain of child bands that comes back to itself is cut where it closes; every band
    // is walked once, however long the chains
    QSet<TBandDef *> done;
    // For example with A → B → C → A the walk from A collects A, B and C and cuts C's link to A;
    // later walks stop at any band already done.
    for (TBandDef *b : order) {
        QSet<TBandDef *> path;
        for (TBandDef *c = b; !done.contains(c); c = c->Child) {
            path.insert(c);
            if (!c->Child)
                break;
            if (path.contains(c->Child)) {
                c->Child = nullptr;
                break;
            }
        }
        done.unite(path);
    }
}

// Walks up from the data band past child bands, collecting group headers until the first other
// band, which is linked when it is a Header; then walks down the same way for group footers and
// the Footer.
void TReportLayout::linkHeadersFooters(const std::vector<TBandDef *> &order, size_t i)
{
    TBandDef *b = order[i];
    // group headers and the header right above, group footers and the footer right below
    for (size_t j = i; j-- > 0;) {
        TBandDef *up = order[j];
        if (up->Kind == TBandKind::GroupHeader)
            b->GroupHeaders.push_back(up);
        else if (up->Kind == TBandKind::Child)
            continue;
        else {
            if (up->Kind == TBandKind::Header)
                b->Header = up;
            break;
        }
    }
    // Reversed so the outermost group comes first: headers GH1 then GH2 above the data band are
    // met as GH2, GH1 and end as GH1, GH2.
    std::reverse(b->GroupHeaders.begin(), b->GroupHeaders.end());
    for (size_t j = i + 1; j < order.size(); ++j) {
        TBandDef *down = order[j];
        if (down->Kind == TBandKind::GroupFooter)
            b->GroupFooters.push_back(down);
        else if (down->Kind == TBandKind::Child)
            continue;
        else {
            if (down->Kind == TBandKind::Footer)
                b->Footer = down;
            break;
        }
    }
    // Footers GF2 then GF1 below the data band are met in that order and end as GF1, GF2, matching
    // the headers index by index. With one header and two footers, the erase keeps only the last,
    // the footer nearest the data band.
    std::reverse(b->GroupFooters.begin(), b->GroupFooters.end());
    // the innermost group footer closes the innermost group: pair them by count
    if (b->GroupFooters.size() > b->GroupHeaders.size())
        b->GroupFooters.erase(b->GroupFooters.begin(), b->GroupFooters.end() - qsizetype(b->GroupHeaders.size()));
}

// A master starts a new run and forgets the last detail, so a subdetail after a master but before
// any detail becomes a master; details are linked to the band itself, not copied.
void TReportLayout::linkMasterDetail(TPageDef &page, const std::vector<TBandDef *> &order)
{
    // a detail band belongs to the master above it, a subdetail to the detail above it; one
    // without its master prints as a master of its own
    TBandDef *lastMaster = nullptr;
    TBandDef *lastDetail = nullptr;
    // Bands that are not data bands are skipped, so a header between a master and its detail does
    // not break the link.
    for (TBandDef *b : order) {
        if (!b->IsData())
            continue;
        if (b->Kind == TBandKind::MasterData) {
            page.Masters.push_back(b);
            lastMaster = b;
            lastDetail = nullptr;
        } else if (b->Kind == TBandKind::DetailData && lastMaster) {
            lastMaster->Details.push_back(b);
            lastDetail = b;
        } else if (b->Kind == TBandKind::SubdetailData && lastDetail) {
            lastDetail->Details.push_back(b);
        } else {
            page.Masters.push_back(b);
        }
    }
}
