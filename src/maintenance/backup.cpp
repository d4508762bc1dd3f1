#include "backup.h"

#include "backupplan.h"
#include "pgtools.h"
#include "sqlserverbackup.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/sqliteengine.h"
#include "data/zwlib.h"

#include <QDir>
#include <sqlite3.h>

const QString TBackup::BackupFailed = QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");
const QString TBackup::RestoreFailed = QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.");

namespace {

std::function<void()> &restoredHandler()
{
    static std::function<void()> handler;
    return handler;
}

sqlite3 *nativeHandle()
{
    Database().EnsureOpen();
    sqlite3 *handle = SqliteHandle(Database().Handle());
    if (!handle)
        throw Exception(QStringLiteral("嵌入式数据库的连接不可用."));
    return handle;
}

[[noreturn]] void failWith(const QString &message, const Exception &cause)
{
    throw Exception(message + QStringLiteral("\r\n") + cause.message());
}

// Names the other sessions on the database, which may hold what a restore must drop.
QString otherSessions()
{
    TRecordSet set;
    set.Open(QStringLiteral("select usename, client_addr, application_name from pg_stat_activity "
                            "where datname=current_database() and pid<>pg_backend_pid()"));
    QStringList sessions;
    for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next()) {
        QStringList parts;
        for (int i = 0; i < set.DataSet().FieldCount(); ++i)
            if (!set.DataSet().Fields(i)->AsString().isEmpty())
                parts << set.DataSet().Fields(i)->AsString();
        sessions << parts.join(QLatin1Char(' '));
    }
    set.DataSet().Close();
    return sessions.join(QStringLiteral("\r\n"));
}

TSqlServerBackup::Runner sqlServerRunner()
{
    return [](const QString &sql) { Database().Execute(sql); };
}

QString catalog() { return Database().ConnValue(QStringLiteral("Initial Catalog")); }

} // namespace

void TBackup::SetRestoredHandler(std::function<void()> handler) { restoredHandler() = std::move(handler); }

QString TBackup::SafetyCopyName(const QString &databaseFile, const QDateTime &when)
{
    return databaseFile + QStringLiteral(".before-restore-") + when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

void TBackup::BackupTo(const QString &fileName, const Progress &progress)
{
    switch (Database().Engine()) {
    case TSqlEngine::Sqlite:
        try {
            TSqliteBackup::CopyTo(nativeHandle(), fileName, progress);
        } catch (const Exception &e) {
            failWith(BackupFailed, e);
        }
        break;
    case TSqlEngine::Postgres:
        try {
            TPgTools::Dump(TPgTools::FromConnection(Database()), fileName);
        } catch (const Exception &e) {
            failWith(QStringLiteral("备份时,导出数据库失败."), e);
        }
        break;
    case TSqlEngine::SqlServer:
        TSqlServerBackup::Backup(sqlServerRunner(), catalog(), fileName);
        break;
    }
}

void TBackup::RestoreFrom(const QString &fileName, const Progress &progress)
{
    const QString unchanged = QStringLiteral("所选文件不能用于恢复,数据库没有任何改动.");
    switch (Database().Engine()) {
    case TSqlEngine::Sqlite: {
        try {
            TSqliteBackup::Check(fileName);
        } catch (const Exception &e) {
            failWith(unchanged, e);
        }
        const QString safety = SafetyCopyName(Database().DataSource(), QDateTime::currentDateTime());
        try {
            TSqliteBackup::CopyTo(nativeHandle(), safety);
        } catch (const Exception &e) {
            failWith(QStringLiteral("恢复前保存当前数据库的副本 %1 失败,数据库没有任何改动.").arg(safety), e);
        }
        try {
            TSqliteBackup::LoadFrom(nativeHandle(), fileName, progress);
        } catch (const Exception &e) {
            failWith(RestoreFailed, e);
        }
        break;
    }
    case TSqlEngine::Postgres: {
        try {
            TPgTools::CheckArchive(fileName);
        } catch (const Exception &e) {
            failWith(unchanged, e);
        }
        try {
            TPgTools::Restore(TPgTools::FromConnection(Database()), fileName);
        } catch (const Exception &e) {
            QString message = QStringLiteral("恢复时,导入数据库失败,数据库没有任何改动.");
            const QString sessions = otherSessions();
            if (!sessions.isEmpty())
                message += QStringLiteral("\r\n以下工作站正在使用该数据库:\r\n") + sessions;
            failWith(message, e);
        }
        break;
    }
    case TSqlEngine::SqlServer:
        TSqlServerBackup::Restore(sqlServerRunner(), catalog(), fileName);
        break;
    }
    if (restoredHandler())
        restoredHandler()();
}

void TBackup::AutoBackup(const QDate &today)
{
    try {
        const TBackupPlan plan = TBackupPlan::Load(Database());
        if (!TBackupPlan::IsDue(plan.TypeId, today))
            return;
        // on SQL Server the directory is one of the server's machine and stays as stored
        const bool server = Database().Engine() == TSqlEngine::SqlServer;
        const QString dir = server ? plan.BackDir : TBackupPlan::LocalDir(plan.BackDir);
        if (!server && TBackupPlan::IsDefaultDir(plan.BackDir))
            QDir().mkpath(dir);
        BackupTo(TBackupPlan::FileName(dir, today));
    } catch (const Exception &e) {
        InfoBox(e.message());
    }
}
