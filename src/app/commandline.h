#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class QCommandLineParser;

// The program's command line:
//   --home DIR            the home folder (else TAVLO_HOME, else as AppHome finds it)
//   --init-db [CONN]      creates the default embedded database, or the tables in the empty
//                         server database CONN, without any window
//   --quit-at-signin      ends the program as soon as the sign-in window is shown
//   --report ID|FILE [--group N] [--id N] --pdf OUT | --rtf OUT
//                         renders a report into a PDF or a Word document without any window
//   --backup FILE, --restore FILE
//                         backs the configured database up into FILE or restores it from
//                         FILE without any window or sign-in
//   --depreciate YYYY-MM, --depreciation-csv FILE --period YYYY-MM [--user LOGIN]
//                         posts a month of depreciation, or writes a posted month as CSV,
//                         without any window, as the operator named (sa when none)
//   FILE.fr3              opens the report template in the designer after signing in
//   --help, --version
// Qt's own options (-platform offscreen, -style ...) pass to Qt. Anything else is refused, so
// that a misspelt option is never taken for a connection string.
class TCommandLine {
public:
    // Arguments as the program got them, the program's name first.
    explicit TCommandLine(const QStringList &arguments);
    ~TCommandLine();

    // Why the command line was refused; empty when it was understood.
    QString Error;
    bool Help = false;
    bool Version = false;
    QString Home;
    bool InitDb = false;
    QString InitConnStr;
    bool QuitAtSignIn = false;
    // A report template file to open in the designer after signing in.
    QString DesignFile;
    // --report was given; the report command reads its own values.
    bool Report = false;
    QString BackupFile;
    QString RestoreFile;
    QString DepreciateMonth;
    QString DepreciationCsv;
    QString Period;
    QString User;
    bool Depreciation() const { return !DepreciateMonth.isEmpty() || !DepreciationCsv.isEmpty(); }

    // Names the program as the running application does, so ask once it exists.
    QString HelpText() const;
    static QString VersionText();

private:
    std::unique_ptr<QCommandLineParser> m_parser;
};
