#pragma once
#include "maintenance/shell.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Stands in for the desktop while it lives: records the addresses and files opened and the
// programs started, and reports success.
class ShellRecorder {
public:
    ShellRecorder()
    {
        TShell::SetUrlOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        TShell::SetProgramStarter([this](const QString &program, const QStringList &arguments) {
            started << (QStringList{program} + arguments);
            return true;
        });
    }
    ~ShellRecorder()
    {
        TShell::SetUrlOpener({});
        TShell::SetProgramStarter({});
    }
    ShellRecorder(const ShellRecorder &) = delete;
    ShellRecorder &operator=(const ShellRecorder &) = delete;

    QList<QUrl> opened;
    QList<QStringList> started;
};
