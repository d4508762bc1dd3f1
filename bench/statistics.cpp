/*
 * Times department statistics against the shell's SQL for the same sums. Each measurement is
 * skipped unless its tag, the figure name plus "_" plus the size, is wanted. A request grouped by
 * department with the given measures is timed through TStatistics::Compute. It is reported with a
 * target ratio of 1.5.
 */
#include "statistics.h"

#include "statistics/statistics.h"

void MeasureStatistics(const QString &size, const TBenchTools &tools)
{
    auto tag = [&](const char *what) { return (QString::fromLatin1(what) + QLatin1Char('_') + size).toUtf8(); };
    // The same request is built for each figure, and only the measures and the shell statement
    // differ between the two calls below.
    const auto measure = [&](const char *what, const QStringList &measures, const char *shellSql) {
        if (!tools.Wanted(tag(what)))
            return;
        RStatRequest request;
        request.Dimensions = {TStatDimension::Department};
        request.Measures = measures;
        const double ours = tools.TimeMs([&] { TStatistics::Compute(request); });
        tools.Figure(tag(what).constData(), ours, "ms", tools.ShellMs(QString::fromLatin1(shellSql)), 1.5);
    };
    measure("stats_dept", {QStringLiteral("EqiCount"), QStringLiteral("OriginalValue")},
            "select UseDeptId, count(*), sum(OriginalValue) from equipments group by UseDeptId");
    measure("stats_repair", {QStringLiteral("RepairCount"), QStringLiteral("RepairCost")},
            "select e.UseDeptId, count(*), sum(r.RepairCost) from equipments e join repair r on r.EqiId=e.Id group by e.UseDeptId");
}
