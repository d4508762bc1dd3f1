#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

// Every SQL difference between the engines lives here. The statements of the program are
// written in the Jet/SQL Server dialect; each engine rewrites only what it lacks.
class TSqlDialect {
public:
    enum class Engine { Sqlite, Postgres, SqlServer };

    virtual ~TSqlDialect() = default;
    virtual Engine engine() const = 0;
    // Qt driver name for this engine.
    virtual QString driverName() const = 0;
    // Rewrites a statement for this engine.
    virtual QString translate(const QString &sql) const = 0;
    // Date literal for search conditions ('yyyy-mm-dd'; the time of day is dropped).
    QString dateLiteral(const QDate &date) const;
    virtual QString serverNowSql() const = 0;
    // Converts a bound value to what the engine stores.
    virtual QVariant bindValue(const QVariant &value) const { return value; }
    // Column type names for sub-ledger fields of kind 0..4 (number, text, date, memo, yes/no).
    virtual QString columnType(int fldType) const = 0;
    // Where a connection string's data lives, as the user reads it: the embedded engine's file,
    // a server's host, port and database.
    virtual QString location(const QString &connStr) const;

    // Chosen by the connection string's provider: the Jet provider selects the embedded engine,
    // "PostgreSQL" the server engine, anything else SQL Server.
    static std::unique_ptr<TSqlDialect> forProvider(const QString &provider);

    static const QString JetProvider;
    static const QString PostgresProvider;
};

class TSqliteDialect : public TSqlDialect {
public:
    Engine engine() const override { return Engine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString translate(const QString &sql) const override;
    QString serverNowSql() const override;
    QVariant bindValue(const QVariant &value) const override;
    QString columnType(int fldType) const override;
    // The stored text of a date-time: the date alone at midnight, so that comparisons with
    // a date literal treat it as that day's start, and date plus time otherwise.
    static QString storedDateTime(const QDateTime &value);
};

class TPostgresDialect : public TSqlDialect {
public:
    Engine engine() const override { return Engine::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString translate(const QString &sql) const override;
    QString serverNowSql() const override;
    QString columnType(int fldType) const override;
    QString location(const QString &connStr) const override;
};

class TSqlServerDialect : public TSqlDialect {
public:
    Engine engine() const override { return Engine::SqlServer; }
    QString driverName() const override { return QStringLiteral("QODBC"); }
    QString translate(const QString &sql) const override { return sql; }
    QString serverNowSql() const override;
    QString columnType(int fldType) const override;
    QString location(const QString &connStr) const override;
    // ODBC connection string for the FreeTDS driver built from an SQLOLEDB one. A server
    // written "host,port" gives that port; otherwise FreeTDS's alias of that name applies.
    static QString odbcConnectString(const QString &oledb);
};
