// engines: sqlite postgres
#include "data/apphome.h"
#include "data/audittrail.h"
#include "data/commitwatch.h"
#include "data/dbdef.h"
#include "data/errors.h"
#include "data/keyvaluekeys.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "maintenance/backup.h"
#include "maintenance/backupplan.h"
#include "maintenance/sqlitebackup.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <thread>

namespace {

QStringList departments()
{
    TRecordSet set;
    set.Open(QStringLiteral("select Name from department order by Code"));
    QStringList names;
    for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next())
        names << set.DataSet().Fields(0)->AsString();
    return names;
}

void addDepartment(const QString &code, const QString &name)
{
    Database().Execute(QStringLiteral("insert into department(Code, Name) values(:Code, :Name)"),
                       {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Name"), name)});
}

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
}

// Enough stored bytes that a backup takes several steps and more than a small size limit.
void addBulk()
{
    // random bytes, so that a compressing dump is as large as the table
    QByteArray data(300 * 1024, Qt::Uninitialized);
    QRandomGenerator random(20260105);
    random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    Database().Execute(QStringLiteral("insert into doc(Title, DocData) values('bulk', :DocData)"),
                       {DBParam(QStringLiteral("DocData"), data)});
}

// A new sub-ledger of the given name; its table references the equipment.
RAccount newAccount(const QString &name)
{
    TAccountSet set;
    set.OpenAll();
    RAccount account;
    account.AcountName = name;
    if (!set.SaveRec(account))
        throw Exception(QStringLiteral("sub-ledger not saved"));
    return account;
}

QStringList tables()
{
    QStringList names;
    for (const QString &table : Database().Handle().tables())
        names << table.toLower();
    names.sort();
    return names;
}

int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

// The log as "action table code field new value", oldest first, and its Ids.
QStringList logRows(QList<qint64> *ids = nullptr)
{
    TRecordSet set;
    set.Open(QStringLiteral("select Id, [Action], Tbl, RecCode, Field, NewValue from auditlog order by Id"));
    QStringList rows;
    for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next()) {
        QStringList cells;
        for (int i = 1; i < set.DataSet().FieldCount(); ++i)
            cells << set.DataSet().Fields(i)->AsString();
        rows << cells.join(QLatin1Char(' '));
        if (ids)
            *ids << set.DataSet().Fields(0)->AsInteger();
    }
    return rows;
}

void logChange(const QString &code, const QString &value)
{
    TAuditTrail().Log(QStringLiteral("department"), 1, code, AuditAction::Changed, QStringLiteral("Name"), QString(), value);
}

// Runs a statement as written, unprepared (the server prepares no definitions), past the
// program's dialect.
void runRaw(const QString &sql)
{
    QSqlQuery query(Database().Handle());
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text()));
}

} // namespace

