/*
 * Base of the list windows: a menu bar over a stack of a finder panel, a list panel with its tool
 * bar, and an editor made later by the descendant. The constructor builds the panels and the
 * record commands, whose triggers reach the descendant's *Execute overrides; buildListCommands and
 * buildFindButtons then fill the tool bar, the grid's context menu, the hidden list menu and the
 * finder's buttons around the descendant's grid. showView brings a panel forward and copies its
 * menu into the shown bar. The finder returns through a stored callback, and deleteListed asks the
 * user what to do when a delete raises a row conflict.
 */
#include "listwindowfrm.h"

#include "widgets/commandroute.h"
#include "recordeditfra.h"
#include "gridcommands.h"
#include "zwgridcx.h"
#include "widgets/zwmenu.h"

#include "conflictprompt.h"
#include "data/queryset.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TListWindowFrm::TListWindowFrm(QWidget *parent) : TBasicFrm(parent)
{
    // The layout goes on the window itself, with the menu bar as the layout's menu bar above the
    // stack.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    m_menuBar->setNativeMenuBar(false);
    column->setMenuBar(m_menuBar);
    // Merging or splitting the window's menus recomputes whether the bar is shown.
    connect(this, &TBasicFrm::menusChanged, this, &TListWindowFrm::updateMenuBar);
    m_views = new QStackedWidget(this);
    column->addWidget(m_views);

    // Added first to an empty stack, the finder panel is the current page until showView brings
    // another forward.
    m_findPanel = new QWidget(m_views);
    m_findPanel->setObjectName(QStringLiteral("PanelFind1"));
    // Left empty here: the descendant puts its criteria controls in, and buildFindButtons appends
    // the buttons below them, relying on this being a QVBoxLayout.
    new QVBoxLayout(m_findPanel);
    m_views->addWidget(m_findPanel);

    m_listPanel = new QWidget(m_views);
    m_listPanel->setObjectName(QStringLiteral("PanelList1"));
    auto *list = new QVBoxLayout(m_listPanel);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_toolBar = new QToolBar(m_listPanel);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    list->addWidget(m_toolBar);
    m_views->addWidget(m_listPanel);

    // The lambdas call the overrides only when the action is triggered, after the descendant's
    // constructor has finished.
    m_newAction = NewCommandAction(this, QStringLiteral("添加"), "NewAction1", QStyle::SP_FileIcon, [this] { NewAction1Execute(); });
    m_editAction = NewCommandAction(this, QStringLiteral("修改"), "EditAction1", QStyle::SP_FileDialogDetailedView,
                                    [this] { EditAction1Execute(); });
    m_deleteAction = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1", QStyle::SP_TrashIcon,
                                      [this] { DeleteAction1Execute(); });
    m_findAction = NewCommandAction(this, QStringLiteral("查找"), "FindAction1", QStyle::SP_FileDialogContentsView,
                                    &TListWindowFrm::FindAction1Execute);
    m_refreshAction = NewCommandAction(this, QStringLiteral("刷新"), "RefreshAction1", QStyle::SP_BrowserReload,
                                       &TListWindowFrm::RefreshAction1Execute);
    m_printAction = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileDialogInfoView,
                                     [this] { PrintAction1Execute(); });
    m_exitAction = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出"), this);
    m_exitAction->setObjectName(QStringLiteral("tbPopMenus1"));
    TCommandRoute::Connect(m_exitAction, &QAction::triggered, this, &TBasicFrm::CloseWindow);

    m_mainMenu = new QMenuBar(this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    // Never shown itself: showView copies its entries into the window's bar when the list is in
    // front.
    m_mainMenu->hide();

    // the rows of the tables the list shows follow other workstations' commits
    FollowList(this, [this]() -> TQuerySet & { return listSet(); }, [this] { return followedTables(); });
}

TListWindowFrm::~TListWindowFrm() = default;

// ---- building -------------------------------------------------------------------------------

void TListWindowFrm::buildListCommands(TzwGridcx *grid, const QString &viewCaption, bool toolBarItem, const QString &exportCaption,
                                       const QString &configCaption)
{
    m_sortAction = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("排序"), this);
    m_sortAction->setObjectName(QStringLiteral("SortAction1"));
    TCommandRoute::Connect(m_sortAction, &QAction::triggered, grid, &TzwGridcx::SortClick);
    // A double click on a row triggers 修改, so it runs the same EditAction1Execute as the button.
    grid->SetOnDblClick([this] { m_editAction->trigger(); });

    m_toolBar->addActions({m_newAction, m_editAction, m_deleteAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_findAction, m_refreshAction, m_sortAction});
    m_toolBar->addSeparator();
    GridCommands::AddToToolBar(m_toolBar, grid, {m_printAction}, m_exitAction, exportCaption, configCaption);

    // the grid's context menu: "修改" above its own items, "删除" below them
    TzwPopupMenu *popup = grid->PopupMenuZw();
    // Both go in at position 0, the separator first, so 修改 ends up above the separator and the
    // grid's own items.
    popup->AddSeparator(0);
    popup->AddAction(m_editAction, 0);
    popup->AddSeparator();
    popup->AddAction(m_deleteAction);

    QMenu *edit = m_mainMenu->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(m_newAction);
    edit->addSeparator();
    edit->addActions({m_editAction, m_deleteAction});
    edit->addSeparator();
    edit->addActions({grid->ActionExport2Excel(), grid->ActionExport2Html()});
    edit->addSeparator();
    edit->addAction(m_printAction);

    QMenu *view = m_mainMenu->addMenu(viewCaption);
    // The optional 工具栏 item starts checked, matching the tool bar, which is visible at first, and
    // hides or shows it when toggled.
    if (toolBarItem) {
        QAction *item = view->addAction(QStringLiteral("工具栏"));
        item->setObjectName(QStringLiteral("N1"));
        item->setCheckable(true);
        item->setChecked(true);
        TCommandRoute::Connect(item, &QAction::triggered, this, [this](bool on) { m_toolBar->setVisible(on); });
        view->addSeparator();
    }
    view->addAction(grid->ActionSort());
    view->addSeparator();
    view->addActions({grid->ActionColVisible(), grid->ActionTableStyleSave()});
    view->addSeparator();
    view->addAction(m_refreshAction);
}

