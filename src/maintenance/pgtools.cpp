#include "pgtools.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/keyvaluekeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// How long pg_restore waits for a table another session holds before it gives up.
const QString LockTimeout = QStringLiteral("-c lock_timeout=15000");

// Drops every table, view and sequence of the schemas the program works in, except those of
// extensions, so that the restore script finds the database as empty as the archive expects.
// Sequences come last: those of identity columns go with their tables and cannot be dropped
// alone.
const QString DropAllRelations = QStringLiteral(
    "DO $$ DECLARE r record; BEGIN "
    "FOR r IN SELECT c.relkind, quote_ident(n.nspname) || '.' || quote_ident(c.relname) AS name "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = ANY (current_schemas(false)) AND c.relkind IN ('r', 'p', 'v', 'm', 'S') "
    "AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype = 'e') "
    "ORDER BY c.relkind = 'S' "
    "LOOP EXECUTE format('DROP %s IF EXISTS %s CASCADE', CASE r.relkind WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW' "
    "WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, r.name); END LOOP; END $$");

QProcessEnvironment environmentFor(const TPgTools::Target *target)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (target) {
        env.insert(QStringLiteral("PGHOST"), target->Host);
        env.insert(QStringLiteral("PGPORT"), QString::number(target->Port));
        env.insert(QStringLiteral("PGDATABASE"), target->DatabaseName);
        env.insert(QStringLiteral("PGUSER"), target->User);
        env.remove(QStringLiteral("PGPASSWORD"));
        if (!target->Password.isEmpty())
            env.insert(QStringLiteral("PGPASSWORD"), target->Password);
        env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("30"));
        env.insert(QStringLiteral("PGOPTIONS"), LockTimeout);
    }
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    return env;
}

// Runs a tool and waits for it while the windows keep painting; returns its standard output
// and throws its error output when it fails.
QByteArray runTool(const QString &program, const QStringList &arguments, const TPgTools::Target *target)
{
    QProcess process;
    process.setProcessEnvironment(environmentFor(target));
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(program, arguments);
    if (process.state() != QProcess::NotRunning || process.error() != QProcess::FailedToStart)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (process.error() == QProcess::FailedToStart)
        throw Exception(QStringLiteral("找不到程序 %1,请安装 PostgreSQL 客户端工具(postgresql-client).").arg(program));
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        QString reason = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        if (reason.isEmpty())
            reason = QStringLiteral("%1 的退出码为 %2.").arg(program).arg(process.exitCode());
        throw Exception(reason);
    }
    return output;
}

// The rows an archive holds of one table, each as its values by column name in lower case
// (null as a null text), handed to row one by one: pg_restore writes them as the text of a COPY
// into a temporary file, which is read a line at a time.
void readRows(const QString &fileName, const QString &table, const std::function<void(const QHash<QString, QString> &)> &row)
{
    QTemporaryFile data(QDir::tempPath() + QStringLiteral("/tavlo-rows-XXXXXX.txt"));
    if (!data.open())
        throw Exception(data.errorString());
    data.close();
    runTool(QStringLiteral("pg_restore"),
            {QStringLiteral("--data-only"), QStringLiteral("--table=") + table, QStringLiteral("--file=") + data.fileName(), fileName},
            nullptr);
    if (!data.open())
        throw Exception(data.errorString());
    QStringList columns;
    while (!data.atEnd()) {
        QByteArray raw = data.readLine();
        if (raw.endsWith('\n'))
            raw.chop(1);
        const QString line = QString::fromUtf8(raw);
        if (columns.isEmpty()) {
            // COPY public.keyvalue (keyid, value) FROM stdin;
            if (line.startsWith(QLatin1String("COPY ")))
                for (QString c : line.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).split(QLatin1Char(',')))
                    columns << c.trimmed().remove(QLatin1Char('"')).toLower();
            continue;
        }
        if (line == QLatin1String("\\."))
            break;
        const QStringList values = line.split(QLatin1Char('\t'));
        QHash<QString, QString> named;
        for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
            if (values[i] != QLatin1String("\\N"))
                named.insert(columns[i], values[i]);
        row(named);
    }
}

} // namespace

