/*
 * Builds and applies the database schema from the TDbDef definitions. StepStatements turns a
 * step's tables, added columns, indexes and rows into engine statements through the dialect.
 * Create runs the base and every upgrade on a database without the program's tables. Upgrade runs
 * the steps above the recorded version, and MakeMissing recreates the tables and columns of the
 * steps already applied. The version sits in keyvalue under SchemaVersion. Each run that changes
 * the database is one transaction followed by TAuditTrail::Forget.
 */
#include "schema.h"

#include "audittrail.h"
#include "errors.h"
#include "keyvaluekeys.h"
#include "startingrows.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Runs statements written for the engine already: they bypass the dialect's rewriting.
void run(TDatabase &db, const QStringList &statements)
{
    // The first failing statement throws with its text, and the statements after it are not run.
    for (const QString &statement : statements) {
        QSqlQuery query(db.Handle());
        if (!query.exec(statement))
            throw EDatabaseError(EngineText(query.lastError()), statement);
    }
}

QStringList present(TDatabase &db, const QStringList &tables)
{
    db.EnsureOpen();
    // Names are compared without case because each engine reports tables in its own spelling.
    const QStringList inDatabase = db.Handle().tables();
    QStringList found;
    for (const QString &table : tables)
        for (const QString &p : inDatabase)
            if (p.compare(table, Qt::CaseInsensitive) == 0)
                found << table;
    return found;
}

void recordVersion(TDatabase &db, int version)
{
    const TDBParameters key{{QStringLiteral("KeyId"), KeyValueKey::SchemaVersion}};
    // Delete then insert replaces any earlier value without needing an engine-specific upsert.
    db.Execute(QStringLiteral("delete from keyvalue where KeyId=:KeyId"), key);
    db.Execute(QStringLiteral("insert into keyvalue(KeyId, [Value]) values (:KeyId, :Value)"),
               {{QStringLiteral("KeyId"), KeyValueKey::SchemaVersion}, {QStringLiteral("Value"), QString::number(version)}});
}

} // namespace

QStringList TSchema::StepStatements(const TSchemaStep &step, const TSqlDialect &dialect)
{
    // the only statements of the program that define tables: every table, column and index
    // comes from the definitions, step by step
    const auto name = [&dialect](const QString &n) { return dialect.DdlName(n); };
    QStringList statements;
    for (const TDbTable &table : step.Tables) {
        QStringList columns;
        for (const TDbColumn &c : table.Columns)
            columns << QStringLiteral("  ") + dialect.ColumnDefinition(c);
        // Statements come in a fixed order: tables, then added columns, then indexes, then rows.
        // This lets an index name an added column and lets rows fill every column.
        statements << QStringLiteral("create table %1(\n%2\n)").arg(name(table.Name), columns.join(QStringLiteral(",\n")));
    }
    for (const TDbAddedColumn &added : step.Columns)
        statements << QStringLiteral("alter table %1 add %2").arg(name(added.Table), dialect.ColumnDefinition(added.Column));
    for (const TDbIndex &index : step.Indexes) {
        QStringList columns;
        for (const QString &c : index.Columns)
            columns << name(c);
        statements << QStringLiteral("create %1index %2 on %3(%4)").arg(index.Unique ? QStringLiteral("unique ") : QString(), name(index.Name), name(index.Table), columns.join(QStringLiteral(", ")));
    }
    for (const TStartingRow &row : step.Rows)
        statements << dialect.InsertStatement(row);
    return statements;
}

QStringList TSchema::Statements(const TSqlDialect &dialect)
{
    // Base tables come first, then the starting rows, then each upgrade in the order Upgrades
    // gives.
    QStringList statements = StepStatements(TDbDef::Base(), dialect);
    for (const TStartingRow &row : StartingRows())
        statements << dialect.InsertStatement(row);
    for (const TSchemaStep &step : TDbDef::Upgrades())
        statements << StepStatements(step, dialect);
    return statements;
}

QStringList TSchema::ExistingTables(TDatabase &db) { return present(db, TDbDef::TableNames()); }

QStringList TSchema::MissingTables(TDatabase &db)
{
    db.EnsureOpen();
    if (db.Engine() == TSqlEngine::Sqlite) {
        // damage shows here; the driver's list of tables would just come back empty
        QSqlQuery probe(db.Handle());
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            throw EDatabaseError(probe.lastError().databaseText(), probe.lastQuery());
    }
    QStringList first;
    // Only the base step's tables are checked.
    for (const TDbTable &table : TDbDef::Base().Tables)
        first << table.Name;
    const QStringList existing = present(db, first);
    QStringList missing;
    for (const QString &table : first)
        if (!existing.contains(table))
            missing << table;
    return missing;
}