void TListWindowFrm::buildFindButtons(const QString &okCaption)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // The caption is the caller's, e.g. "查询" from the ledger lists.
    m_findOk = new QPushButton(okCaption, m_findPanel);
    m_findOk->setObjectName(QStringLiteral("Button5"));
    m_findOk->setDefault(true);
    m_findCancel = new QPushButton(QStringLiteral("取消"), m_findPanel);
    m_findCancel->setObjectName(QStringLiteral("Button6"));
    buttons->addWidget(m_findOk);
    buttons->addWidget(m_findCancel);
    buttons->addStretch(1);
    // Appends one row of buttons under the criteria, so it is meant to be called once; a second
    // call would add another row and replace m_findOk and m_findCancel.
    static_cast<QVBoxLayout *>(m_findPanel->layout())->addLayout(buttons);
    TCommandRoute::Connect(m_findOk, &QPushButton::clicked, this, &TListWindowFrm::Button5Click);
    TCommandRoute::Connect(m_findCancel, &QPushButton::clicked, this, &TListWindowFrm::Button6Click);
}

// ---- faces ----------------------------------------------------------------------------------

QWidget *TListWindowFrm::CurrentView() const { return m_views->currentWidget(); }

void TListWindowFrm::showView(QWidget *view, QMenuBar *menu)
{
    m_views->setCurrentWidget(view);
    m_menuBar->clear();
    if (menu)
        m_menuBar->addActions(menu->actions());
    updateMenuBar();
    Q_EMIT menusChanged();
}

void TListWindowFrm::updateMenuBar() { m_menuBar->setVisible(!m_menuBar->actions().isEmpty() && !MenusMerged()); }

QList<QAction *> TListWindowFrm::MenuActions() const { return m_menuBar->actions(); }

void TListWindowFrm::ShowList() { showView(m_listPanel, m_mainMenu); }

// Dereferences the editor, so openEditor must have made it first.
void TListWindowFrm::ShowEditor() { showView(m_editor, m_editor->MainMenu1()); }

void TListWindowFrm::openEditor()
{
    if (!m_editor) {
        // The descendant makes the editor; adding it to the stack hands ownership to the stack,
        // and later calls reuse it.
        m_editor = createEditor();
        // Set here, after createEditor, so the descendant's form need not handle 退出 or 查找 itself.
        m_editor->OnClose = [this] { ShowList(); };
        m_editor->OnFind = [this] { FindFromEditor(); };
        m_views->addWidget(m_editor);
    }
    ShowEditor();
}

void TListWindowFrm::openFinder(std::function<void()> findReturn)
{
    // The criteria are cleared on every opening, so the finder starts blank rather than with the
    // last search.
    clearCriteria();
    // The callback is kept for Button6Click: the list for 查找 from the list, the editor for 查找 from
    // the editor.
    m_findReturn = std::move(findReturn);
    showView(m_findPanel, nullptr);
}

bool TListWindowFrm::listHasRows() const
{
    const TDataSet &q = listSet().Query();
    // Inactive and empty both count as no rows; the ledger lists' 修改 and 删除 stop on it.
    return q.Active() && !q.IsEmpty();
}

// ---- commands -------------------------------------------------------------------------------

void TListWindowFrm::FindAction1Execute()
{
    openFinder([this] { ShowList(); });
}

void TListWindowFrm::FindFromEditor()
{
    openFinder([this] { ShowEditor(); });
}

void TListWindowFrm::RefreshAction1Execute()
{
    // 刷新 only rereads a list that is already open, keyed on Id; an inactive list stays closed.
    if (listSet().Query().Active())
        listSet().Requery(QStringLiteral("Id"));
}

void TListWindowFrm::Button5Click()
{
    // The search runs before the list comes forward, so the list shows the new results at once.
    search();
    ShowList();
}

void TListWindowFrm::Button6Click()
{
    // Null until openFinder has stored a callback, and then 取消 does nothing.
    if (m_findReturn)
        m_findReturn();
}

void TListWindowFrm::closeEvent(QCloseEvent *event)
{
    // Only an editor in front is asked whether it may be left; any other view lets the close go
    // on.
    if (m_editor && CurrentView() == m_editor && !m_editor->CanClose()) {
        event->ignore();
        return;
    }
    TBasicFrm::closeEvent(event);
}

void TListWindowFrm::deleteListed(const std::function<void(const TStoredCheck &check)> &remove, const TStoredCheck &check)
{
    // The remove callback gets the check read from the row; a row conflict is handled below, and
    // other exceptions pass on to the caller.
    try {
        remove(check);
    } catch (const ERowConflict &e) {
        const int id = e.Conflict().Id;
        switch (AskDeleteConflict(e.Conflict())) {
        case TConflictAnswer::Reload:
            // Reload rereads only the conflicting row, leaving the rest of the list as it is.
            listSet().RefreshRows(QStringLiteral("Id"), {id});
            break;
        case TConflictAnswer::Overwrite:
            // Repeats the delete with a default-constructed check instead of the one read from the
            // row; a conflict raised by this second call is not caught here.
            remove({});
            break;
        case TConflictAnswer::Edit:
            // The record is left in place and the list is not reread.
            break;
        }
    }
}
