#include "sqliteengine.h"

#include "batchstatement.h"
#include "connstr.h"
#include "dialect.h"
#include "errors.h"
#include "resultreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <cstring>
#include <optional>
#include <QStringEncoder>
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

// One value opened for the engine's incremental blob I/O; closed when it goes.
class TSqliteBlob {
public:
    TSqliteBlob(sqlite3 *handle, const TBlobCell &cell, qint64 rowId, bool write) : m_handle(handle)
    {
        if (sqlite3_blob_open(handle, "main", cell.Table.toUtf8().constData(), cell.Column.toUtf8().constData(), rowId, write ? 1 : 0,
                              &m_blob) != SQLITE_OK)
            fail();
    }
    ~TSqliteBlob() { sqlite3_blob_close(m_blob); }
    TSqliteBlob(const TSqliteBlob &) = delete;
    TSqliteBlob &operator=(const TSqliteBlob &) = delete;

    qint64 Size() const { return sqlite3_blob_bytes(m_blob); }
    void Read(char *buffer, qint64 n, qint64 offset)
    {
        if (sqlite3_blob_read(m_blob, buffer, int(n), int(offset)) != SQLITE_OK)
            fail();
    }
    void Write(const char *data, qint64 n, qint64 offset)
    {
        if (sqlite3_blob_write(m_blob, data, int(n), int(offset)) != SQLITE_OK)
            fail();
    }

private:
    [[noreturn]] void fail() const { throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_handle))); }

    sqlite3 *m_handle;
    sqlite3_blob *m_blob = nullptr;
};

