/*
 * Checks, without any database, how each engine's dialect rewrites statement text, how a provider
 * name picks the engine, and how OLE DB style connection strings are read. The SQL Server string
 * is turned into an ODBC one, a location text is built for each engine, and single values are
 * taken out by key. Every check is a data-driven comparison of text, or of an engine number,
 * against an expected value.
 */
#include "data/connstr.h"
#include "data/dialect.h"
#include "data/errors.h"

#include <QTest>

// The rewriting of statements for each engine and the SQL Server connection string are text.
class TestDialect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void postgresRewrite_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Bracketed names become double-quoted and lower-cased.
        QTest::newRow("brackets") << "select [Key], List from options order by [Key]"
                                  << "select \"key\", List from options order by \"key\"";
        // Text inside single quotes is left as it is, brackets and len( included.
        QTest::newRow("literal untouched") << "update t set [Value]='[Key] len(x)' where KeyId=:KeyId"
                                           << "update t set \"value\"='[Key] len(x)' where KeyId=:KeyId";
        // A doubled quote inside a literal does not end it, so "[x]" stays and the [Note] after
        // the literal is rewritten.
        QTest::newRow("quote inside literal") << "select 1 from t where a='it''s [x]' and [Note]=''"
                                              << "select 1 from t where a='it''s [x]' and \"note\"=''";
        // "top n" is dropped and "limit n" is added at the end.
        QTest::newRow("top") << "select top 1 Id from report order by Id desc"
                             << "select Id from report order by Id desc limit 1";
        QTest::newRow("len") << "select count(code) from department where code<=left(a.code,len(a.code)-2)"
                             << "select count(code) from department where code<=left(a.code,length(a.code)-2)";
        // Only a whole word len is renamed; blen stays.
        QTest::newRow("blen is no len") << "select blen(x) from t" << "select blen(x) from t";
        // like becomes ilike whatever its case, but not inside a literal.
        QTest::newRow("like ignores case") << "select * from t where Code like :p1 escape '\\' and Name Like 'like %'"
                                           << "select * from t where Code ilike :p1 escape '\\' and Name ilike 'like %'";
    }
    void postgresRewrite()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        QCOMPARE(TPostgresDialect().Translate(sql), expected);
    }

    void sqliteRewritesTopAndLeft()
    {
        TSqliteDialect d;
        // SQLite also turns top into a trailing limit, but leaves brackets alone.
        QCOMPARE(d.Translate("select top 3 m.* from equipments m where 1=1"), QString("select m.* from equipments m where 1=1 limit 3"));
        QCOMPARE(d.Translate("select [Key] from options"), QString("select [Key] from options"));
        // Only the function call left( is renamed: the literal and the "left join" keyword stay.
        QCOMPARE(d.Translate("select left(Code, 2), 'left(' from t left join u on 1=1"),
                 QString("select tavlo_left(Code, 2), 'left(' from t left join u on 1=1"));
    }

    // the embedded engine stores a date at midnight as the day alone
    void sqliteStoredDateTime_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("midnight") << QDateTime(QDate(2020, 1, 2), QTime(0, 0)) << "2020-01-02";
        QTest::newRow("time") << QDateTime(QDate(2020, 11, 30), QTime(23, 4, 5)) << "2020-11-30 23:04:05";
        // Milliseconds are dropped, but the time stays because it is not exactly midnight.
        QTest::newRow("milliseconds dropped") << QDateTime(QDate(2020, 1, 2), QTime(0, 0, 0, 500)) << "2020-01-02 00:00:00";
        // The year is padded to four digits.
        QTest::newRow("short year") << QDateTime(QDate(999, 3, 4), QTime(0, 0)) << "0999-03-04";
        // An invalid value gives empty text.
        QTest::newRow("invalid") << QDateTime() << "";
    }
    void sqliteStoredDateTime()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, stored);
        QCOMPARE(TSqliteDialect::StoredDateTime(value), stored);
    }

    void sqlServerUntouched()
    {
        const QString sql = "select top 1 [Key] from options where len(List)>0";
        // SQL Server statements pass through unchanged.
        QCOMPARE(TSqlServerDialect().Translate(sql), sql);
    }

    void providerChoosesEngine_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("engine");
        QTest::newRow("jet") << "Microsoft.Jet.OLEDB.4.0" << int(TSqlEngine::Sqlite);
        // The provider match is case-sensitive: the lower-cased Jet name gets the SqlServer
        // engine, as SQLOLEDB does.
        QTest::newRow("jet lower case is not jet") << "microsoft.jet.oledb.4.0" << int(TSqlEngine::SqlServer);
        QTest::newRow("sqloledb") << "SQLOLEDB.1" << int(TSqlEngine::SqlServer);
        QTest::newRow("postgres") << "PostgreSQL" << int(TSqlEngine::Postgres);
    }
    void providerChoosesEngine()
    {
        QFETCH(QString, provider);
        QFETCH(int, engine);
        QCOMPARE(int(TSqlDialect::ForProvider(provider)->Engine()), engine);
    }

    void odbcString_data()
    {
        QTest::addColumn<QString>("oledb");
        QTest::addColumn<QString>("odbc");
        // Data Source without a port becomes SERVERNAME. The driver, TDS version and charset are
        // always appended.
        QTest::newRow("saved by the dialog")
            << "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=pw;Initial Catalog=ledger;Data Source=DBHOST;Use Procedure for Prepare=1"
            << "DRIVER={FreeTDS};SERVERNAME=DBHOST;DATABASE=ledger;UID=sa;PWD=pw;TDS_Version=7.3;ClientCharset=UTF-8";
        // "host,port" splits into SERVER and PORT. The password value ends at the first ';', so
        // PWD is just "a".
        QTest::newRow("from DIP, last item, host and port")
            << "Provider=SQLOLEDB.1;Data Source=10.0.0.5,1500;User ID=u;Password=a;b;Initial Catalog=db;Persist Security Info=True"
            << "DRIVER={FreeTDS};SERVER=10.0.0.5;PORT=1500;DATABASE=db;UID=u;PWD=a;TDS_Version=7.3;ClientCharset=UTF-8";
        // A value containing '}' is wrapped in braces and its '}' doubled.
        QTest::newRow("braces quoted") << "Provider=SQLOLEDB.1;Data Source=h;User ID=u;Password=p}w;Initial Catalog=d;"
                                       << "DRIVER={FreeTDS};SERVERNAME=h;DATABASE=d;UID=u;PWD={p}}w};TDS_Version=7.3;ClientCharset=UTF-8";
    }
    void odbcString()
    {
        QFETCH(QString, oledb);
        QFETCH(QString, odbc);
        QCOMPARE(TSqlServerDialect::OdbcConnectString(oledb), odbc);
    }

    void location_data()
    {
        QTest::addColumn<QString>("connStr");
        QTest::addColumn<QString>("expected");
        // For the embedded engine the location is the file path.
        QTest::newRow("embedded file") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/tavlo.mdb;Persist Security Info=False"
                                       << "/home/u/tavlo.mdb";
        // For Postgres it is host:port/catalog.
        QTest::newRow("postgres") << "Provider=PostgreSQL;Data Source=127.0.0.1;Port=5433;Initial Catalog=tavlo;User ID=u;Password=p"
                                  << "127.0.0.1:5433/tavlo";
        // Without a Port item the port shown is 5432.
        QTest::newRow("postgres, default port, last item") << "Provider=PostgreSQL;Data Source=dbhost;Initial Catalog=ledger"
                                                           << "dbhost:5432/ledger";
        // For SQL Server the Data Source is kept as written, followed by /catalog.
        QTest::newRow("sql server") << "Provider=SQLOLEDB.1;Data Source=srv,1433;Initial Catalog=eqi;User ID=sa;Password=x"
                                    << "srv,1433/eqi";
    }
    void location()
    {
        QFETCH(QString, connStr);
        QFETCH(QString, expected);
        // A ';' is appended because, as connValue shows, ConnStrValue returns empty for a last
        // item without one.
        QCOMPARE(TSqlDialect::ForProvider(ConnStrValue(connStr + ";", "Provider"))->Location(connStr), expected);
    }

    void connValue_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("data source") << "Data Source" << "/home/u/tavlo.mdb";
        QTest::newRow("provider") << "Provider" << "Microsoft.Jet.OLEDB.4.0";
        // The last item has no trailing ';', so it is not found and comes back empty.
        QTest::newRow("last item without ;") << "Persist Security Info" << "";
        // A key that is not present also gives empty text.
        QTest::newRow("missing") << "Port" << "";
    }
    void connValue()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString s = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/home/u/tavlo.mdb;Jet OLEDB:Database Password=mirefold;Persist Security Info=True";
        QCOMPARE(ConnStrValue(s, key), value);
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
