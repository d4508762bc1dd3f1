#include "reportengine.h"

#include "data/errors.h"
#include "reportdata.h"
#include "reportnode.h"

#include <QFontMetricsF>

namespace {

// stands for the page count in texts until the last page is known
const QChar TotalPagesMark(0xE000);

} // namespace

TReportEngine::TReportEngine(const TReportNode &root) : m_layout(std::make_unique<TReportLayout>(root))
{
    for (auto &page : m_layout->pages) {
        registerAggregates(*page, nullptr, page->pageViews);
        for (auto &band : page->bands)
            registerAggregates(*page, band.get(), band->views);
    }
}

TReportEngine::~TReportEngine() = default;

void TReportEngine::AddData(const QString &name, const TReportData *data) { m_data.insert(name.toLower(), data); }

const TReportData *TReportEngine::dataNamed(const QString &name) const { return m_data.value(name.toLower(), nullptr); }

void TReportEngine::registerAggregates(TPageDef &page, TBandDef *owner, std::vector<TViewDef> &views)
{
    for (TViewDef &view : views)
        for (TTextPart &part : view.text) {
            if (!part.expr)
                continue;
            TReportExpr::Walk(*part.expr, [&](TExprNode &n) {
                if (!n.IsAggregate())
                    return;
                Aggregate agg;
                agg.node = &n;
                // the band is named by the last argument: SUM(<d0."x">,MasterData1), COUNT(MasterData1)
                if (!n.args.empty() && n.args.back()->kind == TExprNode::Kind::Name) {
                    const QString bandName = n.args.back()->name;
                    for (auto &b : page.bands)
                        if (b->name.compare(bandName, Qt::CaseInsensitive) == 0)
                            agg.target = b.get();
                }
                if (!agg.target)
                    agg.target = defaultTarget(page, owner);
                n.aggregate = int(m_aggregates.size());
                m_aggregates.push_back(agg);
                m_aggByOwner[owner].push_back(n.aggregate);
                if (agg.target)
                    m_aggByTarget[agg.target].push_back(n.aggregate);
            });
        }
}

const TBandDef *TReportEngine::defaultTarget(const TPageDef &page, const TBandDef *owner) const
{
    for (const auto &b : page.bands) {
        if (!b->IsData())
            continue;
        if (owner && (b->footer == owner || b->header == owner))
            return b.get();
        for (const TBandDef *g : b->groupFooters)
            if (g == owner)
                return b.get();
        for (const TBandDef *g : b->groupHeaders)
            if (g == owner)
                return b.get();
    }
    return page.masters.empty() ? nullptr : page.masters.front();
}

void TReportEngine::resetAggregates(const TBandDef *owner)
{
    for (int i : m_aggByOwner.value(owner)) {
        Aggregate &a = m_aggregates[size_t(i)];
        a.sum = 0;
        a.count = 0;
        a.min = a.max = QVariant();
    }
}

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
    if (!node.resolved) {
        node.resolved = true;
        node.data = dataNamed(node.name);
        node.column = node.data ? node.data->FieldIndex(node.field) : -1;
    }
    if (!node.data || node.column < 0)
        return QVariant();
    return node.data->Value(currentRow(node.data), node.column);
}

QVariant TReportEngine::NameValue(const QString &name)
{
    const QString n = name.toLower();
    if (n == QLatin1String("date"))
        return Now.date().toString(QStringLiteral("yyyy-MM-dd"));
    if (n == QLatin1String("time"))
        return Now.time().toString(QStringLiteral("HH:mm:ss"));
    if (n == QLatin1String("now"))
        return Now;
    if (n == QLatin1String("page#") || n == QLatin1String("page"))
        return m_pageNo;
    if (n == QLatin1String("totalpages#") || n == QLatin1String("totalpages"))
        return QString(TotalPagesMark);
    if (n == QLatin1String("line#") || n == QLatin1String("line"))
        return m_line;
    if (ValueCallback)
        return ValueCallback(name);
    return QVariant();
}

QString TReportEngine::textOf(const TViewDef &view)
{
    if (!view.hasExpr)
        return view.staticText;
    QString out;
    try {
        for (const TTextPart &part : view.text) {
            if (!part.expr) {
                out += part.literal;
                continue;
            }
            const QVariant v = TReportExpr::Evaluate(*part.expr, *this);
            out += view.format.kind == TDisplayFormat::Kind::Text ? ReportText(v) : view.format.Format(v);
        }
    } catch (const Exception &e) {
        throw Exception(QStringLiteral("对象 %1 的%2.").arg(view.style->name, e.message()));
    }
    return out;
}

double TReportEngine::contentLeft() const
{
    double x = m_pageDef->leftMargin * PxPerMm;
    if (m_pageDef->columns > 1 && m_column > 0) {
        const double pos = size_t(m_column) < m_pageDef->columnPositionsMm.size() ? m_pageDef->columnPositionsMm[size_t(m_column)]
                                                                                    : m_column * m_pageDef->columnWidthMm;
        x += pos * PxPerMm;
    }
    return x;
}

