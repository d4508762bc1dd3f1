#pragma once
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class TBatchStatement;
class TDatabase;

// Many rows inserted into one table: one statement carries the values of many rows, which the
// engine works through at once (on the embedded engine a row then costs well under half of a
// statement of its own; on a server many rows go in one round trip). The rows after the last
// whole statement go one by one.
class TInsertRows {
public:
    TInsertRows(TDatabase &db, const QString &table, const QStringList &columns);
    ~TInsertRows();
    TInsertRows(const TInsertRows &) = delete;
    TInsertRows &operator=(const TInsertRows &) = delete;

    // Inserts count rows in the order of their numbers: bindRow(row) binds every column of that
    // row. Throws EDatabaseError with the statement.
    void Write(int count, const std::function<void(int row)> &bindRow);

    // Within bindRow: the value of a column, by its place in the columns given.
    void BindNull(int column);
    // A null text is stored as an empty text, not as null.
    void BindText(int column, QStringView text);
    void BindInteger(int column, qint64 value);
    void BindDateTime(int column, const QDateTime &value);
    // Null or invalid binds null.
    void Bind(int column, const QVariant &value);

private:
    struct TStatement;
    TStatement &statement(int rows);

    TDatabase &m_db;
    QString m_table;
    QStringList m_columns;
    std::unique_ptr<TStatement> m_many;
    std::unique_ptr<TStatement> m_one;
    // where bindRow's values go: the statement and the position of its row's first column
    TBatchStatement *m_batch = nullptr;
    const int *m_positions = nullptr;
};
