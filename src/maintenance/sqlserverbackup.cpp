/*
 * Builds the backup and restore statements and runs them through a caller-supplied Runner, one
 * statement per call. Quotes in the file name are doubled so that it stays inside its literal:
 * O'Brien.bak becomes O''Brien.bak.
 */
#include "sqlserverbackup.h"

namespace {
// The file name goes into a string literal: a quote in it must not end the literal.
QString literalText(QString text) { return text.replace(QLatin1Char('\''), QStringLiteral("''")); }
} // namespace

QString TSqlServerBackup::BackupSql(const QString &databaseName, const QString &fileName)
{
    return QStringLiteral("backup database %1 to disk='%2' WITH FORMAT").arg(databaseName, literalText(fileName));
}

QString TSqlServerBackup::RestoreSql(const QString &databaseName, const QString &fileName)
{
    return QStringLiteral("restore database %1 from disk='%2'").arg(databaseName, literalText(fileName));
}

void TSqlServerBackup::Backup(const Runner &run, const QString &databaseName, const QString &fileName)
{
    run(BackupSql(databaseName, fileName));
}

void TSqlServerBackup::Restore(const Runner &run, const QString &databaseName, const QString &fileName)
{
    run(QStringLiteral("use Master"));
    try {
        run(RestoreSql(databaseName, fileName));
    } catch (...) {
        // Switching back before rethrowing leaves the caller's connection on the database, not on
        // Master, whichever way the restore ends.
        run(QStringLiteral("use %1").arg(databaseName));
        throw;
    }
    run(QStringLiteral("use %1").arg(databaseName));
}
