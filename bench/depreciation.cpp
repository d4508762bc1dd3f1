/*
 * Times the posting of one month of depreciation against one insert ... select run through the
 * engine's command-line shell, always on a throwaway copy so the source data is never changed.
 * MeasureDepreciation copies the embedded file into a temporary directory.
 * MeasureServerDepreciation clones the server database from it as a template, through an admin
 * connection on the postgres database, and drops the clone afterwards. Both pass measure a
 * rounding template in the engine's syntax and a function that runs one statement in the shell.
 * measure rewrites the equipment, stores two depreciation classes, times Post with the tables
 * emptied before each repetition, then closes its connection and times the shell's insert.
 */
#include "depreciation.h"

#include "data/connstr.h"
#include "data/database.h"
#include "data/errors.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs a command line tool; throws with its message when it fails.
void runTool(const QString &program, const QStringList &args)
{
    // Standard output goes nowhere; only standard error is kept, for the exception's message.
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    // A timeout of -1 waits with no limit; a crash and a nonzero exit code both count as failure.
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw Exception(program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
}

// Times our posting of 2025-01 on db, then the shell's insert (run by `shell`, the database closed
// meanwhile).
std::pair<double, double> measure(TDatabase &db, const TTimeMs &timeMs, const QString &roundedAmount,
                                  const std::function<void(const QString &sql)> &shell)
{
    // every equipment in service since 2020 with a value, every other one double-declining
    db.Execute(QStringLiteral("update equipments set UseDate='2020-06-15', OriginalValue=coalesce(OriginalValue, 1000), "
                              "FinanceType=case when Id % 2 = 0 then 'L' else 'D' end"));
    // The class codes L and D match the FinanceType values set just above: even ids get L, odd ids
    // get D.
    TDepreciationStore store(db);
    store.SaveClass({QStringLiteral("L"), DeprMethod::StraightLine, 5, 120});
    store.SaveClass({QStringLiteral("D"), DeprMethod::DoubleDeclining, 5, 120});
    // Passed as the prepare step, so every timed Post starts from empty deprdetail and deprperiod
    // tables.
    auto empty = [&db] {
        db.Execute(QStringLiteral("delete from deprdetail"));
        db.Execute(QStringLiteral("delete from deprperiod"));
    };
    TDepreciationLedger ledger(db);
    const double ours = timeMs([&] { ledger.Post(202501); }, empty);
    // Clears what the last timed Post left, so the shell's insert also starts from empty tables.
    empty();
    // roundedAmount holds one %1, so the same template wraps both expressions; with the server's
    // template the amount becomes round(cast(OriginalValue*0.95/120 as numeric), 2).
    const QString amount = roundedAmount.arg(QStringLiteral("OriginalValue*0.95/120"));
    const QString accum = roundedAmount.arg(QStringLiteral("OriginalValue*0.95/120*55"));
    // %2 appears twice: once as Accum, and once inside NetValue, which is OriginalValue minus that
    // accumulated amount.
    const QString insert = QStringLiteral("insert into deprdetail(EqiId, Period, Amount, Accum, NetValue) select Id, 202501, %1, %2, "
                                          "OriginalValue-%2 from equipments")
                               .arg(amount, accum);
    db.SetConnected(false);
    // The connection is closed, so the shell also does the untimed delete before each repetition.
    const double baseline = timeMs([&] { shell(insert); }, [&] { shell(QStringLiteral("delete from deprdetail")); });
    return {ours, baseline};
}

} // namespace

std::pair<double, double> MeasureDepreciation(const QString &file, const TTimeMs &timeMs)
{
    // db is declared after dir, so it closes before the directory and the copied file are removed
    // at return.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("depr.mdb"));
    QFile::copy(file, copy);
    TDatabase db(QStringLiteral("bench-depreciation"));
    db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(copy));
    return measure(db, timeMs, QStringLiteral("round(%1, 2)"), [&](const QString &sql) { runTool(QStringLiteral("sqlite3"), {copy, sql}); });
}

std::pair<double, double> MeasureServerDepreciation(const QString &connStr, const TTimeMs &timeMs)
{
    const QString s = connStr + QLatin1Char(';');
    const QString source = ConnStrValue(s, QStringLiteral("Initial Catalog"));
    const QString copyName = source + QStringLiteral("_depreciation");
    // Replaces only the catalog's value and keeps every other key; for example "...;Initial
    // Catalog=ledger;Port=5432" with "postgres" gives "...;Initial Catalog=postgres;Port=5432".
    auto on = [&](const QString &database) {
        QString c = connStr;
        return c.replace(QRegularExpression(QStringLiteral("Initial Catalog=[^;]*")), QStringLiteral("Initial Catalog=") + database);
    };
    TDatabase admin(QStringLiteral("bench-depreciation-admin"));
    // The admin connection stays on postgres, away from both the source and the copy, which have
    // to be free of connections to be used as a template or dropped.
    admin.Open(on(QStringLiteral("postgres")));
    // Clears a copy left behind by a run that threw before the final drop.
    admin.Execute(QStringLiteral("drop database if exists %1").arg(copyName));
    admin.Execute(QStringLiteral("create database %1 template %2").arg(copyName, source));
    std::pair<double, double> times;
    {
        // The inner scope closes db before admin drops the copy; the drop would fail while db is
        // still connected.
        TDatabase db(QStringLiteral("bench-depreciation"));
        db.Open(on(copyName));
        // Gives the planner statistics for the freshly made copy before anything is timed.
        db.Execute(QStringLiteral("vacuum analyze"));
        // psql reaches the same server and user as connStr, but on the copy; -X skips the user's
        // startup file and -q keeps its output quiet.
        const QStringList psql = {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-h"), ConnStrValue(s, QStringLiteral("Data Source")),
                                  QStringLiteral("-p"), ConnStrValue(s, QStringLiteral("Port")), QStringLiteral("-U"),
                                  ConnStrValue(s, QStringLiteral("User ID")), QStringLiteral("-d"), copyName};
        // the server rounds numeric values, not double ones
        times = measure(db, timeMs, QStringLiteral("round(cast(%1 as numeric), 2)"),
                        [&](const QString &sql) { runTool(QStringLiteral("psql"), QStringList(psql) << QStringLiteral("-c") << sql); });
    }
    // Reached only when measure returns normally; a thrown exception leaves the copy for the next
    // run's drop if exists.
    admin.Execute(QStringLiteral("drop database %1").arg(copyName));
    return times;
}
