#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// How a plan repeats: every Cycle days or months, counted from the last completion or on a
// fixed calendar from the start date.
struct RPlanRule {
    enum TUnit { Days = 0, Months = 1 };
    int Cycle = 12;
    TUnit Unit = Months;
    bool FixedCalendar = false;
    QDate StartDate;
};

// The date rules of the plans, by calendar day only: a time of day never counts.
class TPlanDates {
public:
    enum TState { Normal, DueSoon, Overdue };

    // The date Count cycles after From. A month that lacks From's day ends the step on its last
    // day (a monthly step from 31 January reaches 28 or 29 February).
    static QDate AddCycles(const QDate &from, const RPlanRule &rule, int count = 1);
    // The due date after a completion on Done of the plan due on Due. Counted from completion it
    // is one cycle after Done, so an early or late completion moves it; on a fixed calendar it is
    // the first date of the calendar after both Due and Done, which never moves.
    static QDate NextDue(const RPlanRule &rule, const QDate &due, const QDate &done);
    // The due date a completion on Done fulfils while the plan is due on Due. Counted from
    // completion it is Due; on a fixed calendar a completion inside a period whose date was
    // fulfilled already (a second check before the same date) fulfils that period's date again,
    // so that two completions inside one period never skip the next one.
    static QDate Fulfilled(const RPlanRule &rule, const QDate &due, const QDate &done);
    // A completion with this result leaves the plan unfulfilled and shows the result as the
    // plan's state until a passing completion follows.
    static bool IsFailing(const QString &result);
    static const QStringList &FailingResults();
    // The first day of the warning of a plan due on Due.
    static QDate WarnFrom(const QDate &due, int warnDays) { return due.addDays(-qMax(0, warnDays)); }
    // Overdue from the day after the due date; due soon from the first warning day through the
    // due date itself.
    static TState State(const QDate &due, int warnDays, const QDate &today);
    // Days past the due date; 0 when not overdue.
    static int OverdueDays(const QDate &due, const QDate &today);
    static QString StateText(TState state);
    static QString UnitText(RPlanRule::TUnit unit);
};
