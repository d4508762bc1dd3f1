#pragma once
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
    // pg_restore --clean --if-exists --single-transaction --no-owner into the target database:
    // all of it or nothing. A lock held by another session ends it after a while instead of
    // waiting for ever.
    static void Restore(const Target &target, const QString &fileName);

    // The arguments the tools get (the tests read them).
    static QStringList DumpArguments(const QString &fileName);
    static QStringList RestoreArguments(const Target &target, const QString &fileName);
};
