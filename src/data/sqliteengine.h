#pragma once
#include "database.h"

class QSqlDatabase;
class TResultReader;
class TResultSink;
struct sqlite3;
struct sqlite3_stmt;

// The embedded engine's own handle of an open connection; null for any other engine.
sqlite3 *SqliteHandle(const QSqlDatabase &db);

// Why the embedded database file cannot be used although it may be sound, found by opening it
// apart: this user may not read it, or another program holds it locked exclusively. Empty when
// neither is the case. Advice to restore such a file from a backup would replace a sound file.
QString SqliteFileAccessProblem(const QString &fileName);

// The index of the parameter ":name" (in any case) in a prepared statement; 0 for none.
int SqliteParameterIndex(sqlite3_stmt *stmt, const QString &name);

// Reads a result straight from the embedded engine: cells go from the engine's buffers into
// the row store without any conversion.
void ReadSqliteResult(sqlite3 *handle, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink);
// The same, read as far as the caller asks.
std::unique_ptr<TResultReader> OpenSqliteResult(sqlite3 *handle, TDatabase &db, const QString &sql, const TDBParameters &params,
                                                TResultSink &sink);
