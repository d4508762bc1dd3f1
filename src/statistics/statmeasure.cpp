#include "statmeasure.h"

#include "data/errors.h"
#include "ledger/coderight.h"

const QList<TStatMeasure> &StatMeasures()
{
    static const QList<TStatMeasure> measures = {
        {QStringLiteral("EqiCount"), QStringLiteral("设备台数"), {}, {}, QStringLiteral("count(*)"), false, 0},
        {QStringLiteral("OriginalValue"), QStringLiteral("设备原值"), {}, {}, QStringLiteral("sum(OriginalValue)"), true, 2},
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
