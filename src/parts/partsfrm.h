#pragma once
#include "widgets/forms.h"

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class TPartSet;
class TPartWhere;
class TzwGridcx;
struct RPart;

// "备件台账": the spare parts with their stock, searched by code, name, class and status, in
// the shared grid with its layouts, export and print; parts are added, edited and deleted here,
// and every movement of stock starts here on the current part.
class TPartsFrm : public TBasicFrm {
    Q_OBJECT
public:
    // the grid's layout key
    static constexpr int LayoutKey = 160;

    explicit TPartsFrm(QWidget *parent = nullptr);
    ~TPartsFrm() override;

    QList<QAction *> MenuActions() const override;
    TPartSet &ResultSet() const { return *m_set; }
    TPartWhere &Criteria() const { return *m_where; }
    TzwGridcx *Grid() const { return m_grid; }

    void QueryBtnClick();
    void ClearBtnClick();
    // "新增", "修改", "删除": the current part.
    void AddAction1Execute();
    void EditAction1Execute();
    void DeleteAction1Execute();
    // A movement of the kind named on the current part (see TPartMoveDlg).
    void MoveExecute(const QString &kind);
    void PrintAction1Execute();

    // The columns shown until someone saves a layout.
    static const QString DefaultLayout;

private:
    RPart currentPart() const;
    void showPart(int id);

    std::unique_ptr<TPartSet> m_set;
    std::unique_ptr<TPartWhere> m_where;
    TzwGridcx *m_grid;
    QWidget *m_criteria;
    QMenu *m_editMenu;
    QMenu *m_moveMenu;
    QMenu *m_viewMenu;
};