void TSchema::Create(TDatabase &db)
{
    const QStringList existing = ExistingTables(db);
    // Any of the program's tables already present stops creation, so existing data is never mixed
    // with a new schema.
    if (!existing.isEmpty())
        throw Exception(QStringLiteral("数据库中已有数据表(%1),不能在其中新建.").arg(existing.join(QStringLiteral(", "))));
    TTransaction transaction(db);
    run(db, Statements(db.Dialect()));
    recordVersion(db, TDbDef::NewestVersion());
    transaction.Commit();
    TAuditTrail::Forget(db);
}

bool TSchema::CreateEmbedded(const QString &file)
{
    // An existing file is left alone and reported as not created.
    if (QFileInfo::exists(file))
        return false;
    const QString partial = file + QStringLiteral(".creating");
    // A leftover partial file is removed first. Opening an empty file here fails early with the
    // system's error message.
    QFile::remove(partial);
    {
        QFile touch(partial);
        if (!touch.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("无法创建数据库文件 \"%1\": %2").arg(file, touch.errorString()));
    }
    try {
        TDatabase db(QStringLiteral("tavlo-create"));
        // The engine works on the partial file, so a crash during Create leaves nothing under the
        // real name.
        db.Open(QStringLiteral("Provider=%1;Data Source=%2;").arg(TSqlDialect::JetProvider, partial));
        Create(db);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // the file appears under its name only once it is complete
    if (!QFile::rename(partial, file)) {
        QFile::remove(partial);
        throw Exception(QStringLiteral("无法创建数据库文件 \"%1\".").arg(file));
    }
    return true;
}

int TSchema::Version(TDatabase &db)
{
    auto query = db.OpenQuery(QStringLiteral("select [Value] from keyvalue where KeyId=:KeyId"),
                              {{QStringLiteral("KeyId"), KeyValueKey::SchemaVersion}});
    // No row, text that is not a number, or a value of 1 or less all give 1. For example, " 7 "
    // gives 7 and "abc" gives 1.
    if (!query->next())
        return 1;
    bool ok = false;
    const int version = query->value(0).toString().trimmed().toInt(&ok);
    return ok && version > 1 ? version : 1;
}

QStringList TSchema::PendingSteps(TDatabase &db)
{
    const int version = Version(db);
    QStringList steps;
    for (const TSchemaStep &step : TDbDef::Upgrades())
        if (step.Version > version)
            steps << QStringLiteral("%1: %2").arg(step.Version).arg(step.Description);
    return steps;
}

QStringList TSchema::Upgrade(TDatabase &db)
{
    const QStringList pending = PendingSteps(db);
    if (pending.isEmpty())
        return {};
    const int version = Version(db);
    TTransaction transaction(db);
    // Steps at or below the recorded version are skipped. The rest run in list order, and the
    // version is then set to the newest.
    for (const TSchemaStep &step : TDbDef::Upgrades())
        if (step.Version > version)
            run(db, StepStatements(step, db.Dialect()));
    recordVersion(db, TDbDef::NewestVersion());
    transaction.Commit();
    TAuditTrail::Forget(db);
    return pending;
}

QStringList TSchema::MakeMissing(TDatabase &db)
{
    const int version = Version(db);
    // Only the base step and steps already applied are rebuilt; later steps are left for Upgrade.
    std::vector<const TSchemaStep *> steps{&TDbDef::Base()};
    for (const TSchemaStep &step : TDbDef::Upgrades())
        if (step.Version <= version)
            steps.push_back(&step);
    db.EnsureOpen();
    // the engine's own spelling of each table, by its name in lower case
    QHash<QString, QString> inDatabase;
    for (const QString &table : db.Handle().tables())
        inDatabase.insert(table.toLower(), table);
    TSchemaStep missing;
    QStringList made;
    QSet<QString> creating;
    // A table absent from the database is created from its definition and named in the result.
    for (const TSchemaStep *step : steps)
        for (const TDbTable &table : step->Tables)
            if (!inDatabase.contains(table.Name.toLower())) {
                missing.Tables.push_back(table);
                creating.insert(table.Name.toLower());
                made << table.Name;
            }
    for (const TSchemaStep *step : steps) {
        // Indexes are made only for tables created now; a missing index on an existing table is
        // not rebuilt.
        for (const TDbIndex &index : step->Indexes)
            if (creating.contains(index.Table.toLower()))
                missing.Indexes.push_back(index);
        for (const TDbAddedColumn &added : step->Columns) {
            const QString table = added.Table.toLower();
            // a table made now has the columns of its definition only; QSqlRecord matches
            // names in any case
            if (creating.contains(table) || (inDatabase.contains(table) && !db.Handle().record(inDatabase.value(table)).contains(added.Column.Name))) {
                missing.Columns.push_back(added);
                // a table made now is named once, not again with each column it gains
                if (!creating.contains(table))
                    made << added.Table + QLatin1Char('.') + added.Column.Name;
            }
        }
    }
    if (made.isEmpty())
        return {};
    TTransaction transaction(db);
    // missing holds no rows, so no starting rows are inserted. Its tables are created before their
    // added columns and indexes.
    run(db, StepStatements(missing, db.Dialect()));
    transaction.Commit();
    TAuditTrail::Forget(db);
    return made;
}
