/*
 * Turns a layout built from a template node into a prepared report of pages holding positioned
 * items. The constructor links every aggregate expression to the band it totals and counts the
 * template's own pictures. Prepare then resets the run state and walks each page's master bands
 * through runDataBand, which prints headers, group bands, rows, details and footers through
 * printBand. Each band is first measured by evaluate, which fills m_texts and m_heights, and then
 * handed to place, which consumes them by view index. Expressions read back through FieldValue,
 * NameValue and AggregateValue, using m_current for each data set's row.
 */
#include "reportengine.h"
#include "imagedecode.h"

#include "data/errors.h"
#include "reportdata.h"
#include "reportnode.h"

#include <QFontMetricsF>

namespace {

// stands for the page count in texts until the last page is known
const QChar TotalPagesMark(0xE000);

} // namespace

// Pictures stored in the template count against MaxPicturePixels here, before any row is read, so
// a template whose static pictures alone pass the limit throws from the constructor.
TReportEngine::TReportEngine(const TReportNode &root) : m_layout(std::make_unique<TReportLayout>(root))
{
    const auto countPictures = [this](const std::vector<TViewDef> &views) {
        for (const TViewDef &v : views)
            if (v.Style->Kind == TViewKind::Picture)
                addPicturePixels(v.Style->Picture.size());
    };
    for (auto &page : m_layout->Pages) {
        // Page views register with a null owner, so defaultTarget gives their totals the page's
        // first master band.
        registerAggregates(*page, nullptr, page->PageViews);
        countPictures(page->PageViews);
        for (auto &band : page->Bands) {
            registerAggregates(*page, band.get(), band->Views);
            countPictures(band->Views);
        }
    }
}

// An invalid size, as ImageSizeWithin gives for bytes it cannot read, adds nothing to the running
// total.
void TReportEngine::addPicturePixels(const QSize &size)
{
    if (!size.isValid())
        return;
    // The product is taken in 64 bits: a 50000 x 50000 picture is 2.5e9 pixels, beyond int, and
    // still reaches the check intact.
    m_picturePixels += qint64(size.width()) * size.height();
    // The message states the limit in hundreds of millions, so 100'000'000 prints as 1.
    if (m_picturePixels > MaxPicturePixels)
        throw Exception(QStringLiteral("报表的图片超过了 %1 亿像素的上限 (按打印的大小计).").arg(double(MaxPicturePixels) / 1e8));
}

TReportEngine::~TReportEngine() = default;

// Names are folded to lower case on insert and lookup, so template names match in any case; adding
// a name again replaces the earlier data set.
void TReportEngine::AddData(const QString &name, const TReportData *data) { m_data.insert(name.toLower(), data); }

const TReportData *TReportEngine::dataNamed(const QString &name) const { return m_data.value(name.toLower(), nullptr); }

// Gives each aggregate node an index into m_aggregates, stored in the node itself, and files it
// under the band owning the view, whose printing resets it, and under its target band, each
// printed row of which adds to it.
void TReportEngine::registerAggregates(TPageDef &page, TBandDef *owner, std::vector<TViewDef> &views)
{
    for (TViewDef &view : views)
        for (TTextPart &part : view.Text) {
            if (!part.expr)
                continue;
            TReportExpr::Walk(*part.expr, [&](TExprNode &n) {
                if (!n.IsAggregate())
                    return;
                Aggregate agg;
                agg.node = &n;
                // the band is named by the last argument: SUM(<d0."x">,MasterData1), COUNT(MasterData1)
                if (!n.args.empty() && n.args.back()->kind == TExprNode::Kind::Name) {
                    // When several bands share the name, the last one found wins; a name that
                    // matches no band falls through to the default target.
                    const QString bandName = n.args.back()->name;
                    for (auto &b : page.Bands)
                        if (b->Name.compare(bandName, Qt::CaseInsensitive) == 0)
                            agg.target = b.get();
                }
                if (!agg.target)
                    agg.target = defaultTarget(page, owner);
                // AggregateValue reads this index back from the node; it returns an invalid value
                // for a negative one.
                n.aggregate = int(m_aggregates.size());
                m_aggregates.push_back(agg);
                m_aggByOwner[owner].push_back(n.aggregate);
                // Without a target the aggregate is still reset with its owner but never
                // accumulates, so it keeps showing zero or an empty value.
                if (agg.target)
                    m_aggByTarget[agg.target].push_back(n.aggregate);
            });
        }
}

