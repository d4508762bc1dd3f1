#pragma once
#include <QString>

class QSqlDatabase;
class TDatabase;

// A database that a later program has upgraded past the versions this one knows is opened for
// reading only (a backup of it may still be made): what this program would write could break
// what the later one relies on.

// The version recorded in the database behind an open connection when it is newer than this
// program's newest, else 0 (also when the database has no version table yet).
int NewerSchemaVersion(QSqlDatabase &db);
// Empty, or why the connected database is only read, naming both versions.
QString NewerSchemaMessage(TDatabase &db);
