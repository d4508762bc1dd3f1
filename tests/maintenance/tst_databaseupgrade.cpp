// engines: sqlite postgres
#include "admin/operator.h"
#include "data/apphome.h"
#include "data/dbdef.h"
#include "data/schema.h"
#include "maintenance/databaseupgrade.h"
#include "databasetest.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The backups taken before an upgrade of the database under test.
int upgradeBackups()
{
    const QFileInfo prefix(TDatabaseUpgrade::BackupFile().section(QStringLiteral(".before-upgrade-"), 0, 0));
    return QDir(prefix.absolutePath()).entryList({prefix.fileName() + QStringLiteral(".before-upgrade-*")}, QDir::Files).size();
}
} // namespace

// The upgrade offered after sign-in: only to an operator who manages operators, only with his
// Yes, and always after a backup.
class TestDatabaseUpgrade : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        AppHome::SetDir(m_home.path());
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        Database().Execute(QStringLiteral("insert into operator(LoginId, Name, Rights) values ('clerk', '录入员', ',100,101,')"));
    }

    void refusedOrWithoutTheRightChangesNothing_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("asked");
        QTest::newRow("operator without the right") << "clerk" << false;
        QTest::newRow("answered No") << "sa" << true;
    }
    void refusedOrWithoutTheRightChangesNothing()
    {
        QFETCH(QString, login);
        QFETCH(bool, asked);
        CurrentOperator().Load(login);
        m_boxes.answer = false;
        TDatabaseUpgrade::OfferAfterSignIn();
        QCOMPARE(m_boxes.shown.size(), asked ? 1 : 0);
        QCOMPARE(TSchema::Version(Database()), 1);
        QCOMPARE(upgradeBackups(), 0);
    }

    void upgradedAfterBackupOnYes()
    {
        CurrentOperator().Load(QStringLiteral("sa"));
        m_boxes.answer = true;
        TDatabaseUpgrade::OfferAfterSignIn();
        QCOMPARE(m_boxes.texts().size(), 2);
        QVERIFY(m_boxes.texts().at(0).contains(QStringLiteral("现在升级吗?")));
        QCOMPARE(m_boxes.texts().at(1), QStringLiteral("数据库已升级到第 %1 版.").arg(TDbDef::NewestVersion()));
        QCOMPARE(TSchema::Version(Database()), TDbDef::NewestVersion());
        QCOMPARE(upgradeBackups(), 1);
        // the file the question names is the backup written
        const QString named = m_boxes.texts().at(0).section(QStringLiteral("升级前先备份数据库到\r\n"), 1).section(QStringLiteral("\r\n"), 0, 0);
        QVERIFY2(QFileInfo(QDir::fromNativeSeparators(named)).isFile(), qPrintable(named));
        // once upgraded, nothing more is asked
        m_boxes.clear();
        TDatabaseUpgrade::OfferAfterSignIn();
        QVERIFY(m_boxes.shown.isEmpty());
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestDatabaseUpgrade)
#include "tst_databaseupgrade.moc"
