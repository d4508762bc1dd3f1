/*
 * Answers DatabaseIsReadOnly per engine. SQLite asks the native handle and then checks whether the
 * file's folder is writable; the server engines run one query and compare its single value with
 * the engine's read-only word.
 */
#include "readonlydb.h"

#include "database.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
bool sqliteReadOnly(const QSqlDatabase &handle)
{
    const QVariant v = handle.driver()->handle();
    // The driver's handle is a QVariant wrapping a sqlite3 pointer, so its type name is checked
    // before the cast.
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0) {
        sqlite3 *db = *static_cast<sqlite3 *const *>(v.data());
        // sqlite3_db_readonly gives 1 for read-only, 0 for writable and -1 when there is no such
        // database, so only 1 counts here.
        if (db && sqlite3_db_readonly(db, "main") == 1)
            return true;
    }
    // every change writes a journal beside the file first
    return !QFileInfo(QFileInfo(handle.databaseName()).absolutePath()).isWritable();
}

bool serverSays(const QSqlDatabase &handle, const QString &sql, const QString &readOnly)
{
    QSqlQuery query(handle);
    // A failed statement, an empty result or any other value counts as writable.
    return query.exec(sql) && query.next() && query.value(0).toString().compare(readOnly, Qt::CaseInsensitive) == 0;
}
} // namespace

bool DatabaseIsReadOnly(TDatabase &db)
{
    if (!db.Connected())
        return false;
    const QSqlDatabase handle = db.Handle();
    switch (db.Engine()) {
    case TSqlDialect::Engine::Sqlite: return sqliteReadOnly(handle);
    case TSqlDialect::Engine::Postgres:
        return serverSays(handle, QStringLiteral("show transaction_read_only"), QStringLiteral("on"));
    case TSqlDialect::Engine::SqlServer:
        return serverSays(handle, QStringLiteral("select convert(varchar(20), databasepropertyex(db_name(), 'Updateability'))"),
                          QStringLiteral("READ_ONLY"));
    }
    // Reached only for an engine the switch does not list.
    return false;
}
