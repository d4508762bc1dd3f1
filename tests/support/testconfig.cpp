/*
 * Turns a test connection string back into the connection dialog's settings and saves them, so a
 * started program opens the same database.
 */
#include "testconfig.h"

#include "app/dbconfiger.h"
#include "data/connstr.h"

// A semicolon is appended so that a last key without one ends like the others.
QString ConnValue(const QString &connStr, const char *key) { return ConnStrValue(connStr + QLatin1Char(';'), QLatin1String(key)); }

void ConfigureDatabase(const QString &connStr)
{
    TDBConfiger cfg;
    if (ConnValue(connStr, "Provider") == QLatin1String("PostgreSQL")) {
        cfg.ProviderIdx = TDBConfiger::PostgreSql;
        cfg.PgServer = ConnValue(connStr, "Data Source");
        cfg.PgPort = ConnValue(connStr, "Port").toInt();
        cfg.PgDb = ConnValue(connStr, "Initial Catalog");
        cfg.PgUser = ConnValue(connStr, "User ID");
        cfg.PgPw = ConnValue(connStr, "Password");
    } else {
        cfg.ProviderIdx = TDBConfiger::Jet;
        cfg.DefaultCon = false;
        cfg.JetFile = ConnValue(connStr, "Data Source");
    }
    cfg.Save();
}
