#pragma once
#include <QString>
#include <functional>

// Backup and restore on SQL Server: the server writes and reads the file itself, so the path
// is one on the server's machine.
class TSqlServerBackup {
public:
    // Runs one statement on the connection.
    using Runner = std::function<void(const QString &sql)>;

    static QString BackupSql(const QString &databaseName, const QString &fileName);
    static QString RestoreSql(const QString &databaseName, const QString &fileName);

    static void Backup(const Runner &run, const QString &databaseName, const QString &fileName);
    // The database cannot be restored while the connection uses it: the connection moves to
    // Master for the statement and back afterwards, also when the restore fails.
    static void Restore(const Runner &run, const QString &databaseName, const QString &fileName);
};
