// engines: sqlite postgres
#include "data/copybatch.h"
#include "data/database.h"
#include "data/errors.h"
#include "databasetest.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QStringList Columns = {QStringLiteral("Id"), QStringLiteral("EqiId"), QStringLiteral("RepairDate"), QStringLiteral("Trouble"),
                             QStringLiteral("RepairCost")};

int repairs()
{
    auto q = Database().OpenQuery(QStringLiteral("select count(*) from repair"), {});
    return q->next() ? q->value(0).toInt() : -1;
}

// writes rows from.., each with its Id as EqiId
void addRows(TBatchStatement &batch, int from, int count)
{
    const int key = batch.Position(QStringLiteral("Id"));
    const int eqi = batch.Position(QStringLiteral("EqiId"));
    for (int id = from; id < from + count; ++id) {
        batch.BindInteger(key, id);
        batch.BindInteger(eqi, id);
        batch.Exec();
    }
}

} // namespace

// Rows added to a table in blocks (COPY on the server) arrive exactly as bound; a failure is
// reported and takes the rows back; a batch given up leaves nothing and the connection usable.
class TestCopyBatch : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        Database().Execute(QStringLiteral("delete from repair"), {});
    }

    void rowsArriveAsBound()
    {
        const QString text = QStringLiteral("换\t轴承\\旧\n新\r完");
        const double cost = 0.1 + 0.2;
        const QDateTime when(QDate(2025, 1, 2), QTime(3, 4, 5));
        TTransaction t;
        auto batch = CreateCopyBatch(Database(), QStringLiteral("repair"), Columns);
        int at[5];
        for (int i = 0; i < 5; ++i)
            at[i] = batch->Position(Columns[i].toLower());
        batch->BindInteger(at[0], 1);
        batch->BindInteger(at[1], 7);
        batch->BindDateTime(at[2], when);
        batch->BindText(at[3], text);
        batch->BindDouble(at[4], cost);
        batch->Exec();
        // a value stays bound until it is bound again
        batch->BindInteger(at[0], 2);
        batch->BindNull(at[1]);
        batch->BindNull(at[2]);
        batch->BindNull(at[3]);
        batch->Exec();
        batch->Finish();
        batch.reset();
        t.Commit();
        auto q = Database().OpenQuery(QStringLiteral("select Id, EqiId, RepairDate, Trouble, RepairCost from repair order by Id"), {});
        QVERIFY(q->next());
        QCOMPARE(q->value(1).toInt(), 7);
        QCOMPARE(q->value(2).toDateTime(), when);
        QCOMPARE(q->value(3).toString(), text);
        QCOMPARE(q->value(4).toDouble(), cost);
        QVERIFY(q->next());
        QVERIFY(q->value(1).isNull() && q->value(2).isNull() && q->value(3).isNull());
        QCOMPARE(q->value(4).toDouble(), cost);
        QVERIFY(!q->next());
    }

    void failureTakesTheRowsBack()
    {
        Database().Execute(QStringLiteral("insert into repair(Id, EqiId) values (5, 5)"));
        bool failed = false;
        try {
            TTransaction t;
            auto batch = CreateCopyBatch(Database(), QStringLiteral("repair"), {QStringLiteral("Id"), QStringLiteral("EqiId")});
            // the server hears of the taken key at the end of its block, the embedded engine at once
            addRows(*batch, 1, 10);
            batch->Finish();
            t.Commit();
        } catch (const EDatabaseError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(repairs(), 1);
    }

    void givenUpLeavesNothing()
    {
        {
            TTransaction t;
            auto batch = CreateCopyBatch(Database(), QStringLiteral("repair"), {QStringLiteral("Id"), QStringLiteral("EqiId")});
            addRows(*batch, 1, 3000);
        }
        QCOMPARE(repairs(), 0);
        // the connection goes on
        TTransaction t;
        auto batch = CreateCopyBatch(Database(), QStringLiteral("repair"), {QStringLiteral("Id"), QStringLiteral("EqiId")});
        addRows(*batch, 1, 3000);
        batch->Finish();
        t.Commit();
        QCOMPARE(repairs(), 3000);
    }
};

QTEST_MAIN(TestCopyBatch)
#include "tst_copybatch.moc"
