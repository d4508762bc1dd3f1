/*
 * Holds the fixed list of statistics measures and the lookups over it. StatMeasure finds one by
 * name, AvailableMeasures drops the money measures when the operator's data rights hide values,
 * and DefaultMeasures keeps only the count and the original value. The two depreciation measures
 * take each equipment's row for the month of the as-of date, and count as present only when
 * depreciation has been posted by that month.
 */
#include "statmeasure.h"

#include "data/errors.h"
#include "depreciation/deprmonth.h"
#include "depreciation/deprnetvalue.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"

namespace {

// the latest posted month of depreciation up to the month of the as-of date
QString deprRows(TSqlCriteria &c, const QDate &asOf) { return DepreciationLatestRows(c, DeprMonth::Of(asOf)); }
// Present only when depreciation has been posted by the month of the as-of date. Otherwise the
// depreciation measures are left out.
bool deprPosted(TDatabase &db, const QDate &asOf) { return DepreciationPostedBy(db, DeprMonth::Of(asOf)); }

} // namespace

const QList<TStatMeasure> &StatMeasures()
{
    // Built once, on the first call. Its order is the order in which the checkboxes and result
    // columns appear.
    static const QList<TStatMeasure> measures = {
        {QStringLiteral("EqiCount"), QStringLiteral("设备台数"), {}, {}, QStringLiteral("count(*)"), false, 0},
        {QStringLiteral("OriginalValue"), QStringLiteral("设备原值"), {}, {}, QStringLiteral("sum(OriginalValue)"), true, 2},
        // an equipment without depreciation counts at its original value, so that a group's net
        // value is its original value less its accumulated depreciation
        {QStringLiteral("DeprAccum"), QStringLiteral("累计折旧"), QStringLiteral("deprdetail"), {}, QStringLiteral("sum(x.DeprAccum)"), true,
         2, deprRows, deprPosted},
        {QStringLiteral("DeprNet"), QStringLiteral("净值"), QStringLiteral("deprdetail"), {},
         QStringLiteral("sum(coalesce(x.DeprNet, OriginalValue))"), true, 2, deprRows, deprPosted},
        {QStringLiteral("RepairCount"), QStringLiteral("维修次数"), QStringLiteral("repair"), QStringLiteral("RepairDate"),
         QStringLiteral("count(*)"), false, 0},
        {QStringLiteral("RepairCost"), QStringLiteral("维修费用"), QStringLiteral("repair"), QStringLiteral("RepairDate"),
         QStringLiteral("sum(RepairCost)"), true, 2},
        {QStringLiteral("MoveCount"), QStringLiteral("调拨次数"), QStringLiteral("move"), QStringLiteral("MoveDate"),
         QStringLiteral("count(*)"), false, 0},
    };
    return measures;
}

const TStatMeasure &StatMeasure(const QString &name)
{
    for (const TStatMeasure &m : StatMeasures())
        if (m.Name == name)
            return m;
    // An unknown name is an error rather than an empty measure.
    throw Exception(QStringLiteral("没有统计指标 %1.").arg(name));
}

QStringList AvailableMeasures()
{
    QStringList names;
    for (const TStatMeasure &m : StatMeasures())
        if (!m.Value || DataRights().ValueVisible)
            names << m.Name;
    return names;
}

QStringList DefaultMeasures()
{
    QStringList names = AvailableMeasures();
    // Keeps the two defaults in their available order. For an operator who may not see values,
    // OriginalValue is already absent, so only EqiCount remains.
    names.removeIf([](const QString &name) { return name != QLatin1String("EqiCount") && name != QLatin1String("OriginalValue"); });
    return names;
}
