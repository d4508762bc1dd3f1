#pragma once
#include "duelist.h"
#include "plan.h"

#include "widgets/forms.h"

#include <memory>

class QMenu;
class QPushButton;
class QToolBar;
class TzwGridcx;

// "到期提醒": the plans of the equipment the operator may see, by due date, with their state on
// the day the list is read; filters for kind, department (and every department below it),
// responsible person, due range and state; completing a plan, changing it, and the grid's
// export, layouts and printing in the due list's report group.
class TDueListFrm : public TBasicFrm {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 130;

    explicit TDueListFrm(QWidget *parent = nullptr);
    ~TDueListFrm() override;

    QList<QAction *> MenuActions() const override;
    TDueListSet &ResultSet() const { return *m_set; }
    TDueWhere &Criteria() const { return *m_where; }
    TzwGridcx *Grid() const { return m_grid; }
    QAction *SearchAction() const { return m_search; }
    QAction *CompleteAction() const { return m_complete; }
    QAction *EditAction() const { return m_edit; }
    QAction *PrintAction() const { return m_print; }

    // Reads the list again with the filter shown, on today's date.
    void Search();
    // Blank filter, every plan.
    void ClearFilter();
    // The completion window for the current plan; the list is read again after it.
    void CompleteCurrent();
    void EditCurrent();
    void PrintList();

private:
    bool currentPlan(RPlan &plan) const;

    std::unique_ptr<TDueListSet> m_set;
    std::unique_ptr<TDueWhere> m_where;
    TzwGridcx *m_grid;
    QMenu *m_menu;
    QAction *m_search;
    QAction *m_clear;
    QAction *m_complete;
    QAction *m_edit;
    QAction *m_print;
};
