/*
 * Builds popup menus and sub-menus out of QActions that may be shared with tool bars, plus helpers
 * that make window commands and pop a menu up under a button. Placement goes through insertAt,
 * which turns an index into "insert before the item at that index" and treats any index outside
 * the current items as "append". Ownership decides clean-up: actions parented to a TzwPopupMenu
 * are deleted by its ClearItems, while actions owned by other objects are only removed from the
 * menu.
 */
#include "zwmenu.h"
#include "commandroute.h"

namespace {

// The owner becomes the QObject parent, so the separator is destroyed with it, or by ClearItems
// when the owner is the popup menu.
QAction *newSeparator(QObject *owner)
{
    auto *separator = new QAction(owner);
    separator->setSeparator(true);
    return separator;
}

// Any index outside 0..size-1, including -1, gives a null "before" action, which appends. Example:
// with 3 items, index 1 places the action before the second item, so it becomes item 1; index 3 or
// -1 puts it last.
void insertAt(QMenu *menu, QAction *action, int index)
{
    const QList<QAction *> items = menu->actions();
    menu->insertAction(index >= 0 && index < items.size() ? items.at(index) : nullptr, action);
}

} // namespace

TzwPopupMenu::TzwPopupMenu(QWidget *parent) : QMenu(parent) {}

// The action keeps its existing QObject parent, so ClearItems of this menu removes it but does not
// delete it.
QAction *TzwPopupMenu::AddAction(QAction *action, int index, QMenu *parent)
{
    insertAt(parent ? parent : this, action, index);
    return action;
}

// The item is parented to this menu so that ClearItems deletes it. An empty onClick leaves the
// item unconnected, so triggering it does nothing.
QAction *TzwPopupMenu::AddItem(const QString &caption, bool atTop, std::function<void()> onClick)
{
    auto *item = new QAction(caption, this);
    if (onClick)
        TCommandRoute::Connect(item, &QAction::triggered, this, std::move(onClick));
    insertAt(this, item, atTop ? 0 : -1);
    return item;
}

// Parented to this menu, like AddItem's items, so ClearItems deletes it.
QAction *TzwPopupMenu::AddSeparator(int index)
{
    QAction *separator = newSeparator(this);
    insertAt(this, separator, index);
    return separator;
}

void TzwPopupMenu::ClearItems()
{
    // This copy of the list is iterated because removeAction changes actions() during the loop.
    const QList<QAction *> items = actions();
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        removeAction(*it);
        // Only actions whose parent is this menu are deleted; actions owned by windows stay alive
        // for their tool bars and other menus.
        if ((*it)->parent() == this)
            delete *it;
    }
}

TzwMenuItem::TzwMenuItem(const QString &caption, QWidget *parent) : QMenu(caption, parent) {}

// Always appends, unlike TzwPopupMenu::AddSeparator, which takes an index.
QAction *TzwMenuItem::AddSeparator()
{
    QAction *separator = newSeparator(this);
    addAction(separator);
    return separator;
}

QAction *TzwMenuItem::AddAction(QAction *action)
{
    addAction(action);
    return action;
}

// The local point (0, height) is the button's bottom-left corner, mapped to screen coordinates for
// popup.
void PopupUnder(QMenu *menu, QWidget *button) { menu->popup(button->mapToGlobal(QPoint(0, button->height()))); }

QAction *NewCommandAction(QWidget *owner, const QString &caption, const char *name, QStyle::StandardPixmap icon,
                          std::function<void()> run)
{
    // The icon comes from the owner's style, and the owner is the action's parent, so the action
    // lives as long as the window.
    auto *a = new QAction(owner->style()->standardIcon(icon), caption, owner);
    // The name is read as Latin-1 text.
    a->setObjectName(QLatin1String(name));
    // run is moved into the lambda, which is invoked on each trigger, with the owner passed to
    // TCommandRoute::Connect.
    TCommandRoute::Connect(a, &QAction::triggered, owner, [run = std::move(run)] { run(); });
    return a;
}
