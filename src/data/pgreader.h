#pragma once
#include "database.h"

class TResultSink;

// Reads a result of the PostgreSQL engine: the cells go from the client library's buffers into
// the row store, each holding what the general reader through Qt's driver stores for it, but
// without a QVariant per value.
void ReadPostgresResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink);
