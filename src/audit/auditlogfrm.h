#pragma once
#include "widgets/forms.h"

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QToolBar;
class TAuditLogSet;
class TAuditLogWhere;
class TzwGridcx;

// "操作日志": the log of changes, filtered by date range, operator, equipment, table and action,
// in the shared grid with its layouts, export and print. Read only: nothing here changes a row.
class TAuditLogFrm : public TBasicFrm {
    Q_OBJECT
public:
    // the grid's layout key and the print window's report group
    static constexpr int LayoutKey = 117;

    explicit TAuditLogFrm(QWidget *parent = nullptr);
    ~TAuditLogFrm() override;

    QList<QAction *> MenuActions() const override;
    TAuditLogSet &ResultSet() const { return *m_set; }
    TAuditLogWhere &Criteria() const { return *m_where; }
    TzwGridcx *Grid() const { return m_grid; }
    QPushButton *QueryBtn() const { return m_query; }

    // "查询": the rows matching the criteria.
    void QueryBtnClick();
    // "清空": blank criteria.
    void ClearBtnClick();
    // "打印": the print window of the log's report group with the rows and the criteria.
    void PrintAction1Execute();

    // The columns shown until someone saves a layout.
    static const QString DefaultLayout;

private:
    std::unique_ptr<TAuditLogSet> m_set;
    std::unique_ptr<TAuditLogWhere> m_where;
    TzwGridcx *m_grid;
    QWidget *m_criteria;
    QPushButton *m_query;
    QMenu *m_editMenu;
    QMenu *m_viewMenu;
};
