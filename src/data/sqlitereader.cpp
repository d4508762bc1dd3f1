#include "errors.h"
#include "resultreader.h"
#include "sqliteengine.h"

#include <sqlite3.h>

namespace {

// Kind of a result column from its declared column type.
TFieldKind kindOfDeclType(const char *decl)
{
    if (!decl)
        return TFieldKind::WideString;
    const QByteArray t = QByteArray(decl).toLower();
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
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char *n = sqlite3_bind_parameter_name(stmt, i);
        if (n && QString::fromUtf8(n + 1).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return 0;
}

void ReadSqliteResult(sqlite3 *h, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
{
    db.CheckParameters(sql, params);
    const QByteArray text = db.Dialect().Translate(sql).toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), sql);
    struct Finalizer {
        sqlite3_stmt *s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};

    std::vector<QByteArray> keep; // bound texts must live until the statement runs
    for (const TDBParameter &p : params) {
        // a name that stands only in a comment is left unbound, as Qt's driver does
        const int index = SqliteParameterIndex(stmt, p.Name);
        if (!index)
            continue;
        const QVariant v = db.Dialect().BindValue(p.Value);
        int rc;
        if (!v.isValid() || v.isNull())
            rc = sqlite3_bind_null(stmt, index);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt)
            rc = sqlite3_bind_int64(stmt, index, v.toLongLong());
        else if (v.typeId() == QMetaType::Double)
            rc = sqlite3_bind_double(stmt, index, v.toDouble());
        else if (v.typeId() == QMetaType::QByteArray) {
            keep.push_back(v.toByteArray());
            rc = sqlite3_bind_blob(stmt, index, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
        } else {
            keep.push_back(v.toString().toUtf8());
            rc = sqlite3_bind_text(stmt, index, keep.back().constData(), int(keep.back().size()), SQLITE_STATIC);
        }
        if (rc != SQLITE_OK)
            throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), sql);
    }

    const int count = sqlite3_column_count(stmt);
    QStringList names;
    std::vector<TFieldKind> kinds;
    for (int i = 0; i < count; ++i) {
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        kinds.push_back(kindOfDeclType(sqlite3_column_decltype(stmt, i)));
    }
    const std::vector<int> &source = sink.BindColumns(names, kinds);
    TRowStore &store = sink.Rows();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        store.beginRow();
        for (const int src : source) {
            switch (sqlite3_column_type(stmt, src)) {
            case SQLITE_NULL:
                store.appendCell(nullptr, 0, true);
                break;
            case SQLITE_FLOAT: {
                const QByteArray d = ShortestDouble(sqlite3_column_double(stmt, src));
                store.appendCell(d.constData(), size_t(d.size()), false);
                break;
            }
            case SQLITE_BLOB: {
                const void *b = sqlite3_column_blob(stmt, src);
                store.appendCell(static_cast<const char *>(b), size_t(sqlite3_column_bytes(stmt, src)), false);
                break;
            }
            default: {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(stmt, src));
                store.appendCell(t, size_t(sqlite3_column_bytes(stmt, src)), false);
            }
            }
        }
        store.endRow();
    }
    if (rc != SQLITE_DONE)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(h)), sql);
}
