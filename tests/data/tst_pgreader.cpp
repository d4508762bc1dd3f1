// engines: postgres
// The server's results are read row by row from the client library's buffers, in slices; every
// cell must hold what the reader through Qt's driver stores for it. Both readers read the same
// statements here and their rows are compared byte for byte.
#include "data/errors.h"
#include "data/pgreader.h"
#include "data/resultreader.h"
#include "databasetest.h"

#include <QTest>
#include <ctime>

namespace {

// Keeps a result as it was read: column names and kinds, and the stored rows.
class TCollected : public TResultSink {
public:
    const std::vector<int> &BindColumns(const QStringList &names, const std::vector<TFieldKind> &kinds) override
    {
        Names = names;
        Kinds = kinds;
        m_source.clear();
        for (int i = 0; i < names.size(); ++i)
            m_source.push_back(i);
        m_rows.reset(int(names.size()));
        return m_source;
    }
    TRowStore &Rows() override { return m_rows; }

    // Every cell as text, "NULL" for a null, the cell's bytes in hex so that a difference in
    // encoding shows.
    QStringList Cells() const
    {
        QStringList cells;
        for (int r = 0; r < m_rows.rows(); ++r)
            for (int c = 0; c < m_rows.columns(); ++c)
                cells << (m_rows.isNull(r, c) ? QStringLiteral("NULL") : QString::fromLatin1(m_rows.cell(r, c).toByteArray().toHex()));
        return cells;
    }

    QStringList Names;
    std::vector<TFieldKind> Kinds;

private:
    std::vector<int> m_source;
    TRowStore m_rows;
};

struct TBothReads {
    TCollected General, Direct;
};

// Reads the whole result through the slice reader, `slice` rows at a time.
void readInSlices(const QString &sql, const TDBParameters &params, TResultSink &sink, int slice)
{
    const auto reader = OpenPostgresResult(Database(), sql, params, sink);
    while (reader->ReadMore(slice)) {
    }
}

TBothReads readBoth(const QString &sql, const TDBParameters &params = {}, int slice = 1)
{
    TBothReads both;
    ReadQueryResult(Database(), sql, params, both.General);
    readInSlices(sql, params, both.Direct, slice);
    return both;
}

void compare(const TBothReads &both)
{
    QCOMPARE(both.Direct.Names, both.General.Names);
    QCOMPARE(both.Direct.Kinds, both.General.Kinds);
    QCOMPARE(both.Direct.Cells(), both.General.Cells());
}

} // namespace

