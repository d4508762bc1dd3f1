/*
 * Opens addresses and starts programs through a replacement function set with the setters or, when
 * none is set, through QDesktopServices and QProcess::startDetached. Each replacement lives in a
 * function-local static created on first use.
 */
#include "shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace {
TShell::UrlOpener &urlOpener()
{
    static TShell::UrlOpener opener;
    return opener;
}
TShell::ProgramStarter &programStarter()
{
    static TShell::ProgramStarter starter;
    return starter;
}
} // namespace

// An empty std::function tests false, so setting an empty opener falls back to QDesktopServices.
bool TShell::OpenUrl(const QUrl &url) { return urlOpener() ? urlOpener()(url) : QDesktopServices::openUrl(url); }

bool TShell::StartProgram(const QString &program, const QStringList &arguments)
{
    return programStarter() ? programStarter()(program, arguments) : QProcess::startDetached(program, arguments);
}

void TShell::SetUrlOpener(UrlOpener opener) { urlOpener() = std::move(opener); }
void TShell::SetProgramStarter(ProgramStarter starter) { programStarter() = std::move(starter); }
