// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationmodule.h"
#include "depreciation/depreciationstore.h"
#include "depreciation/deprreports.h"
#include "reports/defaultreports.h"
#include "ledger/newid.h"
#include "reports/preparedreport.h"
#include "reports/reportcommand.h"
#include "reports/reportdata.h"
#include "reports/reportgroup.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// the rows of a report's data set, "a|b|..." with amounts to the fen and nothing for a null
QStringList rows(const std::shared_ptr<TReportData> &data)
{
    // Reads the data set by row and by field index, in the order of its field names.
    QStringList out;
    for (int r = 0; r < data->RowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < data->FieldNames().size(); ++f) {
            const QVariant v = data->Value(r, f);
            // Nulls become empty cells, doubles are fixed to two decimals so 3166.66 compares
            // exactly, and anything else, such as counts and codes, prints through toString.
            cells << (v.isNull() ? QString() : v.metaType().id() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString());
        }
        out << cells.join('|');
    }
    return out;
}

} // namespace

// The depreciation's three reports over a department tree, two methods and an equipment without
// a method; a month range posted, a month projected.
class TestDeprReports : public DatabaseTest {
    Q_OBJECT

    static TReportDataSets report(int group, int from, int to)
    {
        // Each call makes a fresh ledger on the shared database and asks for the data sets of one
        // report group over the months from..to; the tests read set 0 as the rows per equipment or
        // department, set 1 as the period total and, for the summary, set 2 as the categories.
        TDepreciationLedger ledger(Database());
        return DeprReportData(group, ledger, from, to);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Everything here runs once for the whole class, so every test reads the same equipment
        // and the two posted months, and a test that adds rows must remove them again.
        DatabaseTest::initTestCase();
        // Codes 01 and 0100 come out in the expected paths as 一车间 and its child 一工段, and 02 as a
        // second top department.
        for (const auto &[code, name] : {std::pair{"01", "一车间"}, {"0100", "一工段"}, {"02", "二车间"}})
            Database().Execute(QStringLiteral("insert into department(Code, Name) values(:Code, :Name)"),
                               {DBParam(QStringLiteral("Code"), QString::fromUtf8(code)), DBParam(QStringLiteral("Name"), QString::fromUtf8(name))});
        LoadSession();
        TDepreciationStore store(Database());
        store.SaveClass({QStringLiteral("机器"), DeprMethod::StraightLine, 5, 60});
        store.SaveClass({QStringLiteral("电子"), DeprMethod::DoubleDeclining, 5, 60});
        // Each asset goes into use in December 2023, so the first depreciated month is January
        // 2024.
        auto asset = [](const char *code, const char *dept, const char *type, double value) {
            return StoreEquipment(QLatin1String(code), [&](REquipment &r) {
                r.OriginalValue = value;
                r.UseDate = QDateTime(QDate(2023, 12, 10), QTime(0, 0));
                r.UseDeptId = QLatin1String(dept);
                r.FinanceType = QString::fromUtf8(type);
            });
        };
        asset("A1", "01", "机器", 100000);   // 1,583.33 a month
        asset("A2", "0100", "电子", 100000); // 40,000 the first year: 3,333.33 a month
        asset("B1", "02", "机器", 12000);    // 190.00 a month
        // 其他 has no category terms, so N1's 5,000 is absent from every count and total below,
        // which cover 212,000 over three units.
        asset("N1", "02", "其他", 5000);     // no method: not depreciated
        TDepreciationLedger(Database()).Post(202401);
        TDepreciationLedger(Database()).Post(202402);
    }

    void init()
    {
        DatabaseTest::init();
        LoadSession();
    }