class TestBackup : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        // where the server's database is kept before a restore
        AppHome::SetDir(m_dir.path());
    }

    // Back up, change, restore: the data is as at the backup, and on the embedded engine the
    // replaced database is kept beside it.
    void roundTrip()
    {
        addDepartment(QStringLiteral("01"), QStringLiteral("总厂"));
        const QString file = path(QStringLiteral("round.bak"));
        TBackup::BackupTo(file);
        addDepartment(QStringLiteral("02"), QStringLiteral("分厂"));
        Database().Execute(QStringLiteral("update department set Name='改名' where Code='01'"));

        TBackup::RestoreFrom(file);
        QCOMPARE(departments(), QStringList{QStringLiteral("总厂")});
        if (!TestDatabase::IsPostgres()) {
            const QFileInfo db(Database().DataSource());
            const QStringList safety = db.dir().entryList({db.fileName() + QStringLiteral(".before-restore-*")});
            QCOMPARE(safety.size(), 1);
            QCOMPARE(readFile(db.dir().filePath(safety.first())).isEmpty(), false);
        }
        // the restored database keeps working
        addDepartment(QStringLiteral("03"), QStringLiteral("三厂"));
        QCOMPARE(departments().size(), 2);
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    // Tables made after the backup go with the restore, also a sub-ledger's, which references
    // the equipment: the database holds the backup's tables and rows again, and the same
    // sub-ledger can be made anew.
    void restoreDropsLaterTables()
    {
        newAccount(QStringLiteral("保养"));
        Database().Execute(QStringLiteral("insert into equipments(Id, Code) values(1, 'A1')"));
        const QStringList before = tables();
        const QString file = path(QStringLiteral("later.bak"));
        TBackup::BackupTo(file);
        const RAccount later = newAccount(QStringLiteral("计量"));
        Database().Execute(QStringLiteral("insert into %1(Id, MsrId) values(1, 1)").arg(AccountTableName(later.Id)));
        Database().Execute(QStringLiteral("insert into equipments(Id, Code) values(2, 'A2')"));
        QVERIFY(tables().contains(AccountTableName(later.Id)));

        TBackup::RestoreFrom(file);
        QCOMPARE(tables(), before);
        QCOMPARE(count(QStringLiteral("select count(*) from accounts")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from equipments")), 1);
        const RAccount again = newAccount(QStringLiteral("计量"));
        QCOMPARE(again.Id, later.Id);
        Database().Execute(QStringLiteral("insert into %1(Id, MsrId) values(1, 1)").arg(AccountTableName(again.Id)));
        QCOMPARE(count(QStringLiteral("select count(*) from ") + AccountTableName(again.Id)), 1);
    }

    // A backup onto the open database file, named directly or reached through a link, would
    // replace the file under the connection: it is refused naming the file, and the database
    // stays as it was. Restoring from it is refused likewise.
    void databaseFileItselfRefused_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("the file") << "file";
        QTest::newRow("a link to the file") << "link";
        QTest::newRow("a linked folder") << "folder";
    }
    void databaseFileItselfRefused()
    {
        SKIP_UNLESS_ENGINE("sqlite", "the server's database is no file of this machine");
        QFETCH(QString, route);
        addDepartment(QStringLiteral("01"), QStringLiteral("总厂"));
        const QFileInfo db(Database().DataSource());
        QString target = db.absoluteFilePath();
        if (route == QLatin1String("link")) {
            target = path(QStringLiteral("link.bak"));
            QFile::remove(target);
            QVERIFY(QFile::link(db.absoluteFilePath(), target));
        } else if (route == QLatin1String("folder")) {
            const QString folder = path(QStringLiteral("linked"));
            QFile::remove(folder);
            QVERIFY(QFile::link(db.absolutePath(), folder));
            target = folder + QLatin1Char('/') + db.fileName();
        }
        const QByteArray bytes = readFile(db.absoluteFilePath());
        for (const bool restore : {false, true}) {
            try {
                if (restore)
                    TBackup::RestoreFrom(target);
                else
                    TBackup::BackupTo(target);
                QFAIL("the open database file was accepted");
            } catch (const Exception &e) {
                QVERIFY2(e.message().contains(QStringLiteral("就是正在使用的数据库文件")), qPrintable(e.message()));
                QVERIFY2(e.message().contains(target), qPrintable(e.message()));
            }
        }
        QCOMPARE(readFile(db.absoluteFilePath()), bytes);
        addDepartment(QStringLiteral("02"), QStringLiteral("分厂"));
        QCOMPARE(departments().size(), 2);
        QCOMPARE(leftovers(db.absolutePath()), QStringList());
    }

    // A file that is not a backup of this program is refused and nothing changes.
    void refusedRestores_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("truncated backup") << "truncated";
        QTest::newRow("database of another program") << "foreign";
    }
    void refusedRestores()
    {
        QFETCH(QString, kind);
        addDepartment(QStringLiteral("01"), QStringLiteral("总厂"));
        addBulk();
        const QString file = path(kind + QStringLiteral(".bak"));
        QFile::remove(file);
        if (kind == QLatin1String("empty")) {
            writeFile(file, {});
        } else if (kind == QLatin1String("text")) {
            writeFile(file, "这不是备份\r\nplain text\r\n");
        } else if (kind == QLatin1String("truncated")) {
            const QString whole = path(QStringLiteral("whole.bak"));
            TBackup::BackupTo(whole);
            const QByteArray bytes = readFile(whole);
            writeFile(file, bytes.left(bytes.size() / 2));
        } else if (kind == QLatin1String("foreign")) {
            sqlite3 *other = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "create table notes(id int, text varchar(20)); insert into notes values(1,'x');",
                                  nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(other);
        }
        Database().Execute(QStringLiteral("update department set Name='现在' where Code='01'"));

        try {
            TBackup::RestoreFrom(file);
            QFAIL("the restore was not refused");
        } catch (const Exception &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("所选文件不能用于恢复,数据库没有任何改动.\r\n")), qPrintable(e.message()));
        }
        QCOMPARE(departments(), QStringList{QStringLiteral("现在")});
    }

    // The log of what was done after the backup survives the restore: its rows follow the
    // backup's own, in their order, and the restore's row, the newest, says how many it kept.
    // The replaced database is kept on both engines.
    void restoreKeepsTheLogAfterTheBackup()
    {
        logChange(QStringLiteral("01"), QStringLiteral("备份之前"));
        const QString file = path(QStringLiteral("log.bak"));
        TBackup::BackupTo(file);
        const QStringList before = logRows();
        logChange(QStringLiteral("01"), QStringLiteral("之后一"));
        logChange(QStringLiteral("02"), QStringLiteral("之后二"));
        const QStringList later = logRows().mid(before.size());
        QCOMPARE(later.size(), 2);

        const QString safety = TBackup::RestoreFrom(file);
        QVERIFY2(QFileInfo(safety).isFile(), qPrintable(safety));
        QList<qint64> ids;
        const QStringList rows = logRows(&ids);
        QCOMPARE(rows.mid(0, before.size() + 2), before + later);
        QCOMPARE(rows.size(), before.size() + 3);
        QCOMPARE(rows.last(), QStringLiteral("%1    %2; 保留了备份之后的操作日志 2 条").arg(AuditAction::Restored, file));
        QVERIFY(std::is_sorted(ids.begin(), ids.end()) && std::adjacent_find(ids.begin(), ids.end()) == ids.end());

        // the kept database is the one replaced: a restore from it gives the later rows back
        // once, not twice
        TBackup::RestoreFrom(safety);
        QCOMPARE(logRows().mid(0, before.size() + 2), before + later);
        QCOMPARE(logRows().size(), before.size() + 4);
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    // A backup of a database without the log (its table dropped, the version still the newest)
    // is brought up to the program's tables by the restore, and the log works again.
    void restoreMakesMissingTables()
    {
        runRaw(QStringLiteral("drop table auditlog"));
        TAuditTrail::Forget(Database());
        const QString file = path(QStringLiteral("nolog.bak"));
        TBackup::BackupTo(file);

        TBackup::RestoreFrom(file);
        QCOMPARE(logRows(), QStringList{QStringLiteral("%1    %2; 补建了 auditlog").arg(AuditAction::Restored, file)});
        logChange(QStringLiteral("01"), QStringLiteral("恢复之后"));
        QCOMPARE(logRows().size(), 2);
    }

    // A backup the program cannot work on is refused before anything changes, naming why.
    void unfitBackupsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("trigger") << "trigger" << "备份中有触发器(tavlo_watch)";
        QTest::newRow("newer version") << "version"
                                       << QStringLiteral("备份是较新版本的程序的数据库(第 %1 版),本程序只能使用到第 %2 版的数据库.")
                                              .arg(TDbDef::NewestVersion() + 1)
                                              .arg(TDbDef::NewestVersion());
        QTest::newRow("required table missing") << "missing" << "这不是本系统的数据库,缺少数据表: link.";
    }
    void unfitBackupsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const bool postgres = TestDatabase::IsPostgres();
        const QString version = QString::number(KeyValueKey::SchemaVersion);
        addDepartment(QStringLiteral("01"), QStringLiteral("总厂"));
        if (kind == QLatin1String("trigger")) {
            if (postgres)
                runRaw(QStringLiteral("create function tavlo_watch_f() returns trigger language plpgsql as $$ begin return new; end $$"));
            runRaw(postgres ? QStringLiteral("create trigger tavlo_watch after insert on department for each row execute function tavlo_watch_f()")
                            : QStringLiteral("create trigger tavlo_watch after insert on department begin delete from auditlog; end"));
        } else if (kind == QLatin1String("version")) {
            Database().Execute(QStringLiteral("update keyvalue set [Value]='%1' where KeyId=%2").arg(TDbDef::NewestVersion() + 1).arg(version));
        } else {
            runRaw(QStringLiteral("drop table link"));
        }
        const QString file = path(kind + QStringLiteral("-unfit.bak"));
        TBackup::BackupTo(file);
        if (kind == QLatin1String("trigger")) {
            runRaw(postgres ? QStringLiteral("drop trigger tavlo_watch on department") : QStringLiteral("drop trigger tavlo_watch"));
            if (postgres)
                runRaw(QStringLiteral("drop function tavlo_watch_f()"));
        } else if (kind == QLatin1String("version")) {
            Database().Execute(QStringLiteral("update keyvalue set [Value]='%1' where KeyId=%2").arg(TDbDef::NewestVersion()).arg(version));
        }
        Database().Execute(QStringLiteral("update department set Name='现在' where Code='01'"));
        const QStringList log = logRows();

        try {
            TBackup::RestoreFrom(file);
            QFAIL("the restore was not refused");
        } catch (const Exception &e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("所选文件不能用于恢复,数据库没有任何改动.\r\n") + reason), qPrintable(e.message()));
        }
        QCOMPARE(departments(), QStringList{QStringLiteral("现在")});
        QCOMPARE(logRows(), log);
    }

    // The other workstations hear of a restore as of a clearing: their lists read again.
    void otherWorkstationsHearTheRestore()
    {
        addDepartment(QStringLiteral("01"), QStringLiteral("总厂"));
        const QString file = path(QStringLiteral("heard.bak"));
        TBackup::BackupTo(file);
        addDepartment(QStringLiteral("02"), QStringLiteral("分厂"));
        const std::unique_ptr<TDatabase> other = m_db->OpenSecond();
        TCommitWatch watch(*other);
        QStringList heard;
        connect(&watch, &TCommitWatch::committed, this, [&heard](const QString &table, const QList<qint64> &) { heard << table.toLower(); });
        watch.Watch();

        TBackup::RestoreFrom(file);
        // the embedded engine's counter tells that something changed, the server's notes which
        // tables
        QTRY_VERIFY2(heard.contains(TestDatabase::IsPostgres() ? QStringLiteral("department") : QString()), qPrintable(heard.join(',')));
    }

    // A failed backup (no folder, a full disk) leaves an older backup of that name whole and no
    // half-written file behind.
    void failedBackupKeepsPreviousFile()
    {
        addBulk();
        try {
            TBackup::BackupTo(path(QStringLiteral("no/such/folder/x.bak")));
            QFAIL("a backup into a missing folder succeeded");
        } catch (const Exception &e) {
            const QString expected = TestDatabase::IsPostgres() ? QStringLiteral("备份时,") : TBackup::BackupFailed + QStringLiteral("\r\n");
            QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
        }

        if (TestDatabase::IsPostgres()) {
            // without the server's client tools the message says what to install
            const QByteArray searchPath = qgetenv("PATH");
            qputenv("PATH", "/nonexistent");
            try {
                TBackup::BackupTo(path(QStringLiteral("tools.bak")));
                QFAIL("a backup without pg_dump succeeded");
            } catch (const Exception &e) {
                QVERIFY2(e.message().contains(QStringLiteral("postgresql-client")), qPrintable(e.message()));
            }
            qputenv("PATH", searchPath);
        }

        const QString file = path(QStringLiteral("bak20260105.bak"));
        writeFile(file, "previous backup");
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 64 * 1024;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        bool failed = false;
        try {
            TBackup::BackupTo(file);
        } catch (const Exception &e) {
            failed = e.message().startsWith(QStringLiteral("备份时,"));
        }
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(failed);
        QCOMPARE(readFile(file), QByteArray("previous backup"));
        QCOMPARE(leftovers(m_dir.path()), QStringList());
    }

    // A backup taken while another workstation commits rows in a loop is sound and holds every
    // row committed before it began.
    void backupWhileAnotherConnectionWrites()
    {
        SKIP_UNLESS_ENGINE("sqlite", "pg_dump takes one snapshot of the server by itself");
        addBulk();
        std::atomic<bool> stop = false;
        std::atomic<int> committed = 0;
        const QByteArray dbFile = QFile::encodeName(Database().DataSource());
        std::thread writer([&] {
            sqlite3 *db = nullptr;
            sqlite3_open(dbFile.constData(), &db);
            sqlite3_busy_timeout(db, 5000);
            for (int i = 1; !stop; ++i) {
                const QByteArray sql = QStringLiteral("insert into department(Code, Name) values('%1', 'w')").arg(i, 6, 10, QLatin1Char('0')).toUtf8();
                if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                    committed = i;
                // A workstation lets go of the file between its writes. One that commits
                // again at once holds it nearly all the time on a busy machine, and every
                // reader, the backup's snapshot included, waits out its busy timeout.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sqlite3_close(db);
        });
        while (committed < 20)
            std::this_thread::yield();
        const int before = committed;
        const QString file = path(QStringLiteral("busy.bak"));
        {
            // the writer stops also when the backup fails, so that the failure is reported
            // rather than the test aborted by a thread left running
            const auto joinWriter = qScopeGuard([&] {
                stop = true;
                writer.join();
            });
            TBackup::BackupTo(file, [](int, int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
        }

        TSqliteBackup::Check(file);
        sqlite3 *copy = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &copy);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(copy, "select count(*), max(Code) from department", -1, &stmt, nullptr);
        QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
        const int rows = sqlite3_column_int(stmt, 0);
        const int last = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1))).toInt();
        sqlite3_finalize(stmt);
        sqlite3_close(copy);
        QVERIFY2(rows >= before, qPrintable(QStringLiteral("%1 < %2").arg(rows).arg(before)));
        QCOMPARE(rows, last); // no gaps: every row up to the copy's moment
    }

    // The close step backs up on the plan's days only, into the plan's folder; a second backup
    // of the day replaces the first.
    void autoBackupFollowsPlan_data()
    {
        QTest::addColumn<int>("typeId");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("expected");
        QTest::newRow("never") << 0 << QDate(2026, 6, 1) << false;
        QTest::newRow("every close") << 1 << QDate(2026, 6, 3) << true;
        QTest::newRow("monday on monday") << 2 << QDate(2026, 6, 1) << true;
        QTest::newRow("monday on tuesday") << 2 << QDate(2026, 6, 2) << false;
        QTest::newRow("first of month") << 3 << QDate(2026, 7, 1) << true;
        QTest::newRow("first of month on 2nd") << 3 << QDate(2026, 7, 2) << false;
        QTest::newRow("unknown plan") << 7 << QDate(2026, 7, 1) << false;
    }
    void autoBackupFollowsPlan()
    {
        QFETCH(int, typeId);
        QFETCH(QDate, day);
        QFETCH(bool, expected);
        MessageRecorder boxes;
        const QString dir = path(QStringLiteral("auto-%1-%2").arg(typeId).arg(day.day()));
        QDir().mkpath(dir);
        TBackupPlan::Save(Database(), typeId, dir);
        QCOMPARE(TBackupPlan::Load(Database()).BackDir, dir + QLatin1Char('/'));

        addDepartment(QStringLiteral("01"), QStringLiteral("第一次"));
        TBackup::AutoBackup(day);
        const QString file = TBackupPlan::FileName(dir + QLatin1Char('/'), day);
        QCOMPARE(QFile::exists(file), expected);
        QCOMPARE(boxes.texts(), QStringList());
        if (!expected)
            return;
        addDepartment(QStringLiteral("02"), QStringLiteral("第二次"));
        TBackup::AutoBackup(day);
        TBackup::RestoreFrom(file);
        QCOMPARE(departments(), (QStringList{QStringLiteral("第一次"), QStringLiteral("第二次")}));
    }

    // A plan folder that cannot be written reports the failure once and stops nothing.
    void autoBackupFailureIsShown()
    {
        MessageRecorder boxes;
        TBackupPlan::Save(Database(), TBackupPlan::EveryClose, path(QStringLiteral("missing")));
        TBackup::AutoBackup(QDate(2026, 6, 1));
        QCOMPARE(boxes.shown.size(), 1);
        QVERIFY(boxes.shown.first().text.contains(QStringLiteral("备份时")));
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
