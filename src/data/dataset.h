#pragma once
#include "database.h"
#include "field.h"
#include "resultreader.h"
#include "rowindex.h"
#include "rowstore.h"
#include "sortkeys.h"

#include <QBasicTimer>
#include <QObject>
#include <exception>
#include <memory>
#include <vector>

// An in-memory result: declared fields, the fetched rows and a cursor. It is a read cache:
// edits, inserts and posts change only the cached rows, never the database.
//
// A set read in slices (SetReadInSlices) reads the first screen of rows when it opens and the
// rest while the event loop is idle, announcing them with rowsLoaded. Everything that needs
// every row (the record count, locating, sorting, stepping past the rows read, editing)
// finishes the read first, so callers see the whole result at every moment. A read that fails
// part way (the connection lost) ends there: the set keeps the rows read and stays usable, and
// the failure goes to the caller, or to readFailed when the set was reading while idle.
class TDataSet : public QObject, private TResultSink, private TPendingRead {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TDataSet(QObject *parent = nullptr);
    ~TDataSet() override;

    // ---- fields
    TField *AddField(TFieldKind kind, const QString &name, const QString &label = QString(), bool visible = true, int size = -1);
    // The key is one field, or several named with commas between them ("Tbl,Field"), whose
    // values reach the lookup as a QVariantList.
    TField *AddLookupField(TFieldKind kind, const QString &name, const QString &label, const QString &keyField,
                           TField::LookupFn lookup, bool visible = true, int size = -1);
    TField *FindField(const QString &name) const;
    // Throws when the data set has no such field.
    TField *FieldByName(const QString &name) const;
    int FieldCount() const { return int(m_fields.size()); }
    TField *Fields(int index) const { return m_fields[size_t(index)].get(); }
    const std::vector<std::unique_ptr<TField>> &FieldList() const { return m_fields; }

    // ---- opening and closing
    // Runs the statement and caches every row. Declared fields are looked up in the result by
    // name (case-insensitive); with no declared fields, one field per result column is made.
    void OpenQuery(TDatabase &db, const QString &sql, const TDBParameters &params);
    // Whether the next statements are read in slices (where the engine's reader can stop part
    // way; other engines hand over the whole result at once).
    void SetReadInSlices(bool on) { m_readInSlices = on; }
    // True while rows of the result are still to be read.
    bool Reading() const { return bool(m_reader); }
    // Rows read so far; the grid shows these while the rest comes in.
    int LoadedCount() const { return m_store.rows(); }
    // Reads the rest of the result now.
    void FetchAll();
    // An empty active set (in-memory sets).
    void CreateDataSet();
    void Close();
    bool Active() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    void CheckActive() const;

    // ---- cursor
    int RecordCount() const;
    bool IsEmpty() const;
    // Current row, 0-based; -1 when the set is empty.
    int RecNo() const { return m_current; }
    void SetRecNo(int row);
    void First();
    void Last();
    void Next();
    void Prior();
    bool Eof() const { return m_eof; }
    // Moves to the first row whose field equals value; false (cursor unchanged) when none.
    bool Locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = false, bool partialKey = false);

    // ---- editing the cache
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();

    // ---- sorting: "Name ASC,Code DESC"; an empty text keeps the fetched order
    const QString &Sort() const { return m_sort; }
    void SetSort(const QString &sortText);

    // ---- values for grids and fields
    QVariant CellValue(int row, const TField *field) const;
    QString CellText(int row, const TField *field) const;
    QVariant CurrentValue(const TField *field) const;
    void SetCurrentValue(TField *field, const QVariant &value);

    // ---- following the database
    // An inactive set with the same data fields, to read rows into for MergeRows.
    std::unique_ptr<TDataSet> CloneFields() const;
    // Brings the cached rows in line with rows of the same statement read again (fresh, a set
    // made by CloneFields), rows being the same when their identity field is: within scope
    // (the rows whose scope field holds one of keys; every row when keys is empty) a row fresh
    // also holds takes its values, one it lacks goes; a fresh row the cache lacks comes at the
    // end. The current row stays on the same row, and a sorted set puts the rows that changed
    // where the sort wants them. Changes are announced row by row (as one reset when many rows
    // come or go); nothing happens while a row is edited. Rows are found through indexes of
    // the identity and scope fields, so a merge of a few rows does not read every cached row.
    void MergeRows(const TDataSet &fresh, const QString &identityField, const QString &scopeField, const QList<qint64> &keys);
    // The rows whose field holds the whole number value, in no particular order, found through
    // the field's index (made on first use and kept while the set stays open).
    std::vector<int> RowsHolding(const TField *field, qint64 value);

    // While disabled, changes are not announced; enabling announces one reset.
    void DisableControls() { ++m_disabled; }
    void EnableControls();
    bool ControlsDisabled() const { return m_disabled > 0; }

Q_SIGNALS:
    void reset();
    // Rows first..last were read and appended.
    void rowsLoaded(int first, int last);
    // Reading the rest of the result while idle failed; the rows read before stay.
    void readFailed(const std::exception_ptr &error);
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    void currentChanged(int row);
    void stateChanged();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void FinishRead() override { FetchAll(); }
    // Reads until `wanted` rows are in, the result ends or budgetMs have passed (no limit below 0).
    void readMore(int wanted, int budgetMs);
    // Rows up to `wanted` read where the result has them; the rows now in the cache.
    int fetchTo(int wanted) const;
    void endRead();
    const std::vector<int> &BindColumns(const QStringList &resultNames, const std::vector<TFieldKind> &kinds) override;
    TRowStore &Rows() override { return m_store; }
    int dataColumns() const { return m_dataColumns; }
    void setCurrent(int row);
    void loadBuffer(int row);
    const char *encodeBuffer();
    void announceReset();
    // The index of a data column, made when first asked for.
    const TRowIndex &indexOf(int column);
    // The store's rows changed, keeping the indexes right.
    void insertRow(int at, const char *row);
    void replaceRow(int at, const char *row);
    void removeRow(int at);
    // Rows of a sorted set whose values changed (or that are new) put where the sort wants them.
    void placeAgain(std::vector<int> rows);

    std::vector<std::unique_ptr<TField>> m_fields;
    int m_dataColumns = 0;
    bool m_dynamicFields = false;
    // result column feeding each store column
    std::vector<int> m_sourceColumn;
    TRowStore m_store;
    // made by merges; dropped when the rows are read anew
    std::vector<std::unique_ptr<TRowIndex>> m_indexes;
    // the rest of a result read in slices, and its connection
    std::unique_ptr<TResultReader> m_reader;
    TDatabase *m_readDb = nullptr;
    QBasicTimer m_sliceTimer;
    bool m_readInSlices = false;
    TSortKeys m_sortKeys;
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    std::vector<QVariant> m_buffer;
    int m_insertedAt = -1;
    QString m_sort;
    int m_disabled = 0;
};
