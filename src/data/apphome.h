#pragma once
#include <QString>
#include <QStringList>

// The program's home folder: cfg.ini, the default database, splash.jpg, readme.txt and the
// help pages live there. "--home DIR" or the environment variable TAVLO_HOME names it; else it
// is the executable's folder when a cfg.ini lies there (a copy carried on a stick, or a home
// from before), and $XDG_DATA_HOME/tavlo (~/.local/share/tavlo) otherwise, so that an
// installed program never writes beside its executable.
class AppHome {
public:
    static QString Dir();
    static void SetDir(const QString &dir);
    // Whether the home was named (by the command line, the environment or a caller) rather
    // than found by default.
    static bool IsNamed();
    // Takes the folder from "--home DIR" (or "--home=DIR") among the program arguments,
    // else from TAVLO_HOME; leaves the default when neither is given.
    static void Init(const QStringList &arguments);
    // Full path of a file in the home folder.
    static QString File(const QString &name);
    // The name of the program's executable, "tavlo"; the default database carries it.
    static QString ExeBaseName();
};
