/*
 * Builds a fresh database for each Recreate on the engine named by TAVLO_TEST_ENGINE, sqlite
 * unless set: an embedded file in the test's temporary folder, or a uniquely named PostgreSQL
 * database made and dropped through the server's maintenance database. Recreate closes the
 * process-wide connection, creates either the newest schema or the first-version script plus
 * starting rows, and reopens that connection on the result. OpenSecond opens another connection on
 * the same database for tests of concurrent workstations.
 */
#include "testdb.h"

#include "data/apphome.h"
#include "data/connstr.h"
#include "data/errors.h"
#include "data/schema.h"
#include "data/startingrows.h"
#include "ledger/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

QString pgSetting(const QString &key, const QString &fallback)
{
    // Settings come as key=value pairs split by semicolons, e.g. host=db;port=5433. A missing key,
    // or a part with nothing before its equals sign, falls back to the default.
    const QString conf = qEnvironmentVariable("TAVLO_TEST_PG") + QLatin1Char(';');
    for (const QString &part : conf.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq).trimmed() == key)
            return part.mid(eq + 1).trimmed();
    }
    return fallback;
}

// Runs one statement on the server's maintenance database.
void pgAdmin(const QString &statement)
{
    const QString name = QStringLiteral("tavlo-test-admin");
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(pgSetting(QStringLiteral("host"), QStringLiteral("127.0.0.1")));
        admin.setPort(pgSetting(QStringLiteral("port"), QStringLiteral("5432")).toInt());
        admin.setUserName(pgSetting(QStringLiteral("user"), QStringLiteral("tavlo")));
        admin.setDatabaseName(QStringLiteral("postgres"));
        if (!admin.open())
            throw Exception(QStringLiteral("PostgreSQL test server unreachable (TAVLO_TEST_PG=%1): %2")
                                .arg(qEnvironmentVariable("TAVLO_TEST_PG"), admin.lastError().text()));
        QSqlQuery q(admin);
        if (!q.exec(statement))
            throw Exception(q.lastError().text() + QStringLiteral("\n") + statement);
    }
    // Called after the inner block closes, so no QSqlDatabase handle of that connection is still
    // alive when it is removed.
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QString TestDatabase::EngineName()
{
    const QString e = qEnvironmentVariable("TAVLO_TEST_ENGINE");
    return e.isEmpty() ? QStringLiteral("sqlite") : e;
}

TestDatabase::TestDatabase()
{
    // a home of the test's own unless the test named one: nothing a test writes there (a copy
    // kept before a restore) lands in the user's real home folder
    if (!AppHome::IsNamed()) {
        const QString home = m_dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        AppHome::SetDir(home);
    }
    Session();
    Recreate();
}

TestDatabase::~TestDatabase()
{
    // The shared connection is closed before the drop; a failed drop is only warned about, since a
    // destructor must not throw.
    Database().SetConnected(false);
    if (!m_pgDb.isEmpty()) {
        try {
            dropPostgres();
        } catch (const Exception &e) {
            qWarning("%s", qPrintable(e.message()));
        }
    }
}

void TestDatabase::dropPostgres()
{
    pgAdmin(QStringLiteral("drop database if exists %1 with (force)").arg(m_pgDb));
}

QStringList TestDatabase::FirstVersionScript(const QString &engine)
{
    QFile file(QStringLiteral(TAVLO_FIXTURES "/schema-v1/%1.sql").arg(engine));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("cannot read %1").arg(file.fileName()));
    // each statement ends with a semicolon at the end of a line; lines with -- are comments
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Comment lines are skipped, and blank lines only before a statement begins, so blank
        // lines inside a statement are kept.
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            // The trailing semicolon goes after trimming: "create table a(x int);" becomes "create
            // table a(x int)".
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    return statements;
}

static void createFirstVersion(TDatabase &db, const QString &engine)
{
    TTransaction transaction(db);
    QStringList statements = TestDatabase::FirstVersionScript(engine);
    // Starting rows are added as inserts in the engine's own dialect, so they run in the same
    // transaction as the schema; any failing statement throws before Commit.
    for (const TStartingRow &row : StartingRows())
        statements << db.Dialect().InsertStatement(row);
    for (const QString &statement : statements) {
        QSqlQuery query(db.Handle());
        if (!query.exec(statement))
            throw Exception(query.lastError().text() + QStringLiteral("\n") + statement);
    }
    transaction.Commit();
}

void TestDatabase::Recreate(Schema schema)
{
    Database().SetConnected(false);
    // The counter makes each database name or file new, so a test that recreates starts empty: the
    // third call in process 4200 makes tavlo_t4200_3, or test3.mdb on the embedded engine.
    ++m_counter;
    if (IsPostgres()) {
        if (!m_pgDb.isEmpty())
            dropPostgres();
        m_pgDb = QStringLiteral("tavlo_t%1_%2").arg(QCoreApplication::applicationPid()).arg(m_counter);
        pgAdmin(QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(m_pgDb));
        m_connStr = QStringLiteral("Provider=PostgreSQL;Data Source=%1;Port=%2;Initial Catalog=%3;User ID=%4;Password=;")
                        .arg(pgSetting(QStringLiteral("host"), QStringLiteral("127.0.0.1")),
                             pgSetting(QStringLiteral("port"), QStringLiteral("5432")), m_pgDb,
                             pgSetting(QStringLiteral("user"), QStringLiteral("tavlo")));
        Database().Open(m_connStr);
        if (schema == Schema::Newest)
            TSchema::Create(Database());
        else
            createFirstVersion(Database(), EngineName());
    } else {
        const QString file = m_dir.filePath(QStringLiteral("test%1.mdb").arg(m_counter));
        // For the first version only an empty file is made here; the script then creates the
        // tables over the opened connection.
        if (schema == Schema::Newest)
            TSchema::CreateEmbedded(file);
        else
            QFile(file).open(QIODevice::WriteOnly);
        m_connStr = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Persist Security Info=True").arg(file);
        Database().Open(m_connStr);
        if (schema == Schema::FirstVersion)
            createFirstVersion(Database(), EngineName());
    }
}

std::unique_ptr<TDatabase> TestDatabase::OpenSecond() const
{
    // Each second connection gets its own name for the whole run, so opening another never
    // replaces one still in use.
    static int made = 0;
    auto second = std::make_unique<TDatabase>(QStringLiteral("tavlo-second-%1").arg(++made));
    second->Open(m_connStr);
    return second;
}

void LoadSession(const QString &login)
{
    TSession &session = Session();
    // An empty login clears the operator instead of loading one; the session itself is loaded
    // either way.
    if (login.isEmpty())
        session.Operator.Clear();
    else
        session.Operator.Load(login);
    session.Load();
}
