#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// One statement prepared once and run for many rows: a long series of inserts goes through one,
// and so do the reads of one row by its key that every logged save makes, so that nothing of
// the statement is worked out again for every row. Values are bound by position and stay bound
// until they are bound again.
class TBatchStatement {
public:
    virtual ~TBatchStatement() = default;
    // The position of the parameter ":name" (in any case); throws when the statement has none.
    virtual int Position(const QString &name) const = 0;
    virtual void BindNull(int position) = 0;
    // A null text is stored as an empty text, not as null.
    virtual void BindText(int position, QStringView text) = 0;
    virtual void BindInteger(int position, qint64 value) = 0;
    virtual void BindDouble(int position, double value) = 0;
    virtual void BindDateTime(int position, const QDateTime &value) = 0;
    // A value of one of those kinds; null or invalid binds null.
    virtual void Bind(int position, const QVariant &value);
    // Runs the statement with the values bound; throws EDatabaseError with the statement.
    virtual void Exec() = 0;
    // Runs a statement that reads and keeps its first row; the rest is not read, and the
    // statement holds nothing of the database afterwards. True when there was a row: its columns
    // are then in RowNames() and RowValues(), each value as Qt's driver gives it (null as a null
    // value). A statement that cannot read throws.
    virtual bool ExecRow();
    const std::vector<QString> &RowNames() const { return m_rowNames; }
    const std::vector<QVariant> &RowValues() const { return m_rowValues; }
    // Ends the batch. A batch that sends its rows in blocks sends the last of them here and
    // throws the failure of any; one left without it takes back what it sent.
    virtual void Finish() {}

protected:
    std::vector<QString> m_rowNames;
    std::vector<QVariant> m_rowValues;
};

class TDatabase;
class QSqlQuery;

// The batch of an engine without a faster way in: Qt's prepared query, bound by position
// (each parameter of the statement occurring once).
class TQueryBatch : public TBatchStatement {
public:
    TQueryBatch(TDatabase &db, const QString &sql);
    ~TQueryBatch() override;
    int Position(const QString &name) const override;
    void BindNull(int position) override { Bind(position, QVariant()); }
    void BindText(int position, QStringView text) override;
    void BindInteger(int position, qint64 value) override { Bind(position, value); }
    void BindDouble(int position, double value) override { Bind(position, value); }
    void BindDateTime(int position, const QDateTime &value) override { Bind(position, value); }
    void Bind(int position, const QVariant &value) override;
    void Exec() override;
    bool ExecRow() override;

private:
    TDatabase &m_db;
    QString m_sql;
    QStringList m_names;
    std::unique_ptr<QSqlQuery> m_query;
};
