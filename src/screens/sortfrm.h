#pragma once
#include "widgets/forms.h"

#include <QStringList>

class QLabel;
class TDataSet;
class TzwStringGrid;

// The sort dialog: one row per sortable field with its direction (none, ascending, descending);
// the order of the rows is the priority of the sort keys. Its sort text is the data set's
// ("Name ASC,Code DESC").
class TSortFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TSortFrm(QWidget *parent = nullptr);

    // Lists every stored field of the data set that can be sorted, hidden ones included.
    void LoadFields(const TDataSet &dataSet);
    QString SortString() const;
    // Shows an existing sort text: its fields come first, in its order, with its directions.
    void SetSortString(const QString &text);

private:
    void cycleDirection();
    void moveRow(int from, int to);
    void moveSelected(int step);
    void followRow();
    void showDirection(int row);

    QLabel *m_hint;
    TzwStringGrid *m_grid;
    QPushButton *m_up;
    QPushButton *m_down;
    // Parallel to the rows of the grid.
    QStringList m_fieldNames;
    QStringList m_directions;
};

// Splits a comma-separated list: commas and blanks separate words, a double-quoted word stays
// whole (two quotes inside it stand for one).
QStringList SplitCommaText(const QString &text);
