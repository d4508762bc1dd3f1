/*
 * Builds the statistics window: a tab of grouping, measure and chart settings beside the equipment
 * finder, a row of buttons, and a splitter that holds the grid and the chart. StatClick reads the
 * widgets into an RStatRequest through request(), computes a TStatTable and hands it to the grid,
 * and through showChart to the chart. m_table and m_request then hold the last result, and every
 * later action reads them. Export, save and print raise an information message while m_table is
 * null, and opening a figure returns null. A sign-in refills the grouping and measure choices and
 * drops the result, since both follow the operator's rights.
 */
#include "statisticsfrm.h"

#include "statmeasure.h"
#include "statprint.h"
#include "stattable.h"

#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/keyvaluekeys.h"
#include "ledger/equipmentset.h"
#include "reports/defaultreports.h"
#include "reports/reportgroup.h"
#include "screens/dataexporterfrm.h"
#include "screens/eqifindfra.h"
#include "screens/eqilistfrm.h"
#include "screens/signinnotice.h"
#include "screens/zwgridcx.h"
#include "screens/zwlistboxnav.h"
#include "widgets/commandroute.h"
#include "widgets/stationsettings.h"
#include "widgets/zwdbctrls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The grid's layout key: the statistics' report group, which no list uses.
constexpr int GridLayoutKey = ReportGroup::Statistics;

// Refills a grouping box from the available dimensions, each item carrying its dimension as an
// int. With withNone, a first item carries -1, which request() reads as no second grouping.
void fillDimensions(QComboBox *box, bool withNone)
{
    // Cleared first, so a refill after a sign-in replaces the old items rather than adding to
    // them.
    box->clear();
    if (withNone)
        box->addItem(QStringLiteral("(无)"), -1);
    for (TStatDimension d : TStatDimensions::Available())
        box->addItem(TStatDimensions::Caption(d), int(d));
}

} // namespace

TStatisticsFrm::TStatisticsFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("StatisticsFrm"));
    setWindowTitle(QStringLiteral("统计"));
    // a database whose templates were shipped before the statistics gets theirs now
    TDefaultReports::ShipGroupOnce(ReportGroup::Statistics, KeyValueKey::StatisticsTemplates, Database());
    auto *layout = new QVBoxLayout(this);

    m_setup = new QTabWidget(this);
    m_setup->addTab(buildSettings(), QStringLiteral("分组与指标"));
    m_finder = new TEqiFindFra(m_setup);
    m_setup->addTab(m_finder, QStringLiteral("统计范围"));
    // Capped so that the grid and the chart below keep most of the height.
    m_setup->setMaximumHeight(320);
    layout->addWidget(m_setup);

    auto *buttons = new QHBoxLayout;
    // Each button routes its click through TCommandRoute to a member function. Only the statistics
    // button's pointer is kept.
    auto button = [&](const QString &caption, const QString &name, void (TStatisticsFrm::*click)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        TCommandRoute::Connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
        buttons->addWidget(b);
        return b;
    };
    m_statBtn = button(QStringLiteral("统计(&S)"), QStringLiteral("StatBtn"), &TStatisticsFrm::StatClick);
    button(QStringLiteral("导出表格..."), QStringLiteral("ExportBtn"), &TStatisticsFrm::ExportClick);
    button(QStringLiteral("保存图表..."), QStringLiteral("SaveChartBtn"), &TStatisticsFrm::SaveChartClick);
    button(QStringLiteral("打印(&P)"), QStringLiteral("PrintBtn"), &TStatisticsFrm::PrintClick);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto *split = new QSplitter(Qt::Horizontal, this);
    m_grid = new TzwGridcx(split);
    m_grid->setObjectName(QStringLiteral("StatGrid"));
    m_grid->SetTag(GridLayoutKey);
    // the rows are a tree with totals: sorting would scatter it
    m_grid->SetColumnSorting(false);
    // The grid's current record number is passed as an index into the result's rows, since
    // TStatTable appends one record per result row in order. OpenRow rejects numbers outside the
    // rows.
    m_grid->SetOnDblClick([this] {
        if (m_table && m_table->DataSet().RecNo() >= 0)
            OpenRow(m_table->DataSet().RecNo());
    });
    m_chart = new TStatChartView(split);
    // The chart reports the pair of nodes behind a bar or slice directly, so no grid row is
    // needed.
    TCommandRoute::Connect(m_chart, &TStatChartView::figureClicked, this, [this](int node1, int node2) { OpenFigure(node1, node2); });
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // the chart's size hint is small: it opens at half the width, or where the user left it
    StationSettings::KeepSplitterShare(split, QStringLiteral("StatisticsChart"), 0.5);
    layout->addWidget(split, 1);

    // figures and measures follow the operator's data rights: a new sign-in starts afresh
    connect(&TSignInNotice::Instance(), &TSignInNotice::signedIn, this, [this] {
        fillDimensions(m_group1, false);
        fillDimensions(m_group2, true);
        fillMeasures();
        // The old figures may hold measures the new operator may not see, so they are dropped
        // rather than kept.
        clearResult();
    });
}

