#pragma once
#include "widgets/forms.h"

#include <memory>

class QMenu;
class TPartMoveSet;
class TPartMoveWhere;
class TzwGridcx;

// "备件收发明细": the movements of stock in a date range, by part, kind and equipment, in the
// shared grid with its layouts, export and print. Read only: movements are never changed.
class TPartMovesFrm : public TBasicFrm {
    Q_OBJECT
public:
    // the grid's layout key
    static constexpr int LayoutKey = 162;

    explicit TPartMovesFrm(QWidget *parent = nullptr);
    ~TPartMovesFrm() override;

    QList<QAction *> MenuActions() const override;
    TPartMoveSet &ResultSet() const { return *m_set; }
    TPartMoveWhere &Criteria() const { return *m_where; }
    TzwGridcx *Grid() const { return m_grid; }

    void QueryBtnClick();
    void ClearBtnClick();
    void PrintAction1Execute();

private:
    std::unique_ptr<TPartMoveSet> m_set;
    std::unique_ptr<TPartMoveWhere> m_where;
    TzwGridcx *m_grid;
    QWidget *m_criteria;
    QMenu *m_editMenu;
    QMenu *m_viewMenu;
};
