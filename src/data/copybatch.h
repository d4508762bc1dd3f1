#pragma once
#include "batchstatement.h"

#include <QStringList>
#include <memory>

class TDatabase;

// A batch that adds rows to a table, the fastest way the engine has: on PostgreSQL the rows go
// to the server by COPY in blocks, without a round trip each (so a failure shows at a block or
// at Finish(), which must come before the transaction commits); elsewhere a prepared insert.
// Bound by the positions of the columns.
std::unique_ptr<TBatchStatement> CreateCopyBatch(TDatabase &db, const QString &table, const QStringList &columns);
