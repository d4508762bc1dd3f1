#pragma once
#include "stocktakematcher.h"

#include <QAbstractTableModel>
#include <QHash>
#include <optional>

// The live result of a stock-take as one grid: a row for every expected equipment (found, found
// elsewhere or not yet found) and one for every unknown or repeated scan, each in its colour.
// A filter shows the rows of one kind.
class TStockTakeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TStockTakeModel(QObject *parent = nullptr);

    // Shows the matcher's state (the matcher outlives the model's use of it); none: empty.
    void SetMatcher(const TStockTakeMatcher *matcher);
    // Reads the matcher again after scans were recorded.
    void Refresh();
    // Shows only rows of that kind; none: every row.
    void SetFilter(std::optional<TScanResult> kind);

    static QColor ColorOf(TScanResult kind);
    // The row showing a scan (a position in the matcher's scans): the equipment it found, or its
    // own row; -1 when the filter hides it.
    int RowOfScan(int scan) const;
    // The scan a row shows (a position in the matcher's scans); -1 for an equipment not scanned.
    int ScanOfRow(int row) const { return m_rows[size_t(row)].Scan; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        TScanResult Kind;
        int Expected; // -1 for an unknown scan
        int Scan;     // -1 for an expected equipment not scanned
    };
    QString text(const Row &row, int column) const;

    const TStockTakeMatcher *m_matcher = nullptr;
    std::optional<TScanResult> m_filter;
    std::vector<Row> m_rows;
    QHash<int, QString> m_marks;
};
