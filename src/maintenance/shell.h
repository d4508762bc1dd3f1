#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The desktop services documents and tool links open through: the default program for a file
// or address, and starting a program with its arguments (no shell in between). Tests put
// recorders in their place.
class TShell {
public:
    using UrlOpener = std::function<bool(const QUrl &url)>;
    using ProgramStarter = std::function<bool(const QString &program, const QStringList &arguments)>;

    // False when the desktop has no program for it.
    static bool OpenUrl(const QUrl &url);
    static bool StartProgram(const QString &program, const QStringList &arguments);

    // Empty functions restore the desktop's own.
    static void SetUrlOpener(UrlOpener opener);
    static void SetProgramStarter(ProgramStarter starter);
};
