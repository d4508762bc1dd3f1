// engines: sqlite postgres
#include "statistics/statisticsfrm.h"
#include "statistics/statisticsmodule.h"
#include "statistics/statprint.h"
#include "statistics/stattable.h"

#include "app/mainfrm.h"
#include "admin/operator.h"
#include "data/datasetmodel.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "reports/defaultreports.h"
#include "reports/reportengine.h"
#include "reports/reportfile.h"
#include "reports/reportcommand.h"
#include "reports/reportgroup.h"
#include "reports/reportgroupdata.h"
#include "screens/eqifindfra.h"
#include "screens/eqilistfrm.h"
#include "screens/zwgridcx.h"
#include "ledger/equipmentwhere.h"
#include "databasetest.h"
#include "records.h"

#include <QBarSet>
#include <QBarSeries>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

int rows(TEqiListFrm *list) { return list ? list->ResultSet().Query().RecordCount() : -1; }

QStringList codes(TEqiListFrm *list)
{
    QStringList out;
    TDataSet &q = list->ResultSet().Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        out << q.CellText(row, list->ResultSet().CodeFld);
    out.sort();
    return out;
}

} // namespace

// The statistics window as a person uses it on a fresh database: opened from the main menu,
// grouped by department, a bar and a row opened in the equipment list, the chart saved and
// the table printed with its chart.
class TestStatisticsFrm : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    // Seeds four departments and four machines. 0100 and 0101 share the prefix 01, and the later
    // figures rely on that: 总厂 (01) gathers A1, A2 and A3, 分厂 (02) holds only B1, and the whole
    // ledger is four machines worth 10 + 20 + 5 + 1 = 36.
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        for (const auto &[code, name] : {std::pair{"01", "总厂"}, {"0100", "一车间"}, {"0101", "二车间"}, {"02", "分厂"}})
            Database().Execute(QStringLiteral("insert into department(Code,Name)values(:Code,:Name)"),
                               {DBParam(QStringLiteral("Code"), QString::fromUtf8(code)), DBParam(QStringLiteral("Name"), QString::fromUtf8(name))});
        // The departments went straight into the database with SQL, so the department list is
        // loaded again before any machine names one of them.
        DeptList().Load();
        for (const auto &[code, dept, value] : {std::tuple{"A1", "0100", 10.0}, {"A2", "0100", 20.0}, {"A3", "0101", 5.0}, {"B1", "02", 1.0}})
            StoreEquipment(QLatin1String(code), [&](REquipment &r) {
                r.UseDeptId = QLatin1String(dept);
                r.ClassA = QStringLiteral("机床");
                r.OriginalValue = value;
            });
    }

    // Drives the window through the main menu, the bar chart, a grid double click and a pie slice.
    // Each step checks the codes of the equipment list that the step brings to the front.
    void endToEnd()
    {
        // Registrations are cleared and the statistics module is registered again, so the menu
        // holds a 统计 item whatever earlier tests registered.
        TmainFrm::ClearRegistrations();
        RegisterStatisticsModule();
        TmainFrm main;
        main.MenuItem(QStringLiteral("统计"))->trigger();
        // The triggered item must leave the statistics window as the active sub-window; otherwise
        // the cast gives null and QVERIFY stops the test.
        auto *frm = qobject_cast<TStatisticsFrm *>(main.MdiArea()->activeSubWindow()->widget());
        QVERIFY(frm);
        frm->Group1Box()->setCurrentIndex(frm->Group1Box()->findText(QStringLiteral("使用部门")));
        frm->MeasureBox(QStringLiteral("RepairCost"))->setChecked(true);
        frm->StatBtn()->click();
        // The run must not have added any text to m_boxes.
        QVERIFY(m_boxes.texts().isEmpty());
        QVERIFY(frm->Table());
        // 总厂, 一车间, 二车间, 分厂 and the grand total
        QCOMPARE(frm->Table()->DataSet().RecordCount(), 5);
        // Column 0 holds the group, so column 1 is the first measure, the machine count.
        QCOMPARE(frm->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("设备台数"));

        // one top department stands beside another: both are bars
        auto *bars = qobject_cast<QBarSeries *>(frm->Chart()->chart()->series().value(0));
        QVERIFY(bars);
        // Only 总厂 and 分厂 are top departments, so the first bar set has two bars. Bar 0, 总厂, then
        // opens A1, A2 and A3, its own machines and those of the departments under it.
        QCOMPARE(bars->barSets().first()->count(), 2);
        emit bars->barSets().first()->clicked(0);
        auto *list = qobject_cast<TEqiListFrm *>(main.MdiArea()->activeSubWindow()->widget());
        QCOMPARE(codes(list), (QStringList{"A1", "A2", "A3"}));

        // a double click on the row of 一车间
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(frm->parentWidget()));
        TzwGridcx *grid = frm->Grid();
        // Model row 0 is 总厂 and row 1 is 一车间, so the double click opens only A1 and A2.
        grid->setCurrentIndex(grid->model()->index(1, 0));
        emit grid->doubleClicked(grid->currentIndex());
        list = qobject_cast<TEqiListFrm *>(main.MdiArea()->activeSubWindow()->widget());
        QCOMPARE(codes(list), (QStringList{"A1", "A2"}));

        // a pie of the value; a slice opens its equipment
        frm->ChartKindBox()->setCurrentIndex(frm->ChartKindBox()->findText(QStringLiteral("饼图")));
        // The pie shows the value measure. Its last slice is 分厂, whose only machine B1 is worth 1,
        // and clicking that slice opens B1 alone.
        frm->ChartMeasureBox()->setCurrentIndex(frm->ChartMeasureBox()->findText(QStringLiteral("设备原值")));
        auto *pie = qobject_cast<QPieSeries *>(frm->Chart()->chart()->series().value(0));
        QVERIFY(pie);
        QCOMPARE(pie->slices().size(), 2);
        QCOMPARE(pie->slices().last()->value(), 1.0);
        emit pie->slices().last()->clicked();
        list = qobject_cast<TEqiListFrm *>(main.MdiArea()->activeSubWindow()->widget());
        QCOMPARE(codes(list), (QStringList{"B1"}));
    }

    // The scope is the finder's: only 一车间's machines.
    void finderLimitsTheFigures()
    {
        // The finder limits the use department to 0100, so only A1 and A2 enter the figures.
        TStatisticsFrm frm;
        frm.Finder()->EquipmentWhere().UseDeptFld->SetValue(QStringLiteral("0100"));
        frm.StatBtn()->click();
        const TStatResult &r = frm.Table()->Result();
        // The figure read with -1 for row and column and measure 0 is expected to be 2, the count
        // of A1 and A2.
        QCOMPARE(r.Value(-1, -1, 0), 2.0);
        // OpenRow hands back a window that no MDI area owns, so unique_ptr deletes it. The last
        // row opened under the finder's scope must also give two machines.
        std::unique_ptr<TEqiListFrm> list(frm.OpenRow(int(r.Rows.size()) - 1));
        QCOMPARE(rows(list.get()), 2);
    }

    void outputs()
    {
        TStatisticsFrm frm;
        frm.StatBtn()->click();
        QTemporaryDir dir;
        // The format follows the extension: the PNG is 1200 by 800, the SVG holds an svg tag, the
        // PDF starts with its header, and a .txt name throws EInformation.
        frm.SaveChart(dir.filePath(QStringLiteral("c.png")));
        QCOMPARE(QImage(dir.filePath(QStringLiteral("c.png"))).size(), QSize(1200, 800));
        frm.SaveChart(dir.filePath(QStringLiteral("c.svg")));
        QFile svg(dir.filePath(QStringLiteral("c.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
        frm.SaveChart(dir.filePath(QStringLiteral("c.pdf")));
        QFile pdf(dir.filePath(QStringLiteral("c.pdf")));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY_THROWS_EXCEPTION(EInformation, frm.SaveChart(dir.filePath(QStringLiteral("c.txt"))));

        // the shipped template prints the table's captions and figures and the chart
        const QImage chart = frm.Chart()->Image(QSize(400, 300));
        // The chart is rendered at 400 by 300 and goes into the print data with the measure's
        // caption. The template reads the result as two data sets, named d0 and d1.
        const TReportDataSets data = StatPrintData(*frm.Table(), QStringLiteral("设备台数"), QStringLiteral("2025-06-01"), QString(), chart);
        auto root = TReportFile::Load(TDefaultReports::Shipped(ReportGroup::Statistics, QStringLiteral("设备统计表")));
        TReportEngine engine(*root);
        engine.AddData(QStringLiteral("d0"), data[0].get());
        engine.AddData(QStringLiteral("d1"), data[1].get());
        const auto report = engine.Prepare();
        const QStringList texts = report->Texts();
        QVERIFY(texts.contains(QStringLiteral("设备台数")));
        QVERIFY(texts.contains(QStringLiteral("使用部门")));
        QVERIFY(texts.contains(QStringLiteral("合计")));
        // Only pictures on the first page that actually carry an image are counted, and exactly
        // one is expected: the chart.
        int pictures = 0;
        for (const TPreparedItem &item : report->pages.front().items)
            if (item.style->Kind == TViewKind::Picture && !item.style->Picture.isNull())
                ++pictures;
        QCOMPARE(pictures, 1);
    }

    // Printed from the command line without the window: the whole ledger by department, with
    // the table's figures and the chart.
    void printsWithoutTheWindow()
    {
        // The shipped reports are written into the database, so a Statistics report exists whose
        // Id is looked up below.
        TDefaultReports::ShipOnce(Database());
        RegisterStatisticsModule();
        // Find gives a function for the group; calling it builds the data sets with no window
        // open.
        const TReportDataSets data = ReportGroupData::Find(ReportGroup::Statistics)();
        // 总厂, 一车间, 二车间, 分厂 and the grand total: four machines worth 36
        QCOMPARE(data[0]->RowCount(), 5);
        // Row 4 follows the four departments and is the grand total. Value1 is the machine count,
        // 4, and Value2 is the value, 36.
        QCOMPARE(data[0]->Value(4, data[0]->FieldNames().indexOf(QStringLiteral("Value1"))).toDouble(), 4.0);
        QCOMPARE(data[0]->Value(4, data[0]->FieldNames().indexOf(QStringLiteral("Value2"))).toDouble(), 36.0);
        // The chart travels as hex text in the Chart field of the second data set and is decoded
        // back into an image here.
        const QImage chart = QImage::fromData(QByteArray::fromHex(data[1]->Value(0, data[1]->FieldNames().indexOf(QStringLiteral("Chart"))).toString().toLatin1()));
        QCOMPARE(chart.size(), QSize(1200, 800));
        // At least one of two sample points must be other than white, which shows that something
        // was drawn on the chart.
        QVERIFY(chart.pixelColor(600, 400) != QColor(Qt::white) || chart.pixelColor(300, 600) != QColor(Qt::white));

        const int id = ScalarValue(Database(), QStringLiteral("select min(Id) from report where GrpId=:G"), {DBParam(QStringLiteral("G"), ReportGroup::Statistics)})
                           .toInt();
        QVERIFY(id > 0);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("s.pdf"));
        // The command line runs the lowest-numbered Statistics report to a PDF without the window.
        // Run must return at least 1, and the file must not be empty.
        QVERIFY(TReportCommand::Parse({QStringLiteral("tavlo"), QStringLiteral("--report"), QString::number(id), QStringLiteral("--pdf"), pdf}).Run() >= 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
    }

    // Without the right to see values the value measures are not offered at all.
    void valuesHidden()
    {
        // A copy of the rights is kept and written back at the end, so later tests see the
        // original rights.
        const TDataRights saved = DataRights();
        DataRights().ValueVisible = false;
        TStatisticsFrm frm;
        // MeasureBox gives null for a measure the window does not offer.
        QVERIFY(!frm.MeasureBox(QStringLiteral("OriginalValue")));
        QVERIFY(!frm.MeasureBox(QStringLiteral("RepairCost")));
        frm.StatBtn()->click();
        // Even after a run, the result has no OriginalValue column.
        QVERIFY(!frm.Table()->DataSet().FindField(QStringLiteral("OriginalValue")));
        DataRights() = saved;
    }
};

QTEST_MAIN(TestStatisticsFrm)
#include "tst_statisticsfrm.moc"
