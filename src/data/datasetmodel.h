#pragma once
#include <QAbstractTableModel>

class TDataSet;
class TField;

// The one table model of every grid: one column per field of the data set (the grid decides
// which to show), one row per cached row, growing as a result read in slices comes in. Cells
// are converted only when the view asks.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { FieldNameRole = Qt::UserRole + 1, RawValueRole };

    explicit TDataSetModel(TDataSet *dataSet, QObject *parent = nullptr);
    TDataSet *DataSet() const { return m_dataSet; }
    TField *FieldAt(int column) const;
    int ColumnOf(const QString &fieldName) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TDataSet *m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
};
