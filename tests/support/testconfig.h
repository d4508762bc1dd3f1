#pragma once
#include <QString>

// The value of one key of a connection string.
QString ConnValue(const QString &connStr, const char *key);

// Writes a cfg.ini into the home folder that names the database of a connection string, as
// the connection dialog would.
void ConfigureDatabase(const QString &connStr);
