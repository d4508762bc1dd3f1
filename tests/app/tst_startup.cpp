// engines: sqlite postgres
#include "dialogdriver.h"
#include "admin/company.h"
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "admin/product.h"
#include "app/dbconfiger.h"
#include "app/dbconfigfrm.h"
#include "app/mainfrm.h"
#include "app/splashfrm.h"
#include "app/commandline.h"
#include "app/startup.h"
#include "data/apphome.h"
#include "data/connstr.h"
#include "data/dbdef.h"
#include "data/schema.h"
#include "maintenance/backup.h"
#include "messagerecorder.h"
#include "databasetest.h"
#include "testconfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <sys/stat.h>

namespace {

// Counts the windows of a given name that were shown.
class ShowCounter : public QObject {
public:
    // A filter on the application object sees the events of every object, so a window is counted
    // whatever its parent. The destructor removes the filter, so counting lasts only as long as
    // the counter's scope.
    explicit ShowCounter(QString name) : m_name(std::move(name)) { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == m_name)
            ++shown;
        // Returning false lets the Show event go on to the window unchanged.
        return false;
    }

private:
    // Compared with objectName() of each watched object, so the counted window must carry exactly
    // this name.
    QString m_name;
};

// Enters the test database into the connection dialog as a user would, and presses OK.
void enterDatabase(TDBConfigFrm &dlg, const QString &connStr)
{
    // The connection string is split into the dialog's fields with ConnValue, one key per field.
    auto edit = [&dlg](const char *name, const QString &text) { dlg.findChild<QLineEdit *>(QLatin1String(name))->setText(text); };
    auto *provider = dlg.findChild<QComboBox *>(QStringLiteral("ProviderCbx"));
    // The provider index chooses which fields the dialog reads: the server engine uses host, port,
    // catalog, user and password, and the file engine a single file path.
    if (TestDatabase::IsPostgres()) {
        provider->setCurrentIndex(TDBConfiger::PostgreSql);
        edit("edtPgServer", ConnValue(connStr, "Data Source"));
        edit("edtPgPort", ConnValue(connStr, "Port"));
        edit("edtPgDb", ConnValue(connStr, "Initial Catalog"));
        edit("edtPgUser", ConnValue(connStr, "User ID"));
        edit("edtPgPw", ConnValue(connStr, "Password"));
    } else {
        provider->setCurrentIndex(TDBConfiger::Jet);
        // The default-connection box is cleared before the file path is entered.
        dlg.findChild<QCheckBox *>(QStringLiteral("cbDefaultCon"))->setChecked(false);
        edit("edtJetFile", ConnValue(connStr, "Data Source"));
    }
    // Clicking OK sets the dialog's result, which the RunConnectionDialog callbacks read through
    // dlg.result().
    dlg.findChild<QPushButton *>(QStringLiteral("OkBtn"))->click();
}

} // namespace

// init gives each test a freshly recreated database, a closed connection, no cfg.ini and settings
// that point at a file that does not exist. A start without help therefore fails to connect first,
// and tests that need a working start call ConfigureDatabase again.
class TestStartup : public DatabaseTest {
    Q_OBJECT

private:
    // Home folder for the whole run; tests that move AppHome elsewhere point it back here before
    // they return.
    QTemporaryDir m_dir;

    // The folder nowhere is never created, so opening this path always fails.
    QString missingFile() const { return m_dir.filePath(QStringLiteral("nowhere/gone.mdb")); }

private slots:
    void initTestCase()
    {
        // The home folder and FREETDSCONF point into m_dir before the base class sets up its
        // database.
        AppHome::SetDir(m_dir.path());
        qputenv("FREETDSCONF", m_dir.filePath(QStringLiteral("freetds.conf")).toLocal8Bit());
        DatabaseTest::initTestCase();
    }
    void init()
    {
        DatabaseTest::init();
        // Drops commands registered by an earlier test, such as the BackupOnExit step of
        // signInCancelled.
        TmainFrm::ClearRegistrations();
        // Recreate runs while connected. Only then is the connection closed and cfg.ini removed,
        // so the settings written next start a new file.
        m_db->Recreate();
        Database().SetConnected(false);
        QFile::remove(AppHome::File(QStringLiteral("cfg.ini")));
        ConfigureDatabase(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(missingFile()));
    }

