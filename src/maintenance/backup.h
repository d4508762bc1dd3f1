#pragma once
#include "sqlitebackup.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// What a signed-in session holds of the database, around a restore.
class TRestoreSession {
public:
    virtual ~TRestoreSession() = default;
    // Closes every window that shows data, asking about unsaved edits as closing always does,
    // so that an answer "save" still goes into the old database; false when the user kept a
    // window open.
    virtual bool CloseWindows() = 0;
    // Reads again everything the session keeps of the database; false when the signed-in
    // operator is not in the restored database and must sign in again. Throws when reading
    // fails.
    virtual bool Reload() = 0;
};

// Backup and restore of the connected database on every engine. Failures throw Exception
// with the message the user sees.
class TBackup {
public:
    using Progress = TSqliteBackup::Progress;

    // Backs the database up into FileName; an existing file is replaced only by a complete
    // backup.
    static void BackupTo(const QString &fileName, const Progress &progress = {});
    // Restores the database from FileName after checking that the file is a backup of this
    // program that it can work on (TBackupContents::Unfit). The replaced database is kept first
    // (KeptCopyName "before-restore"), whose name is returned (empty where the server keeps
    // the files). The restored database is brought up to the program's tables, and the rows of
    // the log written after the backup are carried into it before the restore's own row. What
    // the program holds of the old database is the caller's to reload.
    static QString RestoreFrom(const QString &fileName, const Progress &progress = {});
    // The program's close step: backs up as the stored plan says for that day. A failure is
    // shown in an information box; success shows nothing.
    static void AutoBackup(const QDate &today = QDate::currentDate());

    // Whether backup files lie on the database server's machine rather than on this one.
    static bool FilesOnServer();

    // "<database file>.<kind>-yyyyMMdd-hhmmss".
    static QString CopyBeside(const QString &databaseFile, const QString &kind, const QDateTime &when);
    // The copy of the connected database kept before a step that replaces or changes it (kind
    // "before-restore", "before-upgrade"): "<database file>.<kind>-yyyyMMdd-hhmmss" beside the
    // embedded database file; for a server "<database>.<kind>-yyyyMMdd-hhmmss.bak" in the
    // folder of the automatic backups when the plan names one, else in the home folder.
    static QString KeptCopyName(const QString &kind, const QDateTime &when);
    // Removes the unfinished kept copies ("<copy>.XXXXXX.part") that a program ended while it
    // wrote them left, of the connected database's upgrades and restores. A copy being written
    // changes all the time: one not written to for ten minutes is nobody's any more. Throws
    // when one cannot be removed.
    static void RemoveUnfinishedCopies(const QDateTime &now = QDateTime::currentDateTime());

    static const QString BackupFailed;
    static const QString RestoreFailed;
};