class TestPgReader : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // a zone other than the server's, with summer time in some years, so that any
        // conversion between zones shows
        qputenv("TZ", "Asia/Shanghai");
        tzset();
        DatabaseTest::initTestCase();
    }

    // One value of every kind of column, and the forms of each kind that take another way.
    void valueReadsAsTheDriverGivesIt_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::newRow("int") << "42";
        QTest::newRow("smallint") << "(-7)::smallint";
        QTest::newRow("bigint") << "(-9000000000)::bigint";
        QTest::newRow("object number") << "'pg_class'::regclass::oid";
        QTest::newRow("function name read as a number") << "'boolin'::regproc";
        QTest::newRow("float8") << "1.1::float8";
        QTest::newRow("float8 extremes") << "1e300::float8 * 1.5";
        QTest::newRow("float8 smallest") << "'5e-324'::float8";
        QTest::newRow("real") << "1.1::real";
        QTest::newRow("numeric with trailing zeros") << "123.4500::numeric(12,4)";
        QTest::newRow("numeric not a number") << "'NaN'::numeric";
        QTest::newRow("float8 infinity") << "'-Infinity'::float8";
        QTest::newRow("true") << "true";
        QTest::newRow("false") << "false";
        QTest::newRow("date") << "date '2001-02-03'";
        QTest::newRow("date before Christ") << "date '0044-03-15 BC'";
        QTest::newRow("date of year 10000") << "date '10000-01-01'";
        QTest::newRow("time") << "time '04:05:06.789'";
        QTest::newRow("time with zone") << "timetz '04:05:06+08'";
        QTest::newRow("timestamp at midnight") << "timestamp '2001-02-03 00:00:00'";
        QTest::newRow("timestamp") << "timestamp '2001-02-03 04:05:06'";
        QTest::newRow("timestamp, one decimal") << "timestamp '2001-02-03 04:05:06.5'";
        QTest::newRow("timestamp, milliseconds") << "timestamp '2001-02-03 04:05:06.123'";
        QTest::newRow("timestamp, midnight and a millisecond") << "timestamp '2001-02-03 00:00:00.001'";
        QTest::newRow("timestamp, microseconds") << "timestamp '2001-02-03 04:05:06.123456'";
        QTest::newRow("timestamp, microseconds rounding up") << "timestamp '2001-02-03 23:59:59.9996'";
        QTest::newRow("timestamp before Christ") << "timestamp '0044-03-15 12:00:00 BC'";
        QTest::newRow("timestamp infinity") << "'infinity'::timestamp";
        QTest::newRow("timestamp with zone") << "timestamptz '2001-02-03 04:05:06+08'";
        QTest::newRow("timestamp with zone, microseconds") << "timestamptz '2001-02-03 04:05:06.25-03:30'";
        QTest::newRow("bytes") << "'\\x00ff0a5c27'::bytea";
        QTest::newRow("no bytes") << "''::bytea";
        QTest::newRow("Chinese text") << "'设备台账，定期保养'";
        QTest::newRow("empty text") << "''";
        QTest::newRow("text with a byte order mark") << "U&'\\FEFFabc'";
        QTest::newRow("text of four-byte characters") << "U&'\\+01F600\\+020000x'";
        QTest::newRow("lines and tabs") << "E'a\\r\\nb\\tc'";
        QTest::newRow("fixed-width text") << "'ab'::char(4)";
        QTest::newRow("uuid") << "'a0eebc99-9c0b-4ef8-bb6d-6bb9bd380a11'::uuid";
        QTest::newRow("interval") << "interval '1 day 02:03:04'";
        QTest::newRow("json") << "'{\"a\": [1, \"二\"]}'::json";
        QTest::newRow("null text") << "null::text";
        QTest::newRow("null number") << "null::float8";
        QTest::newRow("null timestamp") << "null::timestamp";
        QTest::newRow("null bytes") << "null::bytea";
    }
    void valueReadsAsTheDriverGivesIt()
    {
        QFETCH(QString, expression);
        compare(readBoth("select " + expression + " as v"));
    }

    // A whole equipment with every column filled, and one with only its key and code, read as
    // the ledger reads them.
    void equipmentRowsRead()
    {
        Database().Execute(
            "insert into equipments(Id, Code, EqiName, DurableYears, Weight, OriginalValue, BuyDate, FactoryDate, AddTime, Remark) "
            "values (1, 'E0000001', '台式计算机', 6, 12.25, 4999.99, :Buy, '2003-04-05', :Added, :Remark)",
            {DBParam("Buy", QDateTime(QDate(2008, 3, 5), QTime(0, 0))), DBParam("Added", QDateTime(QDate(2008, 3, 5), QTime(9, 30, 1, 250))),
             DBParam("Remark", QString("第一行\r\n第二行"))});
        Database().Execute("insert into equipments(Id, Code) values (2, 'E0000002')");
        compare(readBoth("select * from equipments order by Id"));
        // bound values choose the rows the same way for both
        compare(readBoth("select * from equipments where BuyDate>=:From and Code like :Code and Id<>:Id",
                         {DBParam("From", QDate(2008, 3, 5)), DBParam("Code", "%0001"), DBParam("Id", 7)}));
        Database().Execute("delete from equipments");
    }

    // China skipped 02:00-03:00 on 1988-04-17 for summer time. Qt's driver takes the stored
    // time for a local one and, finding none such, gives an invalid date, stored empty; the
    // time as the server stores it is kept instead.
    void timeSkippedBySummerTimeKeepsItsValue()
    {
        TCollected rows;
        readInSlices("select timestamp '1988-04-17 02:30:00' as v", {}, rows, 1);
        QCOMPARE(rows.Cells(), QStringList(QString::fromLatin1(QByteArray("1988-04-17 02:30:00.000").toHex())));
    }

    // Many rows of every kind, read in slices that end anywhere in the result, and an empty one.
    void slicesReadTheWholeResult_data()
    {
        QTest::addColumn<int>("slice");
        QTest::newRow("one row at a time") << 1;
        QTest::newRow("uneven slices") << 7;
        QTest::newRow("at once") << 100000;
    }
    void slicesReadTheWholeResult()
    {
        QFETCH(int, slice);
        const QString rows = "select i, i * 1.5::float8 as f, (i % 3 = 0) as b, date '2001-01-01' + i as d, "
                             "timestamp '2001-01-01 00:00:00' + i * interval '1 hour 1.5 second' as t, "
                             "case when i % 5 = 0 then null else repeat('设备', i % 4) end as s, "
                             "int4send(i) as bytes from generate_series(1, 1000) i";
        const TBothReads both = readBoth(rows, {}, slice);
        QCOMPARE(both.Direct.Cells().size(), 7000);
        compare(both);
        compare(readBoth(rows + " where i < 0", {}, slice));
    }

    // A result left part way gives the connection back: the server stops sending it, and the next
    // statement reads its own rows.
    void resultLeftPartWay()
    {
        TCollected rows;
        {
            const auto reader = OpenPostgresResult(Database(), "select generate_series(1, 100000000) as i", {}, rows);
            QVERIFY(reader->ReadMore(10));
        }
        QCOMPARE(rows.Cells().size(), 10);
        compare(readBoth("select 2 as two"));
        // also inside a transaction, which the end of the read must not spoil: the rest is read
        // and thrown away
        TTransaction t;
        {
            const auto reader = OpenPostgresResult(Database(), "select generate_series(1, 100000) as i", {}, rows);
            QVERIFY(reader->ReadMore(10));
        }
        Database().Execute("insert into equipments(Id, Code) values (3, 'E0000003')");
        t.Commit();
        QCOMPARE(Database().Execute("delete from equipments where Id=3"), 1);
    }

    void statementErrorsAreReported()
    {
        TCollected rows;
        try {
            readInSlices("select * from nosuch", {}, rows, 1);
            QFAIL("a missing table was read");
        } catch (const EDatabaseError &e) {
            QVERIFY2(e.engineText().contains("nosuch"), qPrintable(e.message()));
        }
        // and the connection still serves
        compare(readBoth("select 1 as one"));
    }
};

QTEST_MAIN(TestPgReader)
#include "tst_pgreader.moc"
