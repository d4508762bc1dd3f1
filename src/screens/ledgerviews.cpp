/*
 * Builds the three views of a ledger window on one stack and keeps the window's own menu bar
 * showing the menu of the view in front. The constructor lays out the bar and the stack,
 * AddListView and AddFindView add the panels, and SetEditorHooks stores callbacks that OpenEditor
 * hands to the editor it makes on first use. Each switch of view goes through show, which brings a
 * panel forward and copies a menu's top-level entries into the bar. Free helpers build the list
 * tool bar, the hidden list menu and drop-down buttons, and step a data set from a keyed row.
 */
#include "ledgerviews.h"

#include "widgets/forms.h"
#include "data/dataset.h"
#include "zwgridcx.h"

#include <QMenu>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TLedgerViews::TLedgerViews(TBasicFrm *window) : QStackedWidget(window), m_window(window)
{
    // The layout is installed on the window itself, so the window must have no layout yet; the
    // stack then fills the whole client area under the menu bar.
    auto *column = new QVBoxLayout(window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_menuBar = new QMenuBar(window);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    // Kept inside the window rather than handed to the platform's global menu bar, so its
    // visibility can be switched per window.
    m_menuBar->setNativeMenuBar(false);
    column->setMenuBar(m_menuBar);
    column->addWidget(this);
    // Whenever the window's menus are merged into the main window or split out again, the bar's
    // visibility is worked out anew.
    connect(window, &TBasicFrm::menusChanged, this, &TLedgerViews::updateMenuBar);
}

QWidget *TLedgerViews::AddListView()
{
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("PanelList1"));
    auto *column = new QVBoxLayout(m_list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_listToolBar = new QToolBar(m_list);
    m_listToolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_listToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    column->addWidget(m_listToolBar);
    addWidget(m_list);
    return m_list;
}

QWidget *TLedgerViews::AddFindView(QWidget *finder, std::function<void()> onOk)
{
    m_find = new QWidget(this);
    m_find->setObjectName(QStringLiteral("PanelFind1"));
    auto *column = new QVBoxLayout(m_find);
    // The finder is reparented into the panel, so it is deleted together with it.
    finder->setParent(m_find);
    column->addWidget(finder, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_findOk = new QPushButton(QStringLiteral("确定"), m_find);
    m_findOk->setObjectName(QStringLiteral("Button5"));
    // As the default button, 确定 is pressed by Enter anywhere in the finder.
    m_findOk->setDefault(true);
    m_findCancel = new QPushButton(QStringLiteral("取消"), m_find);
    m_findCancel->setObjectName(QStringLiteral("Button6"));
    buttons->addWidget(m_findOk);
    buttons->addWidget(m_findCancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_findOk, &QPushButton::clicked, this, std::move(onOk));
    // 取消 goes back through FindReturn, which uses the flag set by ShowFinder.
    connect(m_findCancel, &QPushButton::clicked, this, &TLedgerViews::FindReturn);
    addWidget(m_find);
    return m_find;
}

void TLedgerViews::SetEditorHooks(TEqiEditFra::TPostEvent post, TEqiEditFra::TStepEvent prior, TEqiEditFra::TStepEvent next,
                                  std::function<void()> findFromEditor)
{
    // The hooks are only stored: they reach an editor when OpenEditor first builds it, so they
    // must be set before that call, and later calls leave an existing editor unchanged.
    m_post = std::move(post);
    m_prior = std::move(prior);
    m_next = std::move(next);
    m_findFromEditorHook = std::move(findFromEditor);
}

QList<QAction *> TLedgerViews::MenuActions() const { return m_menuBar->actions(); }

void TLedgerViews::show(QWidget *view, QMenuBar *menu)
{
    setCurrentWidget(view);
    // The bar is refilled with the chosen menu's top-level entries; a null menu, as for the
    // finder, leaves it empty and therefore hidden.
    m_menuBar->clear();
    if (menu)
        m_menuBar->addActions(menu->actions());
    // The visibility is set before the signal, so listeners of menusChanged, updateMenuBar among
    // them, see the new entries.
    updateMenuBar();
    Q_EMIT m_window->menusChanged();
}

// Shown only when it has entries and the window's menus are not merged elsewhere; the finder's
// empty bar stays hidden even in a separate window.
void TLedgerViews::updateMenuBar() { m_menuBar->setVisible(!m_menuBar->actions().isEmpty() && !m_window->MenusMerged()); }

void TLedgerViews::ShowList() { show(m_list, m_listMenu); }

// Dereferences the editor, so OpenEditor must have made it first.
void TLedgerViews::ShowEditor() { show(m_editor, m_editor->MainMenu1()); }

TEqiEditFra *TLedgerViews::OpenEditor()
{
    if (!m_editor) {
        m_editor = new TEqiEditFra(this);
        m_editor->OnPost = m_post;
        m_editor->OnPrior = m_prior;
        m_editor->OnNext = m_next;
        // 退出 of the editor goes back to the list rather than closing the window.
        m_editor->OnClose = [this] { ShowList(); };
        m_editor->OnFind = m_findFromEditorHook;
        m_editor->SetAccounts(AccountDefs());
        addWidget(m_editor);
    }
    ShowEditor();
    return m_editor;
}

void TLedgerViews::ShowFinder(bool fromEditor)
{
    // Remembered for FindReturn, which decides where 取消 leads.
    m_findFromEditor = fromEditor;
    show(m_find, nullptr);
}

void TLedgerViews::FindReturn()
{
    // With no editor yet, even a finder opened from the editor returns to the list.
    if (m_findFromEditor && m_editor)
        ShowEditor();
    else
        ShowList();
}

// Only an editor in front is asked; with no editor, or with the list or finder in front, the
// window may close at once.
bool TLedgerViews::CanClose() const { return !m_editor || currentWidget() != m_editor || m_editor->CanClose(); }

void FillListToolBar(QToolBar *bar, const TLedgerCommands &commands, TzwGridcx *grid, const QString &exportCaption,
                     const QString &configCaption)
{
    bar->addActions({commands.New, commands.Edit, commands.Delete});
    bar->addSeparator();
    bar->addActions({commands.Find, commands.Refresh, commands.Sort});
    bar->addSeparator();
    NewDropDownButton(bar, exportCaption, "tbExport1", QStyle::SP_DialogSaveButton, {grid->ActionExport2Excel(), grid->ActionExport2Html()});
    // 打印 is optional: without it the export drop-down sits right before the layout drop-down.
    if (commands.Print)
        bar->addAction(commands.Print);
    NewDropDownButton(bar, configCaption, "tbConfig1", QStyle::SP_FileDialogListView,
                      {grid->ActionColVisible(), grid->ActionTableStyleSave()});
    bar->addSeparator();
    bar->addAction(commands.Exit);
}

QMenuBar *NewListMenu(QWidget *owner, const TLedgerCommands &commands, TzwGridcx *grid, QAction *viewHead)
{
    auto *menuBar = new QMenuBar(owner);
    menuBar->setObjectName(QStringLiteral("MainMenu1"));
    // Never shown itself: show copies its entries into the window's bar when the list comes to the
    // front.
    menuBar->hide();
    QMenu *edit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(commands.New);
    edit->addSeparator();
    edit->addActions({commands.Edit, commands.Delete});
    edit->addSeparator();
    edit->addActions({grid->ActionExport2Excel(), grid->ActionExport2Html()});
    if (commands.Print) {
        edit->addSeparator();
        edit->addAction(commands.Print);
    }

    QMenu *view = menuBar->addMenu(QStringLiteral("视图(&V)"));
    // The given item heads 视图(&V) and is set off from the grid's commands by a separator.
    if (viewHead) {
        view->addAction(viewHead);
        view->addSeparator();
    }
    view->addAction(grid->ActionSort());
    view->addSeparator();
    view->addActions({grid->ActionColVisible(), grid->ActionTableStyleSave()});
    view->addSeparator();
    view->addAction(commands.Refresh);
    return menuBar;
}

QToolButton *NewDropDownButton(QToolBar *toolBar, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                               const QList<QAction *> &items)
{
    // Parented to the tool bar, so the menu is deleted with it.
    auto *menu = new QMenu(toolBar);
    menu->addActions(items);
    auto *button = new QToolButton(toolBar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(toolBar->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // InstantPopup opens the menu on any press, since the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    toolBar->addWidget(button);
    return button;
}

bool StepFromRow(TDataSet &dataSet, const QString &keyField, int id, bool forward)
{
    // Inactive or empty sets stop here, so Locate, Next and Prior are never called on them.
    if (!dataSet.Active() || dataSet.IsEmpty())
        return false;
    // without a row of that Id the step starts from the current row
    dataSet.Locate(keyField, id);
    if (forward)
        dataSet.Next();
    else
        dataSet.Prior();
    // True only means the set had rows; it does not report whether the current row moved.
    return true;
}
