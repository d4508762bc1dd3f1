#include "backup.h"

#include "data/audittrail.h"

#include "backupplan.h"
#include "carriedlog.h"
#include "pgtools.h"
#include "sqlserverbackup.h"

#include "data/apphome.h"
#include "data/database.h"
#include "data/dialect.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "data/sqliteengine.h"
#include "data/messagebox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <optional>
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

QString TBackup::CopyBeside(const QString &databaseFile, const QString &kind, const QDateTime &when)
{
    return QStringLiteral("%1.%2-%3").arg(databaseFile, kind, when.toString(QStringLiteral("yyyyMMdd-hhmmss")));
}

QString TBackup::KeptCopyName(const QString &kind, const QDateTime &when)
{
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const QString file = Database().Dialect().DatabaseFile(Database().ConnectionString());
    if (!file.isNull())
        return CopyBeside(file, kind, when);
    // a folder of the server's machine stays as stored
    const QString planned = TBackupPlan::Load(Database()).BackDir;
    const QString folder = TBackupPlan::IsDefaultDir(planned) ? AppHome::Dir() : FilesOnServer() ? planned : TBackupPlan::LocalDir(planned);
    const QString name = Database().ConnValue(QStringLiteral("Initial Catalog"));
    return QDir(folder).filePath(QStringLiteral("%1.%2-%3.bak").arg(name.isEmpty() ? QStringLiteral("tavlo") : name, kind, stamp));
}

void TBackup::RemoveUnfinishedCopies(const QDateTime &now)
{
    for (const QString &kind : {QStringLiteral("before-upgrade"), QStringLiteral("before-restore")}) {
        const QFileInfo copy(KeptCopyName(kind, now));
        const QString prefix = copy.fileName().section(QLatin1Char('.') + kind + QLatin1Char('-'), 0, 0);
        const QDir folder = copy.absoluteDir();
        for (const QFileInfo &part : folder.entryInfoList({QStringLiteral("%1.%2-*.part").arg(prefix, kind)}, QDir::Files | QDir::Hidden)) {
            if (part.lastModified().secsTo(now) < 10 * 60)
                continue;
            QFile file(part.absoluteFilePath());
            if (!file.remove())
                throw Exception(QStringLiteral("无法删除未完成的数据库副本 %1: %2").arg(QDir::toNativeSeparators(part.absoluteFilePath()), file.errorString()));
        }
    }
}

namespace {

// What backing up and restoring means on one engine.
class TEngineBackup {
public:
    virtual ~TEngineBackup() = default;
    virtual void Backup(const QString &fileName, const TBackup::Progress &progress) const = 0;
    // What a backup file holds; throws the reason when the file cannot be restored. Nothing
    // where the engine cannot read a backup before restoring it.
    virtual std::optional<TBackupContents> Contents(const QString &fileName) const = 0;
    // Keeps a copy of the database, restores the backup and returns the copy's name (empty
    // when there is none).
    virtual QString Restore(const QString &fileName, const TBackup::Progress &progress) const = 0;
    virtual bool FilesOnServer() const { return false; }
};

const QString Unchanged = QStringLiteral("所选文件不能用于恢复,数据库没有任何改动.");

// Keeps a copy of the database before a restore; nothing has changed when it fails.
QString keepCopy()
{
    // two restores within a second must not share a copy: the second may restore the first's
    QDateTime when = QDateTime::currentDateTime();
    QString safety;
    while (QFileInfo::exists(safety = TBackup::KeptCopyName(QStringLiteral("before-restore"), when)))
        when = when.addSecs(1);
    try {
        TBackup::BackupTo(safety);
    } catch (const Exception &e) {
        failWith(QStringLiteral("恢复前保存当前数据库的副本 %1 失败,数据库没有任何改动.").arg(QDir::toNativeSeparators(safety)), e);
    }
    return safety;
}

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
    std::optional<TBackupContents> Contents(const QString &fileName) const override
    {
        refuseDatabaseFile(fileName, QStringLiteral("从它恢复"));
        return TSqliteBackup::Check(fileName);
    }
    QString Restore(const QString &fileName, const TBackup::Progress &progress) const override
    {
        const QString safety = keepCopy();
        try {
            // the restore replaces the pages under any statement still reading them
            Database().FinishReads();
            TSqliteBackup::LoadFrom(nativeHandle(), fileName, progress);
        } catch (const Exception &e) {
            failWith(TBackup::RestoreFailed, e);
        }
        return safety;
    }
};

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
    std::optional<TBackupContents> Contents(const QString &fileName) const override
    {
        TPgTools::CheckArchive(fileName);
        const TBackupContents contents = TPgTools::Contents(fileName);
        const QString unfit = contents.Unfit();
        if (!unfit.isEmpty())
            throw Exception(unfit);
        return contents;
    }
    QString Restore(const QString &fileName, const TBackup::Progress &) const override
    {
        // the copy is a dump like any backup, in the folder of the upgrade's copies
        const QString safety = keepCopy();
        try {
            TPgTools::Restore(TPgTools::FromConnection(Database()), fileName);
        } catch (const Exception &e) {
            QString message = QStringLiteral("恢复时,导入数据库失败,数据库没有任何改动.");
            const QString sessions = otherSessions();
            if (!sessions.isEmpty())
                message += QStringLiteral("\r\n以下工作站正在使用该数据库:\r\n") + sessions;
            failWith(message, e);
        }
        return safety;
    }
};

