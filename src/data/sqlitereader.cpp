/*
 * Reads query results from the embedded engine into a result sink. `kindOfDeclType` turns each
 * declared column type into a field kind, and `SqliteParameterIndex` finds named parameters.
 * `TSqliteReader` prepares the statement, binds the parameters and registers its columns with the
 * sink, all in its constructor. `ReadMore` then steps rows into the sink's row store in the column
 * order the sink gave back. `OpenSqliteResult` hands the reader out so the caller can read in
 * batches; `ReadSqliteResult` reads everything in one call and finalizes the statement at once.
 */
#include "errors.h"
#include "resultreader.h"
#include "sqliteengine.h"

#include <limits>
#include <sqlite3.h>

namespace {

// Kind of a result column from its declared column type.
TFieldKind kindOfDeclType(const char *decl)
{
    // A result column without a declared type, such as an expression, has no decltype and is read
    // as wide text.
    if (!decl)
        return TFieldKind::WideString;
    const QByteArray t = QByteArray(decl).toLower();
    // The order of the tests settles overlaps: "int" comes before "bit" and "bool", so "tinyint"
    // is Integer rather than Boolean. "DATETIME" lowercases to "datetime" and becomes DateTime,
    // "smallmoney" becomes Float, and anything unmatched, such as "varchar(50)", is WideString.
    if (t.contains("int") || t == "counter" || t == "autoincrement")
        return TFieldKind::Integer;
    if (t.contains("bit") || t.contains("bool") || t.contains("yesno"))
        return TFieldKind::Boolean;
    if (t.contains("date") || t.contains("time"))
        return TFieldKind::DateTime;
    if (t.contains("float") || t.contains("real") || t.contains("double") || t.contains("number")
        || t.contains("money") || t.contains("decimal") || t.contains("numeric"))
        return TFieldKind::Float;
    if (t.contains("blob") || t.contains("image") || t.contains("binary"))
        return TFieldKind::Blob;
    if (t.contains("text") || t.contains("memo"))
        return TFieldKind::Memo;
    return TFieldKind::WideString;
}

} // namespace

