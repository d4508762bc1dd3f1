/*
 * Builds the parts the list windows share: a tool bar with captions under the icons, drop-down
 * buttons holding the grid's export and configuration actions, the edit and view menus, and the
 * query and clear buttons with a layout that puts them beside the criteria. The grid's own QAction
 * pointers are added everywhere, so a tool bar button, a menu entry and the grid's command all
 * trigger the same action.
 */
#include "gridcommands.h"

#include "zwgridcx.h"

#include "widgets/commandroute.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

QToolBar *GridCommands::NewToolBar(QWidget *owner)
{
    auto *bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return bar;
}

QToolButton *GridCommands::NewDropDown(QWidget *owner, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                                       const QList<QAction *> &items)
{
    // The menu is parented to owner, so it lives as long as the window; InstantPopup makes a click
    // open the menu at once rather than run a default action.
    auto *menu = new QMenu(owner);
    menu->addActions(items);
    auto *button = new QToolButton(owner);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(owner->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    return button;
}

void GridCommands::AddToToolBar(QToolBar *bar, TzwGridcx *grid, const QList<QAction *> &print, QAction *close, const QString &exportCaption,
                                const QString &configCaption)
{
    bar->addWidget(NewDropDown(bar, exportCaption, "tbExport1", QStyle::SP_DialogSaveButton, {grid->ActionExport2Excel(), grid->ActionExport2Html()}));
    bar->addActions(print);
    bar->addWidget(NewDropDown(bar, configCaption, "tbConfig1", QStyle::SP_FileDialogListView,
                               {grid->ActionColVisible(), grid->ActionTableStyleSave()}));
    bar->addSeparator();
    bar->addAction(close);
}

QMenu *GridCommands::NewEditMenu(QWidget *owner, TzwGridcx *grid, const QList<QAction *> &own, const QList<QAction *> &print)
{
    auto *menu = new QMenu(QStringLiteral("编辑(&E)"), owner);
    // The separator comes only with own commands, so a window without any starts the menu with the
    // exports.
    if (!own.isEmpty()) {
        menu->addActions(own);
        menu->addSeparator();
    }
    menu->addActions({grid->ActionExport2Excel(), grid->ActionExport2Html()});
    menu->addSeparator();
    menu->addActions(print);
    return menu;
}

QMenu *GridCommands::NewViewMenu(QWidget *owner, TzwGridcx *grid)
{
    auto *menu = new QMenu(QStringLiteral("查看(&V)"), owner);
    menu->addAction(grid->ActionSort());
    menu->addSeparator();
    menu->addActions({grid->ActionColVisible(), grid->ActionTableStyleSave()});
    return menu;
}

TQueryButtons::TQueryButtons(QWidget *owner)
    : Query(new QPushButton(QStringLiteral("查询(&Q)"), owner)), Clear(new QPushButton(QStringLiteral("清空(&C)"), owner))
{
    Query->setObjectName(QStringLiteral("QueryBtn"));
    // Query is the default button, so Enter triggers it where default buttons apply.
    Query->setDefault(true);
    Clear->setObjectName(QStringLiteral("ClearBtn"));
}

void TQueryButtons::connectTo(QWidget *owner, std::function<void()> query, std::function<void()> clear)
{
    // Both buttons go through TCommandRoute with owner as context; each callback is moved into its
    // lambda, which keeps it for as long as the connection lasts.
    TCommandRoute::Connect(Query, &QPushButton::clicked, owner, [query = std::move(query)] { query(); });
    TCommandRoute::Connect(Clear, &QPushButton::clicked, owner, [clear = std::move(clear)] { clear(); });
}

void TQueryButtons::Arrange(QWidget *window, QToolBar *bar, QWidget *criteria, TzwGridcx *grid) const
{
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(Query);
    buttons->addWidget(Clear);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    // The criteria take the width left beside the button column, and the grid, with stretch 1 in
    // the outer column, takes the spare height.
    top->addWidget(criteria, 1);
    top->addLayout(buttons);
    // Setting the layout on window reparents the tool bar, criteria, buttons and grid to it.
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(bar);
    layout->addLayout(top);
    layout->addWidget(grid, 1);
}
