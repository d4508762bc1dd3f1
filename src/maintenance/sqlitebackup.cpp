#include "sqlitebackup.h"

#include "data/errors.h"
#include "data/keyvaluekeys.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace {

// Pages per step: 4 MB with the usual page size, so progress moves and events are served
// while a large file is copied.
constexpr int StepPages = 1024;
// Another workstation holding a lock is waited for this long before the copy gives up.
constexpr int BusyWaitMs = 10000;

QString errorOf(sqlite3 *db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

// One connection of our own to a file, closed on every path.
class TConnection {
public:
    TConnection(const QString &fileName, int flags)
    {
        const QByteArray name = QFile::encodeName(fileName);
        const int rc = sqlite3_open_v2(name.constData(), &m_db, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString reason = m_db ? errorOf(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_db);
            m_db = nullptr;
            throw Exception(reason);
        }
        sqlite3_extended_result_codes(m_db, 1);
    }
    ~TConnection() { close(); }
    TConnection(const TConnection &) = delete;
    TConnection &operator=(const TConnection &) = delete;

    sqlite3 *handle() const { return m_db; }
    void close()
    {
        if (m_db && sqlite3_close(m_db) == SQLITE_OK)
            m_db = nullptr;
    }

private:
    sqlite3 *m_db = nullptr;
};

// The rows of a one-column query as texts; throws the engine's message on failure.
QStringList column(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw Exception(errorOf(db));
    QStringList rows;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw Exception(errorOf(db));
    return rows;
}

// Copies every page of source into destination in steps. A lock held by another connection
// is waited for a while; any other failure ends the copy with the engine's message, and an
// unfinished copy leaves the destination as it was.
void copyPages(sqlite3 *destination, sqlite3 *source, const TSqliteBackup::Progress &progress)
{
    sqlite3_backup *backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup)
        throw Exception(errorOf(destination));
    QElapsedTimer busySince;
    int rc;
    for (;;) {
        rc = sqlite3_backup_step(backup, StepPages);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            busySince.invalidate();
            if (progress) {
                const int total = sqlite3_backup_pagecount(backup);
                progress(total - sqlite3_backup_remaining(backup), total);
            }
            if (rc == SQLITE_DONE)
                break;
            continue;
        }
        const int primary = rc & 0xff;
        if (primary != SQLITE_BUSY && primary != SQLITE_LOCKED)
            break;
        if (!busySince.isValid())
            busySince.start();
        if (busySince.elapsed() > BusyWaitMs)
            break;
        sqlite3_sleep(50);
    }
    const QString stepError = QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const QString reason = errorOf(destination);
        throw Exception(reason.isEmpty() || reason == QLatin1String("not an error") ? stepError : reason);
    }
}

// Holds a read transaction on the source while it is copied, so that commits of other
// workstations cannot restart the copy again and again: it shows one moment of the database.
class TReadSnapshot {
public:
    explicit TReadSnapshot(sqlite3 *db) : m_db(db)
    {
        if (!sqlite3_get_autocommit(db))
            return; // already inside a transaction of the program; that one holds the snapshot
        if (sqlite3_exec(db, "begin; select count(*) from sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK) {
            const QString reason = errorOf(db);
            sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
            throw Exception(reason);
        }
        m_began = true;
    }
    ~TReadSnapshot()
    {
        if (m_began)
            sqlite3_exec(m_db, "rollback", nullptr, nullptr, nullptr);
    }
    TReadSnapshot(const TReadSnapshot &) = delete;
    TReadSnapshot &operator=(const TReadSnapshot &) = delete;

private:
    sqlite3 *m_db;
    bool m_began = false;
};

} // namespace

const QStringList &TSqliteBackup::RequiredTables()
{
    static const QStringList tables = {
        QStringLiteral("operator"), QStringLiteral("company"), QStringLiteral("options"), QStringLiteral("keyvalue"),
        QStringLiteral("equipments"), QStringLiteral("department"), QStringLiteral("move"), QStringLiteral("repair"),
        QStringLiteral("accounts"), QStringLiteral("backup"), QStringLiteral("doc"), QStringLiteral("link")};
    return tables;
}

void TSqliteBackup::CopyTo(sqlite3 *source, const QString &fileName, const Progress &progress)
{
    const QFileInfo target(fileName);
    // a name no other backup uses; created owner-only, removed again unless renamed into place
    QTemporaryFile part(target.absolutePath() + QLatin1Char('/') + target.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        throw Exception(part.errorString());
    part.close();
    {
        TConnection copy(part.fileName(), SQLITE_OPEN_READWRITE);
        {
            TReadSnapshot snapshot(source);
            copyPages(copy.handle(), source, progress);
        }
        copy.close();
    }
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    part.setAutoRemove(false);
}

TBackupContents TSqliteBackup::Check(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.isFile())
        throw Exception(QStringLiteral("文件 %1 不存在.").arg(fileName));
    if (info.size() == 0)
        throw Exception(QStringLiteral("文件 %1 是空的.").arg(fileName));
    TConnection db(fileName, SQLITE_OPEN_READONLY);
    const QStringList integrity = column(db.handle(), "pragma integrity_check");
    if (integrity != QStringList{QStringLiteral("ok")})
        throw Exception(QStringLiteral("数据库文件已损坏:\r\n%1").arg(integrity.mid(0, 5).join(QStringLiteral("\r\n"))));
    TBackupContents contents;
    contents.Tables = column(db.handle(), "select lower(name) from sqlite_master where type='table'");
    contents.Triggers = column(db.handle(), "select lower(name) from sqlite_master where type='trigger'");
    if (contents.Tables.contains(QStringLiteral("keyvalue"))) {
        const QByteArray sql = "select Value from keyvalue where KeyId=" + QByteArray::number(KeyValueKey::SchemaVersion);
        bool ok = false;
        const int version = column(db.handle(), sql.constData()).value(0).trimmed().toInt(&ok);
        contents.Version = ok && version > 1 ? version : 1;
    }
    if (contents.Tables.contains(QStringLiteral("auditlog")))
        contents.LastLogId = column(db.handle(), "select coalesce(max(Id), 0) from auditlog").value(0).toLongLong();
    const QString unfit = contents.Unfit();
    if (!unfit.isEmpty())
        throw Exception(unfit);
    return contents;
}

void TSqliteBackup::LoadFrom(sqlite3 *destination, const QString &fileName, const Progress &progress)
{
    TConnection source(fileName, SQLITE_OPEN_READONLY);
    copyPages(destination, source.handle(), progress);
}