TStatisticsFrm::~TStatisticsFrm()
{
    // the grid, a child, outlives the table it shows
    m_grid->SetDataSet(nullptr);
}

// The measure panel gets an empty horizontal layout here, and fillMeasures fills it through
// layout(). fillMeasures therefore runs last, after the panel exists.
QWidget *TStatisticsFrm::buildSettings()
{
    auto *page = new QWidget;
    auto *form = new QFormLayout(page);
    m_group1 = new QComboBox(page);
    m_group1->setObjectName(QStringLiteral("Group1Box"));
    fillDimensions(m_group1, false);
    AddLabeledRow(form, QStringLiteral("分组(&1)"), m_group1);
    m_group2 = new QComboBox(page);
    m_group2->setObjectName(QStringLiteral("Group2Box"));
    fillDimensions(m_group2, true);
    AddLabeledRow(form, QStringLiteral("再分组(&2)"), m_group2);
    // Starts from the default bands' text. request() parses whatever the user typed.
    m_bands = new QLineEdit(TAgeBands().Text(), page);
    m_bands->setObjectName(QStringLiteral("BandsEdit"));
    m_bands->setToolTip(QStringLiteral("使用年限的分段,由小到大的整年数,用逗号分开"));
    AddLabeledRow(form, QStringLiteral("年限分段(年)"), m_bands);
    m_asOf = new QDateEdit(QDate::currentDate(), page);
    m_asOf->setObjectName(QStringLiteral("AsOfEdit"));
    m_asOf->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_asOf->setCalendarPopup(true);
    AddLabeledRow(form, QStringLiteral("截止日期"), m_asOf);
    auto *range = new QWidget(page);
    auto *rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    m_from = new TDBDateTimeEditEh(range);
    m_from->setObjectName(QStringLiteral("FromEdit"));
    m_to = new TDBDateTimeEditEh(range);
    m_to->setObjectName(QStringLiteral("ToEdit"));
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(QStringLiteral("至"), range));
    rangeRow->addWidget(m_to);
    AddLabeledRow(form, QStringLiteral("维修和调拨日期"), range);
    m_measurePanel = new QWidget(page);
    new QHBoxLayout(m_measurePanel);
    m_measurePanel->layout()->setContentsMargins(0, 0, 0, 0);
    AddLabeledRow(form, QStringLiteral("统计指标"), m_measurePanel);
    auto *chartRow = new QWidget(page);
    auto *chartLayout = new QHBoxLayout(chartRow);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    m_chartKind = new QComboBox(chartRow);
    m_chartKind->setObjectName(QStringLiteral("ChartKindBox"));
    // Each item's data is a TStatChartView kind, which showChart casts back.
    m_chartKind->addItem(QStringLiteral("柱形图"), TStatChartView::Bar);
    m_chartKind->addItem(QStringLiteral("堆积柱形图"), TStatChartView::StackedBar);
    m_chartKind->addItem(QStringLiteral("饼图"), TStatChartView::Pie);
    // Stays empty until StatClick fills it with the measures of the computed result.
    m_chartMeasure = new QComboBox(chartRow);
    m_chartMeasure->setObjectName(QStringLiteral("ChartMeasureBox"));
    chartLayout->addWidget(m_chartKind);
    chartLayout->addWidget(m_chartMeasure, 1);
    AddLabeledRow(form, QStringLiteral("图表"), chartRow);
    // Both boxes only redraw the existing result, and showChart does nothing before the first
    // computation.
    TCommandRoute::Connect(m_chartKind, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
    TCommandRoute::Connect(m_chartMeasure, &QComboBox::currentIndexChanged, this, [this] { showChart(); });
    fillMeasures();
    return page;
}

