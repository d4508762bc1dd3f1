#pragma once
#include <QMenu>
#include <QStyle>
#include <functional>

// Context menus assembled by the list windows around the commands of their grid. The items of a
// menu are QActions; an item "bound to" an action is the action itself, shared with toolbars and
// main menus.
class TzwPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TzwPopupMenu(QWidget *parent = nullptr);

    // Inserts Action at Index (-1: at the end) into Parent, or into this menu without one.
    QAction *AddAction(QAction *action, int index = -1, QMenu *parent = nullptr);
    // A new item of this menu with its own click handler, at the top or at the end.
    QAction *AddItem(const QString &caption, bool atTop, std::function<void()> onClick);
    QAction *AddSeparator(int index = -1);
    // Removes every top-level item from the last to the first; items this menu made are deleted,
    // bound actions stay with their owners.
    void ClearItems();
};

// A sub-menu of a main or context menu.
class TzwMenuItem : public QMenu {
    Q_OBJECT
public:
    explicit TzwMenuItem(const QString &caption, QWidget *parent = nullptr);
    QAction *AddSeparator();
    QAction *AddAction(QAction *action);
};

// A command of a window's tool bar and menus: a standard icon, a caption and an object name,
// owned by the window and running run when triggered.
QAction *NewCommandAction(QWidget *owner, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                          std::function<void()> run);
// The same, running one of the owner's own commands.
template <typename Owner>
QAction *NewCommandAction(Owner *owner, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                          void (Owner::*run)())
{
    return NewCommandAction(static_cast<QWidget *>(owner), caption, name, icon,
                            std::function<void()>([owner, run] { (owner->*run)(); }));
}

// Shows Menu just under Button, at its bottom-left corner.
void PopupUnder(QMenu *menu, QWidget *button);
