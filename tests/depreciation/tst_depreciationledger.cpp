// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"
#include "depreciation/deprlisting.h"
#include "depreciation/deprmonth.h"
#include "depreciation/deprnetvalue.h"
#include "ledger/newid.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// "Period|Amount|Accum|NetValue" of one equipment's posted rows, amounts to the fen
QStringList posted(int eqiId)
{
    QStringList rows;
    auto q = Database().OpenQuery(QStringLiteral("select Period, Amount, Accum, NetValue from deprdetail where EqiId=:EqiId and Amount is not "
                                                 "null order by Period"),
                                  {DBParam(QStringLiteral("EqiId"), eqiId)});
    while (q->next())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(q->value(0).toInt())
                    .arg(q->value(1).toDouble(), 0, 'f', 2)
                    .arg(q->value(2).toDouble(), 0, 'f', 2)
                    .arg(q->value(3).toDouble(), 0, 'f', 2);
    return rows;
}

QStringList months()
{
    QStringList out;
    for (const RPostedMonth &m : TDepreciationLedger(Database()).PostedMonths())
        out << QStringLiteral("%1%2").arg(m.Month).arg(m.Closed ? "c" : "");
    return out;
}

int storeAsset(const QString &code, double value, const QDate &useDate, const QString &financeType, const QString &years = {})
{
    return StoreEquipment(code, [&](REquipment &r) {
        r.OriginalValue = value;
        r.UseDate = useDate.isValid() ? QVariant(QDateTime(useDate, QTime(0, 0))) : QVariant();
        r.FinanceType = financeType;
        r.DepreciationYears = years;
    });
}

} // namespace

