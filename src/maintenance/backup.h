#pragma once
#include "sqlitebackup.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// Backup and restore of the connected database on every engine. Failures throw Exception
// with the message the user sees.
class TBackup {
public:
    using Progress = TSqliteBackup::Progress;

    // Backs the database up into FileName; an existing file is replaced only by a complete
    // backup.
    static void BackupTo(const QString &fileName, const Progress &progress = {});
    // Restores the database from FileName after checking that the file is a backup of this
    // program; on the embedded engine the replaced database is kept beside it first
    // (SafetyCopyName). Afterwards the restored handler reloads what the program holds.
    static void RestoreFrom(const QString &fileName, const Progress &progress = {});
    // The program's close step: backs up as the stored plan says for that day. A failure is
    // shown in an information box; success shows nothing.
    static void AutoBackup(const QDate &today = QDate::currentDate());

    // Whether backup files lie on the database server's machine rather than on this one.
    static bool FilesOnServer();

    // Reloads everything the program keeps of the database after a restore.
    static void SetRestoredHandler(std::function<void()> handler);
    // "<database file>.before-restore-yyyyMMdd-hhmmss".
    static QString SafetyCopyName(const QString &databaseFile, const QDateTime &when);

    static const QString BackupFailed;
    static const QString RestoreFailed;
};