int SqliteParameterIndex(sqlite3_stmt *stmt, const QString &name)
{
    // The engine reports a name with its prefix character, so n + 1 skips the ":". Positional "?"
    // parameters have no name and are passed over. The first match wins, so ":Code" answers to
    // "code".
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char *n = sqlite3_bind_parameter_name(stmt, i);
        if (n && QString::fromUtf8(n + 1).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

namespace {

// A statement of the embedded engine stepped as far as asked; cells go from the engine's
// buffers into the row store without any conversion.
class TSqliteReader : public TResultReader {
public:
    TSqliteReader(sqlite3 *h, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink);
    ~TSqliteReader() override { sqlite3_finalize(m_stmt); }
    bool ReadMore(int rows) override;

private:
    sqlite3 *m_handle;
    QString m_sql;
    sqlite3_stmt *m_stmt = nullptr;
    // bound texts must live as long as the statement runs
    std::vector<QByteArray> m_bound;
    const std::vector<int> *m_source = nullptr;
    TRowStore *m_store = nullptr;
    bool m_done = false;
};

TSqliteReader::TSqliteReader(sqlite3 *h, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
    : m_handle(h), m_sql(sql)
{
    db.CheckParameters(sql, params);
    const QByteArray text = db.Dialect().Translate(sql).toUtf8();
    // When preparing fails no statement is left to finalize, so the throw may come before the
    // guard below exists.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), sql);
    // the destructor does not run for a constructor that throws
    struct Finalizer {
        sqlite3_stmt *&s;
        bool armed = true;
        ~Finalizer()
        {
            if (armed) {
                sqlite3_finalize(s);
                s = nullptr;
            }
        }
    } finalizer{m_stmt};

    for (const TDBParameter &p : params) {
        // a name that stands only in a comment is left unbound, as Qt's driver does
        const int index = SqliteParameterIndex(m_stmt, p.Name);
        if (!index)
            continue;
        // The dialect's value chooses the binding. Invalid or null binds NULL, the three integer
        // types bind as 64-bit, a double stays a double, a byte array binds as a blob, and any
        // other value binds as its UTF-8 text.
        const QVariant v = db.Dialect().BindValue(p.Value);
        int rc;
        if (!v.isValid() || v.isNull())
            rc = sqlite3_bind_null(m_stmt, index);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt)
            rc = sqlite3_bind_int64(m_stmt, index, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(m_stmt, index, v.toDouble());
        else if (v.typeId() == QMetaType::QByteArray) {
            // SQLITE_STATIC makes the engine use these bytes in place, so they stay in m_bound
            // until the destructor has finalized the statement.
            m_bound.push_back(v.toByteArray());
            rc = sqlite3_bind_blob(m_stmt, index, m_bound.back().constData(), int(m_bound.back().size()), SQLITE_STATIC);
        } else {
            m_bound.push_back(v.toString().toUtf8());
            rc = sqlite3_bind_text(m_stmt, index, m_bound.back().constData(), int(m_bound.back().size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), sql);
    }

    // The names and kinds are taken from the prepared statement before any step, so an empty
    // result still gives the sink its columns.
    const int count = sqlite3_column_count(m_stmt);
    QStringList names;
    std::vector<TFieldKind> kinds;
    for (int i = 0; i < count; ++i) {
        names << QString::fromUtf8(sqlite3_column_name(m_stmt, i));
        kinds.push_back(kindOfDeclType(sqlite3_column_decltype(m_stmt, i)));
    }
    // The sink answers with the source column for each of its own fields, in its order. Both that
    // list and the row store are kept by address, so the sink must outlive the reader.
    m_source = &sink.BindColumns(names, kinds);
    m_store = &sink.Rows();
    // From here the destructor finalizes the statement; disarming keeps it from being finalized
    // twice.
    finalizer.armed = false;
}

// Returns true when it read `rows` rows and more may follow. With 5 rows left, ReadMore(5) returns
// true, and the next call steps once, meets the end and returns false. After the end, every call
// returns false.
bool TSqliteReader::ReadMore(int rows)
{
    if (m_done)
        return false;
    TRowStore &store = *m_store;
    int rc = SQLITE_ROW;
    // With rows at 0 the loop never steps, rc stays SQLITE_ROW and the call returns true having
    // read nothing.
    for (int read = 0; read < rows && (rc = sqlite3_step(m_stmt)) == SQLITE_ROW; ++read) {
        store.beginRow();
        for (const int src : *m_source) {
            switch (sqlite3_column_type(m_stmt, src)) {
            case SQLITE_NULL:
                store.appendCell(nullptr, 0, true);
                break;
            case SQLITE_FLOAT: {
                // A float is stored as its shortest text, not as the engine's own formatting.
                const QByteArray d = ShortestDouble(sqlite3_column_double(m_stmt, src));
                store.appendCell(d.constData(), size_t(d.size()), false);
                break;
            }
            case SQLITE_BLOB: {
                // The blob pointer is fetched before its length, so the byte count belongs to that
                // value.
                const void *b = sqlite3_column_blob(m_stmt, src);
                store.appendCell(static_cast<const char *>(b), size_t(sqlite3_column_bytes(m_stmt, src)), false);
                break;
            }
            default: {
                // This branch takes INTEGER and TEXT values; the engine gives an integer as its
                // decimal text, and the byte count is of that UTF-8 text.
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, src));
                store.appendCell(t, size_t(sqlite3_column_bytes(m_stmt, src)), false);
            }
            }
        }
        store.endRow();
    }
    if (rc == SQLITE_ROW)
        return true;
    m_done = true;
    // the statement is reset, so that it holds no lock on the file while the reader is kept
    sqlite3_reset(m_stmt);
    // m_done is already set, so after a failed step later calls return false rather than stepping
    // again.
    if (rc != SQLITE_DONE)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(m_handle)), m_sql);
    return false;
}

} // namespace

std::unique_ptr<TResultReader> OpenSqliteResult(sqlite3 *handle, TDatabase &db, const QString &sql, const TDBParameters &params,
                                                TResultSink &sink)
{
    return std::make_unique<TSqliteReader>(handle, db, sql, params, sink);
}

void ReadSqliteResult(sqlite3 *handle, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
{
    // The temporary reader lives to the end of this statement, so the engine statement is
    // finalized right after the full read, also when the read throws.
    TSqliteReader(handle, db, sql, params, sink).ReadMore(std::numeric_limits<int>::max());
}
