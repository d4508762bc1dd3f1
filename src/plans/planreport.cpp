/*
 * Supplies the equipment file's two plan data sets: the plans, with unit and counting turned into
 * words, and the raw completions in date order.
 */
#include "planreport.h"

#include "plandates.h"

#include "data/schema.h"

namespace {

// Column names for the plan rows. Values are copied by position, so this order must match the
// select below, with FixedCalendar's column shown as CountedFrom.
const QStringList PlanFields{"PlanKind", "Cycle",   "CycleUnit", "CountedFrom", "StartDate", "WarnDays",
                             "Handman",  "NextDue", "LastDone",  "LastResult",  "Note"};

// The plans with their cycle's unit and their way of counting in words.
std::shared_ptr<TReportData> plansOf(int equipmentId)
{
    const auto stored = EqiCardRows(QStringLiteral("select PlanKind, Cycle, CycleUnit, FixedCalendar, StartDate, WarnDays, Handman, "
                                                   "NextDue, LastDone, LastResult, Note from eqiplan where EqiId=:EqiId order by PlanKind, Id"),
                                    {DBParam(QStringLiteral("EqiId"), equipmentId)});
    std::vector<QVariantList> rows;
    for (int r = 0; r < stored->RowCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < int(PlanFields.size()); ++f)
            row << stored->Value(r, f);
        // Any stored unit other than Days is printed as months.
        row[2] = TPlanDates::UnitText(row[2].toInt() == RPlanRule::Days ? RPlanRule::Days : RPlanRule::Months);
        // A non-zero FixedCalendar prints as counted by the fixed calendar; zero prints as counted
        // from the last completion.
        row[3] = row[3].toInt() != 0 ? QStringLiteral("固定日历") : QStringLiteral("按上次完成");
        rows.push_back(row);
    }
    return std::make_shared<TTableReportData>(PlanFields, std::move(rows));
}

} // namespace

std::vector<TEqiCardSet> PlanCardSets(int equipmentId)
{
    // a database without the plans' tables prints the file without its plans
    if (equipmentId <= 0 || TSchema::NeedsUpgrade(Database())) {
        // Both sets share one empty table with no columns.
        const auto none = std::make_shared<TTableReportData>(QStringList(), std::vector<QVariantList>());
        return {{EqiCardSet::Plans, none}, {EqiCardSet::PlanDones, none}};
    }
    return {{EqiCardSet::Plans, plansOf(equipmentId)},
            {EqiCardSet::PlanDones, EqiCardRows(QStringLiteral("select PlanKind, DueDate, DoneDate, Result, Cost, CertNo, DoneBy, Note "
                                                               "from eqiplandone where EqiId=:EqiId order by DoneDate, Id"),
                                                {DBParam(QStringLiteral("EqiId"), equipmentId)})}};
}
