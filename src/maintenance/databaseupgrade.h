#pragma once
#include "backup.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Brings an older database up to the tables of this program: a backup first, through the
// backup's own call, then the upgrade steps in one transaction. Nothing is upgraded when the
// backup fails.
class TDatabaseUpgrade {
public:
    // The backup taken before an upgrade: beside the embedded database file; for a server, in
    // the folder of the automatic backups when the plan names one, else in the home folder.
    static QString BackupFile(const QDateTime &when = QDateTime::currentDateTime());
    // Backs up into backupFile (BackupFile() when empty), then upgrades. Returns what the
    // upgrade did, the backup file first; empty when the database needed nothing.
    static QStringList Run(const QString &backupFile = QString(), const TBackup::Progress &progress = {});
    // After sign-in: an operator who may manage operators, on a database that can be written,
    // is asked and the upgrade runs on Yes; everyone else works on as before. A failure is
    // shown; the database stays as it was.
    static void OfferAfterSignIn();
};