// Deletes the old checkboxes and makes one per measure the operator may see, checked when it is a
// default. The measure name goes into the "measure" property, which MeasureBox and request() match
// on.
void TStatisticsFrm::fillMeasures()
{
    // Deleting a widget also takes it out of its layout, so the panel is empty before the new
    // boxes are added.
    qDeleteAll(m_measures);
    m_measures.clear();
    const QStringList defaults = DefaultMeasures();
    for (const QString &name : AvailableMeasures()) {
        auto *box = new QCheckBox(StatMeasure(name).Caption, m_measurePanel);
        box->setObjectName(name + QStringLiteral("Box"));
        box->setProperty("measure", name);
        box->setChecked(defaults.contains(name));
        m_measurePanel->layout()->addWidget(box);
        m_measures << box;
    }
}

// Null for a name without a box, for example a money measure hidden from this operator.
QCheckBox *TStatisticsFrm::MeasureBox(const QString &name) const
{
    for (QCheckBox *box : m_measures)
        if (box->property("measure").toString() == name)
            return box;
    return nullptr;
}

// Example: group 1 is department and group 2 is "(无)" with data -1, giving a one-level request.
// Choosing the same dimension in both boxes also gives one level, because the second is added only
// when it differs.
RStatRequest TStatisticsFrm::request() const
{
    RStatRequest r;
    r.Dimensions << TStatDimension(m_group1->currentData().toInt());
    const int second = m_group2->currentData().toInt();
    if (second >= 0 && TStatDimension(second) != r.Dimensions.first())
        r.Dimensions << TStatDimension(second);
    for (QCheckBox *box : m_measures)
        if (box->isChecked())
            r.Measures << box->property("measure").toString();
    r.AsOf = m_asOf->date();
    r.From = m_from->Value().toDate();
    r.To = m_to->Value().toDate();
    r.Bands = TAgeBands::Parse(m_bands->text());
    // The finder's page index is passed together with its three where clauses for equipment, moves
    // and repairs.
    r.Scope = RStatRequest::StatScope(m_finder->PageIndex(), m_finder->EquipmentWhere(), m_finder->MoveWhere(), m_finder->RepairWhere());
    return r;
}

void TStatisticsFrm::StatClick()
{
    RStatRequest r = request();
    auto table = std::make_unique<TStatTable>(TStatistics::Compute(r));
    // The grid moves to the new data set before m_table is replaced. This way it never points at
    // the old table while the unique_ptr destroys it.
    m_grid->SetDataSet(&table->DataSet());
    m_table = std::move(table);
    m_request = std::move(r);
    m_grid->SetLayout(m_table->Layout());
    // The chart measure chosen before is looked up again in the new list. If it is gone, findData
    // gives -1 and qMax selects the first.
    const QString chosen = m_chartMeasure->currentData().toString();
    // Signals are blocked while the box is cleared and refilled, so showChart is not called on a
    // half-filled box. It is called once at the end instead.
    m_chartMeasure->blockSignals(true);
    m_chartMeasure->clear();
    for (const QString &name : m_table->Result().Measures)
        m_chartMeasure->addItem(StatMeasure(name).Caption, name);
    m_chartMeasure->setCurrentIndex(qMax(0, m_chartMeasure->findData(chosen)));
    m_chartMeasure->blockSignals(false);
    showChart();
}

