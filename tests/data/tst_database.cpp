// engines: sqlite postgres
#include "data/batchstatement.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QBuffer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Collects every message text while recordWarning is installed, whatever its type.
QStringList g_warnings;
// The message type and context are ignored; only the text is kept.
void recordWarning(QtMsgType, const QMessageLogContext &, const QString &text) { g_warnings << text; }
} // namespace

class TestDatabaseLayer : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
    }

    // Row counts that a newly created database must hold; Open returns the number of rows read.
    void shippedRows()
    {
        // the first version's 65 options and the plans' two lists
        QCOMPARE(ScratchSet().Open("select * from options order by [Key]"), 67);
        // keys 0, 1 and 3, and the schema version
        QCOMPARE(ScratchSet().Open("select * from keyvalue order by KeyId"), 4);
        QCOMPARE(ScratchSet().Open("select LoginId from operator"), 1);
        // The field is read from the row that the preceding Open left current.
        QCOMPARE(ScratchSet().DataSet().FieldByName("LoginId")->AsString(), QString("sa"));
        QCOMPARE(ScratchSet().Open("select * from [backup]"), 1);
    }

    void execSqlCountsRowsAndBindsByName()
    {
        // Execute returns the number of rows affected, 0 when nothing matches.
        QCOMPARE(Database().Execute("delete from equipments where Id=:Id", {DBParam("Id", 7)}), 0);
        // The parameters are given in another order than their placeholders, so binding is by
        // name. An empty QVariant binds NULL.
        Database().Execute("insert into department(Code, Name, Note) values (:Code, :Name, :Note)",
                           {DBParam("Note", QVariant()), DBParam("Name", "设备科"), DBParam("Code", "00")});
        // The apostrophe goes through binding as it stands, with no quoting in the statement.
        Database().Execute("insert into department(Code, Name) values (:Code, :Name)", {DBParam("Code", "01"), DBParam("Name", "it's")});
        // one name may stand several times in a statement
        QCOMPARE(Database().Execute("update department set Note=:N where Code=:C or Name=:N", {DBParam("N", "it's"), DBParam("C", "00")}), 2);
        // No Note is left null: "00" matched by code and "01" by name, so the update touched both
        // rows.
        QCOMPARE(ScratchSet().Open("select Code, Name, Note from department where Note is null"), 0);
        // The LIKE pattern is bound too; deleting both rows also cleans up for later tests.
        QCOMPARE(Database().Execute("delete from department where Code like :C", {DBParam("C", "0%")}), 2);
    }

    void statementErrorsCarryTheStatement()
    {
        const QString sql = "update nosuchtable set x=1";
        try {
            Database().Execute(sql);
            QFAIL("no error");
        } catch (const EDatabaseError &e) {
            // The message ends with CR LF followed by the failing statement, and the engine's own
            // text is kept separately.
            QVERIFY(e.message().endsWith("\r\n" + sql));
            QVERIFY(!e.engineText().isEmpty());
        }
        // a parameter the statement does not have is an error too
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, Database().Execute("delete from department where Code=:Code", {DBParam("Cod", "1")}));
        // and the connection is still usable afterwards
        QCOMPARE(Database().Execute("delete from department where Code=:Code", {DBParam("Code", "x")}), 0);
    }

    void closedConnectionReopensOnDemand()
    {
        // Closing the connection is enough; both Open and Execute reconnect before running.
        Database().SetConnected(false);
        QVERIFY(!Database().Connected());
        QCOMPARE(ScratchSet().Open("select KeyId from keyvalue where KeyId=:KeyId", {DBParam("KeyId", 1)}), 1);
        Database().SetConnected(false);
        QCOMPARE(Database().Execute("delete from equipments where Id=:Id", {DBParam("Id", 1)}), 0);
        QVERIFY(Database().Connected());
    }

    // A statement kept from call to call reads what Qt's driver reads, follows a table that
    // another connection gave a column meanwhile, and never keeps the connection from closing.
    void keptStatementsReadLikeTheDriver()
    {
        // Maps a sub-ledger field kind to the column type the dialect gives it; kinds 0, 1 and 2
        // are used for N, T and D.
        auto type = [](int kind) { return Database().Dialect().ColumnType(TAccountFieldType(kind)); };
        Database().Execute(QString("create table kept(Id int primary key, N %1 null, T %2 null, D %3 null, E int null)")
                               .arg(type(0), type(1), type(2)));
        Database().Execute("insert into kept(Id, N, T, D, E) values (1, :N, :T, :D, null)",
                           {DBParam("N", 12.5), DBParam("T", "设备 0123"), DBParam("D", QDateTime(QDate(2024, 3, 5), QTime(14, 30)))});
        const QString sql = "select * from kept where Id=:Id";
        // The kept statement is fetched anew on each call and bound by the position of Id. The
        // lambda returns the statement when a row was read, or nullptr when none was.
        auto readRow = [&](int id) {
            const std::shared_ptr<TBatchStatement> kept = Database().KeptStatement(sql);
            kept->Bind(kept->Position("Id"), id);
            return kept->ExecRow() ? kept : nullptr;
        };
        // Column names are compared without regard to case, and values by nullness and by their
        // string form, against QSqlQuery running the same statement.
        auto checkAgainstTheDriver = [&] {
            const std::shared_ptr<TBatchStatement> kept = readRow(1);
            QVERIFY(kept);
            auto query = Database().OpenQuery(sql, {DBParam("Id", 1)});
            QVERIFY(query->next());
            QCOMPARE(int(kept->RowValues().size()), query->record().count());
            for (int i = 0; i < query->record().count(); ++i) {
                QCOMPARE(kept->RowNames()[size_t(i)].toLower(), query->record().fieldName(i).toLower());
                QCOMPARE(kept->RowValues()[size_t(i)].isNull(), query->value(i).isNull());
                QCOMPARE(kept->RowValues()[size_t(i)].toString(), query->value(i).toString());
            }
        };
        checkAgainstTheDriver();
        // Id 2 does not exist, so ExecRow reports no row.
        QVERIFY(!readRow(2));

        TDatabase other("other");
        other.Open(Database().ConnectionString());
        // The column is added through a different connection, so the kept statement must notice a
        // table changed outside it.
        other.Execute("alter table kept add X varchar(10) null");
        other.Execute("update kept set X='新' where Id=1");
        checkAgainstTheDriver();
        // The added column comes last and holds the value just written.
        QCOMPARE(readRow(1)->RowValues().back().toString(), QString("新"));
        // a sub-ledger field deleted and another added: as many columns, other names
        other.Execute("alter table kept drop column E");
        other.Execute("alter table kept add Y int null");
        other.SetConnected(false);
        checkAgainstTheDriver();
        QCOMPARE(readRow(1)->RowNames().back().toLower(), QString("y"));

        // Closing the connection while statements are kept must leave no error; the next check
        // then reopens it.
        Database().SetConnected(false);
        QCOMPARE(Database().Handle().lastError().type(), QSqlError::NoError);
        checkAgainstTheDriver();
        Database().Execute("drop table kept");
    }

    // A value of every sub-ledger kind, in a column made as the sub-ledger definitions make
    // it, reads back as stored.
    void subLedgerKindsRoundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("number") << 0 << QVariant(12.5);
        QTest::newRow("text with a leading zero") << 1 << QVariant(QString("0123"));
        QTest::newRow("date") << 2 << QVariant(QDateTime(QDate(2008, 3, 5), QTime(0, 0)));
        QTest::newRow("date and time") << 2 << QVariant(QDateTime(QDate(2008, 3, 5), QTime(14, 30)));
        QTest::newRow("memo") << 3 << QVariant(QString("第一行\r\n0123\r\n") + QString(300, 'x'));
        QTest::newRow("yes") << 4 << QVariant(true);
        QTest::newRow("no") << 4 << QVariant(false);
    }
    void subLedgerKindsRoundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, value);
        // The table is shaped like the tables that sub-ledger definitions create.
        Database().Execute("create table accountable9(  Id int PRIMARY KEY,  MsrId int CONSTRAINT accountable9_MsrId_constraint1 REFERENCES equipments)");
        Database().Execute("ALTER TABLE accountable9 ADD f1 " + Database().Dialect().ColumnType(TAccountFieldType(kind)) + " null");
        Database().Execute("insert into accountable9(Id, f1) values (1, :V)", {DBParam("V", value)});
        QCOMPARE(ScratchSet().Open("select f1 from accountable9"), 1);
        QVariant back = ScratchSet().DataSet().FieldByName("f1")->Value();
        // The table is dropped before the comparisons, because a failing QCOMPARE returns at once
        // and would leave it behind.
        Database().Execute("drop table accountable9");
        // The value read back is converted to the stored value's type, so only the value must
        // match, not the type the engine reports.
        QVERIFY(back.convert(value.metaType()));
        QCOMPARE(back, value);
        // Kind 5 lies outside the kinds 0 to 4 tried here, and the dialect refuses it.
        QVERIFY_THROWS_EXCEPTION(Exception, Database().Dialect().ColumnType(TAccountFieldType(5)));
    }

    void transactionsRollBack()
    {
        {
            // The scope ends without Commit, so the insert is rolled back.
            TTransaction t;
            Database().Execute("insert into department(Code, Name) values ('05', 'x')");
        }
        QCOMPARE(ScratchSet().Open("select * from department where Code='05'"), 0);
        {
            TTransaction t;
            Database().Execute("insert into department(Code, Name) values ('05', 'x')");
            t.Commit();
        }
        QCOMPARE(ScratchSet().Open("select * from department where Code='05'"), 1);
        Database().Execute("delete from department");
    }

    void datesCompareLikeTheDesktopEngine()
    {
        const QDate day(2008, 3, 5);
        // The three rows hold midnight and 14:30 of the same day, plus the day before stored as a
        // plain QDate.
        Database().Execute("insert into equipments(Id, Code, EqiName, BuyDate) values (1, 'A', 'midnight', :D)", {DBParam("D", QDateTime(day, QTime(0, 0)))});
        Database().Execute("insert into equipments(Id, Code, EqiName, BuyDate) values (2, 'B', 'afternoon', :D)", {DBParam("D", QDateTime(day, QTime(14, 30)))});
        Database().Execute("insert into equipments(Id, Code, EqiName, BuyDate) values (3, 'C', 'day before', :D)", {DBParam("D", QDate(2008, 3, 4))});
        const QString lit = Database().DateLiteral(day);
        // The literal stands for midnight, so "<=" matches Id 3 and Id 1 but not the afternoon
        // row; ordered by Id, the first is 1.
        QCOMPARE(ScratchSet().Open("select Id from equipments where BuyDate<=" + lit + " order by Id"), 2);
        QCOMPARE(ScratchSet().DataSet().FieldByName("Id")->AsInteger(), 1);
        // ">=" matches the midnight and the afternoon rows.
        QCOMPARE(ScratchSet().Open("select Id from equipments where BuyDate>=" + lit), 2);
        QCOMPARE(ScratchSet().Open("select BuyDate from equipments where Id=2"), 1);
        // The time part survives storage.
        QCOMPARE(ScratchSet().DataSet().FieldByName("BuyDate")->AsDateTime(), QDateTime(day, QTime(14, 30)));
        Database().Execute("delete from equipments");
    }

    void serverNowAndFunctions()
    {
        const QDateTime now = Database().ServerNow();
        // The server's clock must be within two minutes of the local one.
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 120);
        Database().Execute("insert into department(Code, Name) values ('0102', '化验室')");
        // top, left and len are used in the statement as they stand. Only "0102" has four
        // characters.
        QCOMPARE(ScratchSet().Open("select top 1 left(Name, 2) as L, len(Name) as N from department where len(Code)=4"), 1);
        QCOMPARE(ScratchSet().DataSet().FieldByName("L")->AsString(), QString("化验"));
        // len counts characters, not bytes: three for "化验室".
        QCOMPARE(ScratchSet().DataSet().FieldByName("N")->AsInteger(), 3);
        Database().Execute("delete from department");
    }

    void blobsRoundTrip()
    {
        // The explicit size keeps the embedded zero byte, giving all 10 bytes.
        QByteArray bytes("\x00\x01\xff binary", 10);
        QBuffer stream(&bytes);
        // The blob is passed as a stream keyed by its parameter name, apart from the plain
        // parameters.
        Database().Execute("insert into doc(Title, Source, DocData) values (:Title, :Source, :DocData)",
                           {DBParam("Title", "t"), DBParam("Source", "a.bin")}, {{"DocData", &stream}});
        QCOMPARE(ScratchSet().Open("select DocData from doc where Title='t'"), 1);
        QCOMPARE(ScratchSet().DataSet().FieldByName("DocData")->AsBytes(), bytes);
    }

    // A failed connection is thrown for the window that connects to show; the string stays set.
    void connectFailureThrowsSilently()
    {
        TDatabase other("other");
        QVERIFY_THROWS_EXCEPTION(Exception, other.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/nonexistent/x.mdb;Persist Security Info=True"));
        QVERIFY(!other.Connected());
        // The failure is thrown, not shown; m_boxes recorded no message.
        QCOMPARE(m_boxes.texts(), QStringList());
        // The data source is taken from the string even though opening failed.
        QCOMPARE(other.DataSource(), QString("/nonexistent/x.mdb"));
    }

    // A failed statement spoils a PostgreSQL transaction: it is rolled back at once, so the
    // statement's own clean-up and whatever follows run outside it. Every engine ends with
    // nothing of the transaction stored and a usable connection.
    void failureInsideATransaction()
    {
        g_warnings.clear();
        // The handler catches driver warnings raised while the transaction fails.
        const QtMessageHandler previous = qInstallMessageHandler(recordWarning);
        try {
            TTransaction t;
            Database().Execute("insert into department(Code, Name) values ('07', 'x')");
            // prepared well, fails when it runs: "sa" is there already
            Database().Execute("insert into operator(LoginId) values (:Id)", {DBParam("Id", "sa")});
            QFAIL("no error");
        } catch (const EDatabaseError &) {
        }
        // The previous handler is restored before any check, so a failing check cannot leave the
        // recorder installed.
        qInstallMessageHandler(previous);
        // No "transaction is aborted" warning means that nothing ran inside the spoiled
        // transaction after its failed statement.
        QCOMPARE(g_warnings.filter("transaction is aborted"), QStringList());
        // The transaction is over, so the statements that follow do not run inside it.
        QVERIFY(!Database().InTransaction());
        // The department inserted before the failure was rolled back with it.
        QCOMPARE(ScratchSet().Open("select * from department where Code='07'"), 0);
        QCOMPARE(Database().Execute("delete from department where Code=:Code", {DBParam("Code", "07")}), 0);
    }

    // The server's own words reach the user, not those of another engine's driver.
    void postgresFailureInItsOwnWords()
    {
        TDatabase other("other");
        QString text;
        try {
            // Port 1 refuses the connection; an empty password is enough to reach that point.
            other.Open("Provider=PostgreSQL;Data Source=127.0.0.1;Port=1;Initial Catalog=x;User ID=u;Password=");
            QFAIL("connected");
        } catch (const Exception &e) {
            text = e.message();
        }
        QVERIFY2(text.contains("127.0.0.1") && text.contains("port 1"), qPrintable(text));
        // "Servername" would be wording from another engine's driver.
        QVERIFY(!text.contains("Servername"));
    }

    // A file that cannot be written opens for reading; writing is refused in plain words.
    void readOnlyFiles_data()
    {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("folderWritable");
        QTest::newRow("writable") << true << true;
        QTest::newRow("file mode") << false << true;
        QTest::newRow("folder") << true << false;
    }
    void readOnlyFiles()
    {
        QFETCH(bool, fileWritable);
        QFETCH(bool, folderWritable);
        QTemporaryDir dir;
        const QString file = dir.filePath("copy.mdb");
        // A fresh embedded database file is created in the temporary folder.
        QVERIFY(TSchema::CreateEmbedded(file));
        const auto rw = QFile::ReadOwner | QFile::WriteOwner;
        QFile::setPermissions(file, fileWritable ? rw : QFile::ReadOwner);
        // The folder keeps its execute permission so that the file can still be opened; only the
        // right to write is removed.
        QFile::setPermissions(dir.path(), folderWritable ? rw | QFile::ExeOwner : QFile::ReadOwner | QFile::ExeOwner);
        {
            TDatabase copy("copy");
            copy.Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file + ";");
            // Either a read-only file or a read-only folder makes the database read-only.
            const bool readOnly = !fileWritable || !folderWritable;
            QCOMPARE(copy.IsReadOnly(), readOnly);
            auto query = copy.OpenQuery("select LoginId from operator where LoginId=:Id", {DBParam("Id", "sa")});
            QVERIFY(query->next());
            query.reset();
            if (readOnly) {
                try {
                    copy.Execute("update operator set Name=:Name", {DBParam("Name", "x")});
                    QFAIL("no error");
                } catch (const EReadOnlyDatabase &e) {
                    // The refusal carries this fixed message.
                    QCOMPARE(e.message(), QString("数据库是只读的, 无法保存修改."));
                }
                // Starting a transaction is refused as well.
                QVERIFY_THROWS_EXCEPTION(EReadOnlyDatabase, copy.BeginTrans());
            } else {
                QCOMPARE(copy.Execute("update operator set Name=:Name", {DBParam("Name", "x")}), 1);
            }
        }
        // Write permission on the folder is restored so that QTemporaryDir can delete it when it
        // goes out of scope.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void schemaRefusesAnExistingDatabase()
    {
        // Creating a schema in a database that already has one throws, and the existing options
        // are left untouched.
        QVERIFY_THROWS_EXCEPTION(Exception, TSchema::Create(Database()));
        QCOMPARE(ScratchSet().Open("select * from options"), 67);
    }
};

// No widget application is created; these tests open no windows.
QTEST_GUILESS_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
