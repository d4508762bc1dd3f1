#include "schema.h"

#include "errors.h"
#include "startingrows.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

static void initSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace {

QStringList tablesOf(const QStringList &statements)
{
    static const QRegularExpression create(QStringLiteral("^\\s*create\\s+table\\s+\\[?(\\w+)\\]?"),
                                           QRegularExpression::CaseInsensitiveOption);
    QStringList tables;
    for (const QString &s : statements) {
        const auto m = create.match(s);
        if (m.hasMatch())
            tables << m.captured(1);
    }
    return tables;
}

} // namespace

QStringList TSchema::Statements(const TSqlDialect &dialect)
{
    initSchemaResource();
    QFile file(dialect.SchemaScript());
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法读取数据库脚本 %1.").arg(file.fileName()));
    QStringList statements;
    QString current;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("--")) || (trimmed.isEmpty() && current.isEmpty()))
            continue;
        current += line + QLatin1Char('\n');
        if (trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    for (const TStartingRow &row : StartingRows())
        statements << dialect.InsertStatement(row);
    return statements;
}

QStringList TSchema::ExistingTables(TDatabase &db)
{
    db.EnsureOpen();
    const QStringList present = db.Handle().tables();
    QStringList existing;
    for (const QString &table : tablesOf(Statements(db.Dialect())))
        for (const QString &p : present)
            if (p.compare(table, Qt::CaseInsensitive) == 0)
                existing << table;
    return existing;
}

QStringList TSchema::MissingTables(TDatabase &db)
{
    db.EnsureOpen();
    if (db.Engine() == TSqlEngine::Sqlite) {
        // damage shows here; the driver's list of tables would just come back empty
        QSqlQuery probe(db.Handle());
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            throw EDatabaseError(probe.lastError().databaseText(), probe.lastQuery());
    }
    const QStringList existing = ExistingTables(db);
    QStringList missing;
    for (const QString &table : tablesOf(Statements(db.Dialect())))
        if (!existing.contains(table))
            missing << table;
    return missing;
}

void TSchema::Create(TDatabase &db)
{
    const QStringList existing = ExistingTables(db);
    if (!existing.isEmpty())
        throw Exception(QStringLiteral("数据库中已有数据表(%1),不能在其中新建.").arg(existing.join(QStringLiteral(", "))));
    TTransaction transaction(db);
    // the scripts are written for each engine, so they bypass the dialect's rewriting
    for (const QString &statement : Statements(db.Dialect())) {
        QSqlQuery query(db.Handle());
        if (!query.exec(statement))
            throw EDatabaseError(EngineText(query.lastError()), statement);
    }
    transaction.Commit();
}

bool TSchema::CreateEmbedded(const QString &file)
{
    if (QFileInfo::exists(file))
        return false;
    const QString partial = file + QStringLiteral(".creating");
    QFile::remove(partial);
    {
        QFile touch(partial);
        if (!touch.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("无法创建数据库文件 \"%1\": %2").arg(file, touch.errorString()));
    }
    try {
        TDatabase db(QStringLiteral("tavlo-create"));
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
