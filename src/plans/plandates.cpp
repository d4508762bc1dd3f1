#include "plandates.h"

QDate TPlanDates::AddCycles(const QDate &from, const RPlanRule &rule, int count)
{
    const int steps = qMax(1, rule.Cycle) * count;
    return rule.Unit == RPlanRule::Months ? from.addMonths(steps) : from.addDays(steps);
}

QDate TPlanDates::NextDue(const RPlanRule &rule, const QDate &due, const QDate &done)
{
    if (!rule.FixedCalendar)
        return AddCycles(done, rule);
    // each date of the calendar is counted from the start, so a month end stays a month end
    // (31 January, 28 February, 31 March) instead of drifting to the shortest month's day
    const QDate after = qMax(due.isValid() ? due : rule.StartDate, done);
    int n = 1;
    if (rule.Unit == RPlanRule::Days)
        n = qMax<qint64>(1, rule.StartDate.daysTo(after) / qMax(1, rule.Cycle));
    QDate next = AddCycles(rule.StartDate, rule, n);
    while (next <= after)
        next = AddCycles(rule.StartDate, rule, ++n);
    return next;
}

QDate TPlanDates::Fulfilled(const RPlanRule &rule, const QDate &due, const QDate &done)
{
    if (!rule.FixedCalendar || !due.isValid() || done >= due)
        return due;
    // the calendar's first date on or after Done: when Due lies beyond it, that date's period
    // holds Done and was fulfilled before
    const QDate periodDate = done <= rule.StartDate ? rule.StartDate : NextDue(rule, rule.StartDate, done.addDays(-1));
    return qMin(due, periodDate);
}

const QStringList &TPlanDates::FailingResults()
{
    static const QStringList results = {QStringLiteral("不合格"), QStringLiteral("限用"), QStringLiteral("停用")};
    return results;
}

bool TPlanDates::IsFailing(const QString &result) { return FailingResults().contains(result.trimmed()); }

TPlanDates::TState TPlanDates::State(const QDate &due, int warnDays, const QDate &today)
{
    if (today > due)
        return Overdue;
    if (today >= WarnFrom(due, warnDays))
        return DueSoon;
    return Normal;
}

int TPlanDates::OverdueDays(const QDate &due, const QDate &today) { return today > due ? int(due.daysTo(today)) : 0; }

QString TPlanDates::StateText(TState state)
{
    switch (state) {
    case Overdue:
        return QStringLiteral("已超期");
    case DueSoon:
        return QStringLiteral("即将到期");
    case Normal:
        break;
    }
    return QStringLiteral("正常");
}

QString TPlanDates::UnitText(RPlanRule::TUnit unit) { return unit == RPlanRule::Months ? QStringLiteral("月") : QStringLiteral("天"); }
