#pragma once
#include "widgets/forms.h"
#include "ledger/account.h"
#include "ledger/equipmentrec.h"
#include "reports/rep.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TEqiEditFra;
class TEqiFindFra;
class TEquipmentGrid;
class TEquipmentSet;

// The equipment ledger ("主台账"): the result list with its toolbar, the finder and the embedded
// equipment editor on one surface, one of them in front at a time. The window's menu bar shows
// the menu of the view in front: the list's own, none for the finder, the editor's.
//
// The list is read only once an operator has signed in, and again, in a new result set, after
// every sign-in, so that its rows and columns always follow the signed-in operator's data rights.
class TEqiListFrm : public TBasicFrm {
    Q_OBJECT
public:
    explicit TEqiListFrm(QWidget *parent = nullptr);
    ~TEqiListFrm() override;

    TEquipmentSet &ResultSet() const { return *m_set; }
    TEquipmentGrid *Grid() const { return m_grid; }
    TEqiFindFra *Finder() const { return m_finder; }
    // The editor, or null before the first "添加" or "修改".
    TEqiEditFra *Editor() const { return m_editor; }
    // The panel of the view in front: PanelList1, PanelFind1 or the editor.
    QWidget *CurrentView() const;
    QList<QAction *> MenuActions() const override;
    QWidget *PanelList1() const { return m_listPanel; }
    QWidget *PanelFind1() const { return m_findPanel; }
    // The menu bar on show, and the list view's own menu.
    QMenuBar *MenuBar() const { return m_menuBar; }
    QMenuBar *MainMenu1() const { return m_mainMenu; }
    QMenu *OutputMenu() const { return m_outputMenu; }
    QToolBar *ToolBar1() const { return m_toolBar; }
    QPushButton *Button5() const { return m_findOk; }
    QPushButton *Button6() const { return m_findCancel; }

    QAction *NewAction1() const { return m_newAction; }
    QAction *EditAction1() const { return m_editAction; }
    QAction *DeleteAction1() const { return m_deleteAction; }
    QAction *FindAction1() const { return m_findAction; }
    QAction *RefreshAction1() const { return m_refreshAction; }
    QAction *SortAction1() const { return m_sortAction; }
    QAction *PrintAction1() const { return m_printAction; }

    // Every equipment the signed-in operator may see, from fresh criteria: the first list, and
    // the list again when an operator signs in.
    void SearchAll();

    // The commands of the list view.
    void NewAction1Execute();
    void EditAction1Execute();
    void DeleteAction1Execute();
    void FindAction1Execute();
    void RefreshAction1Execute();
    // "确定" and "取消" of the finder.
    void Button5Click();
    void Button6Click();
    // "导出...", "打印设计..." and one direct preview per template of report group 1.
    void BuildOutputMenu();
    // "打印": the print window of report group 1 with the listed rows and the criteria.
    void PrintAction1Execute();
    // The print window from the output menu; the menu is built again afterwards.
    void DesignReportsClick();
    // The preview of one template, without the print window.
    void PrintReportClick(int id);

    // The editor's hooks.
    bool PostEquipment(REquipment &rec, RAccountDatas &datas);
    bool ViewPrior(REquipment &rec, RAccountDatas &datas);
    bool ViewNext(REquipment &rec, RAccountDatas &datas);
    void ShowList();
    void ShowEditor();
    void FindFromEditor();

protected:
    // Unsaved edits of the editor are offered for saving before the window goes.
    void closeEvent(QCloseEvent *event) override;

private:
    // d0 the listed rows, d1 the equipment criteria.
    TReportDataSets printData() const;
    void buildListView();
    void buildFindView();
    void buildMenus();
    void resetResultSet();
    void createEditor();
    void openEditor();
    void openFinder(std::function<void()> findReturn);
    void showView(QWidget *view, QMenuBar *menu);
    void updateMenuBar();
    bool step(REquipment &rec, RAccountDatas &datas, bool forward);

    std::unique_ptr<TEquipmentSet> m_set;
    QMenuBar *m_menuBar;
    QMenuBar *m_mainMenu;
    QMenu *m_outputMenu = nullptr;
    QStackedWidget *m_views;
    QWidget *m_listPanel;
    QWidget *m_findPanel;
    QToolBar *m_toolBar;
    TEquipmentGrid *m_grid;
    TEqiFindFra *m_finder;
    TEqiEditFra *m_editor = nullptr;
    QPushButton *m_findOk;
    QPushButton *m_findCancel;
    std::function<void()> m_findReturn;

    QAction *m_newAction;
    QAction *m_editAction;
    QAction *m_deleteAction;
    QAction *m_findAction;
    QAction *m_refreshAction;
    QAction *m_sortAction;
    QAction *m_printAction;
    QAction *m_exitAction;
    QAction *m_toolBarItem;
};
