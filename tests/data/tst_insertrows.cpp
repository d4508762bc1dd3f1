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

    // A statement's positions keep their values from one run to the next, and a value equal to
    // the one a position holds may be left bound: every row still stores its own, also when a
    // text comes back after a null, and an empty text stays apart from null.
    void repeatedValuesStored()
    {
        Database().Execute(QStringLiteral("delete from insertrows"));
        const QDateTime at(QDate(2026, 3, 1), QTime(9, 15, 30));
        // one value per statement of 32 rows; the last 8 rows go one by one
        const QVariantList texts = {QStringLiteral("甲"), QVariant(), QStringLiteral("甲"), QString(""), QVariant(), QString(""), QStringLiteral("甲")};
        const int count = 6 * 32 + 8;
        auto textOf = [&](int row) { return texts[row / 32]; };
        TInsertRows insert(Database(), QStringLiteral("insertrows"), {QStringLiteral("N"), QStringLiteral("Txt"), QStringLiteral("At")});
        {
            TTransaction t;
            insert.Write(count, [&](int row) {
                insert.BindInteger(0, row);
                if (textOf(row).isNull())
                    insert.BindNull(1);
                else
                    insert.BindText(1, textOf(row).toString());
                if (row / 32 == 2)
                    insert.BindNull(2);
                else
                    insert.BindDateTime(2, at);
            });
            t.Commit();
        }
        QStringList expected;
        for (int row = 0; row < count; ++row)
            expected << QStringLiteral("%1|%2|%3").arg(row).arg(textOf(row).isNull() ? QStringLiteral("<null>") : textOf(row).toString()).arg(row / 32 == 2 ? 0 : 1);
        QCOMPARE(QueryRows(QStringLiteral("select N, coalesce(Txt, '<null>'), case when At is null then 0 else 1 end from insertrows order by Id")),
                 expected);
        auto q = Database().OpenQuery(QStringLiteral("select count(*) from insertrows where At=:At"), {DBParam(QStringLiteral("At"), at)});
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toInt(), count - 32);
    }
};

QTEST_MAIN(tst_InsertRows)
#include "tst_insertrows.moc"
