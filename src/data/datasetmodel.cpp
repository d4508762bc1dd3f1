/*
 * Adapts a TDataSet to Qt's table model by caching its row and column counts and keeping them in
 * step with the data set's signals. A reset or the set's destruction recounts inside a model
 * reset. Loaded, inserted and removed rows adjust the row count between the matching begin and end
 * calls. Cells and headers are read from the data set only when a view asks.
 */
#include "datasetmodel.h"

#include "dataset.h"

TDataSetModel::TDataSetModel(TDataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    // Counts LoadedCount rather than RecordCount, because RecordCount would finish a sliced read
    // first; an inactive set shows no rows.
    auto snapshot = [this] {
        // the rows read so far: a result read in slices grows while the grid shows it
        m_rows = m_dataSet->Active() ? m_dataSet->LoadedCount() : 0;
        m_columns = m_dataSet->FieldCount();
    };
    snapshot();
    connect(dataSet, &TDataSet::reset, this, [this, snapshot] {
        beginResetModel();
        snapshot();
        endResetModel();
    });
    connect(dataSet, &TDataSet::rowsLoaded, this, [this](int first, int last) {
        beginInsertRows(QModelIndex(), first, last);
        // Loaded rows are always appended, so the count jumps to the last one: with 200 rows
        // shown, rowsLoaded(200, 499) makes 500.
        m_rows = last + 1;
        endInsertRows();
    });
    connect(dataSet, &TDataSet::rowChanged, this, [this](int row) {
        // Skips rows the model has not been told of, so dataChanged never names an index beyond
        // the count.
        if (row >= 0 && row < m_rows)
            Q_EMIT dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    connect(dataSet, &TDataSet::rowInserted, this, [this](int row) {
        beginInsertRows(QModelIndex(), row, row);
        ++m_rows;
        endInsertRows();
    });
    connect(dataSet, &TDataSet::rowRemoved, this, [this](int row) {
        beginRemoveRows(QModelIndex(), row, row);
        --m_rows;
        endRemoveRows();
    });
    // Once the set is gone, zero counts keep data and headerData from reaching the null pointer;
    // FieldAt and ColumnOf check it themselves.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_dataSet = nullptr;
        m_rows = m_columns = 0;
        endResetModel();
    });
}

TField *TDataSetModel::FieldAt(int column) const
{
    return m_dataSet && column >= 0 && column < m_columns ? m_dataSet->Fields(column) : nullptr;
}

int TDataSetModel::ColumnOf(const QString &fieldName) const
{
    const TField *f = m_dataSet ? m_dataSet->FindField(fieldName) : nullptr;
    return f ? f->Index() : -1;
}

int TDataSetModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int TDataSetModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    // Also guards the destroyed case, since both counts are zero then.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return QVariant();
    const TField *field = m_dataSet->Fields(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_dataSet->CellText(index.row(), field);
    case RawValueRole:
        return m_dataSet->CellValue(index.row(), field);
    case FieldNameRole:
        return field->FieldName();
    case Qt::TextAlignmentRole:
        if (field->Kind() == TFieldKind::Integer || field->Kind() == TFieldKind::Float)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    const TField *field = m_dataSet->Fields(section);
    if (role == Qt::DisplayRole)
        return field->DisplayLabel();
    if (role == FieldNameRole)
        return field->FieldName();
    return QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    // Without ItemIsEditable, views cannot edit cells in place.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
