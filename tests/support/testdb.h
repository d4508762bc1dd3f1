#pragma once
#include "data/database.h"

#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A fresh database with the shipped schema for one test run, on the engine named by
// TAVLO_TEST_ENGINE (sqlite when unset). The PostgreSQL server is the one ./test.sh starts
// (TAVLO_TEST_PG); when it cannot be reached the test fails, it never skips.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    enum class Schema {
        Newest,
        // the tables as the first version of the program shipped them, with its starting rows
        // and no recorded version: a database the upgrade has not seen
        FirstVersion,
    };
    // Connects the process-wide Database() to a new, empty-but-for-the-schema database.
    void Recreate(Schema schema = Schema::Newest);
    // The statements of the first version's script for an engine ("sqlite", "postgres",
    // "mssql"), as the program ran them.
    static QStringList FirstVersionScript(const QString &engine);
    // Connection string of the current test database (for a second connection).
    const QString &ConnectionString() const { return m_connStr; }
    // A connection of its own to the current test database, as another workstation has one.
    std::unique_ptr<TDatabase> OpenSecond() const;
    static QString EngineName();
    static bool IsPostgres() { return EngineName() == QLatin1String("postgres"); }

private:
    void dropPostgres();
    QTemporaryDir m_dir;
    QString m_connStr;
    QString m_pgDb;
    int m_counter = 0;
};

// Signs the operator in (nobody for an empty login) and loads the session from the test
// database the way the program does after connecting: reference data and data rights.
void LoadSession(const QString &login = QStringLiteral("sa"));

// A raw statement of a test (QSqlQuery's exec or prepare, called as `call` on `query`) that
// fails fails the test with the engine's message.
#define VERIFY_SQL(query, call) QVERIFY2((query).call, qPrintable(EngineText((query).lastError())))

// Skips the rest of a test function on every engine but the one named ("sqlite", "postgres").
#define SKIP_UNLESS_ENGINE(engine, why)                                                                 \
    do {                                                                                               \
        if (TestDatabase::EngineName() != QLatin1String(engine))                                       \
            QSKIP(why);                                                                                \
    } while (false)
