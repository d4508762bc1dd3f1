#pragma once
#include "backupcontents.h"

#include <QString>
#include <QStringList>
#include <functional>

struct sqlite3;

// Copies of the embedded database file made with SQLite's online backup, so that a copy is
// always a complete and consistent database even while this or another workstation writes.
// Failures throw Exception with the engine's or the system's reason.
class TSqliteBackup {
public:
    // Pages copied so far and in all; called between steps so that a window can show progress.
    using Progress = std::function<void(int done, int total)>;

    // Copies the open database into FileName. The copy is written to a temporary file beside
    // FileName and renamed into place only when complete, so an existing file of that name is
    // replaced whole or not at all.
    static void CopyTo(sqlite3 *source, const QString &fileName, const Progress &progress = {});

    // Refuses, with the reason, a file that is not a sound database of this program: it must
    // open as a SQLite database, pass the integrity check and be fit to restore
    // (TBackupContents::Unfit). Returns what it holds.
    static TBackupContents Check(const QString &fileName);

    // Replaces the content of the open database by the database in FileName, in one write
    // transaction of the destination: a failure or a killed program leaves it as it was.
    static void LoadFrom(sqlite3 *destination, const QString &fileName, const Progress &progress = {});

    // Tables every database of this program holds.
    static const QStringList &RequiredTables();
};
