// engines: sqlite postgres
// A database the program may not write (one a newer program upgraded) or cannot use (locked by
// another program) is told for what it is, in the window and by the commands without a window.
#include "app/commandline.h"
#include "app/errorhandler.h"
#include "app/startup.h"
#include "data/apphome.h"
#include "data/dbdef.h"
#include "data/errors.h"
#include "data/keyvaluekeys.h"
#include "maintenance/databaseupgrade.h"
#include "widgets/commandroute.h"
#include "databasetest.h"
#include "testconfig.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <sqlite3.h>

class TestDatabaseAccess : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_home;

    // The test database as a later program left it: its recorded version one past ours.
    void makeNewer()
    {
        const TDBParameters version{DBParam(QStringLiteral("V"), QString::number(TDbDef::NewestVersion() + 1)),
                                    DBParam(QStringLiteral("K"), int(KeyValueKey::SchemaVersion))};
        if (Database().Execute(QStringLiteral("update keyvalue set [Value]=:V where KeyId=:K"), version) == 0)
            Database().Execute(QStringLiteral("insert into keyvalue(KeyId, [Value]) values(:K, :V)"), version);
        Database().SetConnected(false);
    }
    bool namesBothVersions(const QString &text)
    {
        return text.contains(QStringLiteral("第 %1 版").arg(TDbDef::NewestVersion() + 1))
               && text.contains(QStringLiteral("第 %1 版").arg(TDbDef::NewestVersion()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        AppHome::SetDir(m_home.path());
        DatabaseTest::initTestCase();
    }
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        ConfigureDatabase(m_db->ConnectionString());
    }

    // Opened by the window, it is only read: the sign-in says why, and a change is refused with
    // both versions named, as a plain message.
    void newerDatabaseInTheWindow()
    {
        makeNewer();
        LoadSession();
        QVERIFY(Database().IsReadOnly());
        TDatabaseUpgrade::OfferAfterSignIn();
        QCOMPARE(m_boxes.texts().size(), 1);
        QVERIFY2(namesBothVersions(m_boxes.texts().first()), qPrintable(m_boxes.texts().first()));
        m_boxes.clear();
        TCommandRoute::SetFailureHandler([] { TErrorHandler::HandleCurrent(); });
        TCommandRoute::RunCommand([] { Database().Execute(QStringLiteral("update department set Name=Name")); });
        TCommandRoute::SetFailureHandler({});
        const QString text = m_boxes.texts().join(QLatin1Char('\n'));
        QVERIFY2(namesBothVersions(text) && !text.contains(QStringLiteral("非常抱歉")), qPrintable(text));
    }

    // Without a window: posting and --init-db refuse it naming both versions; a backup (a read)
    // is still made.
    void newerDatabaseHeadless()
    {
        makeNewer();
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        TCommandLine post({QStringLiteral("tavlo"), QStringLiteral("--depreciate"), QStringLiteral("2025-01")});
        QCOMPARE(TStartup::DepreciationCommand(post, outStream, errStream), 1);
        QVERIFY2(namesBothVersions(err), qPrintable(err));
        err.clear();
        QCOMPARE(TStartup::InitDatabase(m_db->ConnectionString(), outStream, errStream), 1);
        QVERIFY2(namesBothVersions(err) && !out.contains(QStringLiteral("最新版本")), qPrintable(out + err));
        err.clear();
        QCOMPARE(TStartup::BackupCommand(m_home.filePath(QStringLiteral("newer.bak")), QString(), outStream, errStream), 0);
        QVERIFY2(err.isEmpty(), qPrintable(err));
    }

    // A file another program holds locked: each command says so, naming the file, as the window
    // does, instead of the engine's "database is locked".
    void lockedFileHeadless()
    {
        SKIP_UNLESS_ENGINE("sqlite", "a lock of another program on the embedded file");
        const QString file = ConnValue(m_db->ConnectionString(), "Data Source");
        Database().SetConnected(false);
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "pragma locking_mode=exclusive; begin exclusive; update department set Name=Name;", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        QString out, err;
        QTextStream outStream(&out), errStream(&err);
        TCommandLine post({QStringLiteral("tavlo"), QStringLiteral("--depreciate"), QStringLiteral("2025-01")});
        const int posted = TStartup::DepreciationCommand(post, outStream, errStream);
        const QString postErr = err;
        err.clear();
        const int backedUp = TStartup::BackupCommand(m_home.filePath(QStringLiteral("locked.bak")), QString(), outStream, errStream);
        sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(posted, 1);
        QCOMPARE(backedUp, 1);
        for (const QString &text : {postErr, err})
            QVERIFY2(text.contains(QStringLiteral("正被另一个程序独占锁定")) && text.contains(QDir::toNativeSeparators(file)), qPrintable(text));
    }
};

QTEST_MAIN(TestDatabaseAccess)
#include "tst_databaseaccess.moc"