class TestDepreciationLedger : public DatabaseTest {
    Q_OBJECT
private:
    int m_line = 0, m_declining = 0, m_none = 0, m_work = 0, m_disposed = 0;

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        LoadSession();
        TDepreciationStore store(Database());
        store.SaveClass({QStringLiteral("机器"), DeprMethod::StraightLine, 5, 60});
        // straight line by its category, put into service in December
        m_line = storeAsset(QStringLiteral("A1"), 100000, QDate(2023, 12, 10), QStringLiteral("机器"));
        // double-declining by its own terms, the life from the equipment's own years
        m_declining = storeAsset(QStringLiteral("A2"), 100000, QDate(2023, 12, 1), QStringLiteral("其他"), QStringLiteral("5年"));
        store.SaveEquipmentTerms({m_declining, DeprMethod::DoubleDeclining, 5, {}, {}, {}, {}, {}});
        // no method anywhere: not depreciated
        m_none = storeAsset(QStringLiteral("A3"), 5000, QDate(2023, 12, 1), QStringLiteral("其他"));
        m_work = storeAsset(QStringLiteral("A4"), 100000, QDate(2023, 12, 1), QStringLiteral("机器"));
        store.SaveEquipmentTerms({m_work, DeprMethod::UnitsOfProduction, {}, {}, 1000.0, {}, {}, {}});
        m_disposed = storeAsset(QStringLiteral("A5"), 12000, QDate(2023, 12, 1), QStringLiteral("机器"));
        store.SaveEquipmentTerms({m_disposed, {}, {}, 12, {}, {}, {}, 202402});
    }

    void postsEarlierOpenMonthsWithTheMonth()
    {
        TDepreciationLedger ledger(Database());
        QCOMPARE(ledger.Post(202401).Months, QList<int>{202401});
        TDepreciationStore(Database()).SaveWork(202402, {{m_work, 100.0}});
        const RPostingResult result = ledger.Post(202403);
        QCOMPARE(result.Months, (QList<int>{202402, 202403}));
        QCOMPARE(months(), (QStringList{"202401", "202402", "202403"}));
        QCOMPARE(posted(m_line), (QStringList{"202401|1583.33|1583.33|98416.67", "202402|1583.33|3166.66|96833.34",
                                              "202403|1583.33|4749.99|95250.01"}));
        QCOMPARE(posted(m_declining).last(), QStringLiteral("202403|3333.33|9999.99|90000.01"));
        QVERIFY(posted(m_none).isEmpty());
        // the work entered for a month is what that month takes; a month without work nothing
        QCOMPARE(posted(m_work), (QStringList{"202401|0.00|0.00|100000.00", "202402|9500.00|9500.00|90500.00",
                                              "202403|0.00|9500.00|90500.00"}));
        // depreciated in the disposal month, not after it
        QCOMPARE(posted(m_disposed), (QStringList{"202401|950.00|950.00|11050.00", "202402|950.00|1900.00|10100.00"}));
        QCOMPARE(result.Rows, 3);
        QCOMPARE(ToYuan(result.Amount), 1583.33 + 3333.33);
        const QHash<int, double> net = DepreciationNetValues(Database(), 202412);
        QCOMPARE(net.value(m_line), 95250.01);
        QCOMPARE(net.value(m_disposed), 10100.0);
        QVERIFY(!net.contains(m_none));
        QCOMPARE(DepreciationNetValues(Database(), 202401).value(m_line), 98416.67);
    }

    void repostCloseAndUndo()
    {
        TDepreciationLedger ledger(Database());
        ledger.Post(202401);
        ledger.Post(202402);
        // a raised value in an open month goes over the life left, posted months stay:
        // 190,000 less 1,583.33 over 59 months
        Database().Execute(QStringLiteral("update equipments set OriginalValue=:V where Id=:Id"),
                           {DBParam(QStringLiteral("V"), 200000), DBParam(QStringLiteral("Id"), m_line)});
        ledger.Post(202402);
        QCOMPARE(posted(m_line).size(), 2);
        QCOMPARE(posted(m_line).first(), QStringLiteral("202401|1583.33|1583.33|98416.67"));
        QCOMPARE(posted(m_line).last().section('|', 1, 1), QStringLiteral("3193.50"));

        QCOMPARE(ledger.UndoLast(), 202402);
        QCOMPARE(months(), QStringList{"202401"});
        QCOMPARE(posted(m_line).size(), 1);
        ledger.Post(202403);
        ledger.Close(202402);
        QCOMPARE(months(), (QStringList{"202401c", "202402c", "202403"}));
        QVERIFY_THROWS_EXCEPTION(EInformation, ledger.Post(202402));
        QCOMPARE(ledger.UndoLast(), 202403);
        QVERIFY_THROWS_EXCEPTION(EInformation, ledger.UndoLast());
        QVERIFY_THROWS_EXCEPTION(EInformation, ledger.Post(202402));
        QVERIFY_THROWS_EXCEPTION(EInformation, ledger.Close(202405));
        QCOMPARE(months(), (QStringList{"202401c", "202402c"}));
    }

    void workEnteredSurvivesUndo()
    {
        TDepreciationLedger ledger(Database());
        TDepreciationStore(Database()).SaveWork(202401, {{m_work, 250.0}});
        ledger.Post(202401);
        QCOMPARE(posted(m_work), QStringList{"202401|23750.00|23750.00|76250.00"});
        ledger.UndoLast();
        QVERIFY(posted(m_work).isEmpty());
        // the preview of the month reads the same work
        bool found = false;
        for (const RDeprRow &r : TDepreciationLedger(Database()).MonthRows(202401))
            if (r.EqiId == m_work) {
                QCOMPARE(ToYuan(r.Amount), 23750.0);
                found = true;
            }
        QVERIFY(found);
    }

    void cancelWritesNothing()
    {
        TDepreciationLedger ledger(Database());
        ledger.Post(202401);
        QVERIFY_THROWS_EXCEPTION(EAbort, ledger.Post(202403, [](qint64, qint64) { return false; }));
        QCOMPARE(months(), QStringList{"202401"});
        QCOMPARE(posted(m_line).size(), 1);
    }

    void postingNeedsTheRight()
    {
        TOperatorSet().Insert(QStringLiteral("clerk"), QString(), QString(), QString(), QString(), JoinRights({Rights::Statistics}));
        LoadSession(QStringLiteral("clerk"));
        TDepreciationLedger ledger(Database());
        QVERIFY_THROWS_EXCEPTION(ENoRight, ledger.Post(202401));
        QVERIFY(months().isEmpty());
        // posting covers every equipment whatever the operator may see
        Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix) values ('poster', :F, 'ZZ')"),
                           {DBParam(QStringLiteral("F"), false)});
        TOperatorSet().Insert(QStringLiteral("poster"), QString(), QString(), QString(), QString(), JoinRights({Rights::Depreciation}));
        LoadSession(QStringLiteral("poster"));
        ledger.Post(202401);
        QCOMPARE(posted(m_line).size(), 1);
    }

    // The ledger's first posting brings the equipment in service before it up to where their
    // terms have reached, unless the user entered an opening balance; logged, and told.
    void firstPostingWorksOutOpeningBalances()
    {
        TDepreciationStore store(Database());
        // in service since 2020: its whole life is behind it
        const int old = storeAsset(QStringLiteral("B1"), 100000, QDate(2020, 1, 15), QStringLiteral("机器"));
        const int entered = storeAsset(QStringLiteral("B2"), 100000, QDate(2023, 12, 1), QStringLiteral("机器"));
        store.SaveEquipmentTerms({entered, {}, {}, {}, {}, 10000.0, 202412, {}});
        const QString loggedSql = QStringLiteral("select count(distinct RecId) from auditlog where Tbl='eqidepr' and Id>:Id");
        const int lastLog = ScalarValue(Database(), QStringLiteral("select max(Id) from auditlog")).toInt();

        TDepreciationLedger ledger(Database());
        // the preview shows what the posting will do
        qint64 previewed = -1;
        for (const RDeprRow &r : ledger.MonthRows(202503))
            if (r.EqiId == m_line)
                previewed = r.Amount;
        QCOMPARE(ToYuan(previewed), 1583.33);
        const RPostingResult result = ledger.Post(202503);
        QCOMPARE(result.Months, QList<int>{202503});
        // A1 and A2 (in service since 2023-12), B1; not the units of production, the disposed
        // one, nor B2 with its own
        QCOMPARE(result.Openings, 3);
        QVERIFY2(result.Notes(Database()).contains(QStringLiteral("3 台设备按折旧条件计算了期初累计折旧")), qPrintable(result.Notes(Database())));
        QCOMPARE(posted(old), QStringList{"202503|0.00|95000.00|5000.00"});
        QCOMPARE(posted(m_line), QStringList{"202503|1583.33|23749.95|76250.05"});
        const QString opening = QStringLiteral("select OpeningAccum, OpeningPeriod from eqidepr where EqiId=:Id");
        auto openingOf = [&](int id) {
            auto q = Database().OpenQuery(opening, {DBParam(QStringLiteral("Id"), id)});
            return q->next() && !q->isNull(1) ? QStringLiteral("%1|%2").arg(q->value(0).toDouble(), 0, 'f', 2).arg(q->value(1).toInt()) : QString();
        };
        QCOMPARE(openingOf(old), QStringLiteral("95000.00|202502"));
        QCOMPARE(openingOf(m_line), QStringLiteral("22166.62|202502"));
        QCOMPARE(openingOf(entered), QStringLiteral("10000.00|202412"));
        QCOMPARE(openingOf(m_work), QString());
        QCOMPARE(ScalarValue(Database(), loggedSql, {DBParam(QStringLiteral("Id"), lastLog)}).toInt(), 3);
        // a later posting works out nothing more
        QCOMPARE(ledger.Post(202504).Openings, 0);
    }

    // A month reads each equipment's accumulation from its latest posted row however far back:
    // a disposal taken back after months without rows goes on from there.
    void accumulationGoesOnAfterAGap()
    {
        TDepreciationLedger ledger(Database());
        ledger.Post(202401);
        ledger.Post(202404);
        QCOMPARE(posted(m_disposed), (QStringList{"202401|950.00|950.00|11050.00", "202402|950.00|1900.00|10100.00"}));
        TDepreciationStore(Database()).SaveEquipmentTerms({m_disposed, {}, {}, 12, {}, {}, {}, {}});
        ledger.Post(202405);
        // 9,500 left over the 8 months left of the life
        QCOMPARE(posted(m_disposed).last(), QStringLiteral("202405|1187.50|3087.50|8912.50"));
    }

    // A life shortened below the months already depreciated: what is left above the residual
    // goes in the next month, and nothing after it.
    void shortenedLifeTakesTheRestAtOnce()
    {
        TDepreciationLedger ledger(Database());
        ledger.Post(202401);
        ledger.Post(202403);
        TDepreciationStore(Database()).SaveEquipmentTerms({m_line, {}, {}, 2, {}, {}, {}, {}});
        ledger.Post(202405);
        QCOMPARE(posted(m_line).mid(3), (QStringList{"202404|90250.01|95000.00|5000.00", "202405|0.00|95000.00|5000.00"}));
    }

    // A posted month shows the original value it was posted with, so that original less
    // accumulation is the net value on every row, whatever the equipment is worth today.
    void postedMonthKeepsItsOriginalValue()
    {
        TDepreciationLedger(Database()).Post(202401);
        Database().Execute(QStringLiteral("update equipments set OriginalValue=18000 where Id=:Id"), {DBParam(QStringLiteral("Id"), m_line)});
        TDepreciationLedger ledger(Database());
        ledger.Load();
        for (const RDeprListRow &r : TDeprListing::MonthRows(ledger, 202401)) {
            QCOMPARE(r.Original - r.Month.Accum, r.Month.NetValue);
            if (r.EqiId == m_line)
                QCOMPARE(ToYuan(r.Original), 100000.0);
        }
    }

    void futureMonthsAreRefused_data()
    {
        QTest::addColumn<int>("ahead");
        QTest::newRow("next month") << 1;
        QTest::newRow("year 9999") << 0;
    }
    void futureMonthsAreRefused()
    {
        QFETCH(int, ahead);
        const int month = ahead ? DeprMonth::Add(DeprMonth::Of(QDate::currentDate()), ahead) : 999912;
        try {
            TDepreciationLedger(Database()).Post(month);
            QFAIL("a month to come was posted");
        } catch (const EInformation &e) {
            QVERIFY2(e.message().startsWith(DeprMonth::Text(month) + QStringLiteral(" 还没有到")), qPrintable(e.message()));
        }
        QVERIFY(months().isEmpty());
    }

    // Work entered for equipment the month does not depreciate by work is kept, and the
    // posting says why it was not used; posting the month again keeps it still.
    void unusedWorkIsKeptAndTold()
    {
        TDepreciationStore(Database()).SaveWork(202401, {{m_line, 50.0}, {m_none, 7.0}, {m_work, 100.0}});
        TDepreciationLedger ledger(Database());
        for (int again = 0; again < 2; ++again) {
            const RPostingResult result = ledger.Post(202401);
            QCOMPARE(result.UnusedWork.size(), 2);
            QCOMPARE(result.UnusedWork.first().Reason, QStringLiteral("不按工作量法折旧"));
            QVERIFY2(result.Notes(Database()).contains(QStringLiteral("设备 A3 在 2024-01 录入的工作量保留未用: 不按工作量法折旧.")),
                     qPrintable(result.Notes(Database())));
            QCOMPARE(ScalarValue(Database(), QStringLiteral("select count(*) from deprdetail where Period=202401 and Work is not null")).toInt(), 3);
            QCOMPARE(posted(m_work), QStringList{"202401|9500.00|9500.00|90500.00"});
        }
        // the next month goes on from the work used: 900 is what is left of the life's work
        TDepreciationStore(Database()).SaveWork(202402, {{m_work, 900.0}});
        ledger.Post(202402);
        QCOMPARE(posted(m_work).last(), QStringLiteral("202402|85500.00|95000.00|5000.00"));
    }

    void olderDatabaseSaysItNeedsTheUpgrade()
    {
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        try {
            TDepreciationLedger(Database()).Post(202401);
            QFAIL("posted on a database without the tables");
        } catch (const EInformation &e) {
            QVERIFY2(e.message().contains(QStringLiteral("数据库需要升级")), qPrintable(e.message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestDepreciationLedger)
#include "tst_depreciationledger.moc"