// The row id of the row whose key column holds the cell's key, and whether its value is null;
// no value when there is no such row.
std::optional<std::pair<qint64, bool>> blobRow(TDatabase &db, const TBlobCell &cell)
{
    // typeof() looks at the value's type alone, where "is null" would read the whole value
    auto query = db.OpenQuery(QStringLiteral("select rowid, typeof(%1) from %2 where %3=:Key").arg(cell.Column, cell.Table, cell.KeyColumn),
                              {DBParam(QStringLiteral("Key"), cell.Key)});
    if (!query->next())
        return std::nullopt;
    return std::make_pair(query->value(0).toLongLong(), query->value(1).toString() == QLatin1String("null"));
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
    // file larger than that passes through any cache on every search of the whole ledger, and
    // there the engine's 2 MB are fastest: the pages copied in stay in the processor's cache,
    // where 8 MB took a third more processor time over a million rows (64 MB twice as much).
    const bool fits = QFileInfo(db.databaseName()).size() <= qint64(64) << 20;
    check.exec(fits ? QStringLiteral("pragma cache_size = -65536") : QStringLiteral("pragma cache_size = -2000"));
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

void TSqliteDialect::WriteBlob(TDatabase &db, const TBlobCell &cell, QIODevice &source, qint64 size, const TBlobProgress &progress) const
{
    sqlite3 *handle = SqliteHandle(db.Handle());
    if (!handle) {
        TSqlDialect::WriteBlob(db, cell, source, size, progress);
        return;
    }
    // the engine makes room for the value without holding it in memory; the chunks then go
    // into that room
    const QString sql = storeBlobSql(cell, QStringLiteral("zeroblob(:Size)"), QStringLiteral(":Key"));
    if (db.Execute(sql, {DBParam(QStringLiteral("Size"), size), DBParam(QStringLiteral("Key"), cell.Key)}) != 1)
        throw EDatabaseError(QStringLiteral("要写入的记录已不存在."), sql);
    std::optional<TSqliteBlob> blob;
    if (size > 0)
        blob.emplace(handle, cell, blobRow(db, cell)->first, true);
    QByteArray buffer(qMin(BlobChunk, size), Qt::Uninitialized);
    copyChunks(
        size,
        [&](qint64, qint64 n) {
            readChunk(source, buffer.data(), n);
            return buffer.constData();
        },
        [&blob](const char *data, qint64 offset, qint64 n) { blob->Write(data, n, offset); }, progress);
}

bool TSqliteDialect::ReadBlob(TDatabase &db, const TBlobCell &cell, QIODevice &target, const TBlobProgress &progress) const
{
    sqlite3 *handle = SqliteHandle(db.Handle());
    if (!handle)
        return TSqlDialect::ReadBlob(db, cell, target, progress);
    const auto row = blobRow(db, cell);
    if (!row)
        return false;
    // a null value is opened as nothing to copy
    std::optional<TSqliteBlob> blob;
    if (!row->second)
        blob.emplace(handle, cell, row->first, false);
    const qint64 size = blob ? blob->Size() : 0;
    QByteArray buffer(qMin(BlobChunk, size), Qt::Uninitialized);
    copyChunks(
        size,
        [&](qint64 offset, qint64 n) {
            blob->Read(buffer.data(), n, offset);
            return buffer.constData();
        },
        [&target](const char *data, qint64, qint64 n) { writeChunk(target, data, n); }, progress);
    return true;
}

namespace {

// Values go straight into the engine's statement, texts as UTF-8, which the engine stores
// without converting them again.
class TSqliteBatch : public TBatchStatement {
public:
    TSqliteBatch(sqlite3 *handle, const QString &translated, const QString &sql) : m_handle(handle), m_sql(sql)
    {
        const QByteArray text = translated.toUtf8();
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(handle)), sql);
        m_held.resize(size_t(sqlite3_bind_parameter_count(m_stmt)) + 1);
    }
    ~TSqliteBatch() override { sqlite3_finalize(m_stmt); }
    TSqliteBatch(const TSqliteBatch &) = delete;
    TSqliteBatch &operator=(const TSqliteBatch &) = delete;

    int Position(const QString &name) const override
    {
        const int index = SqliteParameterIndex(m_stmt, name);
        if (!index)
            throw EDatabaseError(QStringLiteral("参数 %1 不存在.").arg(name), m_sql);
        return index;
    }
    // A null or a text equal to what the position holds is not bound again: the rows of a batch
    // mostly repeat some of them (one workstation, one second, no place), and the engine takes
    // longer to bind a value than the comparison.
    void BindNull(int position) override
    {
        THeld &held = m_held.at(size_t(position));
        if (held.Kind == THeldKind::Null)
            return;
        held.Kind = THeldKind::Other;
        check(sqlite3_bind_null(m_stmt, position));
        held.Kind = THeldKind::Null;
    }
    void BindText(int position, QStringView text) override
    {
        m_utf8Text.resize(m_utf8.requiredSpace(text.size()));
        const char *end = m_utf8.appendToBuffer(m_utf8Text.data(), text);
        bindBytes(position, QByteArrayView(m_utf8Text.constData(), end));
    }
    void BindInteger(int position, qint64 value) override
    {
        m_held.at(size_t(position)).Kind = THeldKind::Other;
        check(sqlite3_bind_int64(m_stmt, position, value));
    }
    void BindDouble(int position, double value) override
    {
        m_held.at(size_t(position)).Kind = THeldKind::Other;
        check(sqlite3_bind_double(m_stmt, position, value));
    }
    void BindDateTime(int position, const QDateTime &value) override
    {
        char text[19];
        if (const int length = TSqliteDialect::StoredDateTimeChars(value, text))
            bindBytes(position, QByteArrayView(text, length));
        else if (value.isValid())
            BindText(position, TSqliteDialect::StoredDateTime(value));
        else
            BindNull(position);
    }
    void Exec() override
    {
        step();
        sqlite3_reset(m_stmt);
    }
    bool ExecRow() override
    {
        const bool found = step() == SQLITE_ROW;
        if (found)
            copyRow();
        sqlite3_reset(m_stmt);
        return found;
    }

private:
    int step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(m_handle));
            sqlite3_reset(m_stmt);
            throw EDatabaseError(text, m_sql);
        }
        return rc;
    }
    // The values as Qt's driver reads them: whole numbers as 64 bits, reals as doubles, texts as
    // texts, null as a null value. The names are read at every row: the engine prepares a kept
    // statement again by itself when its table changed, whose columns may then differ.
    void copyRow()
    {
        const int columns = sqlite3_column_count(m_stmt);
        m_rowNames.resize(size_t(columns));
        m_rowNameBytes.resize(size_t(columns));
        for (int i = 0; i < columns; ++i) {
            // a name is made again only when the engine gives another
            const char *name = sqlite3_column_name(m_stmt, i);
            QByteArray &bytes = m_rowNameBytes[size_t(i)];
            if (bytes != name) {
                bytes = name;
                m_rowNames[size_t(i)] = QString::fromUtf8(bytes).remove(QLatin1Char('"'));
            }
        }
        m_rowValues.resize(size_t(columns));
        for (int i = 0; i < columns; ++i) {
            QVariant &value = m_rowValues[size_t(i)];
            switch (sqlite3_column_type(m_stmt, i)) {
            case SQLITE_INTEGER:
                value = qlonglong(sqlite3_column_int64(m_stmt, i));
                break;
            case SQLITE_FLOAT:
                value = sqlite3_column_double(m_stmt, i);
                break;
            case SQLITE_NULL:
                value = QVariant();
                break;
            case SQLITE_BLOB:
                value = QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
                break;
            default:
                value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
            }
        }
    }

    enum class THeldKind : char { Other, Null, Text };
    // What a position is bound to; a text's bytes stay here, with the statement, until the
    // position is bound again, and the buffer is kept from row to row.
    struct THeld {
        THeldKind Kind = THeldKind::Other;
        QByteArray Bytes;
    };

    void check(int rc) const
    {
        if (rc != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_handle)), m_sql);
    }
    void bindBytes(int position, QByteArrayView bytes)
    {
        THeld &held = m_held.at(size_t(position));
        if (held.Kind == THeldKind::Text && QByteArrayView(held.Bytes) == bytes)
            return;
        held.Kind = THeldKind::Other;
        held.Bytes.resize(bytes.size());
        if (!bytes.isEmpty())
            std::memcpy(held.Bytes.data(), bytes.data(), size_t(bytes.size()));
        // an empty text has no bytes, and a null pointer would store null
        check(sqlite3_bind_text(m_stmt, position, held.Bytes.isEmpty() ? "" : held.Bytes.constData(), int(held.Bytes.size()),
                                SQLITE_STATIC));
        held.Kind = THeldKind::Text;
    }

    sqlite3 *m_handle;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    std::vector<THeld> m_held;
    std::vector<QByteArray> m_rowNameBytes; // the engine's names of the columns last read
    QByteArray m_utf8Text;
    QStringEncoder m_utf8{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
};

} // namespace

