#pragma once
#include <QString>
#include <QStringList>

// What a backup file holds, read before it replaces the database: enough to refuse a file the
// program cannot work on and to know where its log ends.
struct TBackupContents {
    // its tables and triggers, the names in lower case
    QStringList Tables;
    QStringList Triggers;
    // the version of the tables it records (the first when it records none)
    int Version = 1;
    // the newest row of its log; 0 when it has no log or an empty one
    qint64 LastLogId = 0;

    // Why the program cannot restore it, for the user; empty when it can. A backup must hold
    // the tables every database of the program has, no triggers (the program's tables have
    // none: one would run on every save and could change or drop what the program writes)
    // and no version newer than the program knows.
    QString Unfit() const;
};