// Views in a data band's header, footer, group header or group footer total over that data band;
// any other view, including page views and the data band's own views, totals over the page's first
// master band, or over nothing when the page has no master.
const TBandDef *TReportEngine::defaultTarget(const TPageDef &page, const TBandDef *owner) const
{
    for (const auto &b : page.Bands) {
        if (!b->IsData())
            continue;
        // Checking owner first keeps a page view, whose owner is null, from matching a data band
        // that simply has no header or footer.
        if (owner && (b->Footer == owner || b->Header == owner))
            return b.get();
        for (const TBandDef *g : b->GroupFooters)
            if (g == owner)
                return b.get();
        for (const TBandDef *g : b->GroupHeaders)
            if (g == owner)
                return b.get();
    }
    return page.Masters.empty() ? nullptr : page.Masters.front();
}

void TReportEngine::resetAggregates(const TBandDef *owner)
{
    // An owner with no aggregates yields an empty list from the hash, so the call does nothing.
    for (int i : m_aggByOwner.value(owner)) {
        Aggregate &a = m_aggregates[size_t(i)];
        a.sum = 0;
        a.count = 0;
        a.min = a.max = QVariant();
    }
}

// Runs once for each printed row of a data band. COUNT, calls without arguments and calls whose
// first argument is a band name only count the row; the others evaluate their first argument in
// the current row. For rows 3, 7, 5 that gives sum 15, count 3, min 3 and max 7; min and max keep
// the row's original value, not its number.
void TReportEngine::accumulate(const TBandDef *band)
{
    const auto it = m_aggByTarget.constFind(band);
    if (it == m_aggByTarget.constEnd())
        return;
    for (int i : *it) {
        Aggregate &a = m_aggregates[size_t(i)];
        ++a.count;
        if (a.node->name == QLatin1String("COUNT") || a.node->args.empty() || a.node->args.front()->kind == TExprNode::Kind::Name)
            continue;
        const QVariant v = TReportExpr::Evaluate(*a.node->args.front(), *this);
        double x = 0;
        if (ToNumber(v, x))
            a.sum += x;
        if (!v.isValid() || v.isNull())
            continue;
        double cur = 0;
        if (!a.min.isValid() || (ToNumber(a.min, cur) && x < cur))
            a.min = v;
        if (!a.max.isValid() || (ToNumber(a.max, cur) && x > cur))
            a.max = v;
    }
}

QVariant TReportEngine::AggregateValue(TExprNode &node)
{
    if (node.aggregate < 0)
        return QVariant();
    const Aggregate &a = m_aggregates[size_t(node.aggregate)];
    if (node.name == QLatin1String("COUNT"))
        return a.count;
    if (node.name == QLatin1String("SUM"))
        return a.sum;
    if (node.name == QLatin1String("AVG"))
        return a.count ? QVariant(a.sum / a.count) : QVariant(0.0);
    if (node.name == QLatin1String("MIN"))
        return a.min;
    return a.max;
}

QVariant TReportEngine::FieldValue(TExprNode &node)
{
    // The data set and column are looked up on the first call only and cached on the node; later
    // calls just read the current row.
    if (!node.resolved) {
        node.resolved = true;
        node.data = dataNamed(node.name);
        node.column = node.data ? node.data->FieldIndex(node.field) : -1;
    }
    // An unknown data set or field name gives an invalid value instead of failing.
    if (!node.data || node.column < 0)
        return QVariant();
    // A data set that no band has positioned reads its first row, since currentRow defaults to 0.
    return node.data->Value(currentRow(node.data), node.column);
}

