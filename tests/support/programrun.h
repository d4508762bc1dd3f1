#pragma once
#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;
class TmainFrm;

// Types the text key by key into a field (the line edit of a drop-down), as an input method
// delivers characters without a key code.
void TypeText(QWidget *field, const QString &text);
// Clicks the tool bar button of an action.
void ClickToolButton(QToolBar *bar, QAction *action);

// Starts the program with its home in Home (a fresh embedded database), signs in as "sa" with
// the empty password, passes the first-run prompts, runs Scenario in the main window's event
// loop and closes the main window. True when the program ended normally after the scenario ran.
bool RunSignedIn(const QString &home, const std::function<void(TmainFrm &main)> &scenario);