double TReportEngine::evaluate(TBandDef &band)
{
    m_texts.resize(band.views.size());
    m_heights.resize(band.views.size());
    double height = band.height;
    for (size_t i = 0; i < band.views.size(); ++i) {
        const TViewDef &v = band.views[i];
        m_texts[i] = v.style->kind == TViewKind::Memo || v.style->kind == TViewKind::BarCode ? textOf(v) : QString();
        m_heights[i] = v.rect.height();
        if (v.stretchMode == 0 || v.style->kind != TViewKind::Memo || m_texts[i].isEmpty())
            continue;
        const QFontMetricsF fm(v.style->font);
        const double width = qMax(1.0, v.rect.width() - 2 * v.style->gapX);
        const int flags = int(v.style->align) | (v.style->wordWrap ? Qt::TextWordWrap : 0);
        const double needed = fm.boundingRect(QRectF(0, 0, width, 1e6), flags, m_texts[i]).height() + 2 * v.style->gapY;
        m_heights[i] = v.stretchMode == 1 ? needed : qMax(needed, v.rect.height());
        height = qMax(height, v.rect.top() + m_heights[i]);
    }
    // objects that take the band's full height follow it when it grew
    for (size_t i = 0; i < band.views.size(); ++i)
        if (band.views[i].stretchMode == 2)
            m_heights[i] = qMax(m_heights[i], height - band.views[i].rect.top());
    return height;
}

void TReportEngine::place(const std::vector<TViewDef> &views, double x, double y, double)
{
    for (size_t i = 0; i < views.size(); ++i) {
        const TViewDef &v = views[i];
        const TViewStyle *s = v.style.get();
        QString &text = m_texts[i];
        switch (s->kind) {
        case TViewKind::Memo:
            if (text.isEmpty() && !s->fill.isValid() && s->frameTyp == 0)
                continue;
            break;
        case TViewKind::BarCode:
            if (text.isEmpty())
                continue;
            break;
        case TViewKind::Picture:
            if (s->picture.isNull())
                continue;
            break;
        default:
            break;
        }
        if (++m_items > MaxItems)
            throw Exception(QStringLiteral("报表超过了 %1 个打印对象的上限.").arg(MaxItems));
        if (v.usesTotalPages && text.contains(TotalPagesMark))
            m_totalPagesItems.emplace_back(int(m_out->pages.size()) - 1, int(m_page->items.size()));
        m_page->items.push_back({s, QRectF(x + v.rect.left(), y + v.rect.top(), v.rect.width(), m_heights[i]), std::move(text)});
    }
}

void TReportEngine::startPage()
{
    if (m_out->pages.size() >= size_t(MaxPages))
        throw Exception(QStringLiteral("报表超过了 %1 页的上限.").arg(MaxPages));
    m_out->pages.emplace_back();
    m_page = &m_out->pages.back();
    m_page->sizeMm = m_pageDef->paperMm;
    m_page->marginsMm = QMarginsF(m_pageDef->leftMargin, m_pageDef->topMargin, m_pageDef->rightMargin, m_pageDef->bottomMargin);
    ++m_pageNo;
    m_column = 0;
    m_y = m_pageDef->topMargin * PxPerMm;
    m_bottom = (m_pageDef->paperMm.height() - m_pageDef->bottomMargin) * PxPerMm;
    if (m_pageDef->pageFooter && m_pageDef->pageFooter->visible)
        m_bottom -= m_pageDef->pageFooter->height;
    // objects placed on the page itself print on every page
    if (!m_pageDef->pageViews.empty()) {
        m_texts.resize(m_pageDef->pageViews.size());
        m_heights.resize(m_pageDef->pageViews.size());
        for (size_t i = 0; i < m_pageDef->pageViews.size(); ++i) {
            const TViewDef &v = m_pageDef->pageViews[i];
            m_texts[i] = v.style->kind == TViewKind::Memo || v.style->kind == TViewKind::BarCode ? textOf(v) : QString();
            m_heights[i] = v.rect.height();
        }
        place(m_pageDef->pageViews, m_pageDef->leftMargin * PxPerMm, m_pageDef->topMargin * PxPerMm, 0);
    }
    m_fresh = true;
    m_starting = true;
    if (m_firstOfPage && m_pageDef->title)
        printBand(*m_pageDef->title);
    TBandDef *header = m_pageDef->pageHeader;
    if (header && (!m_firstOfPage || header->printOnFirstPage))
        printBand(*header);
    for (TBandDef *b : m_reprint)
        printBand(*b);
    m_starting = false;
    m_firstOfPage = false;
    m_fresh = true;
    m_columnTop = m_y;
}

void TReportEngine::finishPage()
{
    flushColumns();
    TBandDef *footer = m_pageDef->pageFooter;
    if (footer && footer->visible) {
        const double h = evaluate(*footer);
        place(footer->views, m_pageDef->leftMargin * PxPerMm, (m_pageDef->paperMm.height() - m_pageDef->bottomMargin) * PxPerMm - footer->height, h);
        resetAggregates(footer);
    }
}

