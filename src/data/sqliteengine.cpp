#include "sqliteengine.h"

#include "connstr.h"
#include "dialect.h"
#include "errors.h"
#include "resultreader.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// left(x, n) and len(x) for the embedded engine, counting characters as the other engines do.
qsizetype utf8Chars(const unsigned char *s, qsizetype bytes, qsizetype maxChars, qsizetype *usedBytes)
{
    qsizetype chars = 0, i = 0;
    while (i < bytes && chars < maxChars) {
        ++i;
        while (i < bytes && (s[i] & 0xC0) == 0x80)
            ++i;
        ++chars;
    }
    if (usedBytes)
        *usedBytes = i;
    return chars;
}

void sqlLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    qsizetype used = 0;
    utf8Chars(text, bytes, n < 0 ? 0 : n, &used);
    sqlite3_result_text(ctx, reinterpret_cast<const char *>(text), int(used), SQLITE_TRANSIENT);
}

void sqlLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int64(ctx, utf8Chars(text, bytes, bytes, nullptr));
}

// Writable for this user and, for a user who may write anything, not marked read-only by
// its mode either: a copy someone made read-only is meant to be looked at.
bool writable(const QFileInfo &info)
{
    const auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return info.isWritable() && (info.permissions() & anyWrite);
}

} // namespace

sqlite3 *SqliteHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.data());
}

bool TSqliteDialect::ReadOnlySource(const QString &connStr) const
{
    const QFileInfo file(ConnStrValue(connStr, QStringLiteral("Data Source")));
    // the engine writes its journal beside the file
    return file.isFile() && (!writable(file) || !writable(QFileInfo(file.absolutePath())));
}

void TSqliteDialect::Configure(QSqlDatabase &db, const QString &connStr, bool readOnly) const
{
    const QString file = ConnStrValue(connStr, QStringLiteral("Data Source"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw EDatabaseError(QStringLiteral("找不到数据库文件 \"%1\".").arg(file));
    db.setDatabaseName(file);
    db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
}

void TSqliteDialect::Prepare(QSqlDatabase &db) const
{
    if (sqlite3 *handle = SqliteHandle(db)) {
        const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
        sqlite3_create_function(handle, "tavlo_left", 2, flags, nullptr, sqlLeft, nullptr, nullptr);
        sqlite3_create_function(handle, "len", 1, flags, nullptr, sqlLen, nullptr, nullptr);
    }
    // the file is also a valid SQLite database only if its header can be read
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("pragma schema_version")))
        throw EDatabaseError(EngineText(check.lastError()));
    // The engine's own page cache is 2 MB: a ledger of 100,000 rows would be read from the
    // file again on every search. 64 MB keeps it in memory; pages are only taken as read. A
    // file larger than that passes through any cache on every search of the whole ledger,
    // which would only hold 64 MB beside the rows read; 8 MB keep the small tables.
    const bool fits = QFileInfo(db.databaseName()).size() <= qint64(64) << 20;
    check.exec(fits ? QStringLiteral("pragma cache_size = -65536") : QStringLiteral("pragma cache_size = -8192"));
}

void TSqliteDialect::BeginTransaction(QSqlDatabase &db) const
{
    // take the write lock at once, so that two workstations allocating numbers wait for
    // each other instead of failing when the second one writes
    QSqlQuery begin(db);
    if (!begin.exec(QStringLiteral("begin immediate")))
        throw EDatabaseError(EngineText(begin.lastError()));
}

bool TSqliteDialect::IsBusy(const QString &engineText) const
{
    // two transactions that both read first cannot both go on: the engine refuses the second
    // writer
    return engineText.contains(QLatin1String("database is locked"));
}

void TSqliteDialect::ReadResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink) const
{
    if (sqlite3 *handle = SqliteHandle(db.Handle()))
        ReadSqliteResult(handle, db, sql, params, sink);
    else
        TSqlDialect::ReadResult(db, sql, params, sink);
}

std::unique_ptr<TResultReader> TSqliteDialect::OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                                          TResultSink &sink) const
{
    if (sqlite3 *handle = SqliteHandle(db.Handle()))
        return OpenSqliteResult(handle, db, sql, params, sink);
    return TSqlDialect::OpenResult(db, sql, params, sink);
}
