// engines: sqlite postgres
#include "databasetest.h"
#include "queryrows.h"
#include "records.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "depreciation/depreciationfrm.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"
#include "ledger/department.h"
#include "ledger/newid.h"
#include "reports/reportdata.h"
#include "reports/reportgroup.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Turns each grid row into its cells joined by '|', writing an empty text for a missing item so
// the columns stay aligned.
QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->columnCount(); ++c)
            cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
        rows << cells.join('|');
    }
    return rows;
}

// Finds the button by its object name and clicks it; a missing button is reported as a failure
// under that name.
void click(QWidget *window, const char *name)
{
    auto *b = window->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b, name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestDepreciationFrm : public DatabaseTest {
    Q_OBJECT
private:
    // Id of W1, the only units-of-production equipment.
    int m_worker = 0;

private Q_SLOTS:
    // Builds two departments: 01 holds machines A1 and A2, and 02 holds machine B1 and vehicle W1.
    // Machines use straight line over 60 months, and vehicles use units of production.
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        Database().Execute(QStringLiteral("insert into department(Code, Name) values ('01', '一车间')"));
        Database().Execute(QStringLiteral("insert into department(Code, Name) values ('02', '二车间')"));
        LoadSession();
        TDepreciationStore store(Database());
        store.SaveClass({QStringLiteral("机器"), DeprMethod::StraightLine, 5, 60});
        store.SaveClass({QStringLiteral("车辆"), DeprMethod::UnitsOfProduction, 5, 0});
        auto asset = [](const char *code, const char *dept, const char *type) {
            return StoreEquipment(QLatin1String(code), [&](REquipment &r) {
                r.OriginalValue = 100000.0;
                r.UseDate = QDateTime(QDate(2023, 12, 10), QTime(0, 0));
                r.UseDeptId = QLatin1String(dept);
                r.FinanceType = QString::fromUtf8(type);
            });
        };
        asset("A1", "01", "机器");
        asset("A2", "01", "机器");
        asset("B1", "02", "机器");
        m_worker = asset("W1", "02", "车辆");
        // W1's own terms give it 1000 units of life's work, so 100 units take 95000 × 100 / 1000 =
        // 9500.
        store.SaveEquipmentTerms({m_worker, {}, {}, {}, 1000.0, {}, {}, {}});
    }

    void postAMonthWithItsWork()
    {
        TDepreciationFrm window;
        window.show();
        // Changing the month in edtMonth refreshes the state label and both grids.
        window.findChild<QDateEdit *>(QStringLiteral("edtMonth"))->setDate(QDate(2024, 1, 1));
        QCOMPARE(window.StateLabel()->text(), QStringLiteral("2024-01: 未计提"));
        // the preview, by department and category
        QCOMPARE(gridRows(window.SummaryGrid()), (QStringList{"\\\\一车间|机器|2|3166.66|3166.66|196833.34", "\\\\二车间|机器|1|1583.33|1583.33|98416.67",
                                                              "\\\\二车间|车辆|1|0.00|0.00|100000.00"}));
        QCOMPARE(gridRows(window.WorkGrid()), QStringList{"W1|W1名|"});
        // Work is typed into the third column; saving it recomputes the preview, so the vehicle
        // row shows 9500.00 and a net value of 90500.00.
        window.WorkGrid()->item(0, 2)->setText(QStringLiteral("100"));
        click(&window, "btnSaveWork");
        QCOMPARE(gridRows(window.SummaryGrid()).last(), QStringLiteral("\\\\二车间|车辆|1|9500.00|9500.00|90500.00"));

        click(&window, "btnPost");
        QVERIFY2(window.StateLabel()->text().startsWith(QStringLiteral("2024-01: 已计提")), qPrintable(window.StateLabel()->text()));
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 202401);
        // a posted month's work is no longer entered
        QVERIFY(!(window.WorkGrid()->item(0, 2)->flags() & Qt::ItemIsEditable));

        // Closing asks for confirmation through m_boxes before it marks the month closed.
        click(&window, "btnClose");
        QCOMPARE(m_boxes.texts().last().trimmed(), QStringLiteral("结账以后, 2024-01 及以前的月份不能再计提或撤销. 要结账吗?"));
        QCOMPARE(window.StateLabel()->text(), QStringLiteral("2024-01: 已结账"));
        // Undo on a closed month only reports the refusal, and the posting stays.
        click(&window, "btnUndo");
        QCOMPARE(m_boxes.texts().last().trimmed(), QStringLiteral("2024-01 已经结账, 不能撤销."));
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 202401);
    }

    // the month's work from a file fills the grid, to be checked and saved; a code that is not
    // a units-of-production equipment refuses the whole file
    void importsTheMonthsWork()
    {
        QTemporaryDir dir;
        // Each call overwrites the same work.csv; a write failure aborts the whole run, since
        // nothing after it could be trusted.
        auto file = [&](const QString &text) {
            const QString name = dir.filePath(QStringLiteral("work.csv"));
            QFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
                qFatal("cannot write the work file");
            return name;
        };
        TDepreciationFrm window;
        // SetMonth takes the month as yyyymm.
        window.SetMonth(202401);
        try {
            // A1 is a straight-line machine, so the whole file is refused with an EInformation
            // naming it, and W1's 100 is not taken either.
            window.ImportWork(file(QStringLiteral("设备编号,本月工作量\nW1,100\nA1,5\n")));
            QFAIL("a straight-line equipment took work");
        } catch (const EInformation &e) {
            QVERIFY2(e.message().contains(QStringLiteral("A1")), qPrintable(e.message()));
        }
        QCOMPARE(gridRows(window.WorkGrid()), QStringList{"W1|W1名|"});
        window.ImportWork(file(QStringLiteral("设备编号,本月工作量\nW1,100\n")));
        QCOMPARE(gridRows(window.WorkGrid()), QStringList{"W1|W1名|100"});
        // Saving stores the work in deprdetail for the month without posting it.
        click(&window, "btnSaveWork");
        QCOMPARE(QueryRows(QStringLiteral("select Work from deprdetail where Period=202401")), QStringList{"100"});
    }

    // The undo is carried out only when the confirmation box answers yes.
    void undoAsksFirst()
    {
        TDepreciationFrm window;
        window.SetMonth(202401);
        click(&window, "btnPost");
        m_boxes.answer = false;
        click(&window, "btnUndo");
        QCOMPARE(m_boxes.texts().last().trimmed(), QStringLiteral("要撤销 2024-01 的折旧吗?"));
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 202401);
        m_boxes.answer = true;
        click(&window, "btnUndo");
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 0);
        QCOMPARE(window.StateLabel()->text(), QStringLiteral("2024-01: 未计提"));
    }

    // The reports cover the months from the report's first month to the window's month; their
    // templates are there to print with once the window has been opened.
    void reportsOverTheChosenMonths()
    {
        // Posts 2024-01 and 2024-02, after which the report's first month defaults to 202401.
        TDepreciationFrm window;
        window.SetMonth(202401);
        click(&window, "btnPost");
        window.findChild<QDateEdit *>(QStringLiteral("edtMonth"))->setDate(QDate(2024, 2, 1));
        click(&window, "btnPost");
        QCOMPARE(window.ReportFrom(), 202401);
        window.findChild<QDateEdit *>(QStringLiteral("edtFromMonth"))->setDate(QDate(2024, 1, 1));
        const TReportDataSets detail = window.ReportData(ReportGroup::DeprDetail);
        QCOMPARE(detail[1]->Value(0, 0).toString(), QStringLiteral("2024-01 至 2024-02"));
        // Three machines over two months: 6 × 1583.33 = 9499.98, which equals 3 × 3166.66.
        QCOMPARE(detail[1]->Value(0, detail[1]->FieldIndex(QStringLiteral("Amount"))).toDouble(), 3 * 3166.66);
        // The net-value report shows only the window's month, 2024-02.
        QCOMPARE(window.ReportData(ReportGroup::DeprNetValues)[1]->Value(0, 0).toString(), QStringLiteral("2024-02"));
        // a first month after the window's month follows it back
        window.findChild<QDateEdit *>(QStringLiteral("edtMonth"))->setDate(QDate(2023, 12, 1));
        QCOMPARE(window.ReportFrom(), 202312);
        QCOMPARE(ScalarValue(Database(), QStringLiteral("select count(*) from report where GrpId between 120 and 122")).toInt(), 3);
    }

    // Sees only A1 and A2, with their values blank; every button that writes is disabled, and the
    // ledger itself refuses to post.
    void limitedOperatorSeesHisEquipmentWithoutValues()
    {
        TOperatorSet().Insert(QStringLiteral("viewer"), QString(), QString(), QString(), QString(), JoinRights({Rights::Statistics}));
        Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix, ValueVisible) values ('viewer', :F, 'A', :F)"),
                           {DBParam(QStringLiteral("F"), false)});
        LoadSession(QStringLiteral("viewer"));
        TDepreciationFrm window;
        window.SetMonth(202401);
        // Only workshop one's two A machines are counted, and the value columns stay empty.
        QCOMPARE(gridRows(window.SummaryGrid()), QStringList{"\\\\一车间|机器|2|||"});
        // right 109 reads and prints the months; posting, closing and taking back need 123
        for (const char *name : {"btnPost", "btnClose", "btnUndo"})
            QVERIFY(!window.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
        QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btnSaveWork"))->isEnabled());
        QCOMPARE(window.ReportData(ReportGroup::DeprDetail)[0]->RowCount(), 2);
        QVERIFY_THROWS_EXCEPTION(ENoRight, TDepreciationLedger(Database()).Post(202401));
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 0);
    }
};

QTEST_MAIN(TestDepreciationFrm)
#include "tst_depreciationfrm.moc"
