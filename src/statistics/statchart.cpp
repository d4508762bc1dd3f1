/*
 * Draws a statistics result as a pie chart or bar chart, and saves the chart to a file. Show
 * clears the previous chart, picks the groups to plot and keeps them in m_categories. It then
 * builds either a pie of per-group values or bar sets, one per group of the second grouping.
 * Clicks on slices and bars become figureClicked(node, node2), and bar clicks map the bar index
 * back through m_categories. StatBrush gives each slice or set a colour and fill pattern. SaveAs
 * picks SVG, PDF or PNG by the file suffix and throws on any other suffix or on a failed write.
 */
#include "statchart.h"

#include "statmeasure.h"
#include "stattable.h"

#include "data/errors.h"
#include "ledger/department.h"

#include "widgets/commandroute.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QPdfWriter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QSvgGenerator>
#include <QValueAxis>

namespace {

// Colours told apart by people with colour-blindness, darkest first.
const QColor Palette[] = {QColor(0, 114, 178), QColor(230, 159, 0), QColor(0, 158, 115), QColor(204, 121, 167),
                          QColor(86, 180, 233), QColor(213, 94, 0),  QColor(240, 228, 66), QColor(80, 80, 80)};

// The groups charted: the top of the tree, or the children of a top group that stands alone.
QList<int> categoriesOf(const TStatResult &r)
{
    // While the top level is one group with children, it is replaced by those children. For
    // example, tops [0] with children 1 and 2 become [1, 2]; a lone 1 with children would be
    // opened again.
    QList<int> nodes = r.TopNodes();
    while (nodes.size() == 1 && r.Nodes1[size_t(nodes.first())].HasChildren) {
        const int parent = nodes.first();
        nodes.clear();
        for (size_t i = 0; i < r.Nodes1.size(); ++i)
            if (r.Nodes1[i].Parent == parent)
                nodes << int(i);
    }
    return nodes;
}

QString plainLabel(const TStatResult &r, int node)
{
    // the chart names a department by its own name; the table shows full names
    const RStatNode &n = r.Nodes1[size_t(node)];
    // Only department groups with a non-empty key are renamed; every other group keeps its Label.
    if (r.Dimensions[0] != TStatDimension::Department || n.Key.Value.isEmpty())
        return n.Label;
    QString name = DeptList().NameOf(n.Key.Value);
    // An unknown department falls back to its raw key.
    if (name.isEmpty())
        name = n.Key.Value;
    // An exact-match group gets the "(本级)" suffix, which tells it apart from the group that
    // includes its sub-departments.
    return n.Key.Match == TStatMatch::Exact ? name + QStringLiteral("(本级)") : name;
}

} // namespace

QBrush StatBrush(int index)
{
    static const Qt::BrushStyle patterns[] = {Qt::SolidPattern, Qt::BDiagPattern, Qt::Dense4Pattern, Qt::FDiagPattern, Qt::CrossPattern};
    const int colours = int(std::size(Palette));
    // The pattern shifts each time the palette wraps, so repeated colours still differ. With 8
    // colours, index 0 gives colour 0 solid, index 3 gives colour 3 with pattern (0+3)%5 = FDiag,
    // and index 8 gives colour 0 with pattern (1+8)%5 = Cross.
    return QBrush(Palette[index % colours], patterns[(index / colours + index) % int(std::size(patterns))]);
}

TStatChartView::TStatChartView(QWidget *parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("StatChart"));
    setRenderHint(QPainter::Antialiasing);
    chart()->setTheme(QChart::ChartThemeLight);
}

void TStatChartView::Clear()
{
    chart()->removeAllSeries();
    for (QAbstractAxis *axis : chart()->axes())
        chart()->removeAxis(axis);
    chart()->setTitle(QString());
    m_categories.clear();
}

