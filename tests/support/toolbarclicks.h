#pragma once
#include <QAction>
#include <QTest>
#include <QToolBar>

// Clicks the tool bar's button of an action, as a person would.
inline void ClickAction(QToolBar *bar, QAction *action) { QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton); }

// Clicks the tool bar's button by its caption.
inline void ClickTool(QToolBar *bar, const QString &caption)
{
    for (QAction *action : bar->actions())
        if (action->text() == caption)
            return ClickAction(bar, action);
    QFAIL("no such toolbar button");
}
