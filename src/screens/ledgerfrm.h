#pragma once
#include "ledgerviews.h"

#include "widgets/forms.h"

class QMenuBar;
class QPushButton;
class QToolBar;

// A ledger window that embeds the equipment editor: the result list with its tool bar, the
// finder and the editor on one surface (TLedgerViews). A descendant makes its grid, finder and
// commands; this class shows them and leaves the editor only when the user may.
class TLedgerFrm : public TBasicFrm {
    Q_OBJECT
public:
    // The editor, or null before the first "添加" or "修改".
    TEqiEditFra *Editor() const { return m_views->Editor(); }
    // The panel of the view in front: PanelList1, PanelFind1 or the editor.
    QWidget *CurrentView() const { return m_views->currentWidget(); }
    QList<QAction *> MenuActions() const override { return m_views->MenuActions(); }
    QWidget *PanelList1() const { return m_views->ListView(); }
    QWidget *PanelFind1() const { return m_views->FindView(); }
    // The menu bar on show, and the list view's own menu.
    QMenuBar *MenuBar() const { return m_views->MenuBar(); }
    QMenuBar *MainMenu1() const { return m_mainMenu; }
    QToolBar *ToolBar1() const { return m_views->ListToolBar(); }
    // "确定" and "取消" of the finder.
    QPushButton *Button5() const { return m_views->FindOkButton(); }
    QPushButton *Button6() const { return m_views->FindCancelButton(); }

    QAction *NewAction1() const { return m_commands.New; }
    QAction *EditAction1() const { return m_commands.Edit; }
    QAction *DeleteAction1() const { return m_commands.Delete; }
    QAction *FindAction1() const { return m_commands.Find; }
    QAction *RefreshAction1() const { return m_commands.Refresh; }
    QAction *SortAction1() const { return m_commands.Sort; }
    QAction *ExitAction1() const { return m_commands.Exit; }
    QAction *PrintAction1() const { return m_commands.Print; }

    void ShowList() { m_views->ShowList(); }
    void ShowEditor() { m_views->ShowEditor(); }

protected:
    explicit TLedgerFrm(QWidget *parent);
    TLedgerViews *Views() const { return m_views; }
    const TLedgerCommands &Commands() const { return m_commands; }
    // Takes the list view's commands: they go into its tool bar, with the grid's export and
    // layout drop-downs, and into its menu, "视图(&V)" starting with ViewHead when given.
    void SetCommands(const TLedgerCommands &commands, TzwGridcx *grid, const QString &exportCaption, const QString &configCaption,
                     QAction *viewHead = nullptr);
    // Unsaved edits of the editor are offered for saving before the window goes.
    void closeEvent(QCloseEvent *event) override;

private:
    TLedgerViews *m_views;
    TLedgerCommands m_commands{};
    QMenuBar *m_mainMenu = nullptr;
};