QVariant TReportEngine::NameValue(const QString &name)
{
    // Only the built-in names are matched in lower case; the callback still receives the name as
    // written.
    const QString n = name.toLower();
    if (n == QLatin1String("date"))
        return Now.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (n == QLatin1String("time"))
        return Now.time().toString(QStringLiteral("HH:mm:ss"));
    if (n == QLatin1String("now"))
        return Now;
    if (n == QLatin1String("page#") || n == QLatin1String("page"))
        return m_pageNo;
    // The page count is unknown while pages are laid out, so the mark is returned instead; place
    // records each item that contains it, and Prepare replaces the mark at the end.
    if (n == QLatin1String("totalpages#") || n == QLatin1String("totalpages"))
        return QString(TotalPagesMark);
    // The 1-based row number within the data band that is running.
    if (n == QLatin1String("line#") || n == QLatin1String("line"))
        return m_line;
    if (ValueCallback)
        return ValueCallback(name);
    return QVariant();
}

QString TReportEngine::textOf(const TViewDef &view)
{
    const QString out = composedText(view);
    // the layout of a text grows faster than its length: a memo is kept to what a report shows
    if (out.size() > MaxMemoChars)
        throw Exception(QStringLiteral("对象 %1 的文本有 %2 个字符, 超过了 %3 个字符的上限.").arg(view.Style->Name).arg(out.size()).arg(MaxMemoChars));
    return out;
}

// Without expressions the stored text is returned unchanged. Otherwise literal parts and evaluated
// values are joined in order, and each value is formatted by the view's display format, or by
// ReportText when the format is plain text.
QString TReportEngine::composedText(const TViewDef &view)
{
    if (!view.HasExpr)
        return view.StaticText;
    QString out;
    try {
        for (const TTextPart &part : view.Text) {
            if (!part.expr) {
                out += part.literal;
                continue;
            }
            const QVariant v = TReportExpr::Evaluate(*part.expr, *this);
            out += view.Format.kind == TDisplayFormat::Kind::Text ? ReportText(v) : view.Format.Format(v);
        }
    } catch (const Exception &e) {
        // The failing object's name is put in front of the message, so the user learns which
        // object's expression or format failed.
        throw Exception(QStringLiteral("对象 %1 的%2.").arg(view.Style->Name, e.message()));
    }
    return out;
}

// Gives the left edge of the current column in pixels. From the second column on, the column's
// offset comes from ColumnPositionsMm when it lists one, else from index times ColumnWidthMm; for
// example, a 10 mm margin, column 2 and 60 mm columns give (10 + 120) mm.
double TReportEngine::contentLeft() const
{
    double x = m_pageDef->LeftMargin * PxPerMm;
    if (m_pageDef->Columns > 1 && m_column > 0) {
        const double pos = size_t(m_column) < m_pageDef->ColumnPositionsMm.size() ? m_pageDef->ColumnPositionsMm[size_t(m_column)]
                                                                                    : m_column * m_pageDef->ColumnWidthMm;
        x += pos * PxPerMm;
    }
    return x;
}

namespace {

// memos and barcodes show their text; a picture bound to a field is decoded when placed
bool carriesText(const TViewDef &v)
{
    return v.Style->Kind == TViewKind::Memo || v.Style->Kind == TViewKind::BarCode;
}

} // namespace

// Measures a band before it is placed and returns its height. StretchMode 0 keeps each memo's
// designed height; mode 1 sizes a non-empty memo to its text, up or down; any other mode lets it
// only grow. The band grows down to the lowest bottom of a stretched memo.
double TReportEngine::evaluate(TBandDef &band)
{
    // Both vectors are shared by every band; place must consume them before another band is
    // evaluated, since it reads them by the same indices.
    m_texts.resize(band.Views.size());
    m_heights.resize(band.Views.size());
    double height = band.Height;
    for (size_t i = 0; i < band.Views.size(); ++i) {
        const TViewDef &v = band.Views[i];
        m_texts[i] = carriesText(v) ? textOf(v) : QString();
        m_heights[i] = v.Rect.height();
        if (v.StretchMode == 0 || v.Style->Kind != TViewKind::Memo || m_texts[i].isEmpty())
            continue;
        const QFontMetricsF fm(v.Style->Font);
        // The text is laid out in the width left after the gap on both sides, at least 1 pixel,
        // and in a practically unbounded height, so the bounding rect reports the full wrapped
        // height.
        const double width = qMax(1.0, v.Rect.width() - 2 * v.Style->GapX);
        const int flags = int(v.Style->Align) | (v.Style->WordWrap ? Qt::TextWordWrap : 0);
        const double needed = fm.boundingRect(QRectF(0, 0, width, 1e6), flags, m_texts[i]).height() + 2 * v.Style->GapY;
        // A memo at top 5, designed 20 high, whose text needs 48 in a mode other than 0 or 1, gets
        // height 48, and the band becomes at least 53 high.
        m_heights[i] = v.StretchMode == 1 ? needed : qMax(needed, v.Rect.height());
        height = qMax(height, v.Rect.top() + m_heights[i]);
    }
    // objects that take the band's full height follow it when it grew
    for (size_t i = 0; i < band.Views.size(); ++i)
        if (band.Views[i].StretchMode == 2)
            m_heights[i] = qMax(m_heights[i], height - band.Views[i].Rect.top());
    return height;
}