    // A failed connection shows its message and the dialog once; the corrected settings connect
    // and stay in cfg.ini.
    void failOnceThenConnect()
    {
        MessageRecorder messages;
        TStartup startup;
        int dialogs = 0;
        // Takes the place of the modal dialog: the fields are filled and OK is clicked, and the
        // return value says whether the dialog was accepted.
        startup.RunConnectionDialog = [&](TDBConfigFrm &dlg) {
            ++dialogs;
            enterDatabase(dlg, m_db->ConnectionString());
            return dlg.result() == QDialog::Accepted;
        };
        TSplashFrm splash;
        QVERIFY(startup.ConnectAndLoad(splash));
        QCOMPARE(dialogs, 1);
        QVERIFY(Database().Connected());
        // Exactly one message, the failure on the missing file; the corrected second attempt adds
        // none.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(messages.texts().first().startsWith(QStringLiteral("\r\n连接时失败,提示如下:\r\n")));
        QCOMPARE(splash.Hint(), QStringLiteral("数据库连接成功,请稍候..."));
        // A fresh TDBConfiger is built after the start, so these checks see the stored settings
        // rather than the startup object's own copy.
        const TDBConfiger stored;
        QCOMPARE(stored.ProviderIdx, TestDatabase::IsPostgres() ? int(TDBConfiger::PostgreSql) : int(TDBConfiger::Jet));
        if (!TestDatabase::IsPostgres())
            QCOMPARE(stored.JetFile, ConnValue(m_db->ConnectionString(), "Data Source"));
    }

    // Cancel in the connection dialog ends the program quietly: no main window, no sign-in.
    void cancelEndsQuietly()
    {
        MessageRecorder messages;
        ShowCounter mainShown(QStringLiteral("mainFrm"));
        TStartup startup;
        int dialogs = 0, signIns = 0;
        startup.RunConnectionDialog = [&](TDBConfigFrm &dlg) {
            ++dialogs;
            dlg.findChild<QPushButton *>(QStringLiteral("CancelBtn"))->click();
            return dlg.result() == QDialog::Accepted;
        };
        // The comma expression counts the call and still returns true, so any sign-in reached
        // after Cancel would show in signIns.
        startup.SignIn = [&](TmainFrm &) { return ++signIns, true; };
        QCOMPARE(startup.Execute(), 0);
        QCOMPARE(dialogs, 1);
        QCOMPARE(signIns, 0);
        QCOMPARE(mainShown.shown, 0);
        // The one message is the failed first connection that led to the dialog.
        QCOMPARE(messages.shown.size(), 1);
    }

    // Cancel at sign-in: the main window never shows, but its close steps still run.
    void signInCancelled()
    {
        // Working settings this time, so the start gets as far as sign-in.
        ConfigureDatabase(m_db->ConnectionString());
        int closeSteps = 0;
        // Counts the close step registered for BackupOnExit; it must run once even though sign-in
        // was cancelled.
        TmainFrm::RegisterCommand(TmainFrm::TCommand::BackupOnExit, [&](TmainFrm &) { ++closeSteps; });
        ShowCounter mainShown(QStringLiteral("mainFrm"));
        TStartup startup;
        // Returning false stands for Cancel in the sign-in window.
        startup.SignIn = [](TmainFrm &) { return false; };
        QCOMPARE(startup.Execute(), 0);
        QCOMPARE(mainShown.shown, 0);
        QCOMPARE(closeSteps, 1);
        // The cancelled start leaves the database disconnected.
        QVERIFY(!Database().Connected());
    }

