#include "depreciation.h"

#include "data/database.h"
#include "data/errors.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

std::pair<double, double> MeasureDepreciation(const QString &file, const TTimeMs &timeMs)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("depr.mdb"));
    QFile::copy(file, copy);
    TDatabase db(QStringLiteral("bench-depreciation"));
    db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(copy));
    // every equipment in service since 2020 with a value, every other one double-declining
    db.Execute(QStringLiteral("update equipments set UseDate='2020-06-15', OriginalValue=coalesce(OriginalValue, 1000), "
                              "FinanceType=case when Id % 2 = 0 then 'L' else 'D' end"));
    TDepreciationStore store(db);
    store.SaveClass({QStringLiteral("L"), DeprMethod::StraightLine, 5, 120});
    store.SaveClass({QStringLiteral("D"), DeprMethod::DoubleDeclining, 5, 120});
    auto empty = [&db] {
        db.Execute(QStringLiteral("delete from deprdetail"));
        db.Execute(QStringLiteral("delete from deprperiod"));
    };
    TDepreciationLedger ledger(db);
    const double ours = timeMs([&] { ledger.Post(202501); }, empty);
    const QString insert = QStringLiteral("insert into deprdetail(EqiId, Period, Amount, Accum, NetValue) select Id, 202501, "
                                          "round(OriginalValue*0.95/120, 2), round(OriginalValue*0.95/120*55, 2), "
                                          "OriginalValue-round(OriginalValue*0.95/120*55, 2) from equipments");
    db.SetConnected(false);
    const double shell = timeMs(
        [&] {
            QProcess p;
            p.start(QStringLiteral("sqlite3"), {copy, insert});
            if (!p.waitForFinished(-1) || p.exitCode() != 0)
                throw Exception(QStringLiteral("sqlite3 insert failed: ") + QString::fromLocal8Bit(p.readAllStandardError()));
        },
        [&] {
            QProcess p;
            p.start(QStringLiteral("sqlite3"), {copy, QStringLiteral("delete from deprdetail")});
            p.waitForFinished(-1);
        });
    return {ours, shell};
}