TPgTools::Target TPgTools::FromConnection(const TDatabase &db)
{
    Target target;
    target.Host = db.DataSource();
    const int port = db.ConnValue(QStringLiteral("Port")).toInt();
    if (port > 0)
        target.Port = port;
    target.DatabaseName = db.ConnValue(QStringLiteral("Initial Catalog"));
    target.User = db.ConnValue(QStringLiteral("User ID"));
    target.Password = db.ConnValue(QStringLiteral("Password"));
    return target;
}

QStringList TPgTools::DumpArguments(const QString &fileName)
{
    return {QStringLiteral("--format=custom"), QStringLiteral("--no-password"), QStringLiteral("--file=") + fileName};
}

void TPgTools::Dump(const Target &target, const QString &fileName)
{
    const QFileInfo info(fileName);
    QTemporaryFile part(info.absolutePath() + QLatin1Char('/') + info.fileName() + QStringLiteral(".XXXXXX.part"));
    if (!part.open())
        throw Exception(part.errorString());
    part.close();
    runTool(QStringLiteral("pg_dump"), DumpArguments(part.fileName()), &target);
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(info.absoluteFilePath()).constData()) != 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    part.setAutoRemove(false);
}

void TPgTools::CheckArchive(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        throw Exception(QStringLiteral("文件 %1 不存在.").arg(fileName));
    // reading the whole archive into a script that goes nowhere finds a truncated one too,
    // which the table of contents alone would not show
    runTool(QStringLiteral("pg_restore"), {QStringLiteral("--file=") + QProcess::nullDevice(), fileName}, nullptr);
}

void TPgTools::Restore(const Target &target, const QString &fileName)
{
    // the script is written whole before anything runs; the temporary file is owner-only
    QTemporaryFile script(QDir::tempPath() + QStringLiteral("/tavlo-restore-XXXXXX.sql"));
    if (!script.open())
        throw Exception(script.errorString());
    script.close();
    runTool(QStringLiteral("pg_restore"),
            {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
             QStringLiteral("--file=") + script.fileName(), fileName},
            nullptr);
    runTool(QStringLiteral("psql"),
            {QStringLiteral("--no-psqlrc"), QStringLiteral("--quiet"), QStringLiteral("--no-password"),
             QStringLiteral("--single-transaction"), QStringLiteral("--set=ON_ERROR_STOP=1"),
             QStringLiteral("--output=") + QProcess::nullDevice(), QStringLiteral("--dbname=") + target.DatabaseName,
             QStringLiteral("--command=") + DropAllRelations, QStringLiteral("--file=") + script.fileName()},
            &target);
}

TBackupContents TPgTools::Contents(const QString &fileName)
{
    TBackupContents contents;
    // "215; 1259 16390 TABLE public auditlog owner", "3300; 2620 16500 TRIGGER public equipments name owner"
    const QStringList entries = QString::fromUtf8(runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), fileName}, nullptr))
                                    .split(QLatin1Char('\n'));
    for (const QString &entry : entries) {
        if (entry.startsWith(QLatin1Char(';')))
            continue;
        const QStringList words = entry.section(QLatin1Char(';'), 1).simplified().split(QLatin1Char(' '));
        if (words.size() < 5)
            continue;
        if (words[2] == QLatin1String("TABLE") && words[3] != QLatin1String("DATA"))
            contents.Tables << words[4].toLower();
        else if (words[2] == QLatin1String("TRIGGER") && words.size() >= 6)
            contents.Triggers << words[5].toLower();
        else if (words[2] == QLatin1String("EVENT") && words[3] == QLatin1String("TRIGGER"))
            contents.Triggers << words[5].toLower();
    }
    if (contents.Tables.contains(QStringLiteral("keyvalue")))
        readRows(fileName, QStringLiteral("keyvalue"), [&contents](const QHash<QString, QString> &row) {
            if (row.value(QStringLiteral("keyid")).toInt() != KeyValueKey::SchemaVersion)
                return;
            bool ok = false;
            const int version = row.value(QStringLiteral("value")).trimmed().toInt(&ok);
            contents.Version = ok && version > 1 ? version : 1;
        });
    if (contents.Tables.contains(QStringLiteral("auditlog")))
        readRows(fileName, QStringLiteral("auditlog"), [&contents](const QHash<QString, QString> &row) {
            contents.LastLogId = std::max(contents.LastLogId, row.value(QStringLiteral("id")).toLongLong());
        });
    return contents;
}
