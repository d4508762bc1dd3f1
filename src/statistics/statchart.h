#pragma once
#include "statistics.h"

#include <QChartView>

// The chart of one measure of a result: bars (the second grouping side by side), stacked bars
// (the second grouping stacked) or a pie (the first grouping's totals). Its categories are the
// first grouping's groups at the top of the tree, or below a top group that stands alone.
// Colours come with hatchings, so that neighbours stay apart in a black-and-white print.
class TStatChartView : public QChartView {
    Q_OBJECT
public:
    enum TKind { Bar, StackedBar, Pie };

    explicit TStatChartView(QWidget *parent = nullptr);
    void Show(const TStatResult &result, int measure, TKind kind);
    void Clear();
    // The first-grouping groups on show, in order.
    const QList<int> &Categories() const { return m_categories; }
    // The chart drawn at a size of its own, for files and printing.
    QImage Image(const QSize &size = QSize(1200, 800)) const;
    // PNG, SVG or PDF by the file's suffix; throws when it cannot be written.
    void SaveAs(const QString &fileName) const;

Q_SIGNALS:
    // A bar or a slice was clicked: the groups of its figure (-1: all of the second grouping).
    void figureClicked(int node1, int node2);

private:
    QList<int> m_categories;
};

// The brush of the i-th series or slice.
QBrush StatBrush(int index);
