// engines: sqlite postgres
#include "data/database.h"
#include "data/insertrows.h"
#include "databasetest.h"
#include "queryrows.h"

#include <QSqlQuery>
#include <QTest>

// Rows inserted many to a statement come back as bound, in the order given, also those left
// over after the last whole statement.
class tst_InsertRows : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        Database().Execute(TestDatabase::IsPostgres()
                               ? QStringLiteral("create table insertrows(Id serial primary key, N integer, Txt varchar(50), At timestamp)")
                               : QStringLiteral("create table insertrows(Id integer primary key autoincrement, N integer, Txt varchar(50), At timestamp)"));
    }

    void rowsInOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("fewer than a statement holds") << 31;
        QTest::newRow("one whole statement") << 32;
        QTest::newRow("two and some left over") << 70;
    }
    void rowsInOrder()
    {
        QFETCH(int, count);
        Database().Execute(QStringLiteral("delete from insertrows"));
        const QDateTime at(QDate(2026, 3, 1), QTime(9, 15));
        TInsertRows insert(Database(), QStringLiteral("insertrows"), {QStringLiteral("N"), QStringLiteral("Txt"), QStringLiteral("At")});
        {
            TTransaction t;
            insert.Write(count, [&](int row) {
                insert.BindInteger(0, row);
                if (row % 2)
                    insert.BindNull(1);
                else
                    insert.BindText(1, QStringLiteral("码'%1").arg(row));
                insert.Bind(2, row % 3 ? QVariant(at.addSecs(row)) : QVariant());
            });
            t.Commit();
        }
        QStringList expected;
        for (int row = 0; row < count; ++row)
            expected << QStringLiteral("%1|%2|%3")
                            .arg(row)
                            .arg(row % 2 ? QString() : QStringLiteral("码'%1").arg(row))
                            .arg(row % 3 ? QStringLiteral("1") : QStringLiteral("0"));
        QCOMPARE(QueryRows(QStringLiteral("select N, Txt, case when At is null then 0 else 1 end from insertrows order by Id")), expected);
        if (count > 1) {
            auto q = Database().OpenQuery(QStringLiteral("select N from insertrows where At=:At"), {DBParam(QStringLiteral("At"), at.addSecs(1))});
            QVERIFY(q->next());
            QCOMPARE(q->value(0).toInt(), 1);
        }
    }
};

QTEST_MAIN(tst_InsertRows)
#include "tst_insertrows.moc"