// Evaluates the view's expressions, keeping the last value, and turns it into an image no larger
// than the object's size at print resolution.
const TViewStyle *TReportEngine::boundPicture(const TViewDef &view)
{
    QVariant value;
    for (const TTextPart &part : view.Text)
        if (part.expr)
            value = TReportExpr::Evaluate(*part.expr, *this);
    // decoded at print resolution for the object's size, never larger; counted before it is
    // decoded, so that the limit stops the report before the memory is taken
    const QSize bound = (view.Rect.size() * PicturePxPerPx).toSize().expandedTo(QSize(1, 1));
    QImage image;
    if (value.typeId() == QMetaType::QImage) {
        image = qvariant_cast<QImage>(value);
        // A ready image is counted at its own size, even when it is larger than the bound.
        addPicturePixels(image.size());
    } else {
        // the field holds the image's bytes, or their hex text as templates keep pictures
        const QByteArray bytes = value.typeId() == QMetaType::QString ? QByteArray::fromHex(value.toString().toLatin1()) : value.toByteArray();
        const QSize size = ImageSizeWithin(bytes, bound);
        addPicturePixels(size);
        // Only bytes whose size could be read are decoded; otherwise the image stays null and the
        // view prints nothing.
        image = size.isValid() ? DecodeImageWithin(bytes, bound) : QImage();
    }
    if (image.isNull())
        return nullptr;
    // The copy joins the prepared report's style list, which keeps it alive for as long as the
    // page item pointing to it.
    auto style = std::make_shared<TViewStyle>(*view.Style);
    style->Picture = std::move(image);
    m_out->styles.push_back(style);
    return style.get();
}

// Turns evaluated views into page items at the given origin, moving each text out of m_texts. An
// empty memo without fill or frame, a barcode without text and a picture with neither image nor
// text add no item; each item placed counts towards MaxItems.
void TReportEngine::place(const std::vector<TViewDef> &views, double x, double y, double)
{
    for (size_t i = 0; i < views.size(); ++i) {
        const TViewDef &v = views[i];
        const TViewStyle *s = v.Style.get();
        QString &text = m_texts[i];
        if (s->Kind == TViewKind::Picture && v.HasExpr) {
            s = boundPicture(v);
            if (!s)
                continue;
        }
        switch (s->Kind) {
        case TViewKind::Memo:
            if (text.isEmpty() && !s->Fill.isValid() && s->FrameTyp == 0)
                continue;
            break;
        case TViewKind::BarCode:
            if (text.isEmpty())
                continue;
            break;
        case TViewKind::Picture:
            if (s->Picture.isNull() && text.isEmpty())
                continue;
            break;
        default:
            break;
        }
        if (++m_items > MaxItems)
            throw Exception(QStringLiteral("报表超过了 %1 个打印对象的上限.").arg(MaxItems));
        if (v.UsesTotalPages && text.contains(TotalPagesMark))
            m_totalPagesItems.emplace_back(int(m_out->pages.size()) - 1, int(m_page->items.size()));
        m_page->items.push_back({s, QRectF(x + v.Rect.left(), y + v.Rect.top(), v.Rect.width(), m_heights[i]), std::move(text)});
    }
}

