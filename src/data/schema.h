#pragma once
#include "database.h"

#include <QStringList>

// The database shipped with the program: the table definitions as one script per engine, the
// starting rows once for all.
class TSchema {
public:
    // The statements that create the database on the dialect's engine, in order.
    static QStringList Statements(const TSqlDialect &dialect);
    // Creates every table with its starting rows in one transaction. Refuses a database that
    // already holds any of the tables, so nothing existing is dropped or overwritten.
    static void Create(TDatabase &db);
    // Creates the embedded database file with the shipped schema; returns false (and leaves
    // the file alone) when it exists already.
    static bool CreateEmbedded(const QString &file);
    // Tables of the script that already exist in the connected database.
    static QStringList ExistingTables(TDatabase &db);
    // Tables of the script that the connected database lacks. Throws EDatabaseError when the
    // database's list of tables cannot be read (a damaged file).
    static QStringList MissingTables(TDatabase &db);
};
