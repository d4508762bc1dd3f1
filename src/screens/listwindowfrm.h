#pragma once
#include "widgets/forms.h"

#include "commitfollower.h"
#include "ledger/rowcheck.h"

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QStackedWidget;
class QToolBar;
class TDataSet;
class TQuerySet;
class TRecordEditFra;
class TzwGridcx;

// A ledger window with three faces stacked on one surface, one in front at a time: the list
// page (tool bar and grid), the find page (search criteria with a search and a cancel button)
// and a form that edits one record, made on first use and kept. The window's menu bar shows
// the menu of the face in front: the list's own, none for the find page, the form's.
//
// A window builds its grid in PanelList1() and its criteria into the find page, then calls
// buildListCommands() and buildFindButtons(); it supplies its result set, its search, its form
// and what adding, changing and deleting do.
class TListWindowFrm : public TBasicFrm {
    Q_OBJECT
public:
    ~TListWindowFrm() override;

    // The panel of the face in front: PanelList1, PanelFind1 or the form.
    QWidget *CurrentView() const;
    QList<QAction *> MenuActions() const override;
    QWidget *PanelList1() const { return m_listPanel; }
    QWidget *PanelFind1() const { return m_findPanel; }
    // The menu bar on show, and the list page's own menu.
    QMenuBar *MenuBar() const { return m_menuBar; }
    QMenuBar *MainMenu1() const { return m_mainMenu; }
    QToolBar *ToolBar1() const { return m_toolBar; }
    // The find page's search and cancel buttons.
    QPushButton *Button5() const { return m_findOk; }
    QPushButton *Button6() const { return m_findCancel; }

    QAction *NewAction1() const { return m_newAction; }
    QAction *EditAction1() const { return m_editAction; }
    QAction *DeleteAction1() const { return m_deleteAction; }
    QAction *FindAction1() const { return m_findAction; }
    QAction *RefreshAction1() const { return m_refreshAction; }
    QAction *SortAction1() const { return m_sortAction; }
    QAction *PrintAction1() const { return m_printAction; }

    // The commands of the list page.
    virtual void NewAction1Execute() = 0;
    virtual void EditAction1Execute() = 0;
    virtual void DeleteAction1Execute() = 0;
    // "打印": the print window of the list's report group with its rows and criteria.
    virtual void PrintAction1Execute() = 0;
    // Fresh criteria on the find page, which "取消" leaves for the list.
    void FindAction1Execute();
    // Reads the list again and returns to the same row.
    void RefreshAction1Execute();
    // The find page's buttons: search and show the list, or go back where the page came from.
    void Button5Click();
    void Button6Click();

    void ShowList();
    void ShowEditor();
    // The find page opened from the form, whose "取消" comes back to the form.
    void FindFromEditor();

protected:
    explicit TListWindowFrm(QWidget *parent = nullptr);

    // The set the grid shows, which refreshing reads again.
    virtual TQuerySet &listSet() const = 0;
    // A table whose rows other workstations change, and the field of the list's rows that holds
    // the Ids of those rows.
    using TFollowed = TFollowedTable;
    // The tables the list shows rows of; their changes by other workstations are brought into
    // the list in place, within two seconds.
    virtual QList<TFollowed> followedTables() const = 0;
    virtual void clearCriteria() = 0;
    virtual void search() = 0;
    // A new form for the window; it is made once.
    virtual TRecordEditFra *createEditor() = 0;

    // Tool bar, menus and the grid's context menu around the commands. The view menu is
    // "视图(&V)" or "查看(&V)"; toolBarItem adds "工具栏", which shows or hides the tool bar. The
    // tool bar's export and layout drop-downs bear the captions given.
    void buildListCommands(TzwGridcx *grid, const QString &viewCaption, bool toolBarItem,
                           const QString &exportCaption = QStringLiteral("  导出  "), const QString &configCaption = QStringLiteral("配置"));
    // The search and cancel buttons below the criteria of the find page.
    void buildFindButtons(const QString &okCaption);
    // The form, made and put in front; its menu replaces the list's.
    void openEditor();
    TRecordEditFra *editor() const { return m_editor; }
    bool listHasRows() const;
    // Deletes the list's current record by remove, first comparing it with the stored one
    // (check); when another workstation has changed or deleted it meanwhile the user chooses to
    // see the stored record, delete all the same or leave it.
    void deleteListed(const std::function<void(const TStoredCheck &check)> &remove, const TStoredCheck &check);
    // Asks the form before the window goes with unsaved edits.
    void closeEvent(QCloseEvent *event) override;

private:
    void openFinder(std::function<void()> findReturn);
    void showView(QWidget *view, QMenuBar *menu);
    void updateMenuBar();

    QMenuBar *m_menuBar;
    QMenuBar *m_mainMenu;
    QStackedWidget *m_views;
    QWidget *m_listPanel;
    QWidget *m_findPanel;
    QToolBar *m_toolBar;
    TRecordEditFra *m_editor = nullptr;
    QPushButton *m_findOk = nullptr;
    QPushButton *m_findCancel = nullptr;
    std::function<void()> m_findReturn;

    QAction *m_newAction;
    QAction *m_editAction;
    QAction *m_deleteAction;
    QAction *m_findAction;
    QAction *m_refreshAction;
    QAction *m_sortAction = nullptr;
    QAction *m_printAction;
    QAction *m_exitAction;
};