// Opens a page: checks MaxPages, sets the usable area, places the page's own views, then prints
// the report title (first page only), the page header and the headers to reprint. m_starting stays
// set while these print, so none of them breaks the page.
void TReportEngine::startPage()
{
    if (m_out->pages.size() >= size_t(MaxPages))
        throw Exception(QStringLiteral("报表超过了 %1 页的上限.").arg(MaxPages));
    m_out->pages.emplace_back();
    m_page = &m_out->pages.back();
    m_page->sizeMm = m_pageDef->PaperMm;
    m_page->marginsMm = QMarginsF(m_pageDef->LeftMargin, m_pageDef->TopMargin, m_pageDef->RightMargin, m_pageDef->BottomMargin);
    ++m_pageNo;
    m_column = 0;
    m_y = m_pageDef->TopMargin * PxPerMm;
    // Room is left for a visible page footer: 297 mm paper with a 10 mm bottom margin ends at 287
    // mm, in pixels, less the footer height.
    m_bottom = (m_pageDef->PaperMm.height() - m_pageDef->BottomMargin) * PxPerMm;
    if (m_pageDef->PageFooter && m_pageDef->PageFooter->Visible)
        m_bottom -= m_pageDef->PageFooter->Height;
    // objects placed on the page itself print on every page
    if (!m_pageDef->PageViews.empty()) {
        m_texts.resize(m_pageDef->PageViews.size());
        m_heights.resize(m_pageDef->PageViews.size());
        for (size_t i = 0; i < m_pageDef->PageViews.size(); ++i) {
            const TViewDef &v = m_pageDef->PageViews[i];
            m_texts[i] = carriesText(v) ? textOf(v) : QString();
            m_heights[i] = v.Rect.height();
        }
        place(m_pageDef->PageViews, m_pageDef->LeftMargin * PxPerMm, m_pageDef->TopMargin * PxPerMm, 0);
    }
    m_fresh = true;
    m_starting = true;
    m_titleOnPage = m_firstOfPage && m_pageDef->Title && m_pageDef->Title->Visible;
    if (m_firstOfPage && m_pageDef->Title)
        printBand(*m_pageDef->Title);
    TBandDef *header = m_pageDef->PageHeader;
    if (header && (!m_firstOfPage || header->PrintOnFirstPage))
        printBand(*header);
    for (TBandDef *b : m_reprint)
        printBand(*b);
    m_starting = false;
    m_firstOfPage = false;
    // Set again because printing the headers cleared it: a page holding only its headers counts as
    // fresh, so the next band goes on it even when it overflows, rather than starting page after
    // page.
    m_fresh = true;
    // Columns on this page begin below the headers just printed.
    m_columnTop = m_y;
}

// Closes any open row of a column-printed band, then places the page footer at a fixed position
// just above the bottom margin, whatever m_y is, and resets the totals its views show.
void TReportEngine::finishPage()
{
    flushColumns();
    TBandDef *footer = m_pageDef->PageFooter;
    if (footer && footer->Visible) {
        const double h = evaluate(*footer);
        place(footer->Views, m_pageDef->LeftMargin * PxPerMm, (m_pageDef->PaperMm.height() - m_pageDef->BottomMargin) * PxPerMm - footer->Height, h);
        resetAggregates(footer);
    }
}

void TReportEngine::newPage()
{
    finishPage();
    startPage();
}

// Ends a partly filled row of a column-printed data band by moving down by the tallest item in it;
// it does nothing when no row is open.
void TReportEngine::flushColumns()
{
    if (m_bandColumn > 0) {
        m_y += m_bandRowHeight;
        m_bandColumn = 0;
        m_bandRowHeight = 0;
    }
}