    // The first start of a home folder finds no cfg.ini: the bare build label, then the default
    // cfg.ini is written.
    void firstStartShowsTheBareBuild()
    {
        // The folder first does not exist yet, so no cfg.ini can be found in it.
        QTemporaryDir homeDir;
        AppHome::SetDir(homeDir.filePath(QStringLiteral("first")));
        TStartup startup;
        startup.SignIn = [](TmainFrm &) { return false; };
        // Declining the connection dialog ends the start after the first offer.
        startup.RunConnectionDialog = [](TDBConfigFrm &) { return false; };
        startup.Execute();
        QCOMPARE(AppBuild(), QStringLiteral("Build080728"));
        QVERIFY(QFileInfo::exists(AppHome::File(QStringLiteral("cfg.ini"))));
        // Closed in case the default settings connected, so later tests open their own connection.
        Database().SetConnected(false);
        AppHome::SetDir(m_dir.path());
    }

    // The benchmark's switch: the real sign-in window is shown and the program ends at once.
    void quitAtSignIn()
    {
        ConfigureDatabase(m_db->ConnectionString());
        ShowCounter loginShown(QStringLiteral("LoginFrm"));
        TStartup startup;
        // Set before Execute so the real sign-in window is built and shown.
        startup.QuitAtSignIn = true;
        QCOMPARE(startup.Execute(), 0);
        // The sign-in window is shown exactly once, and Execute still returns 0.
        QCOMPARE(loginShown.shown, 1);
    }

