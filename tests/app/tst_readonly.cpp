// engines: sqlite postgres
#include "dialogdriver.h"
#include "admin/operator.h"
#include "app/homefiles.h"
#include "app/mainfrm.h"
#include "app/startup.h"
#include "data/apphome.h"
#include "messagerecorder.h"
#include "testconfig.h"
#include "databasetest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <grp.h>
#include <unistd.h>

// Files that cannot be written are only that for an ordinary user: the test runs as one.
namespace {

void becomeOrdinaryUser()
{
    if (geteuid() != 0)
        return;
    const gid_t nogroup = 65534;
    const uid_t nobody = 65534;
    if (setgroups(0, nullptr) != 0 || setgid(nogroup) != 0 || setuid(nobody) != 0)
        qFatal("cannot leave the root account");
    qputenv("HOME", "/tmp");
}

void setReadOnly(const QString &path, bool readOnly)
{
    QFile::Permissions p = QFile::ReadOwner | QFile::ReadUser;
    if (QFileInfo(path).isDir())
        p |= QFile::ExeOwner | QFile::ExeUser;
    if (!readOnly)
        p |= QFile::WriteOwner | QFile::WriteUser;
    QVERIFY(QFile::setPermissions(path, p));
}

QString storedPassword(const QString &loginId)
{
    auto query = Database().OpenQuery(QStringLiteral("select [Password] from operator where LoginId=:LoginId"),
                                      {DBParam(QStringLiteral("LoginId"), loginId)});
    return query->next() ? query->value(0).toString() : QStringLiteral("<none>");
}

// Signs in as "sa" with the empty password in the real sign-in window.
bool signIn(TmainFrm &main)
{
    DialogDriver driver({[](QDialog *dlg) {
        QCOMPARE(dlg->objectName(), QStringLiteral("LoginFrm"));
        dlg->findChild<QLineEdit *>(QStringLiteral("edtPassword"))->clear();
        dlg->findChild<QPushButton *>(QStringLiteral("OkBtn1"))->click();
    }});
    return main.SignIn();
}

} // namespace

class TestReadOnly : public DatabaseTest {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    QString cfgFile() const { return AppHome::File(QStringLiteral("cfg.ini")); }
    QString dbFile() const { return ConnValue(m_db->ConnectionString(), "Data Source"); }

private slots:
    void initTestCase()
    {
        AppHome::SetDir(m_home.path());
        DatabaseTest::initTestCase();
    }
    void init()
    {
        DatabaseTest::init();
        TmainFrm::ClearRegistrations();
        m_db->Recreate();
        // "sa" still has the plain-text password of an old database
        Database().Execute(QStringLiteral("update operator set [Password]='' where LoginId='sa'"));
        QFile::remove(cfgFile());
        ConfigureDatabase(m_db->ConnectionString());
    }

    void database_data()
    {
        QTest::addColumn<QString>("how");
        if (TestDatabase::IsPostgres()) {
            QTest::newRow("read-only session") << "session";
        } else {
            QTest::newRow("file mode") << "file";
            QTest::newRow("folder mode") << "folder";
        }
    }
    // A database that cannot be written opens for reading: sign-in works, the password waits
    // for a writable database to be hashed, and the status bar says so.
    void database()
    {
        QFETCH(QString, how);
        const QString locked = how == QLatin1String("folder") ? QFileInfo(dbFile()).absolutePath() : dbFile();
        // a server database is made read-only for the sessions that connect to it
        const QString pgDb = ConnValue(m_db->ConnectionString(), "Initial Catalog");
        if (how == QLatin1String("session")) {
            QSqlQuery query(Database().Handle());
            VERIFY_SQL(query, exec(QStringLiteral("alter database %1 set default_transaction_read_only = on").arg(pgDb)));
        } else {
            setReadOnly(locked, true);
        }
        Database().SetConnected(false);
        Database().Open(m_db->ConnectionString());
        QVERIFY(Database().IsReadOnly());

        MessageRecorder messages;
        {
            TmainFrm main;
            QCOMPARE(main.StatusPanel(2)->text(), QStringLiteral("只读"));
            QVERIFY(signIn(main));
            QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("sa"));
            QCOMPARE(main.StatusPanel(1)->text(), QStringLiteral("sa"));
            QCOMPARE(storedPassword(QStringLiteral("sa")), QString());
        }
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));

        // once it can be written, the next sign-in stores the hash
        if (how == QLatin1String("session")) {
            QSqlQuery query(Database().Handle());
            VERIFY_SQL(query, exec(QStringLiteral("set default_transaction_read_only = off")));
            VERIFY_SQL(query, exec(QStringLiteral("alter database %1 reset default_transaction_read_only").arg(pgDb)));
        } else {
            setReadOnly(locked, false);
        }
        Database().SetConnected(false);
        Database().Open(m_db->ConnectionString());
        QVERIFY(!Database().IsReadOnly());
        TmainFrm main;
        QCOMPARE(main.StatusPanel(2)->text(), QString());
        QVERIFY(signIn(main));
        QVERIFY(TPasswordHasher::IsHash(storedPassword(QStringLiteral("sa"))));
    }

    // Without a window, a database file the user may not read is told as the window tells it,
    // naming the file, instead of the engine's "unable to open database file".
    void unreadableFileHeadless()
    {
        SKIP_UNLESS_ENGINE("sqlite", "a file of the embedded engine");
        Database().SetConnected(false);
        QVERIFY(QFile::setPermissions(dbFile(), QFile::WriteOwner | QFile::WriteUser));
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        const int code = TStartup::BackupCommand(m_home.filePath(QStringLiteral("night.bak")), QString(), outStream, errStream);
        setReadOnly(dbFile(), false);
        QCOMPARE(code, 1);
        QVERIFY2(err.contains(QStringLiteral("不能读取数据库文件")) && err.contains(QDir::toNativeSeparators(dbFile())), qPrintable(err));
    }

    // A cfg.ini that cannot be written does not keep anyone out; the status bar says once
    // that the login name was not remembered.
    void configFile()
    {
        QFile cfg(cfgFile());
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        const QByteArray before = cfg.readAll();
        cfg.close();
        setReadOnly(cfgFile(), true);

        MessageRecorder messages;
        TmainFrm main;
        QVERIFY(signIn(main));
        QCOMPARE(main.StatusPanel(1)->text(), QStringLiteral("sa"));
        QCOMPARE(main.StatusPanel(3)->text(), QStringLiteral("登陆名未记住"));
        QVERIFY(main.StatusPanel(3)->toolTip().contains(cfgFile()));
        QVERIFY(signIn(main));
        QVERIFY(messages.shown.isEmpty());
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        QCOMPARE(cfg.readAll(), before);
        setReadOnly(cfgFile(), false);
    }

    // A home folder that cannot be written and lacks the optional files still starts.
    void homeFolder()
    {
        for (const char *name : {"splash.jpg", "readme.txt", "whatsnew.txt"})
            QFile::remove(AppHome::File(QLatin1String(name)));
        setReadOnly(m_home.path(), true);
        QCOMPARE(InstallHomeFiles(m_home.path()), QStringList());

        MessageRecorder messages;
        TStartup startup;
        int signIns = 0;
        startup.SignIn = [&signIns](TmainFrm &) { return ++signIns, false; };
        QCOMPARE(startup.Execute(), 0);
        QCOMPARE(signIns, 1);
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        setReadOnly(m_home.path(), false);
    }
};

int main(int argc, char *argv[])
{
    becomeOrdinaryUser();
    QApplication app(argc, argv);
    TestReadOnly test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_readonly.moc"