void TStatisticsFrm::showChart()
{
    if (!m_table)
        return;
    // The chosen measure is found by name among the result's measures, and -1 (no choice) becomes
    // the first.
    const int measure = qMax(0, int(m_table->Result().Measures.indexOf(m_chartMeasure->currentData().toString())));
    m_chart->Show(m_table->Result(), measure, TStatChartView::TKind(m_chartKind->currentData().toInt()));
}

void TStatisticsFrm::clearResult()
{
    // As in StatClick, the grid lets go of the data set before the table is destroyed.
    m_grid->SetDataSet(nullptr);
    m_table.reset();
    m_chart->Clear();
    m_chartMeasure->clear();
}

TEqiListFrm *TStatisticsFrm::OpenRow(int row)
{
    // Returns null without a result or for a row outside the result's rows.
    if (!m_table || row < 0 || row >= int(m_table->Result().Rows.size()))
        return nullptr;
    const TStatResult::Row &r = m_table->Result().Rows[size_t(row)];
    return OpenFigure(r.Node1, r.Node2);
}

TEqiListFrm *TStatisticsFrm::OpenFigure(int node1, int node2)
{
    if (!m_table)
        return nullptr;
    const TStatResult &result = m_table->Result();
    const RStatKey key1 = result.Key1(node1);
    const RStatKey key2 = result.Key2(node2);
    auto *list = new TEqiListFrm;
    QMdiArea *area = nullptr;
    // Walks up the parents to find the MDI area the window lives in. Without one, the list opens
    // as a top-level window that deletes itself on close.
    for (QWidget *w = parentWidget(); w && !area; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            area = sub->mdiArea();
    if (area) {
        ShowMdiChild(area, list);
    } else {
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
    }
    // The list is selected by the request the table was computed from, not by the current
    // settings. It therefore matches the figure clicked even after the settings have changed.
    const RStatRequest request = m_request;
    list->ShowSelection([&](TEquipmentSet &set) { TStatistics::OpenFigure(set, request, key1, key2); });
    return list;
}

void TStatisticsFrm::ExportClick()
{
    if (!m_table)
        throw EInformation(QStringLiteral("请先统计."));
    ExportDataSet(&m_table->DataSet(), this);
}

void TStatisticsFrm::SaveChartClick()
{
    if (!m_table)
        throw EInformation(QStringLiteral("请先统计."));
    // Saving the chart requires the export right, checked before the file dialog opens.
    CheckRight(Rights::ExportGrid);
    const QString file = QFileDialog::getSaveFileName(this, QStringLiteral("保存图表"), QStringLiteral("统计图.png"),
                                                      QStringLiteral("PNG 图片 (*.png);;SVG 图形 (*.svg);;PDF 文件 (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (!file.isEmpty())
        SaveChart(file);
}

void TStatisticsFrm::SaveChart(const QString &fileName) const { m_chart->SaveAs(fileName); }

void TStatisticsFrm::PrintClick()
{
    if (!m_table)
        throw EInformation(QStringLiteral("请先统计."));
    QString range;
    // The range line is printed only when a date was given. An invalid date's text is empty, so a
    // range open at one end shows only the other date.
    if (m_request.From.isValid() || m_request.To.isValid())
        range = QStringLiteral("维修和调拨日期 %1 至 %2")
                    .arg(m_request.From.toString(QStringLiteral("yyyy-MM-dd")), m_request.To.toString(QStringLiteral("yyyy-MM-dd")));
    // Prints the table with the chart's title, the as-of date, the range line and the chart's
    // current image.
    TProjRep::Print(StatPrintData(*m_table, m_chart->chart()->title(), m_request.AsOf.toString(QStringLiteral("yyyy-MM-dd")), range,
                                  m_chart->Image()),
                    ReportGroup::Statistics, this);
}
