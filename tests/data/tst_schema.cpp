// engines: sqlite postgres
#include "data/dialect.h"
#include "data/errors.h"
#include "data/schema.h"
#include "testdb.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

QStringList rows(const QString &sql)
{
    QSqlQuery q(Database().Handle());
    if (!q.exec(sql))
        throw Exception(EngineText(q.lastError()) + QStringLiteral("\n") + sql);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Tables with their columns (type, null, default, key) and indexes, as the engine reports them.
QStringList catalogue()
{
    QStringList out;
    if (TestDatabase::IsPostgres()) {
        out << rows(QStringLiteral("select table_name, column_name, data_type, character_maximum_length, is_nullable, "
                                   "column_default, is_identity from information_schema.columns where table_schema='public' "
                                   "order by table_name, ordinal_position"));
        out << rows(QStringLiteral("select tablename, indexname, indexdef from pg_indexes where schemaname='public' order by indexname"));
        return out;
    }
    for (const QString &table : rows(QStringLiteral("select name from sqlite_master where type='table' "
                                                    "and name not like 'sqlite%' order by name"))) {
        for (const QString &c : rows(QStringLiteral("pragma table_info('%1')").arg(table)))
            out << table + QLatin1Char('|') + c;
        for (const QString &index : rows(QStringLiteral("select name from pragma_index_list('%1') where origin='c' order by name").arg(table)))
            out << table + QLatin1Char('|') + index + QLatin1Char('|')
                    + rows(QStringLiteral("select name from pragma_index_info('%1')").arg(index)).join(QLatin1Char(','));
    }
    return out;
}

// A statement with names unquoted, lower case and single blanks: how the old scripts and the
// definitions compare when only quoting and layout differ.
QString normalised(QString sql)
{
    sql.remove(QRegularExpression(QStringLiteral("[\\[\\]\"]")));
    return sql.simplified().replace(QStringLiteral("( "), QStringLiteral("(")).replace(QStringLiteral(" )"), QStringLiteral(")")).toLower();
}

} // namespace

class TestSchema : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanupTestCase() { m_db.reset(); }

    // The definitions write, on every engine, the tables the first version's scripts made.
    void definitionsWriteTheFirstVersion_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("provider");
        QTest::newRow("sqlite") << "sqlite" << TSqlDialect::JetProvider;
        QTest::newRow("postgres") << "postgres" << TSqlDialect::PostgresProvider;
        QTest::newRow("mssql") << "mssql" << "SQLOLEDB.1";
    }
    void definitionsWriteTheFirstVersion()
    {
        QFETCH(QString, engine);
        QFETCH(QString, provider);
        const auto dialect = TSqlDialect::ForProvider(provider);
        QStringList expected;
        for (const QString &s : TestDatabase::FirstVersionScript(engine))
            expected << normalised(s);
        QStringList written;
        for (const QString &s : TSchema::StepStatements(TDbDef::Base(), *dialect))
            written << normalised(s);
        expected.sort();
        written.sort();
        QCOMPARE(written, expected);
    }

    // An old database is upgraded to exactly what a new one is, once; a new one needs nothing.
    void upgradeOfTheFirstVersion()
    {
        m_db = std::make_unique<TestDatabase>();
        QCOMPARE(TSchema::Version(Database()), TDbDef::NewestVersion());
        QVERIFY(TSchema::PendingSteps(Database()).isEmpty());
        QVERIFY(TSchema::Upgrade(Database()).isEmpty());
        const QStringList fresh = catalogue();

        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        Database().Execute(QStringLiteral("insert into equipments(Id, Code, EqiName) values (1, 'A-1', '车床')"));
        QCOMPARE(TSchema::Version(Database()), 1);
        QVERIFY(TSchema::NeedsUpgrade(Database()));
        QVERIFY(TSchema::MissingTables(Database()).isEmpty());
        const QStringList pending = TSchema::PendingSteps(Database());
        QCOMPARE(pending.size(), TDbDef::NewestVersion() - 1);
        QCOMPARE(TSchema::Upgrade(Database()), pending);
        QCOMPARE(TSchema::Version(Database()), TDbDef::NewestVersion());
        QCOMPARE(catalogue(), fresh);
        QCOMPARE(rows(QStringLiteral("select Code from equipments")), QStringList{QStringLiteral("A-1")});
        // a second run does nothing
        QVERIFY(TSchema::Upgrade(Database()).isEmpty());
        QCOMPARE(catalogue(), fresh);
    }

    // A step that fails leaves the database as it was, its version included.
    void failedUpgradeChangesNothing()
    {
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        const QStringList before = catalogue();
        // an index of that name in the way makes the step fail half-way
        Database().Execute(QStringLiteral("create table checkup_EqiId(x int)"));
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TSchema::Upgrade(Database()));
        Database().Execute(QStringLiteral("drop table checkup_EqiId"));
        QCOMPARE(TSchema::Version(Database()), 1);
        QCOMPARE(catalogue(), before);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