std::unique_ptr<TBatchStatement> TSqliteDialect::CreateBatch(TDatabase &db, const QString &sql) const
{
    if (sqlite3 *handle = SqliteHandle(db.Handle()))
        return std::make_unique<TSqliteBatch>(handle, Translate(sql), sql);
    return TSqlDialect::CreateBatch(db, sql);
}

std::unique_ptr<TResultReader> TSqliteDialect::OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                                          TResultSink &sink) const
{
    if (sqlite3 *handle = SqliteHandle(db.Handle()))
        return OpenSqliteResult(handle, db, sql, params, sink);
    return TSqlDialect::OpenResult(db, sql, params, sink);
}

QString SqliteFileAccessProblem(const QString &fileName)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly)) {
        QString user = qEnvironmentVariable("USER");
        if (user.isEmpty())
            user = qEnvironmentVariable("USERNAME");
        return QStringLiteral("用户 %1 不能读取数据库文件 \"%2\"(%3).\r\n请让管理员给这个用户读写这个文件的权限.").arg(user, shown, file.errorString());
    }
    file.close();
    // no busy timeout: a lock held by another program shows at once
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "select count(*) from sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return QStringLiteral("数据库文件 \"%1\" 正被另一个程序独占锁定,现在不能使用.\r\n请关闭那个程序,或等它用完后再试.").arg(shown);
    return QString();
}
