#pragma once
#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

class TDataSet;
class TField;
class TzwGridcx;

// The picture column "封面" of an equipment grid: a column of the layout like any other, hidden
// until the user shows it (and kept so with the layout). Only the rows on screen are drawn:
// a painting that meets rows whose covers are not cached reads, just after it, the covers of
// every row on screen in one batch by equipment Id; nothing is read for rows not shown, nor
// while the column is hidden. The rows grow to the picture's height only while it is shown.
// A cover changed here or on another workstation, and every cover of a list read anew, is read
// again when next drawn.
class TCoverColumn : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The side of the drawn picture.
    static constexpr int Side = 48;
    // Covers kept decoded; beyond these the ones drawn longest ago go.
    static constexpr int Kept = 2000;

    explicit TCoverColumn(TzwGridcx *grid);

    // Gives set the column's field (the equipment Id field named idField), before the grid
    // shows the set; nothing when no module keeps covers.
    void AddTo(TDataSet &set, const QString &idField = QStringLiteral("Id"));
    // The batches read so far.
    int Reads() const { return m_reads; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    bool shown() const;
    // The row height that follows the column being shown or hidden.
    void followColumn();
    void readVisible();
    void forget(int eqiId);

    TzwGridcx *m_grid;
    QPointer<TDataSet> m_set;
    TField *m_field = nullptr;
    TField *m_idField = nullptr;
    int m_plainHeight;
    mutable QCache<int, QPixmap> m_covers;
    mutable QTimer m_read;
    int m_reads = 0;
};
