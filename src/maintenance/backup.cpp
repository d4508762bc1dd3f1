#include "backup.h"

#include "data/audittrail.h"

#include "backupplan.h"
#include "pgtools.h"
#include "sqlserverbackup.h"

#include "data/database.h"
#include "data/dialect.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/sqliteengine.h"
#include "data/messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

const QString TBackup::BackupFailed = QStringLiteral("备份时,复制文件失败,请检查备份路径是否正确,或者目标文件已存在.");
const QString TBackup::RestoreFailed = QStringLiteral("恢复时,复制文件失败,请检查数据文件是否正在使用.");

namespace {

sqlite3 *nativeHandle()
{
    Database().EnsureOpen();
    sqlite3 *handle = SqliteHandle(Database().Handle());
    if (!handle)
        throw Exception(QStringLiteral("嵌入式数据库的连接不可用."));
    return handle;
}

// Refuses a backup file that is the open database itself, also when reached through a link: the
// finished copy would be renamed over the file under the connection, and a restore would
// copy the file onto itself.
void refuseDatabaseFile(const QString &fileName, const QString &what)
{
    const QString database = QFileInfo(Database().DataSource()).canonicalFilePath();
    const QString chosen = QFileInfo(fileName).canonicalFilePath();
    if (database.isEmpty() || chosen != database)
        return;
    QString named = QDir::toNativeSeparators(fileName);
    if (QFileInfo(fileName).absoluteFilePath() != database)
        named += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(database));
    throw Exception(QStringLiteral("文件 %1 就是正在使用的数据库文件,不能%2.请另选一个备份文件.").arg(named, what));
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

QString TBackup::SafetyCopyName(const QString &databaseFile, const QDateTime &when)
{
    return databaseFile + QStringLiteral(".before-restore-") + when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
}

namespace {

// What backing up and restoring means on one engine.
class TEngineBackup {
public:
    virtual ~TEngineBackup() = default;
    virtual void Backup(const QString &fileName, const TBackup::Progress &progress) const = 0;
    // Returns the name of the copy kept of the replaced database, if any.
    virtual QString Restore(const QString &fileName, const TBackup::Progress &progress) const = 0;
    virtual bool FilesOnServer() const { return false; }
};

class TEmbeddedBackup : public TEngineBackup {
public:
    void Backup(const QString &fileName, const TBackup::Progress &progress) const override
    {
        refuseDatabaseFile(fileName, QStringLiteral("把备份写在它上面"));
        try {
            TSqliteBackup::CopyTo(nativeHandle(), fileName, progress);
        } catch (const Exception &e) {
            failWith(TBackup::BackupFailed, e);
        }
    }
    QString Restore(const QString &fileName, const TBackup::Progress &progress) const override
    {
        refuseDatabaseFile(fileName, QStringLiteral("从它恢复"));
        try {
            TSqliteBackup::Check(fileName);
        } catch (const Exception &e) {
            failWith(Unchanged, e);
        }
        const QString safety = TBackup::SafetyCopyName(Database().DataSource(), QDateTime::currentDateTime());
        try {
            TSqliteBackup::CopyTo(nativeHandle(), safety);
        } catch (const Exception &e) {
            failWith(QStringLiteral("恢复前保存当前数据库的副本 %1 失败,数据库没有任何改动.").arg(safety), e);
        }
        try {
            // the restore replaces the pages under any statement still reading them
            Database().FinishReads();
            TSqliteBackup::LoadFrom(nativeHandle(), fileName, progress);
        } catch (const Exception &e) {
            failWith(TBackup::RestoreFailed, e);
        }
        return safety;
    }
    static const QString Unchanged;
};
const QString TEmbeddedBackup::Unchanged = QStringLiteral("所选文件不能用于恢复,数据库没有任何改动.");

class TPostgresBackup : public TEngineBackup {
public:
    void Backup(const QString &fileName, const TBackup::Progress &) const override
    {
        try {
            TPgTools::Dump(TPgTools::FromConnection(Database()), fileName);
        } catch (const Exception &e) {
            failWith(QStringLiteral("备份时,导出数据库失败."), e);
        }
    }
    QString Restore(const QString &fileName, const TBackup::Progress &) const override
    {
        try {
            TPgTools::CheckArchive(fileName);
        } catch (const Exception &e) {
            failWith(TEmbeddedBackup::Unchanged, e);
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
        return QString();
    }
};

// The statements run on the server, so the backup files are the server machine's.
class TServerBackup : public TEngineBackup {
public:
    void Backup(const QString &fileName, const TBackup::Progress &) const override
    {
        TSqlServerBackup::Backup(sqlServerRunner(), catalog(), fileName);
    }
    QString Restore(const QString &fileName, const TBackup::Progress &) const override
    {
        TSqlServerBackup::Restore(sqlServerRunner(), catalog(), fileName);
        return QString();
    }
    bool FilesOnServer() const override { return true; }
};

// The backup of the connected engine, looked up by the dialect's driver.
const TEngineBackup &engineBackup()
{
    static const TEmbeddedBackup embedded;
    static const TPostgresBackup postgres;
    static const TServerBackup server;
    static const QHash<QString, const TEngineBackup *> byDriver = {
        {TSqliteDialect().DriverName(), &embedded},
        {TPostgresDialect().DriverName(), &postgres},
        {TSqlServerDialect().DriverName(), &server},
    };
    return *byDriver.value(Database().Dialect().DriverName(), &embedded);
}

} // namespace

void TBackup::BackupTo(const QString &fileName, const Progress &progress) { engineBackup().Backup(fileName, progress); }

QString TBackup::RestoreFrom(const QString &fileName, const Progress &progress)
{
    const QString safety = engineBackup().Restore(fileName, progress);
    // the restored database holds the log as the backup had it; the restore itself is its
    // newest row
    TAuditTrail::Forget(Database());
    TAuditTrail().Log(QString(), QVariant(), QString(), AuditAction::Restored, QString(), QString(), fileName);
    return safety;
}

bool TBackup::FilesOnServer() { return engineBackup().FilesOnServer(); }

void TBackup::AutoBackup(const QDate &today)
{
    try {
        const TBackupPlan plan = TBackupPlan::Load(Database());
        if (!TBackupPlan::IsDue(plan.TypeId, today))
            return;
        // a directory of the server's machine stays as stored
        const bool server = FilesOnServer();
        const QString dir = server ? plan.BackDir : TBackupPlan::LocalDir(plan.BackDir);
        if (!server && TBackupPlan::IsDefaultDir(plan.BackDir))
            QDir().mkpath(dir);
        BackupTo(TBackupPlan::FileName(dir, today));
    } catch (const Exception &e) {
        InfoBox(e.message());
    }
}
