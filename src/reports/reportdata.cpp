/*
 * Adapts three row sources to the report's read-only view: the program's data set, a Qt item
 * model, and rows held in memory. Each Value checks both indexes against the current size and
 * gives an invalid QVariant when either is out of range or the source is null.
 */
#include "reportdata.h"

#include "data/dataset.h"

#include <QAbstractItemModel>

// Builds the full name list on every call and returns the first case-insensitive match, so with
// duplicate names the later one is never found.
int TReportData::FieldIndex(const QString &name) const
{
    const QStringList names = FieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// A set that is not active counts as zero rows, so Value gives nothing for it even though its
// fields are still listed.
int TDataSetReportData::RowCount() const { return m_set && m_set->Active() ? m_set->RecordCount() : 0; }

QStringList TDataSetReportData::FieldNames() const
{
    QStringList names;
    if (m_set)
        for (int i = 0; i < m_set->FieldCount(); ++i)
            names << m_set->Fields(i)->FieldName();
    return names;
}

QVariant TDataSetReportData::Value(int row, int field) const
{
    if (!m_set || field < 0 || field >= m_set->FieldCount() || row < 0 || row >= RowCount())
        return QVariant();
    return m_set->CellValue(row, m_set->Fields(field));
}

int TModelReportData::RowCount() const { return m_model ? m_model->rowCount() : 0; }

QStringList TModelReportData::FieldNames() const
{
    QStringList names;
    if (m_model)
        for (int c = 0; c < m_model->columnCount(); ++c)
            names << m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return names;
}

QVariant TModelReportData::Value(int row, int field) const
{
    if (!m_model || field < 0 || field >= m_model->columnCount() || row < 0 || row >= m_model->rowCount())
        return QVariant();
    return m_model->data(m_model->index(row, field), Qt::EditRole);
}

QVariant TTableReportData::Value(int row, int field) const
{
    // Rows may be shorter than the field list; a missing cell gives an empty value.
    if (row < 0 || row >= RowCount() || field < 0 || field >= m_rows[size_t(row)].size())
        return QVariant();
    return m_rows[size_t(row)][field];
}
