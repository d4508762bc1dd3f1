#pragma once
#include "backupcontents.h"

#include <QString>
#include <QStringList>

class TDatabase;

// Backup and restore of a PostgreSQL database with the server's own client tools (pg_dump,
// pg_restore from Debian's postgresql-client). The password travels in the tools'
// environment, never on their command line. Failures throw Exception with the tool's words.
class TPgTools {
public:
    struct Target {
        QString Host;
        int Port = 5432;
        QString DatabaseName;
        QString User;
        QString Password;
    };
    // The server, database and login of a PostgreSQL connection.
    static Target FromConnection(const TDatabase &db);

    // pg_dump --format=custom into a temporary file beside FileName, renamed into place when
    // complete.
    static void Dump(const Target &target, const QString &fileName);
    // Refuses a file that pg_restore cannot read whole as an archive.
    static void CheckArchive(const QString &fileName);
    // What an archive holds: its tables and triggers from its table of contents, the version
    // and the end of the log from the rows of those two tables.
    static TBackupContents Contents(const QString &fileName);
    // Makes the target database hold exactly the archive's tables and rows, all of it or
    // nothing: pg_restore writes the archive as a script, then psql runs, in one transaction,
    // the dropping of every table of the database (tables made after the backup included,
    // whose references would keep the archive's tables from being dropped) and the script. A
    // lock held by another session ends it after a while instead of waiting for ever.
    static void Restore(const Target &target, const QString &fileName);

    static QStringList DumpArguments(const QString &fileName);
};
