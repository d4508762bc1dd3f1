/*
 * Drives the program's start-up against real files in a fresh temporary home folder. Each test
 * writes cfg.ini and a database file in a chosen state, then runs TStartup::ConnectAndLoad with a
 * splash and a replaced connection dialog. It then checks the recorded message boxes, the
 * connection flag and the files left behind. init resets the home folder, the main form's
 * registrations and the connection flag before each test, and each test that connects clears the
 * flag again itself. The helpers change files at the byte level, so the reading code meets real
 * damage.
 */
#include "dialogdriver.h"
#include "admin/operator.h"
#include "admin/product.h"
#include "app/dbconfiger.h"
#include "app/dbconfigfrm.h"
#include "app/inifile.h"
#include "app/mainfrm.h"
#include "app/splashfrm.h"
#include "app/startup.h"
#include "data/apphome.h"
#include "data/database.h"
#include "ledger/session.h"
#include "data/schema.h"
#include "messagerecorder.h"
#include "testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// The cfg.ini most tests start from, with CRLF line ends; several tests append sections to it
// rather than writing their own.
const QByteArray DefaultCfg = "[db]\r\nproviderIdx=1\r\ndefaultCon=1\r\n";

// Truncate matters for the "empty" row: writing an empty array must leave a zero-length file, not
// the old contents.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Overwrites the first page of a table with bytes that are no page at all.
void damageTable(const QString &file, const QString &table)
{
    // Root page and page size are read through a separately named connection inside the inner
    // block, so that connection is destroyed before the file is opened for raw writing.
    int root = 0, pageSize = 0;
    {
        TDatabase db(QStringLiteral("damage"));
        db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file));
        QSqlQuery q(db.Handle());
        VERIFY_SQL(q, exec(QStringLiteral("select rootpage from sqlite_master where name='%1'").arg(table)));
        QVERIFY(q.next());
        root = q.value(0).toInt();
        VERIFY_SQL(q, exec(QStringLiteral("pragma page_size")));
        QVERIFY(q.next());
        pageSize = q.value(0).toInt();
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // SQLite numbers pages from 1, so page n starts at byte (n-1)*pageSize; for example, root 3
    // with 4096-byte pages is overwritten from byte 8192 on.
    QVERIFY(f.seek(qint64(root - 1) * pageSize));
    // Exactly one page is replaced, so the file header and the other tables stay readable and only
    // reads that reach this table fail.
    f.write(QByteArray(pageSize, '\xff'));
}

} // namespace

class TestStartupFiles : public QObject {
    Q_OBJECT

private:
    // Replaced in init for every test, so each test starts from a home folder holding no cfg.ini
    // and no database; replacing the pointer removes the previous folder.
    std::unique_ptr<QTemporaryDir> m_home;

