#pragma once
#include "data/database.h"

// Runs a statement that defines tables or columns (create, alter, drop). PostgreSQL cannot
// prepare such statements, so they run unprepared, without parameters, in the connection's
// current transaction; a failure raises with the engine's message and the statement.
void ExecuteDDL(TDatabase &db, const QString &sql);
