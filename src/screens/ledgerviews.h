#pragma once
#include "eqieditfra.h"

#include <QStackedWidget>
#include <QStyle>
#include <functional>

class QMenuBar;
class QPushButton;
class QToolBar;
class QToolButton;
class TBasicFrm;
class TDataSet;
class TzwGridcx;

// The three views of a ledger window that embeds the equipment editor: the result list, the
// finder and the editor, one of them in front at a time, over the window's whole client area.
// The window's menu bar shows the menu of the view in front: the list's own, none for the
// finder, the editor's. Inside the main window those menus stand in its menu bar instead.
class TLedgerViews : public QStackedWidget {
    Q_OBJECT
public:
    // Lays the menu bar and the views out as the window's only contents.
    explicit TLedgerViews(TBasicFrm *window);

    // The list view "PanelList1" with its tool bar "ToolBar1" on top; the window puts its grid
    // below, and its menu in with SetListMenu.
    QWidget *AddListView();
    void SetListMenu(QMenuBar *menu) { m_listMenu = menu; }
    QToolBar *ListToolBar() const { return m_listToolBar; }
    // The finder view "PanelFind1": the finder above "确定" (Button5), which runs OnOk, and
    // "取消" (Button6), which goes back to where the finder was opened from.
    QWidget *AddFindView(QWidget *finder, std::function<void()> onOk);
    // Hooks of an editor made by OpenEditor; "退出" of the editor returns to the list and its
    // "查找" opens the finder that returns to the editor.
    void SetEditorHooks(TEqiEditFra::TPostEvent post, TEqiEditFra::TStepEvent prior, TEqiEditFra::TStepEvent next,
                        std::function<void()> findFromEditor);

    QMenuBar *MenuBar() const { return m_menuBar; }
    QList<QAction *> MenuActions() const;
    QWidget *ListView() const { return m_list; }
    QWidget *FindView() const { return m_find; }
    QPushButton *FindOkButton() const { return m_findOk; }
    QPushButton *FindCancelButton() const { return m_findCancel; }
    // The editor, or null before the first OpenEditor.
    TEqiEditFra *Editor() const { return m_editor; }

    void ShowList();
    void ShowEditor();
    // Brings the editor to the front, made with the current sub-ledger definitions the first time.
    TEqiEditFra *OpenEditor();
    // The finder in front; "取消" of the finder goes back to where it was opened from.
    void ShowFinder(bool fromEditor);
    void FindReturn();
    // False when the editor in front holds edits the user did not want to leave.
    bool CanClose() const;

private:
    void show(QWidget *view, QMenuBar *menu);
    void updateMenuBar();

    TBasicFrm *m_window;
    QMenuBar *m_menuBar;
    QWidget *m_list = nullptr;
    QToolBar *m_listToolBar = nullptr;
    QMenuBar *m_listMenu = nullptr;
    QWidget *m_find = nullptr;
    QPushButton *m_findOk = nullptr;
    QPushButton *m_findCancel = nullptr;
    TEqiEditFra *m_editor = nullptr;
    bool m_findFromEditor = false;
    TEqiEditFra::TPostEvent m_post;
    TEqiEditFra::TStepEvent m_prior;
    TEqiEditFra::TStepEvent m_next;
    std::function<void()> m_findFromEditorHook;
};

// The commands of a ledger's list view, made by the window that runs them.
struct TLedgerCommands {
    QAction *New;
    QAction *Edit;
    QAction *Delete;
    QAction *Find;
    QAction *Refresh;
    QAction *Sort;
    QAction *Exit;
    QAction *Print = nullptr;
};

// Lays the commands out in a list view's tool bar: 添加 修改 删除 | 查找 刷新 排序 | the grid's
// export drop-down (tbExport1), 打印, the grid's layout drop-down (tbConfig1) | 退出.
void FillListToolBar(QToolBar *bar, const TLedgerCommands &commands, TzwGridcx *grid, const QString &exportCaption,
                     const QString &configCaption);
// The list view's menu "MainMenu1", hidden: "编辑(&E)" with the commands, the grid's exports and 打印,
// "视图(&V)" with ViewHead and a separator (when given), the grid's sort and layout commands and
// "刷新".
QMenuBar *NewListMenu(QWidget *owner, const TLedgerCommands &commands, TzwGridcx *grid, QAction *viewHead = nullptr);

// A tool bar button that drops down a menu of Items.
QToolButton *NewDropDownButton(QToolBar *toolBar, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                               const QList<QAction *> &items);

// Moves the data set from the row whose KeyField holds Id (or from the current row when none
// does) one row back or forward; false when the set has no rows.
bool StepFromRow(TDataSet &dataSet, const QString &keyField, int id, bool forward);
