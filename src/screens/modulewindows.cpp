/*
 * Keeps every module registration in one function-local list in the order it was made. A window
 * entry carries its class and maker, and a command entry carries only its run function.
 */
#include "modulewindows.h"

namespace ModuleWindows {

namespace {
QList<TEntry> &entries()
{
    static QList<TEntry> list;
    return list;
}
} // namespace

void RegisterWindow(const QString &caption, int imageIndex, int right, const QMetaObject *windowClass,
                    std::function<QWidget *()> create)
{
    entries().append({caption, imageIndex, right, windowClass, std::move(create), {}});
}

void RegisterCommand(const QString &caption, int right, std::function<void(QWidget *mainWindow)> run)
{
    entries().append({caption, 0, right, nullptr, {}, std::move(run)});
}

const QList<TEntry> &Registered() { return entries(); }

// Entries are never merged. Registering the same caption twice lists it twice unless Clear runs in
// between.
void Clear() { entries().clear(); }

} // namespace ModuleWindows
