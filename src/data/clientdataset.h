#pragma once
#include "dataset.h"

#include <memory>

// An in-memory set with no database behind it.
class TZwClientDataSet {
public:
    TZwClientDataSet();
    virtual ~TZwClientDataSet();
    TZwClientDataSet(const TZwClientDataSet &) = delete;
    TZwClientDataSet &operator=(const TZwClientDataSet &) = delete;

    TDataSet &DataSet() const { return *m_dataSet; }
    void CreateDataSet() { m_dataSet->CreateDataSet(); }
    TField *AddField(TFieldKind kind, const QString &name, const QString &label, bool visible = true);
    // Texts longer than 20 characters get their size, at most 140; shorter ones keep 20.
    TField *AddField(TFieldKind kind, const QString &name, const QString &label, bool visible, int size);

private:
    std::unique_ptr<TDataSet> m_dataSet;
};

// One row of search criteria edited by a finder and turned into SQL by a table wrapper.
class TCustomWhere : public TZwClientDataSet {
public:
    // Drops pending input and starts a fresh blank criteria row.
    virtual void Clear();

protected:
    // Descendants call this after declaring their fields.
    void Start();
};
