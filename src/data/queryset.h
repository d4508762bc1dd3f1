#pragma once
#include "dataset.h"

// Base of the table wrappers that build their SELECT per call: one cached query on the shared
// connection whose fields are declared by the descendant.
class TQuerySet {
public:
    explicit TQuerySet(TDatabase &db = Database());
    virtual ~TQuerySet();
    TQuerySet(const TQuerySet &) = delete;
    TQuerySet &operator=(const TQuerySet &) = delete;

    TDataSet &Query() const { return *m_query; }
    TDatabase &Db() const { return m_db; }

    // Runs the statement; an SQL error is shown in an information box and leaves the set closed,
    // so the record count then fails with the closed-set error.
    int Open(const QString &sql, const TDBParameters &params = {});
    // The same without counting the rows, so that a set read in slices goes on reading while
    // its window is idle; a statement that fails leaves the set closed and throws that error.
    void Run(const QString &sql, const TDBParameters &params = {});
    // Runs "select * from <table> <where>", where being a where clause ("where ..."), and keeps
    // the parts: RefreshRows then adds the keys to the clause instead of reading the statement
    // as a subquery, which would cost the server a second expansion of every column and a
    // subquery to plan at each refresh.
    void RunWhere(const QString &table, const QString &where, const TDBParameters &params = {});
    TField *AddField(TFieldKind kind, const QString &name, const QString &label, bool visible = true, int size = -1);
    // Reopens the last statement and returns to the row with the same key value (the first row
    // when that row is gone).
    void Requery(const QString &keyField = QString());

    // Reads again the rows of the last statement whose field scopeField holds one of keys (every
    // row when keys is empty) and brings the cached rows in line with them, rows being the same
    // when their Ids are (TDataSet::MergeRows).
    void RefreshRows(const QString &scopeField, const QList<qint64> &keys);

    void UpdateRecord() {}
    void Cancel() { m_query->Cancel(); }
    void Post() { m_query->Post(); }

private:
    TDatabase &m_db;
    std::unique_ptr<TDataSet> m_query;
    QString m_sql;
    TDBParameters m_params;
    // the parts of a statement run by RunWhere: the table and the condition after "where"
    QString m_table;
    QString m_condition;
};
