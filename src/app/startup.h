#pragma once
#include <QString>
#include <functional>

class QTextStream;
class TCommandLine;
class TDBConfigFrm;
class TmainFrm;
class TSplashFrm;

// The program's start: application object, home folder and command line, then the start-up
// sequence: publisher tag, splash window, connecting (with the connection dialog after every
// failure), loading the reference data, main window, sign-in, first-run prompts, message loop.
//
// Command line: "--home DIR" (or TAVLO_HOME) sets the home folder; "--init-db" creates the
// default embedded database there, "--init-db CONNECTION" the tables in an empty server
// database, both without any window; "--quit-at-signin" (or TAVLO_QUIT_AT_SIGNIN=1) ends the
// program as soon as the sign-in window is shown; "--report ID|FILE --pdf OUT" renders a report
// into a PDF without any window (TReportCommand); "--backup FILE" and "--restore FILE" back the
// database up or restore it without any window.
class TStartup {
public:
    static int Run(int argc, char *argv[]);

    TStartup();

    // Shows the connection dialog after a failed attempt; true when it ended with OK.
    std::function<bool(TDBConfigFrm &dialog)> RunConnectionDialog;
    // Signs the operator in through the main window; true on OK.
    std::function<bool(TmainFrm &main)> SignIn;
    bool QuitAtSignIn = false;
    // A report template file to open in the designer once signed in.
    QString DesignFile;
    // The home folder had no cfg.ini before this start: the default embedded database may be
    // created. At any later start a missing database file is reported, never replaced.
    bool FirstStart = false;

    // The start-up sequence once the application object exists; returns the exit code.
    int Execute();

    // Applies the publisher tag of cfg.ini ([publish] b) to the build label.
    static void ApplyPublisherTag();
    // Connects, asking the connection dialog after each failure, and loads the reference data;
    // false when the user gave up.
    bool ConnectAndLoad(TSplashFrm &splash);
    // The company dialog when the profile is not filled in and the operator may edit it, then
    // the daily tip when it is to be shown at start.
    static void FirstRunPrompts(TmainFrm &main);

    // "--init-db": creates the default embedded database when connStr is empty, else the
    // tables in the empty database connStr names. Returns the exit code.
    static int InitDatabase(const QString &connStr, QTextStream &out, QTextStream &err);
    // "--report ID|FILE --pdf OUT [--group N] [--id N]": the report into a PDF without any
    // window. Returns the exit code; a failure is written to standard error.
    static int ReportCommand(int argc, char *argv[], const QStringList &args);
    // "--backup FILE" or "--restore FILE": the configured database backed up or restored as
    // the backup window does, without any window or sign-in. Writes one line and returns the
    // exit code.
    static int BackupCommand(const QString &backupFile, const QString &restoreFile, QTextStream &out, QTextStream &err);

    // "--depreciate YYYY-MM" or "--depreciation-csv FILE --period YYYY-MM" on the configured
    // database without any window. Writes one line and returns the exit code.
    static int DepreciationCommand(const TCommandLine &commandLine, QTextStream &out, QTextStream &err);

private:
    // Opens the database cfg.ini names, for the commands without windows; a missing file is
    // reported, never replaced by an empty one.
    static void openConfiguredDatabase();
    bool tryConnect(TDBConfigFrm &dialog);
    // Reports, naming the database, one that is empty, lacks tables or is damaged.
    static bool checkDatabase();
    void armQuitAtSignIn();
};
