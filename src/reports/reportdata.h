#pragma once
#include <QStringList>
#include <QVariant>
#include <vector>

class QAbstractItemModel;
class TDataSet;

// A data set as a report reads it: rows by number and fields by name, never moving anybody's
// cursor. A name the template asks for that is not there gives -1, and an empty value.
class TReportData {
public:
    virtual ~TReportData() = default;
    virtual int RowCount() const = 0;
    virtual QStringList FieldNames() const = 0;
    virtual QVariant Value(int row, int field) const = 0;
    // Case-insensitive, as the old program's field names are.
    virtual int FieldIndex(const QString &name) const;
};

// The program's data sets. A set that was never opened has no field and no row.
class TDataSetReportData : public TReportData {
public:
    explicit TDataSetReportData(const TDataSet *dataSet) : m_set(dataSet) {}
    int RowCount() const override;
    QStringList FieldNames() const override;
    QVariant Value(int row, int field) const override;

private:
    const TDataSet *m_set;
};

// A table model: columns by their header text, values in edit form.
class TModelReportData : public TReportData {
public:
    explicit TModelReportData(const QAbstractItemModel *model) : m_model(model) {}
    int RowCount() const override;
    QStringList FieldNames() const override;
    QVariant Value(int row, int field) const override;

private:
    const QAbstractItemModel *m_model;
};

// Rows held by the report itself (tests, automation).
class TTableReportData : public TReportData {
public:
    TTableReportData(QStringList fields, std::vector<QVariantList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    int RowCount() const override { return int(m_rows.size()); }
    QStringList FieldNames() const override { return m_fields; }
    QVariant Value(int row, int field) const override;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
};
