#pragma once
#include <QTableWidget>

// The two-column list of the sort and column dialogs: read-only text cells, no header rows,
// resizable columns, and rows that can be dragged to another place with the mouse.
class TzwStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TzwStringGrid(QWidget *parent = nullptr);

    QString Cell(int column, int row) const;
    void SetCell(int column, int row, const QString &text);
    // Moves row From to position To, shifting the rows between.
    void MoveRow(int from, int to);

Q_SIGNALS:
    // A row was dragged from one position to another and has been moved.
    void rowDragged(int from, int to);
    // A double click anywhere in the list, on a row or on the empty space below the rows.
    void dblClick();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    int m_pressedRow = -1;
    QPoint m_pressPos;
    bool m_dragging = false;
};
