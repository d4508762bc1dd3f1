/*
 * Shows a read-only two-column text list whose rows the user can reorder by dragging. The three
 * mouse handlers share the press row, press position and dragging flag. A left press records the
 * row. Moving past the system drag distance turns dragging on and stops further moves from
 * reaching the table, so the selection stays put. The release moves the row and emits rowDragged.
 * Cells are read and written by column then row, the reverse of QTableWidget's order.
 */
#include "zwstringgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>

// The grid starts with zero rows and two columns. Rows have a fixed 22-pixel height and columns
// start 120 pixels wide. NoEditTriggers means text changes only through SetCell.
TzwStringGrid::TzwStringGrid(QWidget *parent) : QTableWidget(0, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(120);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setDefaultSectionSize(22);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setToolTip(QStringLiteral("双击可改变当前值"));
}

QString TzwStringGrid::Cell(int column, int row) const
{
    // A cell that has never been set has no item, so an empty string comes back for it.
    const QTableWidgetItem *cell = item(row, column);
    return cell ? cell->text() : QString();
}

void TzwStringGrid::SetCell(int column, int row, const QString &text)
{
    // An existing item is reused so that its flags and data stay as they are; a new item is made
    // only for an empty cell.
    if (QTableWidgetItem *cell = item(row, column))
        cell->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

void TzwStringGrid::MoveRow(int from, int to)
{
    // Equal or out-of-range positions leave the grid unchanged.
    if (from == to || from < 0 || to < 0 || from >= rowCount() || to >= rowCount())
        return;
    // The items are taken out before removeRow so that they are not deleted with the row.
    QList<QTableWidgetItem *> moved;
    for (int column = 0; column < columnCount(); ++column)
        moved << takeItem(from, column);
    removeRow(from);
    // to is counted after the removal, so the moved row ends up at index to. Example with 4 rows:
    // moving 0 to 2 shifts old rows 1 and 2 up to 0 and 1, and old row 3 stays at 3. Moving 3 to 1
    // shifts old rows 1 and 2 down to 2 and 3.
    insertRow(to);
    for (int column = 0; column < columnCount(); ++column)
        setItem(to, column, moved[column]);
}

void TzwStringGrid::mousePressEvent(QMouseEvent *event)
{
    // A drag left over from an earlier press is cancelled here. Only a left press arms a drag;
    // rowAt returns -1 below the last row, so a press there arms nothing.
    m_dragging = false;
    m_pressedRow = event->button() == Qt::LeftButton ? rowAt(event->position().toPoint().y()) : -1;
    m_pressPos = event->position().toPoint();
    QTableWidget::mousePressEvent(event);
}

void TzwStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressedRow >= 0 && (event->buttons() & Qt::LeftButton)) {
        // The threshold is the Manhattan distance from the press point, compared with the
        // platform's start drag distance.
        if (!m_dragging && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            viewport()->setCursor(Qt::SizeVerCursor);
        }
        // Once dragging, moves are swallowed so that the base class does not extend or move the
        // selection while the row is carried.
        if (m_dragging)
            return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void TzwStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        viewport()->unsetCursor();
        const int from = m_pressedRow;
        int to = rowAt(event->position().toPoint().y());
        // A release outside the rows lands on the nearest end. Example with 5 rows: a release
        // above the top gives 0, and one below the last row gives 4.
        if (to < 0)
            to = event->position().toPoint().y() < 0 ? 0 : rowCount() - 1;
        // Cleared before MoveRow, so the next press starts from a clean state even when nothing
        // moves.
        m_pressedRow = -1;
        if (from != to) {
            MoveRow(from, to);
            // The moved row becomes current in the same column, or in column 0 when there is no
            // current column.
            setCurrentCell(to, currentColumn() < 0 ? 0 : currentColumn());
            // Emitted only after a real move, so listeners see the grid already reordered.
            Q_EMIT rowDragged(from, to);
        }
        // The base release is skipped for a drag so that it does not treat the drop as a click.
        return;
    }
    m_pressedRow = -1;
    QTableWidget::mouseReleaseEvent(event);
}

void TzwStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base handler runs first. The signal does not check rowAt, so a double click on the empty
    // space below the rows also emits it.
    QTableWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT dblClick();
}
