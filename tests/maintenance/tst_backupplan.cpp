/*
 * Checks the backup plan helpers, which depend only on their inputs. It covers how an entered
 * folder becomes its stored form and then a local path, how backup file names and due days are
 * derived, and how a copy beside a file is named. It also checks which statements the SQL Server
 * backup sends. No server is involved: TSqlServerBackup takes a Runner callback, and the test's
 * runner records each statement and can be told to fail restores.
 */
#include "data/apphome.h"
#include "data/errors.h"
#include "maintenance/backup.h"
#include "maintenance/backupplan.h"
#include "maintenance/sqlserverbackup.h"

#include <QTest>

class TestBackupPlan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedAndLocalDirectories_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("local");
        const QString home = QDir(AppHome::Dir()).filePath(QStringLiteral("backup/"));
        // An empty entry is stored as a lone backslash, which LocalDir maps to the backup folder
        // under the application home.
        QTest::newRow("empty") << "" << "\\" << home;
        QTest::newRow("windows path") << "d:\\bak" << "d:\\bak\\" << "d:/bak/";
        QTest::newRow("windows path with separator") << "d:\\bak\\" << "d:\\bak\\" << "d:/bak/";
        QTest::newRow("unix path") << "/srv/bak" << "/srv/bak/" << "/srv/bak/";
        QTest::newRow("unix path with separator") << "/srv/bak/" << "/srv/bak/" << "/srv/bak/";
    }
    void storedAndLocalDirectories()
    {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        QFETCH(QString, local);
        // LocalDir is fed the stored form, not the entry, so each row checks the two conversions
        // chained one after the other.
        QCOMPARE(TBackupPlan::StoredDir(entered), stored);
        QCOMPARE(TBackupPlan::LocalDir(stored), local);
    }

    void fileNameAndDays()
    {
        // The name is the folder exactly as given, then "bak", the date as yyyyMMdd, then ".bak";
        // no separator is added between folder and name.
        QCOMPARE(TBackupPlan::FileName(QStringLiteral("d:\\backup\\"), QDate(2008, 5, 6)), QStringLiteral("d:\\backup\\bak20080506.bak"));
        // 2008-05-05 was a Monday
        QVERIFY(TBackupPlan::IsDue(TBackupPlan::Mondays, QDate(2008, 5, 5)));
        // None of the six days that follow the Monday, Tuesday through Sunday, is due.
        for (int day = 6; day <= 11; ++day)
            QVERIFY(!TBackupPlan::IsDue(TBackupPlan::Mondays, QDate(2008, 5, day)));
        QVERIFY(TBackupPlan::IsDue(TBackupPlan::FirstOfMonth, QDate(2008, 6, 1)));
        QVERIFY(!TBackupPlan::IsDue(TBackupPlan::FirstOfMonth, QDate(2008, 5, 31)));
        QVERIFY(TBackupPlan::IsDue(TBackupPlan::EveryClose, QDate(2008, 5, 31)));
        QVERIFY(!TBackupPlan::IsDue(TBackupPlan::Never, QDate(2008, 6, 1)));
        // The copy keeps the whole original name, extension included, and appends ".", the tag,
        // "-" and the moment as yyyyMMdd-HHmmss.
        QCOMPARE(TBackup::CopyBeside(QStringLiteral("/d/tavlo.mdb"), QStringLiteral("before-restore"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
                 QStringLiteral("/d/tavlo.mdb.before-restore-20260102-030405"));
    }

    // The server's statements, with the switch to Master and back even when the restore fails.
    void sqlServerStatements()
    {
        QStringList ran;
        bool failRestore = false;
        // Captures by reference, so clearing ran and setting failRestore later change what this
        // same runner records and does.
        const TSqlServerBackup::Runner run = [&](const QString &sql) {
            ran << sql;
            if (failRestore && sql.startsWith(QLatin1String("restore")))
                throw EDatabaseError(QStringLiteral("in use"), sql);
        };
        TSqlServerBackup::Backup(run, QStringLiteral("tavlo"), QStringLiteral("d:\\bak\\bak20080506.bak"));
        QCOMPARE(ran, QStringList{QStringLiteral("backup database tavlo to disk='d:\\bak\\bak20080506.bak' WITH FORMAT")});

        ran.clear();
        // The apostrophe in the path comes back doubled inside the quoted disk literal.
        TSqlServerBackup::Restore(run, QStringLiteral("tavlo"), QStringLiteral("d:\\it's.bak"));
        const QStringList expected = {QStringLiteral("use Master"), QStringLiteral("restore database tavlo from disk='d:\\it''s.bak'"),
                                      QStringLiteral("use tavlo")};
        QCOMPARE(ran, expected);

        ran.clear();
        failRestore = true;
        // The runner throws on the restore statement, yet the recorded list matches the successful
        // run: the switch back to the database still runs before the error leaves Restore.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TSqlServerBackup::Restore(run, QStringLiteral("tavlo"), QStringLiteral("d:\\it's.bak")));
        QCOMPARE(ran, expected);
    }
};

QTEST_MAIN(TestBackupPlan)
#include "tst_backupplan.moc"