// The statements run on the server, so the backup files are the server machine's.
class TServerBackup : public TEngineBackup {
public:
    void Backup(const QString &fileName, const TBackup::Progress &) const override
    {
        TSqlServerBackup::Backup(sqlServerRunner(), catalog(), fileName);
    }
    // the server reads the file itself, on its own machine
    std::optional<TBackupContents> Contents(const QString &) const override { return std::nullopt; }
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

namespace {

// Brings the restored database up to the program's tables, writes the log kept since the
// backup and the restore's own row, and tells the other workstations that every table may have
// changed, as a clearing does: all in one transaction.
void completeRestore(const QString &fileName, const TCarriedLog &carried)
{
    TDatabase &db = Database();
    TTransaction transaction(db);
    QStringList done{fileName};
    if (!TSchema::Upgrade(db).isEmpty())
        done << QStringLiteral("升级到第 %1 版").arg(TDbDef::NewestVersion());
    const QStringList made = TSchema::MakeMissing(db);
    if (!made.isEmpty())
        done << QStringLiteral("补建了 %1").arg(made.join(QStringLiteral(", ")));
    TAuditTrail::Forget(db);
    carried.WriteTo(db);
    if (carried.Count() > 0)
        done << QStringLiteral("保留了备份之后的操作日志 %1 条").arg(carried.Count());
    TAuditTrail(db).Log(QString(), QVariant(), QString(), AuditAction::Restored, QString(), QString(), done.join(QStringLiteral("; ")));
    for (const QString &table : db.Handle().tables())
        db.NoteTableChange(table);
    transaction.Commit();
}

} // namespace

QString TBackup::RestoreFrom(const QString &fileName, const Progress &progress)
{
    const TEngineBackup &engine = engineBackup();
    std::optional<TBackupContents> contents;
    try {
        contents = engine.Contents(fileName);
    } catch (const Exception &e) {
        failWith(Unchanged, e);
    }
    // the rows of the log after the backup are read before the restore drops them; where the
    // backup cannot be read beforehand, where its log ends is not known
    const TCarriedLog carried = contents ? TCarriedLog::After(Database(), contents->LastLogId) : TCarriedLog();
    const QString safety = engine.Restore(fileName, progress);
    TAuditTrail::Forget(Database());
    try {
        completeRestore(fileName, carried);
    } catch (const Exception &e) {
        QString message = QStringLiteral("已从 %1 恢复数据库,但把它补全为本程序的数据表并写入操作日志时失败.").arg(QDir::toNativeSeparators(fileName));
        if (!safety.isEmpty())
            message += QStringLiteral("原数据库保存为 %1.").arg(QDir::toNativeSeparators(safety));
        failWith(message, e);
    }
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