    QString homeFile(const char *name) const { return m_home->filePath(QLatin1String(name)); }
    // Taken from TDBConfiger rather than built with homeFile, so the tests write the file at the
    // path start-up itself will open.
    QString dbFile() const { return TDBConfiger::DefaultDatabaseFile(); }

private slots:
    // the session the program makes when it starts
    void initTestCase() { Session(); }
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        AppHome::SetDir(m_home->path());
        // The registrations and the connection flag live outside the test object, so a test that
        // loaded the main form or connected would otherwise leak them into the next one.
        TmainFrm::ClearRegistrations();
        Database().SetConnected(false);
    }

    // Damaged or unusable files are reported in an information box that names the file, says
    // what is wrong and what to do; then the connection dialog is offered.
    void damagedFiles_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<QStringList>("expected"); // parts of the first message; "!" marks a part that must be absent
        const QString db = QStringLiteral("tavlo.mdb");
        // setup picks how damagedFiles prepares the files; cfg is written as cfg.ini except in the
        // "cfg folder" row.
        QTest::newRow("database moved away") << "missing" << DefaultCfg << QStringList{db, "不存在", "建立一个新的空数据库"};
        QTest::newRow("empty database file") << "empty" << DefaultCfg << QStringList{db, "是空的", "从备份恢复"};
        QTest::newRow("not a database") << "text" << DefaultCfg << QStringList{db, "已损坏", "从备份恢复"};
        QTest::newRow("database missing a table") << "no options" << DefaultCfg << QStringList{db, "缺少数据表 options"};
        QTest::newRow("damaged operator table") << "damaged operators" << DefaultCfg
                                                << QStringList{db, "malformed", "可能已损坏", "从备份恢复"};
        // met while the reference data are read: one box, naming the file
        QTest::newRow("damaged option lists") << "damaged options" << DefaultCfg << QStringList{db, "malformed", "可能已损坏"};
        // a sound file that cannot be used now gets no advice to replace it from a backup
        QTest::newRow("locked by another program") << "locked" << DefaultCfg << QStringList{db, "另一个程序独占锁定", "!从备份恢复"};
        QTest::newRow("no permission to read") << "mode 000" << DefaultCfg
                                               << QStringList{db, "不能读取", qEnvironmentVariable("USER"), "!从备份恢复"};
        // The cfg column is empty because no file is written: a folder takes cfg.ini's name.
        QTest::newRow("cfg.ini is a folder") << "cfg folder" << QByteArray() << QStringList{"cfg.ini", "不是普通文件", "删除或改名它"};
        // The explicit length keeps the embedded zero bytes, which the char-pointer constructor
        // would stop at; the row then checks that the message names the encoding.
        QTest::newRow("cfg.ini in UTF-16") << "good" << QByteArray("\xff\xfe[\0d\0b\0]\0", 10)
                                           << QStringList{"cfg.ini", "UTF-16", "另存为"};
        // Length 22 keeps the zero byte inside the key name, so the file holds a NUL where the
        // reader expects text.
        QTest::newRow("cfg.ini damaged") << "good" << QByteArray("[db]\r\nprovider\0Idx=1\r\n", 22)
                                         << QStringList{"cfg.ini", "已损坏"};
    }
    void damagedFiles()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, cfg);
        QFETCH(QStringList, expected);
        if (setup == QLatin1String("cfg folder"))
            QVERIFY(QDir().mkdir(homeFile("cfg.ini")));
        else
            writeFile(homeFile("cfg.ini"), cfg);
        // Only "missing" and "cfg folder" leave no database; "empty" and "text" write raw bytes,
        // and every other row starts from a full embedded schema that the next branch then damages
        // or locks.
        if (setup == QLatin1String("empty"))
            writeFile(dbFile(), QByteArray());
        else if (setup == QLatin1String("text"))
            writeFile(dbFile(), "this is no database, just some text that is long enough to be read\r\n");
        else if (setup != QLatin1String("missing") && setup != QLatin1String("cfg folder"))
            QVERIFY(TSchema::CreateEmbedded(dbFile()));
        if (setup == QLatin1String("no options")) {
            TDatabase db(QStringLiteral("damage"));
            db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(dbFile()));
            db.Execute(QStringLiteral("drop table options"));
        } else if (setup == QLatin1String("damaged operators")) {
            damageTable(dbFile(), QStringLiteral("operator"));
        } else if (setup == QLatin1String("damaged options")) {
            damageTable(dbFile(), QStringLiteral("options"));
        } else if (setup == QLatin1String("mode 000")) {
            // The superuser ignores permission bits, so this row could not reach the unreadable
            // case and is skipped.
            if (geteuid() == 0)
                QSKIP("the superuser reads every file");
            // Empty permissions are mode 000: nobody may read or write the file.
            QVERIFY(QFile::setPermissions(dbFile(), {}));
        }
        sqlite3 *locker = nullptr;
        // The guard closes the locking connection at every exit, including a failed QCOMPARE;
        // sqlite3_close on a null handle does nothing, so rows without a lock are unaffected.
        const auto unlock = qScopeGuard([&locker] { sqlite3_close(locker); });
        if (setup == QLatin1String("locked")) {
            QCOMPARE(sqlite3_open(QFile::encodeName(dbFile()).constData(), &locker), SQLITE_OK);
            // The transaction is left open, so the exclusive lock is held until the guard runs,
            // and start-up meets a sound file it cannot use now.
            QCOMPARE(sqlite3_exec(locker, "begin exclusive; update options set List=List;", nullptr, nullptr, nullptr), SQLITE_OK);
        }

        MessageRecorder messages;
        TStartup startup;
        int dialogs = 0;
        // Counts each offer of the connection dialog and declines it; the comma expression returns
        // false after the increment, so ConnectAndLoad must give up after one offer.
        startup.RunConnectionDialog = [&dialogs](TDBConfigFrm &) { return ++dialogs, false; };
        TStartup::ApplyPublisherTag();
        TSplashFrm splash;
        QVERIFY(!startup.ConnectAndLoad(splash));
        QCOMPARE(dialogs, 1);
        QVERIFY(!Database().Connected());
        QVERIFY(!messages.shown.isEmpty());
        // Only the first box is matched against the expected parts; later boxes may follow it.
        const QString first = messages.shown.first().text;
        QCOMPARE(messages.shown.first().kind, MessageBoxes::Kind::Information);
        for (const QString &part : std::as_const(expected))
            QVERIFY2(part.startsWith(QLatin1Char('!')) ? !first.contains(part.mid(1)) : first.contains(part), qPrintable(first));
        if (setup == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(dbFile()));
        if (setup == QLatin1String("damaged options"))
            QCOMPARE(messages.texts().size(), 1);
    }

    // cfg.ini as a modern editor writes it is simply read.
    void cfgInUtf8()
    {
        // A UTF-8 byte-order mark in front and a non-ASCII publisher tag; the tag ends up in the
        // build label, so a wrongly decoded value fails the endsWith check.
        writeFile(homeFile("cfg.ini"), QByteArray("\xEF\xBB\xBF") + DefaultCfg + QStringLiteral("[publish]\r\nb=版\r\n").toUtf8());
        QVERIFY(TSchema::CreateEmbedded(dbFile()));
        MessageRecorder messages;
        TStartup startup;
        // Declining the dialog means any need for it would make ConnectAndLoad return false.
        startup.RunConnectionDialog = [](TDBConfigFrm &) { return false; };
        TStartup::ApplyPublisherTag();
        TSplashFrm splash;
        QVERIFY(startup.ConnectAndLoad(splash));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(AppBuild().endsWith(QStringLiteral("版)")));
        Database().SetConnected(false);
    }

    // The default database is made on the first start of a home folder only; later a missing
    // one is made only when the user asks for it in the connection dialog.
    void defaultDatabase()
    {
        MessageRecorder messages;
        TStartup startup;
        startup.RunConnectionDialog = [](TDBConfigFrm &) { return false; };
        TSplashFrm splash;
        writeFile(homeFile("cfg.ini"), DefaultCfg);
        // FirstStart is what allows ConnectAndLoad to create the missing database without asking;
        // the fresh home holds none yet.
        startup.FirstStart = true;
        QVERIFY(startup.ConnectAndLoad(splash));
        QVERIFY(messages.shown.isEmpty());
        Database().SetConnected(false);

        // Moving the file away makes the second start meet a missing database while FirstStart
        // keeps its default.
        QVERIFY(QFile::rename(dbFile(), dbFile() + QStringLiteral(".moved")));
        TStartup later;
        int dialogs = 0;
        // Acts as a user would: ask for a new database, then press OK; the returned value is
        // whether OK left the dialog accepted.
        later.RunConnectionDialog = [&dialogs](TDBConfigFrm &dlg) {
            ++dialogs;
            dlg.findChild<QPushButton *>(QStringLiteral("btnCreateDb"))->click();
            dlg.findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
            return dlg.result() == QDialog::Accepted;
        };
        QVERIFY(later.ConnectAndLoad(splash));
        QCOMPARE(dialogs, 1);
        // Three boxes in order: the missing-file notice, a question naming the path in native
        // separators, and the report that the new database was made.
        QCOMPARE(messages.shown.size(), 3);
        QVERIFY(messages.texts().at(0).contains(QStringLiteral("不存在")));
        QVERIFY(messages.shown.at(1).question);
        QVERIFY(messages.texts().at(1).contains(QDir::toNativeSeparators(dbFile())));
        QVERIFY(messages.texts().at(2).contains(QStringLiteral("已建立新的空数据库")));
        QVERIFY(Database().Connected());
        Database().SetConnected(false);
    }

    // From the first look at cfg.ini to the remembered login name the file is read once.
    void cfgReadOnce()
    {
        // LastLoginId gives SignIn a remembered name, so the login step also needs a value from
        // cfg.ini.
        writeFile(homeFile("cfg.ini"), DefaultCfg + "[Login]\r\nLastLoginId=sa\r\n");
        QVERIFY(TSchema::CreateEmbedded(dbFile()));
        // DiskReads is counted across the process, so the test compares a difference rather than
        // an absolute count.
        const int before = TIniFile::DiskReads();
        TStartup startup;
        TStartup::ApplyPublisherTag();
        TSplashFrm splash;
        QVERIFY(startup.ConnectAndLoad(splash));
        TmainFrm main;
        // The login dialog is accepted as it opens, with the remembered name already filled in.
        DialogDriver driver({[](QDialog *dlg) { dlg->findChild<QPushButton *>(QStringLiteral("OkBtn1"))->click(); }});
        QVERIFY(main.SignIn());
        // One read means start-up, the publisher tag and sign-in all use the same loaded copy of
        // cfg.ini.
        QCOMPARE(TIniFile::DiskReads() - before, 1);
        Database().SetConnected(false);
    }
};

int main(int argc, char *argv[])
{
    // A widget application is needed for the splash, the dialogs and the message boxes.
    QApplication app(argc, argv);
    TestStartupFiles test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupfiles.moc"