void TReportEngine::printBand(TBandDef &first)
{
    // the band and its chain of children, which may be long: a loop, not recursion
    for (TBandDef *b = &first; b && b->Visible; b = b->Child) {
        TBandDef &band = *b;
        flushColumns();
        // a band printed while a page is being started is on a fresh page already
        if (band.StartNewPage && !m_fresh && !m_starting)
            newPage();
        const double h = evaluate(band);
        // The title, page header and summary span the page; other bands follow the page's columns
        // when it has more than one.
        const bool inColumns = m_pageDef->Columns > 1 && band.Kind != TBandKind::ReportTitle && band.Kind != TBandKind::PageHeader
                               && band.Kind != TBandKind::ReportSummary;
        // The 0.01 tolerance lets a band that ends on the bottom line, within rounding, stay on
        // the page.
        if (m_y + h > m_bottom + 0.01 && !m_fresh && !m_starting) {
            if (inColumns && m_column + 1 < m_pageDef->Columns) {
                ++m_column;
                m_y = m_columnTop;
            } else {
                newPage();
                // This also refills m_texts, which the new page's own views and headers overwrote
                // while the page was started.
                evaluate(band); // page numbers and texts as on the new page
            }
        }
        place(band.Views, inColumns ? contentLeft() : m_pageDef->LeftMargin * PxPerMm, m_y, h);
        m_y += h;
        m_fresh = false;
    }
}

// Prints one row of a data band into the next slot of a line of Columns slots side by side; the
// line's height is its tallest slot, and m_y moves down when the line is full or flushed. Without
// a ColumnWidth each slot takes an equal share of the content width, a third of it for 3 columns.
void TReportEngine::printColumnRow(TBandDef &band)
{
    const double contentWidth = (m_pageDef->PaperMm.width() - m_pageDef->LeftMargin - m_pageDef->RightMargin) * PxPerMm;
    const double width = band.ColumnWidth > 0 ? band.ColumnWidth : contentWidth / band.Columns;
    const double h = evaluate(band);
    // Only the first slot of a line may break the page, since the later slots share its top.
    if (m_bandColumn == 0 && m_y + h > m_bottom + 0.01 && !m_fresh) {
        newPage();
        evaluate(band);
    }
    place(band.Views, m_pageDef->LeftMargin * PxPerMm + m_bandColumn * (width + band.ColumnGap), m_y, h);
    m_bandRowHeight = qMax(m_bandRowHeight, h);
    m_fresh = false;
    if (++m_bandColumn == band.Columns)
        flushColumns();
}

