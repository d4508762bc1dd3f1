// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"
#include "depreciation/deprnetvalue.h"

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
