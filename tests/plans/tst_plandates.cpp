// The plans' date rules: the next due date after a completion, the date a completion is for and
// the state on a day.
#include "plans/plandates.h"

#include <QTest>

namespace {
// Parses an ISO date; a string that does not parse gives an invalid QDate.
QDate d(const char *iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }
}

class TestPlanDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextDue_data()
    {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("done");
        QTest::addColumn<QDate>("next");
        const int M = RPlanRule::Months, D = RPlanRule::Days;
        // month ends
        QTest::newRow("monthly from 31 Jan, from completion") << 1 << M << false << d("2025-01-31") << d("2025-01-31") << d("2025-01-31") << d("2025-02-28");
        QTest::newRow("monthly from 31 Jan, leap year") << 1 << M << false << d("2024-01-31") << d("2024-01-31") << d("2024-01-31") << d("2024-02-29");
        // On a fixed calendar the date comes from the start, two months after 31 Jan, which is 31
        // Mar and not 28 Mar.
        QTest::newRow("fixed monthly keeps the month end after February") << 1 << M << true << d("2025-01-31") << d("2025-02-28") << d("2025-02-28") << d("2025-03-31");
        QTest::newRow("fixed monthly to a 30-day month") << 1 << M << true << d("2025-01-31") << d("2025-03-31") << d("2025-03-31") << d("2025-04-30");
        // leap years
        QTest::newRow("yearly from 29 Feb, from completion") << 12 << M << false << d("2024-02-29") << d("2024-02-29") << d("2024-02-29") << d("2025-02-28");
        // From a 29 Feb start, the fixed date falls on 28 Feb in common years; the next row shows
        // it back on 29 Feb in the leap year 2028.
        QTest::newRow("fixed yearly from 29 Feb") << 12 << M << true << d("2024-02-29") << d("2025-02-28") << d("2025-02-28") << d("2026-02-28");
        QTest::newRow("fixed yearly from 29 Feb back on 29 Feb") << 12 << M << true << d("2024-02-29") << d("2027-02-28") << d("2027-02-28") << d("2028-02-29");
        // early, on time and late, counted from completion: the completion moves the date
        QTest::newRow("from completion, early") << 12 << M << false << d("2024-06-30") << d("2025-06-30") << d("2025-06-10") << d("2026-06-10");
        QTest::newRow("from completion, on time") << 12 << M << false << d("2024-06-30") << d("2025-06-30") << d("2025-06-30") << d("2026-06-30");
        QTest::newRow("from completion, late") << 12 << M << false << d("2024-06-30") << d("2025-06-30") << d("2025-07-15") << d("2026-07-15");
        // on a fixed calendar the dates stay
        QTest::newRow("fixed, early") << 12 << M << true << d("2024-06-30") << d("2025-06-30") << d("2025-06-10") << d("2026-06-30");
        QTest::newRow("fixed, late") << 12 << M << true << d("2024-06-30") << d("2025-06-30") << d("2025-07-15") << d("2026-06-30");
        // A completion after the following calendar date skips to the one after it: done 1 Jul
        // 2026 gives 30 Jun 2027.
        QTest::newRow("fixed, later than the next date") << 12 << M << true << d("2024-06-30") << d("2025-06-30") << d("2026-07-01") << d("2027-06-30");
        // days
        QTest::newRow("weekly across the year end") << 7 << D << false << d("2025-12-01") << d("2025-12-29") << d("2025-12-29") << d("2026-01-05");
        // From 1 Jan every 10 days the dates are 1, 11 and 21 Jan; done early on the 9th, the due
        // 11th is fulfilled and the next is the 21st.
        QTest::newRow("fixed every 10 days, early") << 10 << D << true << d("2025-01-01") << d("2025-01-11") << d("2025-01-09") << d("2025-01-21");
        // 20 Feb plus 10 days in 2024 passes 29 Feb and gives 1 Mar.
        QTest::newRow("fixed every 10 days, across 29 Feb") << 10 << D << true << d("2024-02-20") << d("2024-02-20") << d("2024-02-20") << d("2024-03-01");
        // never performed: the plan is due from its start; the first completion fulfils it
        QTest::newRow("never performed, done before the start, fixed") << 12 << M << true << d("2025-03-01") << QDate() << d("2025-02-20") << d("2026-03-01");
        // From completion, 20 Feb plus 3 months is 20 May, even though the start is later.
        QTest::newRow("never performed, from completion") << 3 << M << false << d("2025-03-01") << QDate() << d("2025-02-20") << d("2025-05-20");
    }

    void nextDue()
    {
        QFETCH(int, cycle);
        QFETCH(int, unit);
        QFETCH(bool, fixed);
        QFETCH(QDate, start);
        QFETCH(QDate, due);
        QFETCH(QDate, done);
        QFETCH(QDate, next);
        // The fields are in the order cycle, unit, fixed, start.
        const RPlanRule rule{cycle, RPlanRule::TUnit(unit), fixed, start};
        QCOMPARE(TPlanDates::NextDue(rule, due, done), next);
    }

    // the date a completion is for, given the date the plan is due when it comes
    void fulfilled_data()
    {
        QTest::addColumn<int>("cycle");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("due");
        QTest::addColumn<QDate>("done");
        QTest::addColumn<QDate>("fulfilled");
        const int M = RPlanRule::Months, D = RPlanRule::Days;
        // Counted from completion, a completion always fulfils the date due, however early it
        // comes.
        QTest::newRow("from completion: the date due") << 12 << M << false << d("2024-01-01") << d("2025-06-01") << d("2025-01-01") << d("2025-06-01");
        QTest::newRow("fixed, early") << 12 << M << true << d("2024-01-01") << d("2025-01-01") << d("2024-12-20") << d("2025-01-01");
        QTest::newRow("fixed, late") << 12 << M << true << d("2024-01-01") << d("2025-01-01") << d("2025-03-01") << d("2025-01-01");
        // A completion on 28 Dec 2024 lies in the period that ends 1 Jan 2025, so it fulfils that
        // date and not the 2026 due date.
        QTest::newRow("fixed, again inside a fulfilled period") << 12 << M << true << d("2024-01-01") << d("2026-01-01") << d("2024-12-28") << d("2025-01-01");
        QTest::newRow("fixed, again on a fulfilled date") << 12 << M << true << d("2024-01-01") << d("2026-01-01") << d("2025-01-01") << d("2025-01-01");
        // One day after 1 Jan 2025, the completion lies in the period ending 1 Jan 2026.
        QTest::newRow("fixed, inside the period due") << 12 << M << true << d("2024-01-01") << d("2026-01-01") << d("2025-01-02") << d("2026-01-01");
        // Fixed calendar dates 1, 11 and 21 Jan: a completion on the 9th fulfils the 11th.
        QTest::newRow("fixed days, again inside a period") << 10 << D << true << d("2025-01-01") << d("2025-01-21") << d("2025-01-09") << d("2025-01-11");
        // A completion before the start fulfils the start date.
        QTest::newRow("fixed, before the start") << 12 << M << true << d("2025-03-01") << d("2026-03-01") << d("2025-02-20") << d("2025-03-01");
    }

    void fulfilled()
    {
        QFETCH(int, cycle);
        QFETCH(int, unit);
        QFETCH(bool, fixed);
        QFETCH(QDate, start);
        QFETCH(QDate, due);
        QFETCH(QDate, done);
        QFETCH(QDate, fulfilled);
        const RPlanRule rule{cycle, RPlanRule::TUnit(unit), fixed, start};
        QCOMPARE(TPlanDates::Fulfilled(rule, due, done), fulfilled);
    }

    void state_data()
    {
        QTest::addColumn<QDate>("due");
        QTest::addColumn<int>("warnDays");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("overdueDays");
        QTest::newRow("before the warning") << d("2025-03-10") << 7 << d("2025-03-02") << int(TPlanDates::Normal) << 0;
        // The warning begins warnDays before the due date: 10 Mar minus 7 is 3 Mar.
        QTest::newRow("first day of the warning") << d("2025-03-10") << 7 << d("2025-03-03") << int(TPlanDates::DueSoon) << 0;
        QTest::newRow("the due day is not overdue") << d("2025-03-10") << 7 << d("2025-03-10") << int(TPlanDates::DueSoon) << 0;
        QTest::newRow("the day after") << d("2025-03-10") << 7 << d("2025-03-11") << int(TPlanDates::Overdue) << 1;
        // With zero warning days, the day before the due date is still normal.
        QTest::newRow("no warning days") << d("2025-03-10") << 0 << d("2025-03-09") << int(TPlanDates::Normal) << 0;
        // 28 Feb to 1 Mar 2024 passes 29 Feb, so the plan is 2 days overdue.
        QTest::newRow("overdue across 29 Feb") << d("2024-02-28") << 7 << d("2024-03-01") << int(TPlanDates::Overdue) << 2;
        // 3 Jan 2026 minus 5 days is 29 Dec 2025, the first warning day.
        QTest::newRow("warning across the year end") << d("2026-01-03") << 5 << d("2025-12-29") << int(TPlanDates::DueSoon) << 0;
    }

    void state()
    {
        QFETCH(QDate, due);
        QFETCH(int, warnDays);
        QFETCH(QDate, today);
        QFETCH(int, state);
        QFETCH(int, overdueDays);
        QCOMPARE(int(TPlanDates::State(due, warnDays, today)), state);
        QCOMPARE(TPlanDates::OverdueDays(due, today), overdueDays);
    }
};

QTEST_GUILESS_MAIN(TestPlanDates)
#include "tst_plandates.moc"
