#pragma once
#include "widgets/forms.h"

class TzwGridcx;
class TzwStringGrid;

// A list of items with a mark each ("√" or nothing); a click on a row toggles its mark, and rows
// can be dragged to another place.
class TxVisibleFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TxVisibleFrm(QWidget *parent = nullptr);

protected:
    TzwStringGrid *Grid() const { return m_grid; }
    static const QString Mark;
    // Makes the window tall enough for all its rows, up to most of the screen's height, or gives
    // it the size the user last left it at.
    void FitToRows(const QSize &remembered);

private:
    TzwStringGrid *m_grid;
};

// The column chooser of a grid: one row per grid column in the grid's order, marked when the
// column is shown. OK shows exactly the marked columns, in the order of the rows.
class TcxVisibleFrm : public TxVisibleFrm {
    Q_OBJECT
public:
    explicit TcxVisibleFrm(TzwGridcx *view);
    void accept() override;
    // Remembers the size for the next time the chooser opens in this session.
    void done(int result) override;

private:
    TzwGridcx *m_view;
    // Field of the grid column each row stands for, moved along with the rows.
    QStringList m_fields;
};
