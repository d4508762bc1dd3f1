#pragma once
#include "database.h"

#include <memory>

class TResultReader;
class TResultSink;
typedef struct pg_conn PGconn;

// Runs a statement of the PostgreSQL engine whose rows the caller reads as it needs them: the
// cells go from the client library's buffers into the row store, each holding what the general
// reader through Qt's driver stores for it, but without a QVariant per value. Until the reader
// has read the last row or is gone, the connection serves no other statement (TDatabase reads
// the rest first).
std::unique_ptr<TResultReader> OpenPostgresResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink);

// The client library's handle of an open connection of Qt's driver; null for any other driver.
PGconn *PostgresHandle(const QSqlDatabase &db);