    void detailSumsTheMonths()
    {
        const TReportDataSets d = report(ReportGroup::DeprDetail, 202401, 202402);
        QCOMPARE(rows(d[0]), (QStringList{"A1|A1名|\\\\一车间|机器|100000.00|3166.66|3166.66|96833.34",
                                          "A2|A2名|\\\\一车间\\一工段|电子|100000.00|6666.66|6666.66|93333.34",
                                          "B1|B1名|\\\\二车间|机器|12000.00|380.00|380.00|11620.00"}));
        // 3,166.66 + 6,666.66 + 380.00 = 10,213.32 for the two months, and the net is 212,000 less
        // that, 201,786.68.
        QCOMPARE(rows(d[1]), QStringList{"2024-01 至 2024-02|3|212000.00|10213.32|10213.32|201786.68"});
        // one month alone, and a month not posted yet as posting would make it
        QCOMPARE(rows(report(ReportGroup::DeprDetail, 202402, 202402)[1]), QStringList{"2024-02|3|212000.00|5106.66|10213.32|201786.68"});
        // March is not posted but still reported: one more month of 1,583.33 + 3,333.33 + 190.00 =
        // 5,106.66 brings the accumulation to 15,319.98.
        QCOMPARE(rows(report(ReportGroup::DeprDetail, 202403, 202403)[1]), QStringList{"2024-03|3|212000.00|5106.66|15319.98|196680.02"});
    }

    void summaryRollsUpTheTreeAndSumsCategories()
    {
        // The parent 一车间 adds A1 and A2, 3,166.66 + 6,666.66 = 9,833.32, and A1 appears again
        // under the (本级) row.
        const TReportDataSets d = report(ReportGroup::DeprSummary, 202401, 202402);
        // each parent is the sum of its children; the parent's own equipment has a row of its own
        QCOMPARE(rows(d[0]), (QStringList{"\\\\一车间|0|2|200000.00|9833.32|9833.32|190166.68",
                                          "\\\\一车间(本级)|1|1|100000.00|3166.66|3166.66|96833.34",
                                          "\\\\一车间\\一工段|1|1|100000.00|6666.66|6666.66|93333.34",
                                          "\\\\二车间|0|1|12000.00|380.00|380.00|11620.00"}));
        // 机器 holds A1 and B1: 3,166.66 + 380.00 = 3,546.66 on 112,000.
        QCOMPARE(rows(d[2]), (QStringList{"机器|2|112000.00|3546.66|3546.66|108453.34", "电子|1|100000.00|6666.66|6666.66|93333.34"}));
        QCOMPARE(rows(d[1]), QStringList{"2024-01 至 2024-02|3|212000.00|10213.32|10213.32|201786.68"});
    }

    void netValuesAsOfAMonth()
    {
        const TReportDataSets d = report(ReportGroup::DeprNetValues, 202401, 202401);
        // As of January each row shows one month: 1,583.33 for A1, 3,333.33 for A2, and 190.00 for
        // B1 (11,400 over 60 months).
        QCOMPARE(rows(d[0]), (QStringList{"A1|A1名|\\\\一车间|机器|100000.00|1583.33|98416.67", "A2|A2名|\\\\一车间\\一工段|电子|100000.00|3333.33|96666.67",
                                          "B1|B1名|\\\\二车间|机器|12000.00|190.00|11810.00"}));
        QCOMPARE(rows(d[1]), QStringList{"2024-01|3|212000.00|5106.66|5106.66|206893.34"});
        // before the first depreciated month nothing is depreciated yet
        QCOMPARE(rows(report(ReportGroup::DeprNetValues, 202312, 202312)[0]), QStringList());
    }

    void rangeMustRunForward()
    {
        // A from month after the to month is refused with an EInformation rather than giving an
        // empty report.
        QVERIFY_THROWS_EXCEPTION(EInformation, report(ReportGroup::DeprDetail, 202403, 202401));
    }

