/*
 * Implements the column chooser: a two-column string grid with each view column's caption and a
 * check mark that a click on its row toggles. TcxVisibleFrm fills it from the grid view and keeps
 * m_fields, the fields in chooser order, moved along whenever a row is dragged; on accept it
 * reorders and shows or hides the view's columns to match. The dialog's size is kept in a
 * file-level variable for later openings.
 */
#include "cxvisiblefrm.h"

#include "widgets/commandroute.h"
#include "zwgridcx.h"
#include "widgets/zwstringgrid.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

// Column 1 holds this text for a shown column; any other text means hidden.
const QString TxVisibleFrm::Mark = QStringLiteral("√");

namespace {
// The size the user left the column chooser at.
QSize g_chooserSize;
} // namespace

TxVisibleFrm::TxVisibleFrm(QWidget *parent) : TADlgFrm(parent), m_grid(new TzwStringGrid(Body()))
{
    OkBtn1()->setText(QStringLiteral("确定(&Y)"));
    CancelBtn1()->setText(QStringLiteral("取消(&Q)"));
    m_grid->setObjectName(QStringLiteral("StringGrid1"));
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_grid);
    // A click anywhere in a row toggles that row's mark in column 1.
    TCommandRoute::Connect(m_grid, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        m_grid->SetCell(1, index.row(), m_grid->Cell(1, index.row()) == Mark ? QString() : Mark);
    });
}

void TxVisibleFrm::FitToRows(const QSize &remembered)
{
    // Falls back to 1024x768 when the dialog has no screen yet.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size = remembered;
    // With no remembered size, fits every row and column: the dialog's extra over the grid's hint
    // plus header length, frame and scroll bar width, and each row at the default height, e.g. 20
    // rows of 24 pixels add 480 to the height.
    if (!size.isValid()) {
        const QSize outside = sizeHint() - m_grid->sizeHint();
        const int frame = 2 * m_grid->frameWidth();
        size = QSize(outside.width() + m_grid->horizontalHeader()->length() + frame + m_grid->verticalScrollBar()->sizeHint().width(),
                     outside.height() + m_grid->rowCount() * m_grid->verticalHeader()->defaultSectionSize() + frame);
    }
    // the window's title bar and borders come on top of its size
    resize(std::min(size.width(), screen.width() * 9 / 10), std::min(size.height(), screen.height() * 9 / 10));
}

TcxVisibleFrm::TcxVisibleFrm(TzwGridcx *view) : TxVisibleFrm(view), m_view(view)
{
    setObjectName(QStringLiteral("cxVisibleFrm"));
    setWindowTitle(QStringLiteral("列选择"));
    const int n = view->ViewColumnCount();
    Grid()->setRowCount(n);
    for (int position = 0; position < n; ++position) {
        Grid()->SetCell(0, position, view->ViewColumnCaption(position));
        Grid()->SetCell(1, position, view->ViewColumnVisible(position) ? Mark : QString());
        m_fields << view->ViewColumnField(position);
    }
    connect(Grid(), &TzwStringGrid::rowDragged, this, [this](int from, int to) { m_fields.move(from, to); });
    FitToRows(g_chooserSize);
}

void TcxVisibleFrm::done(int result)
{
    // Kept on every close, accepted or cancelled, for the next chooser.
    g_chooserSize = size();
    TxVisibleFrm::done(result);
}

void TcxVisibleFrm::accept()
{
    // Each row searches the view from its own position, since earlier positions are settled:
    // fields A,B,C with chooser order C,A,B finds C at 2 and moves it to 0, then A and B are
    // already in place.
    for (int row = 0; row < m_fields.size(); ++row) {
        int position = row;
        while (position < m_view->ViewColumnCount() && m_view->ViewColumnField(position) != m_fields[row])
            ++position;
        m_view->MoveViewColumn(position, row);
        m_view->SetViewColumnVisible(row, Grid()->Cell(1, row) == Mark);
    }
    TxVisibleFrm::accept();
}
