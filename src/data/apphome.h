#pragma once
#include <QString>
#include <QStringList>

// The program's home folder: cfg.ini, the default database, splash.jpg, readme.txt and the
// help pages live there. It is the executable's folder unless "--home DIR" or the
// environment variable TAVLO_HOME names another one.
class AppHome {
public:
    static QString Dir();
    static void SetDir(const QString &dir);
    // Takes the folder from "--home DIR" (or "--home=DIR") among the program arguments,
    // else from TAVLO_HOME; leaves the default when neither is given.
    static void Init(const QStringList &arguments);
    // Full path of a file in the home folder.
    static QString File(const QString &name);
    // The name of the program's executable, "tavlo"; the default database carries it.
    static QString ExeBaseName();
};
