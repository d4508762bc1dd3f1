#pragma once
#include <QString>

// A file that a command without windows (--backup, --depreciation-csv, --report) writes. The
// command writes beside it and renames, so an existing file is replaced whole or not at all;
// what the program lives on and whatever is no plain file is never written over.
class TCommandTarget {
public:
    // Refuses, with the reason, the open database and its journal files, the home folder's
    // cfg.ini, and a folder, device or pipe, also when reached through a link. Returns whether
    // a file is there that the command will replace. Ask with the database open.
    static bool Check(const QString &fileName);
    // The line that tells that a command replaced the file.
    static QString ReplacedLine(const QString &fileName);
};