void TStatChartView::Show(const TStatResult &r, int measure, TKind kind)
{
    Clear();
    QChart *c = chart();
    // Kept so that a bar click, which reports only a position, can be turned back into a node.
    m_categories = categoriesOf(r);
    // measure indexes r.Measures here, and the same index is passed to r.Value.
    const TStatMeasure &def = StatMeasure(r.Measures[measure]);
    const QString caption = def.Caption;
    c->setTitle(QStringLiteral("%1(按%2)").arg(caption, TStatDimensions::Caption(r.Dimensions[0])));
    c->legend()->setVisible(true);
    c->legend()->setAlignment(Qt::AlignBottom);

    if (kind == Pie) {
        auto *pie = new QPieSeries(c);
        for (int i = 0; i < m_categories.size(); ++i) {
            const int node = m_categories[i];
            // Node2 -1 asks r.Value for the value over the whole second grouping.
            const double value = r.Value(node, -1, measure);
            QPieSlice *slice = pie->append(QStringLiteral("%1 %2").arg(plainLabel(r, node), QString::number(value, 'f', def.Decimals)), value);
            slice->setBrush(StatBrush(i));
            slice->setPen(QPen(Qt::black, 0.8));
            // Slices of zero or negative value get no label.
            slice->setLabelVisible(value > 0);
            TCommandRoute::Connect(slice, &QPieSlice::clicked, this, [this, node] { emit figureClicked(node, -1); });
        }
        c->addSeries(pie);
        return;
    }

    QStringList labels;
    for (int node : m_categories)
        labels << plainLabel(r, node);
    // StackedBar stacks the sets; every other non-pie kind draws them side by side.
    QAbstractBarSeries *bars = kind == StackedBar ? static_cast<QAbstractBarSeries *>(new QStackedBarSeries(c)) : new QBarSeries(c);
    // one set per group of the second grouping, or one set of the totals
    QList<int> sets = {-1};
    // With no second grouping, the single set -1 holds the totals and takes the measure's caption.
    if (!r.Nodes2.empty()) {
        sets.clear();
        for (size_t j = 0; j < r.Nodes2.size(); ++j)
            sets << int(j);
    }
    for (int s = 0; s < sets.size(); ++s) {
        const int node2 = sets[s];
        auto *set = new QBarSet(node2 < 0 ? caption : StatLabel2(r, node2));
        for (int node : m_categories)
            *set << r.Value(node, node2, measure);
        set->setBrush(StatBrush(s));
        set->setPen(QPen(Qt::black, 0.8));
        // A bar's index is its category position; an index out of range reports node -1.
        TCommandRoute::Connect(set, &QBarSet::clicked, this, [this, node2](int index) { emit figureClicked(m_categories.value(index, -1), node2); });
        bars->append(set);
    }
    c->addSeries(bars);
    auto *x = new QBarCategoryAxis(c);
    x->append(labels);
    c->addAxis(x, Qt::AlignBottom);
    bars->attachAxis(x);
    auto *y = new QValueAxis(c);
    // The axis shows the measure's decimals, for example Decimals 2 gives "%.2f".
    y->setLabelFormat(QStringLiteral("%.") + QString::number(def.Decimals) + QLatin1Char('f'));
    c->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);
    // Called after the axis is attached to the series, so the rounding works on the data's range.
    y->applyNiceNumbers();
}

QImage TStatChartView::Image(const QSize &size) const
{
    // The white fill gives the parts of the image the scene does not cover a white background.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // the scene is laid out for the view; drawn into the image it is scaled to fit
    scene()->render(&p, QRectF(QPointF(0, 0), QSizeF(size)), scene()->sceneRect(), Qt::KeepAspectRatio);
    return image;
}

void TStatChartView::SaveAs(const QString &fileName) const
{
    // The suffix is lowercased, so "chart.PNG" is saved as PNG.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    bool ok = true;
    if (suffix == QLatin1String("svg")) {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        // Size and view box both equal the scene rect, so the SVG is drawn at scale 1:1.
        svg.setSize(scene()->sceneRect().size().toSize());
        svg.setViewBox(scene()->sceneRect());
        svg.setTitle(chart()->title());
        QPainter p;
        ok = p.begin(&svg);
        if (ok)
            scene()->render(&p, scene()->sceneRect(), scene()->sceneRect());
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(fileName);
        pdf.setPageOrientation(QPageLayout::Landscape);
        pdf.setTitle(chart()->title());
        QPainter p;
        ok = p.begin(&pdf);
        if (ok)
            scene()->render(&p, QRectF(), scene()->sceneRect(), Qt::KeepAspectRatio);
    } else if (suffix == QLatin1String("png")) {
        ok = Image().save(fileName, "PNG");
    } else {
        throw EInformation(QStringLiteral("图表只能保存为 PNG、SVG 或 PDF 文件."));
    }
    // ok is false when the painter cannot begin on the SVG or PDF file, or when the PNG save
    // fails.
    if (!ok)
        throw EPlainError(QStringLiteral("无法写入文件 %1.").arg(fileName));
}
