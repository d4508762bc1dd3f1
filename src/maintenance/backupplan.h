#pragma once
#include <QDate>
#include <QString>

class TDatabase;

// The automatic backup plan: one row of table [backup], shared by every workstation.
// TypeId 0 no backup, 1 at every close of the program, 2 at a close on a Monday, 3 at a close
// on the first day of a month; BackDir the folder of the automatic backups with a trailing
// separator.
struct TBackupPlan {
    enum Type { Never = 0, EveryClose = 1, Mondays = 2, FirstOfMonth = 3 };

    int TypeId = Never;
    QString BackDir;

    // The first row of [backup]; the program never inserts one.
    static TBackupPlan Load(TDatabase &db);
    // Updates every row of [backup]; Dir is stored as StoredDir gives it.
    static void Save(TDatabase &db, int typeId, const QString &dir);

    // The directory as stored: with a trailing separator (a backslash for a path written the
    // Windows way), an empty one becoming a lone backslash.
    static QString StoredDir(const QString &dir);
    // The folder a stored directory names on this machine, with a trailing "/": Windows
    // separators are read as such, and an empty directory or a lone backslash (the root of a
    // drive, where nobody may write today) means the folder "backup" in the program's home.
    static QString LocalDir(const QString &backDir);
    static bool IsDefaultDir(const QString &backDir);
    // "bak" + yyyymmdd + ".bak" in the directory.
    static QString FileName(const QString &dir, const QDate &date);
    // Whether a plan backs up at a close on that day.
    static bool IsDue(int typeId, const QDate &date);
};