    // An operator limited to codes "A" without values: his equipment, counts, no amount at all.
    void limitedOperatorWithoutValues()
    {
        TOperatorSet().Insert(QStringLiteral("viewer"), QString(), QString(), QString(), QString(), JoinRights({Rights::Statistics}));
        // The prefix row, with IsFree and ValueVisible both false, limits viewer to codes starting
        // with A and hides their values.
        Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix, ValueVisible) values ('viewer', :F, 'A', :F)"),
                           {DBParam(QStringLiteral("F"), false)});
        LoadSession(QStringLiteral("viewer"));
        const TReportDataSets detail = report(ReportGroup::DeprDetail, 202401, 202402);
        // B1 drops out and every amount cell is null, while codes, departments and categories
        // stay.
        QCOMPARE(rows(detail[0]), (QStringList{"A1|A1名|\\\\一车间|机器||||", "A2|A2名|\\\\一车间\\一工段|电子||||"}));
        QCOMPARE(rows(detail[1]), QStringList{"2024-01 至 2024-02|2||||"});
        const TReportDataSets summary = report(ReportGroup::DeprSummary, 202401, 202402);
        QCOMPARE(rows(summary[0]).first(), QStringLiteral("\\\\一车间|0|2||||"));
        QCOMPARE(rows(summary[2]), (QStringList{"机器|1||||", "电子|1||||"}));
        // The database is shared by all tests, so the rights and operator rows are deleted here to
        // leave later tests the data initTestCase made.
        Database().Execute(QStringLiteral("delete from coderight where LoginId='viewer'"));
        Database().Execute(QStringLiteral("delete from operator where LoginId='viewer'"));
    }

    // Printed without the window, as the command line does: the templates came with the
    // connection, the data is the latest posted month.
    void printsWithoutTheWindow()
    {
        // Installs the default templates, so each group below has a report row to print.
        TDefaultReports::ShipOnce(Database());
        RegisterDepreciationModule();
        QTemporaryDir dir;
        for (int group : {ReportGroup::DeprDetail, ReportGroup::DeprSummary, ReportGroup::DeprNetValues}) {
            // The lowest report id of the group is the one passed on the command line.
            const int id = ScalarValue(Database(), QStringLiteral("select min(Id) from report where GrpId=:G"), {DBParam(QStringLiteral("G"), group)})
                               .toInt();
            QVERIFY2(id > 0, qPrintable(QString::number(group)));
            const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(group));
            // Runs the command as the program's arguments would give it; a result of at least 1
            // and a non-empty file must both hold for every group.
            QVERIFY(TReportCommand::Parse({QStringLiteral("tavlo"), QStringLiteral("--report"), QString::number(id), QStringLiteral("--pdf"), pdf})
                        .Run()
                    >= 1);
            QVERIFY(QFileInfo(pdf).size() > 0);
        }
    }

    void printsWithShippedTemplates_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("detail") << ReportGroup::DeprDetail << "折旧明细表"
                                << QStringList{"折旧明细表", "期间: 2024-01 至 2024-02", "A2名", "6,666.66", "合计: 3 台", "10,213.32", "201,786.68"};
        QTest::newRow("summary") << ReportGroup::DeprSummary << "折旧汇总表"
                                 << QStringList{"按使用部门", "\\\\一车间(本级)", "9,833.32", "按财务类别", "电子", "3,546.66", "合计", "212,000.00"};
        QTest::newRow("net values") << ReportGroup::DeprNetValues << "固定资产净值表"
                                    << QStringList{"固定资产净值表", "截至: 2024-02", "96,833.34", "合计: 3 台", "201,786.68"};
    }
    void printsWithShippedTemplates()
    {
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        TProjRep rep;
        // The shipped template is loaded straight from its bytes, not from the stored report rows,
        // and filled with the same January to February data sets.
        rep.LoadFromBytes(TDefaultReports::Shipped(group, title));
        rep.AddDataSets(report(group, 202401, 202402));
        const QStringList printed = rep.Prepare()->Texts();
        // Each expected text need only be part of some printed text, and amounts are matched with
        // thousands separators as printed.
        for (const QString &t : texts)
            QVERIFY2(!printed.filter(t).isEmpty(), qPrintable(t + " not in " + printed.join('|')));
    }
};

QTEST_MAIN(TestDeprReports)
#include "tst_deprreports.moc"