void TReportEngine::newPage()
{
    finishPage();
    startPage();
}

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
    for (TBandDef *b = &first; b && b->visible; b = b->child) {
        TBandDef &band = *b;
        flushColumns();
        // a band printed while a page is being started is on a fresh page already
        if (band.startNewPage && !m_fresh && !m_starting)
            newPage();
        const double h = evaluate(band);
        const bool inColumns = m_pageDef->columns > 1 && band.kind != TBandKind::ReportTitle && band.kind != TBandKind::PageHeader
                               && band.kind != TBandKind::ReportSummary;
        if (m_y + h > m_bottom + 0.01 && !m_fresh && !m_starting) {
            if (inColumns && m_column + 1 < m_pageDef->columns) {
                ++m_column;
                m_y = m_columnTop;
            } else {
                newPage();
                evaluate(band); // page numbers and texts as on the new page
            }
        }
        place(band.views, inColumns ? contentLeft() : m_pageDef->leftMargin * PxPerMm, m_y, h);
        m_y += h;
        m_fresh = false;
    }
}

void TReportEngine::printColumnRow(TBandDef &band)
{
    const double contentWidth = (m_pageDef->paperMm.width() - m_pageDef->leftMargin - m_pageDef->rightMargin) * PxPerMm;
    const double width = band.columnWidth > 0 ? band.columnWidth : contentWidth / band.columns;
    const double h = evaluate(band);
    if (m_bandColumn == 0 && m_y + h > m_bottom + 0.01 && !m_fresh) {
        newPage();
        evaluate(band);
    }
    place(band.views, m_pageDef->leftMargin * PxPerMm + m_bandColumn * (width + band.columnGap), m_y, h);
    m_bandRowHeight = qMax(m_bandRowHeight, h);
    m_fresh = false;
    if (++m_bandColumn == band.columns)
        flushColumns();
}

bool TReportEngine::runDataBand(TBandDef &band)
{
    if (!band.visible)
        return true;
    const TReportData *data = dataNamed(band.dataSetName);
    const int rows = data ? data->RowCount() : (band.dataSetName.isEmpty() ? band.rowCount : 0);
    if (rows <= 0)
        return true;
    if (band.header) {
        printBand(*band.header);
        resetAggregates(band.header);
    }
    QStringList groupValues;
    const size_t groups = band.groupHeaders.size();
    // headers printed again at the top of every new page: those of the bands around this one,
    // this band's header and the headers of its groups that are open
    const std::vector<TBandDef *> outer = m_reprint;
    std::vector<TBandDef *> open;
    auto setReprint = [&] {
        m_reprint = outer;
        if (band.header && band.header->reprintOnNewPage)
            m_reprint.push_back(band.header);
        for (TBandDef *g : open)
            if (g->reprintOnNewPage)
                m_reprint.push_back(g);
    };
    setReprint();
    auto printFooters = [&](size_t from) {
        for (size_t g = groups; g-- > from;) {
            if (g < band.groupFooters.size()) {
                printBand(*band.groupFooters[g]);
                resetAggregates(band.groupFooters[g]);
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
            for (TBandDef *g : band.groupHeaders)
                values << (g->condition ? ReportText(TReportExpr::Evaluate(*g->condition, *this)) : QString());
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
                    printBand(*band.groupHeaders[g]);
                    open.push_back(band.groupHeaders[g]);
                    setReprint();
                }
            }
            groupValues = values;
        }
        if (band.columns > 1)
            printColumnRow(band);
        else
            printBand(band);
        accumulate(&band);
        for (TBandDef *detail : band.details)
            if (!runDataBand(*detail))
                return false;
        if (band.kind == TBandKind::MasterData && Progress && (++m_done & 255) == 0 && !Progress(m_done, m_total)) {
            m_cancelled = true;
            return false;
        }
    }
    flushColumns();
    printFooters(0);
    m_reprint = outer;
    if (band.footer) {
        printBand(*band.footer);
        resetAggregates(band.footer);
    }
    if (data)
        m_current.insert(data, 0);
    return true;
}

void TReportEngine::runPage(TPageDef &page)
{
    m_pageDef = &page;
    m_reprint.clear();
    m_firstOfPage = true;
    startPage();
    for (TBandDef *master : page.masters)
        if (!runDataBand(*master))
            return;
    if (page.summary)
        printBand(*page.summary);
    finishPage();
}

std::unique_ptr<TPreparedReport> TReportEngine::Prepare()
{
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
    for (auto &page : m_layout->pages)
        for (TBandDef *master : page->masters)
            if (const TReportData *d = dataNamed(master->dataSetName))
                m_total += d->RowCount();
    for (auto &page : m_layout->pages) {
        for (auto &band : page->bands)
            for (auto &v : band->views)
                m_out->styles.push_back(v.style);
        for (auto &v : page->pageViews)
            m_out->styles.push_back(v.style);
        runPage(*page);
        if (m_cancelled)
            return nullptr;
    }
    const QString total = QString::number(m_out->pages.size());
    for (const auto &[page, item] : m_totalPagesItems)
        m_out->pages[size_t(page)].items[size_t(item)].text.replace(TotalPagesMark, total);
    m_page = nullptr;
    return std::move(m_out);
}
