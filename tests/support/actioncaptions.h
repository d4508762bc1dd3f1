#pragma once
#include <QAction>
#include <QMenuBar>
#include <QStringList>

// The captions of actions as a menu shows them, a separator as "-".
inline QStringList ActionCaptions(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// The captions of a menu bar's menus; none while the bar is hidden.
inline QStringList MenuBarCaptions(const QMenuBar *bar) { return bar->isHidden() ? QStringList() : ActionCaptions(bar->actions()); }
