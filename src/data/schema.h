#pragma once
#include "database.h"
#include "dbdef.h"

#include <QStringList>

// The ledger database the program ships: its tables (TDbDef) written for the connected engine,
// the starting rows, and the upgrade of a database of an earlier version.
class TSchema {
public:
    // The statements that create the newest database on the dialect's engine, in order.
    static QStringList Statements(const TSqlDialect &dialect);
    // Creates every table with its starting rows in one transaction. Refuses a database that
    // already holds any of the tables, so nothing existing is dropped or overwritten.
    static void Create(TDatabase &db);
    // Creates the embedded database file with the shipped schema; returns false (and leaves
    // the file alone) when it exists already.
    static bool CreateEmbedded(const QString &file);
    // Tables of the newest version that already exist in the connected database.
    static QStringList ExistingTables(TDatabase &db);
    // Tables of the first version that the connected database lacks: those every database of
    // the program has. Throws EDatabaseError when the database's list of tables cannot be read
    // (a damaged file).
    static QStringList MissingTables(TDatabase &db);

    // ---- upgrade
    // The version the database records; a database that records none is of the first version.
    static int Version(TDatabase &db);
    static bool NeedsUpgrade(TDatabase &db) { return Version(db) < TDbDef::NewestVersion(); }
    // What the upgrade would do, one line per step the database lacks.
    static QStringList PendingSteps(TDatabase &db);
    // Runs the steps the database lacks and records the newest version, in one transaction on
    // engines whose definitions can be rolled back; returns what it did (empty: nothing).
    static QStringList Upgrade(TDatabase &db);
    // The statements of one step on the dialect's engine.
    static QStringList StepStatements(const TSchemaStep &step, const TSqlDialect &dialect);
    // Makes the tables (with their indexes) and columns that the database lacks although its
    // version has them (a backup of a database whose table was dropped); returns their names,
    // "table" or "table.column" (empty: nothing was missing).
    static QStringList MakeMissing(TDatabase &db);
};
