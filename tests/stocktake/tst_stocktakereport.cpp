/*
 * Prints each of the stock-take's three reports through its shipped template from a matcher filled
 * in memory. It exports the report to PDF and checks that the PDF text holds the expected strings.
 * It also checks that stock-take templates reach a database already marked as having its templates
 * shipped. Departments are stored once for all rows.
 */
#include "databasetest.h"
#include "queryrows.h"
#include "../reports/reporttestdata.h"

#include "admin/keyvalue.h"
#include "data/keyvaluekeys.h"
#include "ledger/newid.h"
#include "ledger/session.h"
#include "reports/defaultreports.h"
#include "reports/preparedreport.h"
#include "reports/reportexport.h"
#include "reports/reportgroup.h"
#include "stocktake/stocktakereport.h"

#include <QTemporaryDir>
#include <QtTest>

// The stock-take's three reports printed with their shipped templates.
class tst_StockTakeReport : public DatabaseTest {
    Q_OBJECT

    static int count(const QString &sql) { return ScalarValue(Database(), sql).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // The department names are what the reports show: 一车间 and 仓库 appear in the expected texts.
        for (const auto &[code, name] : {std::pair{"01", "一车间"}, {"02", "仓库"}})
            Database().Execute("insert into department(Code, Name) values(:Code, :Name)",
                               {DBParam("Code", QString(code)), DBParam("Name", QString::fromUtf8(name))});
        LoadSession();
    }

    void printsWithShippedTemplates_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("count sheet") << ReportGroup::StockTakeSheet << "盘点表"
                                     << QStringList{"设备盘点表", "年度盘点", "A01", "车床", "一车间", "已盘", "位置不符", "未盘", "应盘 3 台"};
        // Three differences: A02 found in 02, A03 not found, and the unknown tag. A01 and its
        // repeat are not listed.
        QTest::newRow("differences") << ReportGroup::StockTakeDifferences << "盘点差异表"
                                     << QStringList{"设备盘点差异表", "A02", "仓库", "A03", "未盘", "陌生标签", "盘盈", "合计: 3 条"};
        QTest::newRow("summary") << ReportGroup::StockTakeSummary << "盘点汇总"
                                 << QStringList{"设备盘点汇总", "一车间", "仓库", "应盘 3", "盘盈 1", "重复扫描 1"};
    }
    void printsWithShippedTemplates()
    {
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        // A01 found, A02 of 01 found in 02, A03 of 02 not found, an unknown tag, A01 again
        TStockTakeMatcher m({{1, "A01", "车床", "01", "东厂房", "在用", "", ""},
                             {2, "A02", "钻床", "01", "东厂房", "在用", "", ""},
                             {3, "A03", "叉车", "02", "库房", "在用", "", ""}});
        // Traced: A01 in 01 is found, A02 in 02 is moved, the tag is unknown and the second A01 is
        // a repeat.
        for (const auto &[text, dept] : {std::pair{"A01", "01"}, {"A02", "02"}, {"陌生标签", "01"}, {"A01", "01"}}) {
            RStockTakeScan s;
            s.Text = QString::fromUtf8(text);
            s.DeptId = QString::fromUtf8(dept);
            // A fixed time keeps the output independent of the clock.
            s.Time = QDateTime(QDate(2026, 3, 1), QTime(9, 0));
            m.Record(s);
        }
        RStockTake take;
        take.Title = QStringLiteral("年度盘点");
        take.ScopeDeptId = QString();

        TProjRep rep;
        rep.LoadFromBytes(TDefaultReports::Shipped(group, title));
        rep.AddDataSets(StockTakeReportData(group, take, m));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        // QVERIFY2 below prints the whole extracted text when a string is missing.
        TReportExport::Pdf(*rep.Prepare(), pdf);
        const QString text = PdfText(pdf);
        for (const QString &t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + " not in " + text));
    }

    // A database whose templates were shipped before the stock-take's gets them once.
    void shippedIntoAnOlderDatabase()
    {
        // Marks the database as having had its templates shipped. The stock-take's three must
        // still be added.
        TKeyValue(Database()).SetValue(KeyValueKey::ShippedTemplates, true);
        ShipStockTakeTemplates(Database());
        QCOMPARE(QueryRows("select GrpId, Title from report order by GrpId"), QStringList({"140|盘点表", "141|盘点差异表", "142|盘点汇总"}));
        Database().Execute("delete from report where GrpId=141");
        // The second call adds nothing back: group 141 stays deleted, leaving 2 reports.
        ShipStockTakeTemplates(Database());
        QCOMPARE(count("select count(*) from report"), 2);
    }
};

QTEST_MAIN(tst_StockTakeReport)
#include "tst_stocktakereport.moc"