// Prints a data band over its data set's rows, or over RowCount rows when it names no data set; a
// name that does not resolve prints nothing. It returns false only after Progress cancelled, which
// also stops every enclosing band.
bool TReportEngine::runDataBand(TBandDef &band)
{
    if (!band.Visible)
        return true;
    const TReportData *data = dataNamed(band.DataSetName);
    const int rows = data ? data->RowCount() : (band.DataSetName.isEmpty() ? band.RowCount : 0);
    if (rows <= 0)
        return true;
    if (band.Header) {
        // a page with nothing on it yet but its headers would gain nothing from the next one
        if (band.KeepHeader && (!m_fresh || m_titleOnPage)) {
            // Header and first row are measured together at row 0, so the header does not end up
            // alone at the foot of a page.
            if (data)
                m_current.insert(data, 0);
            m_line = 1;
            flushColumns();
            const double needed = evaluate(*band.Header) + evaluate(band);
            if (m_y + needed > m_bottom + 0.01)
                newPage();
        }
        printBand(*band.Header);
        resetAggregates(band.Header);
    }
    QStringList groupValues;
    const size_t groups = band.GroupHeaders.size();
    // headers printed again at the top of every new page: those of the bands around this one,
    // this band's header and the headers of its groups that are open
    const std::vector<TBandDef *> outer = m_reprint;
    std::vector<TBandDef *> open;
    auto setReprint = [&] {
        m_reprint = outer;
        if (band.Header && band.Header->ReprintOnNewPage)
            m_reprint.push_back(band.Header);
        for (TBandDef *g : open)
            if (g->ReprintOnNewPage)
                m_reprint.push_back(g);
    };
    setReprint();
    // Closes the groups from the innermost down to level from, printing and resetting the footer
    // of each level that has one, then drops the closed levels from the reprint list.
    auto printFooters = [&](size_t from) {
        for (size_t g = groups; g-- > from;) {
            if (g < band.GroupFooters.size()) {
                printBand(*band.GroupFooters[g]);
                resetAggregates(band.GroupFooters[g]);
            }
        }
        open.resize(from);
        setReprint();
    };
    for (int row = 0; row < rows; ++row) {
        if (++m_rows > MaxRows)
            throw Exception(QStringLiteral("报表超过了 %1 行数据的上限.").arg(MaxRows));
        if (data)
            m_current.insert(data, row);
        m_line = row + 1;
        if (groups > 0) {
            QStringList values;
            for (TBandDef *g : band.GroupHeaders)
                values << (g->Condition ? ReportText(TReportExpr::Evaluate(*g->Condition, *this)) : QString());
            // The first level whose value changed: values (A, X) after (A, Y) give 1, so only the
            // inner group's footer and header print and the outer group stays open.
            size_t changed = 0;
            if (!groupValues.isEmpty())
                while (changed < groups && values[int(changed)] == groupValues[int(changed)])
                    ++changed;
            if (groupValues.isEmpty() || changed < groups) {
                if (!groupValues.isEmpty()) {
                    // footers show the group that ends: the previous row
                    if (data)
                        m_current.insert(data, row - 1);
                    m_line = row;
                    printFooters(changed);
                    if (data)
                        m_current.insert(data, row);
                    m_line = row + 1;
                }
                for (size_t g = changed; g < groups; ++g) {
                    printBand(*band.GroupHeaders[g]);
                    open.push_back(band.GroupHeaders[g]);
                    setReprint();
                }
            }
            groupValues = values;
        }
        if (band.Columns > 1)
            printColumnRow(band);
        else
            printBand(band);
        // The row is added to the totals after it printed and before its detail bands run.
        accumulate(&band);
        for (TBandDef *detail : band.Details)
            if (!runDataBand(*detail))
                return false;
        // Progress is told about master rows only, at every 256th one, so a report with fewer
        // master rows never calls it.
        if (band.Kind == TBandKind::MasterData && Progress && (++m_done & 255) == 0 && !Progress(m_done, m_total)) {
            m_cancelled = true;
            return false;
        }
    }
    flushColumns();
    printFooters(0);
    m_reprint = outer;
    if (band.Footer) {
        printBand(*band.Footer);
        resetAggregates(band.Footer);
    }
    if (data)
        m_current.insert(data, 0);
    return true;
}

void TReportEngine::runPage(TPageDef &page)
{
    // The page definition is the one that every band print and page break reads while this page
    // runs.
    m_pageDef = &page;
    m_reprint.clear();
    m_firstOfPage = true;
    startPage();
    for (TBandDef *master : page.Masters)
        if (!runDataBand(*master))
            return;
    if (page.Summary)
        printBand(*page.Summary);
    finishPage();
}

std::unique_ptr<TPreparedReport> TReportEngine::Prepare()
{
    // The per-run counters, totals, row positions and total-pages records are cleared before the
    // pages are laid out.
    m_out = std::make_unique<TPreparedReport>();
    m_pageNo = 0;
    m_rows = 0;
    m_items = 0;
    m_done = 0;
    m_total = 0;
    m_cancelled = false;
    m_totalPagesItems.clear();
    m_current.clear();
    for (auto &a : m_aggregates) {
        a.sum = 0;
        a.count = 0;
        a.min = a.max = QVariant();
    }
    // The total Progress reports sums the rows of master bands whose data set is known.
    for (auto &page : m_layout->Pages)
        for (TBandDef *master : page->Masters)
            if (const TReportData *d = dataNamed(master->DataSetName))
                m_total += d->RowCount();
    for (auto &page : m_layout->Pages) {
        // The template's styles are kept with the prepared report, because page items point at
        // them.
        for (auto &band : page->Bands)
            for (auto &v : band->Views)
                m_out->styles.push_back(v.Style);
        for (auto &v : page->PageViews)
            m_out->styles.push_back(v.Style);
        runPage(*page);
        if (m_cancelled)
            return nullptr;
    }
    const QString total = QString::number(m_out->pages.size());
    // Every recorded item's mark becomes the final count, e.g. 12 for a report of 12 pages.
    for (const auto &[page, item] : m_totalPagesItems)
        m_out->pages[size_t(page)].items[size_t(item)].text.replace(TotalPagesMark, total);
    m_page = nullptr;
    return std::move(m_out);
}
