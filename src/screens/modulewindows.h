#pragma once
#include <QList>
#include <QString>
#include <functional>

class QMetaObject;
class QWidget;

// The windows and commands of the modules, registered by each module before the main window is
// made: the main window shows a module's window as a navigation entry after the ledger's own
// and as an item of its "管理(&M)" menu, a command as a menu item only, each checking the
// module's right first (Rights::None: anyone may).
namespace ModuleWindows {
struct TEntry {
    QString Caption;
    int ImageIndex = 0;
    int Right = -1;
    // a list window, or else a command run with the main window as parent
    const QMetaObject *WindowClass = nullptr;
    std::function<QWidget *()> Create;
    std::function<void(QWidget *mainWindow)> Run;
};
void RegisterWindow(const QString &caption, int imageIndex, int right, const QMetaObject *windowClass,
                    std::function<QWidget *()> create);
void RegisterCommand(const QString &caption, int right, std::function<void(QWidget *mainWindow)> run);
const QList<TEntry> &Registered();
void Clear();
} // namespace ModuleWindows