    // Columns: statements that damage the database and the text expected in the last message. An
    // empty text marks damage the start must tolerate: the company row full of nulls and the
    // missing key value 1. Too few options rows and a dropped table must be refused.
    void damagedDatabase_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("message");
        QTest::newRow("options too short") << QStringList{"delete from options where [Key]>=60"} << "选项表(options)只有 60 行";
        QTest::newRow("company with nulls") << QStringList{"delete from Company", "insert into Company(Id) values (0)"} << QString();
        QTest::newRow("no key value 1") << QStringList{"delete from keyvalue where KeyId=1"} << QString();
        QTest::newRow("no tables") << QStringList{"drop table options"} << "缺少数据表 options";
    }
    // A damaged database is reported and the connection dialog offered; what is only
    // incomplete loads.
    void damagedDatabase()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, message);
        // The damage is done on an open connection, which is then closed so ConnectAndLoad opens
        // it again from the stored settings.
        Database().Open(m_db->ConnectionString());
        for (const QString &sql : statements) {
            // unprepared, so the server engine takes "drop table" as well
            QSqlQuery query(Database().Handle());
            VERIFY_SQL(query, exec(Database().Dialect().Translate(sql)));
        }
        Database().SetConnected(false);
        ConfigureDatabase(m_db->ConnectionString());

        MessageRecorder messages;
        TStartup startup;
        int dialogs = 0;
        // Counts the offer and declines it, so a refused database ends ConnectAndLoad with false
        // after one dialog.
        startup.RunConnectionDialog = [&](TDBConfigFrm &) { return ++dialogs, false; };
        TSplashFrm splash;
        const bool loaded = startup.ConnectAndLoad(splash);
        // Loading must succeed exactly when no message is expected, and only a refusal offers the
        // dialog.
        QCOMPARE(loaded, message.isEmpty());
        QCOMPARE(dialogs, loaded ? 0 : 1);
        if (!loaded) {
            QVERIFY(!Database().Connected());
            // On failure, all message texts joined with | become the failure text, so the whole
            // sequence is visible.
            QVERIFY2(messages.texts().last().contains(message), qPrintable(messages.texts().join(QLatin1Char('|'))));
        } else {
            QVERIFY(messages.shown.isEmpty());
        }
    }

    // Columns: company name, operator login, daily tip value (invalid means the keyvalue row is
    // deleted) and the dialogs expected in order. Seven ASCII bytes prompt for the company and
    // eight do not, yet three Chinese characters still prompt. guest lacks right 10000 and gets no
    // company prompt even with an empty name.
    void firstRunPrompts_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QVariant>("tip");
        QTest::addColumn<QStringList>("windows");
        const QStringList none;
        QTest::newRow("7 bytes") << "ABCDEFG" << "sa" << QVariant(false) << QStringList{"CompanyInfoFrm"};
        QTest::newRow("8 bytes") << "ABCDEFGH" << "sa" << QVariant(false) << none;
        QTest::newRow("three Chinese, right 10000, tip") << "天地人" << "clerk" << QVariant(true)
                                                        << QStringList{"CompanyInfoFrm", "TipsFrm"};
        QTest::newRow("without right 10000") << "" << "guest" << QVariant(true) << QStringList{"TipsFrm"};
        QTest::newRow("tip row missing") << "ABCDEFGH" << "sa" << QVariant() << none;
    }
    void firstRunPrompts()
    {
        QFETCH(QString, company);
        QFETCH(QString, login);
        QFETCH(QVariant, tip);
        Database().Open(m_db->ConnectionString());
        TOperatorSet operators;
        // clerk holds rights 107 and 10000, and guest only 107; sa is not inserted here.
        operators.Insert(QStringLiteral("clerk"), QString(), QString(), QString(), QString(), QStringLiteral(",107,,10000,"));
        operators.Insert(QStringLiteral("guest"), QString(), QString(), QString(), QString(), QStringLiteral(",107,"));
        // Loaded after the inserts so that clerk and guest can be found.
        CurrentOperator().Load(login);
        Company().CompanyName = company;
        // Saved and loaded again so FirstRunPrompts sees the stored name.
        Company().Save();
        Company().Load();
        if (tip.isValid())
            KeyValue().SetValue(KeyValueKey::DailyTipPrompt, tip);
        else
            Database().Execute(QStringLiteral("delete from keyvalue where KeyId=1"));

        QStringList opened;
        const auto record = [&opened](QDialog *dlg) {
            opened.append(dlg->objectName());
            dlg->reject();
        };
        // Three handlers, one more than the longest expected list, so a third dialog would also be
        // recorded and show up in the comparison.
        DialogDriver driver({record, record, record});
        MessageRecorder messages;
        TmainFrm main;
        TStartup::FirstRunPrompts(main);
        QTEST(opened, "windows");
        // The prompts open only dialogs, never message boxes.
        QVERIFY(messages.shown.isEmpty());
    }

    // "--init-db" creates the embedded database in a new home folder and leaves an existing one.
    void initEmbedded()
    {
        QTemporaryDir homeDir;
        const QString home = homeDir.filePath(QStringLiteral("fresh"));
        // Home fresh does not exist yet. An empty connection string makes InitDatabase create the
        // embedded database there as tavlo.mdb.
        AppHome::SetDir(home);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        QCOMPARE(TStartup::InitDatabase(QString(), outStream, errStream), 0);
        const QString file = home + QStringLiteral("/tavlo.mdb");
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY(out.contains(QStringLiteral("已建立数据库")));
        QVERIFY(err.isEmpty());

        Database().Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file));
        // A marker in options key 0 shows whether the second InitDatabase rebuilt the file.
        Database().Execute(QStringLiteral("update options set List='kept' where [Key]=0"));
        Database().SetConnected(false);
        out.clear();
        QCOMPARE(TStartup::InitDatabase(QString(), outStream, errStream), 0);
        QVERIFY(out.contains(QStringLiteral("已经存在")));
        Database().Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file));
        TRecordSet &set = ScratchSet();
        set.Open(QStringLiteral("select List from options where [Key]=0"));
        // The marker survives, so the existing file was left alone.
        QCOMPARE(set.DataSet().FieldByName(QStringLiteral("List"))->AsString(), QStringLiteral("kept"));
        set.DataSet().Close();
        Database().SetConnected(false);
        AppHome::SetDir(m_dir.path());
    }

    // "--backup FILE" and "--restore FILE" work without any window or sign-in, with the checks
    // of the backup window; each writes one line, and a refusal ends with exit code 1.
    void backupAndRestoreCommands()
    {
        AppHome::SetDir(m_dir.path());
        ConfigureDatabase(m_db->ConnectionString());
        auto departments = [] {
            TRecordSet &set = ScratchSet();
            set.Open(QStringLiteral("select Name from department"));
            QStringList names;
            for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next())
                names << set.DataSet().Fields(0)->AsString();
            set.DataSet().Close();
            return names;
        };
        Database().Open(m_db->ConnectionString());
        // The department table is cut down to one known row, so the restore can be checked against
        // it.
        Database().Execute(QStringLiteral("delete from department"));
        Database().Execute(QStringLiteral("insert into department(Code, Name) values('01', '总厂')"));
        Database().SetConnected(false);
        const QString file = m_dir.filePath(QStringLiteral("night.bak"));
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // Backup of the configured database; the command leaves no connection open afterwards.
        QCOMPARE(TStartup::BackupCommand(file, QString(), outStream, errStream), 0);
        QCOMPARE(out, QStringLiteral("已把数据库备份到 %1.\n").arg(file));
        QVERIFY(err.isEmpty());
        QVERIFY(!Database().Connected());

        Database().Open(m_db->ConnectionString());
        // Changed after the backup, so the restore must bring back the old name.
        Database().Execute(QStringLiteral("update department set Name='改过'"));
        Database().SetConnected(false);
        out.clear();
        // The backup target comes first and the restore source second; an empty string means that
        // action is not wanted.
        QCOMPARE(TStartup::BackupCommand(QString(), file, outStream, errStream), 0);
        QVERIFY2(out.startsWith(QStringLiteral("已从 %1 恢复数据库").arg(file)), qPrintable(out));
        if (!TestDatabase::IsPostgres()) {
            // the replaced database is kept beside it
            const QString safety = out.section(QStringLiteral("原数据库保存为 "), 1).chopped(2);
            QVERIFY2(safety.startsWith(ConnValue(m_db->ConnectionString(), "Data Source") + QStringLiteral(".before-restore-")), qPrintable(out));
            QVERIFY(QFileInfo(safety).isFile());
        }
        // The whole report is one line, the note on the kept copy included.
        QCOMPARE(out.count(QLatin1Char('\n')), 1);
        Database().Open(m_db->ConnectionString());
        QCOMPARE(departments(), QStringList{QStringLiteral("总厂")});
        Database().SetConnected(false);

        const QString text = m_dir.filePath(QStringLiteral("text.bak"));
        QFile bad(text);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a backup\r\n");
        bad.close();
        // A text file is refused with exit code 1 and a single line on the error stream.
        QCOMPARE(TStartup::BackupCommand(QString(), text, outStream, errStream), 1);
        QVERIFY2(err.startsWith(QStringLiteral("恢复失败: 所选文件不能用于恢复,数据库没有任何改动. ")), qPrintable(err));
        QCOMPARE(err.count(QLatin1Char('\n')), 1);
        if (!TestDatabase::IsPostgres()) {
            err.clear();
            const QString database = ConnValue(m_db->ConnectionString(), "Data Source");
            // Backing up onto the live database file is refused. Skipped on the server engine,
            // whose database is not a local file.
            QCOMPARE(TStartup::BackupCommand(database, QString(), outStream, errStream), 1);
            QVERIFY2(err.startsWith(QStringLiteral("备份失败: 文件 %1 就是正在使用的数据库文件").arg(database)), qPrintable(err));
        }
        QVERIFY(!Database().Connected());
        Database().Open(m_db->ConnectionString());
    }

    // A command without windows never writes over what the program lives on, nor over what is
    // no plain file; an existing file is replaced whole, and the command says so.
    void commandTargets_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("refusal");
        // Each bad target is tried with both commands, making 16 refused rows; the one accepted
        // row is backup onto an existing ordinary file.
        for (const char *command : {"backup", "depreciation-csv"}) {
            const QString c = QLatin1String(command);
            QTest::addRow("%s onto the database", command) << c << "database" << "就是正在使用的数据库文件";
            QTest::addRow("%s onto a link to the database", command) << c << "link to database" << "就是正在使用的数据库文件";
            QTest::addRow("%s onto the journal", command) << c << "journal" << "是正在使用的数据库的日志文件";
            QTest::addRow("%s onto the write-ahead log", command) << c << "wal" << "是正在使用的数据库的日志文件";
            QTest::addRow("%s onto cfg.ini", command) << c << "cfg.ini" << "是程序的设置文件 cfg.ini";
            QTest::addRow("%s onto a folder", command) << c << "folder" << "是一个文件夹";
            QTest::addRow("%s onto a pipe", command) << c << "pipe" << "不是普通文件";
            QTest::addRow("%s onto a link to a device", command) << c << "device" << "不是普通文件";
        }
        QTest::newRow("backup replaces a file") << "backup" << "file" << QString();
    }
    void commandTargets()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, refusal);
        // Covers the database, a link to it, and its -journal and -wal side files; all of these
        // need the database to be a local file.
        const bool ofDatabase = target == QLatin1String("database") || target.endsWith(QLatin1String("database"))
                                || target == QLatin1String("journal") || target == QLatin1String("wal");
        if (ofDatabase && TestDatabase::IsPostgres())
            QSKIP("the server's database is no file of this machine");
        AppHome::SetDir(m_dir.path());
        ConfigureDatabase(m_db->ConnectionString());
        const QString database = ConnValue(m_db->ConnectionString(), "Data Source");
        const QString cfg = AppHome::File(QStringLiteral("cfg.ini"));
        QTemporaryDir dir;
        // By default the target is a fresh path in a temporary folder; the branches below turn it
        // into the kind of target the row names.
        QString file = dir.filePath(QStringLiteral("out.bak"));
        if (target == QLatin1String("database"))
            file = database;
        else if (target == QLatin1String("journal"))
            file = database + QStringLiteral("-journal");
        else if (target == QLatin1String("wal"))
            file = database + QStringLiteral("-wal");
        else if (target == QLatin1String("cfg.ini"))
            file = cfg;
        else if (target == QLatin1String("link to database"))
            QVERIFY(QFile::link(database, file));
        else if (target == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), file));
        else if (target == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(file));
        else if (target == QLatin1String("pipe"))
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else if (target == QLatin1String("file")) {
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Reads a file whole only when it is a regular file, so a pipe yields an empty array
        // instead of a blocking read.
        auto bytes = [](const QString &name) {
            QFile f(name);
            return QFileInfo(name).isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        // Snapshots taken before the command, so any write onto the database or cfg.ini shows as a
        // change afterwards.
        const QByteArray databaseBefore = ofDatabase ? bytes(database) : QByteArray();
        const QByteArray cfgBefore = bytes(cfg);

        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // DepreciationCommand parses the same command line the program would get, with the target
        // as its CSV file.
        const int code = command == QLatin1String("backup")
                             ? TStartup::BackupCommand(file, QString(), outStream, errStream)
                             : TStartup::DepreciationCommand(TCommandLine({QStringLiteral("tavlo"), QStringLiteral("--depreciation-csv"), file,
                                                                           QStringLiteral("--period"), QStringLiteral("2024-01")}),
                                                             outStream, errStream);
        // Flushed so out and err hold all the text before they are checked.
        outStream.flush();
        errStream.flush();
        if (refusal.isEmpty()) {
            QCOMPARE(code, 0);
            QVERIFY2(out.endsWith(QStringLiteral("原有的文件 %1 已被替换.\n").arg(file)), qPrintable(out));
            // The replaced file must now hold a database copy: the SQLite file header on the file
            // engine, anything on the server engine.
            QVERIFY(bytes(file).startsWith("SQLite format 3") || TestDatabase::IsPostgres());
        } else {
            QCOMPARE(code, 1);
            // The refusal must name the target with native separators and give the reason expected
            // for that row.
            QVERIFY2(err.contains(QDir::toNativeSeparators(file)) && err.contains(refusal), qPrintable(err));
            QVERIFY2(out.isEmpty(), qPrintable(out));
        }
        QCOMPARE(bytes(cfg), cfgBefore);
        if (ofDatabase)
            QCOMPARE(bytes(database), databaseBefore);
        if (target == QLatin1String("folder"))
            QVERIFY(QFileInfo(file).isDir());
        // The pipe, the device link and the link to the database must not have been turned into a
        // regular file.
        if (target == QLatin1String("pipe") || target == QLatin1String("device") || target == QLatin1String("link to database"))
            QVERIFY(QFileInfo(file).isSymLink() || !QFileInfo(file).isFile());
        // Neither command leaves a connection open; the test then reopens the database.
        QVERIFY(!Database().Connected());
        Database().Open(m_db->ConnectionString());
    }

    // An upgrade's or a restore's copy that a program ended while writing it left is removed at
    // the next start; a finished copy and one still being written stay.
    void unfinishedCopiesRemovedAtStart()
    {
        ConfigureDatabase(m_db->ConnectionString());
        Database().Open(m_db->ConnectionString());
        // An hour back, old enough to count as abandoned.
        const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-3600);
        const QString upgrade = TBackup::KeptCopyName(QStringLiteral("before-upgrade"), longAgo);
        const QString restore = TBackup::KeptCopyName(QStringLiteral("before-restore"), longAgo);
        Database().SetConnected(false);
        // Writes one byte and backdates the modification time, the age that separates an abandoned
        // copy from one still being written.
        auto make = [](const QString &name, const QDateTime &written) {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            f.flush();
            QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
        };
        // Removed: hour-old .part files of both kinds. Kept: the finished copy, a .part written
        // just now, and a file with another suffix.
        const QStringList gone = {upgrade + QStringLiteral(".Ab3dEf.part"), restore + QStringLiteral(".Zz9yXx.part")};
        const QStringList kept = {upgrade, upgrade + QStringLiteral(".Wr1t1n.part"), restore + QStringLiteral(".other")};
        for (const QString &f : gone)
            make(f, longAgo);
        make(kept[0], longAgo);
        make(kept[1], QDateTime::currentDateTime());
        make(kept[2], longAgo);

        MessageRecorder messages;
        TStartup startup;
        TSplashFrm splash;
        QVERIFY(startup.ConnectAndLoad(splash));
        for (const QString &f : gone)
            QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
        for (const QString &f : kept) {
            QVERIFY2(QFileInfo::exists(f), qPrintable(f));
            // Kept files are removed by hand so they do not carry over into later tests.
            QFile::remove(f);
        }
        // The cleanup happens without any message.
        QVERIFY(messages.shown.isEmpty());
    }

    // "--init-db CONNECTION" fills an empty database, upgrades an older one after its backup,
    // and leaves a newest one alone.
    void initConnection()
    {
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        // The freshly recreated database is already the newest, so InitDatabase reports that and
        // disconnects.
        QCOMPARE(TStartup::InitDatabase(m_db->ConnectionString(), outStream, errStream), 0);
        QVERIFY2(out.contains(QStringLiteral("是最新版本")), qPrintable(out));
        QVERIFY(!Database().Connected());

        // Recreated at the first schema version, so the next call must back up and upgrade.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        Database().SetConnected(false);
        out.clear();
        QCOMPARE(TStartup::InitDatabase(m_db->ConnectionString(), outStream, errStream), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
        QVERIFY2(out.contains(QStringLiteral("已备份数据库到")) && out.contains(QStringLiteral("已升级到第")), qPrintable(out));
        Database().Open(m_db->ConnectionString());
        QCOMPARE(TSchema::Version(Database()), TDbDef::NewestVersion());
        Database().SetConnected(false);
        out.clear();
        QCOMPARE(TStartup::InitDatabase(m_db->ConnectionString(), outStream, errStream), 0);
        QVERIFY(out.contains(QStringLiteral("是最新版本")));

        // A zero-byte file counts as an empty database that InitDatabase fills; the options table
        // afterwards shows the schema was created.
        const QString empty = m_dir.filePath(QStringLiteral("empty.mdb"));
        QFile file(empty);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        err.clear();
        const QString connStr = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(empty);
        QCOMPARE(TStartup::InitDatabase(connStr, outStream, errStream), 0);
        QVERIFY(err.isEmpty());
        Database().Open(connStr);
        QVERIFY(TSchema::ExistingTables(Database()).contains(QStringLiteral("options"), Qt::CaseInsensitive));
        Database().SetConnected(false);
        // Recreated so the shared test database is back at the newest version.
        m_db->Recreate();
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
