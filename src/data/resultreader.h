#pragma once
#include "database.h"
#include "field.h"
#include "rowstore.h"

#include <QStringList>

class QSqlQuery;
#include <vector>

// Where a reader puts the rows of a result. Once the result's columns are known the sink says
// which result column feeds each of its stored columns; then the reader appends the rows.
class TResultSink {
public:
    virtual ~TResultSink() = default;
    virtual const std::vector<int> &BindColumns(const QStringList &names, const std::vector<TFieldKind> &kinds) = 0;
    virtual TRowStore &Rows() = 0;
};

// A result being read. ReadMore appends up to `rows` more rows to the sink's store and says
// whether the result has rows left; destroying the reader ends the statement. Engines whose
// client can stop part way keep the rest with the engine until asked for; the others have
// read everything by the time the reader exists (see TSqlDialect::OpenResult).
class TResultReader {
public:
    virtual ~TResultReader() = default;
    virtual bool ReadMore(int rows) = 0;
};

// Reads a result through Qt's driver; serves every engine.
void ReadQueryResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink);

// Reads the rows of an executed query through Qt's driver.
void ReadQueryRows(QSqlQuery &query, TResultSink &sink);

// Kind of a result column from the type Qt's driver gives its values.
TFieldKind KindOfMetaType(int typeId);
// Appends a value as Qt's driver gives it to the row being stored: its stored text, or a null.
void AppendValue(TRowStore &store, const QVariant &value);

// The stored text of a double: the shortest that reads back as the same value.
QByteArray ShortestDouble(double value);
