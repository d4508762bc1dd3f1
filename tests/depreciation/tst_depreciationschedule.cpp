#include "depreciation/depreciationschedule.h"
#include "depreciation/deprmonth.h"
#include "depreciation/deprterms.h"

#include <QtTest>

namespace {

// 100,000 at 5% residual from January 2024 unless a case says otherwise
RDeprTerms terms(int method, double original = 100000, double ratePercent = 5, int life = 60)
{
    RDeprTerms t;
    t.Method = method;
    t.Original = ToFen(original);
    t.Residual = RoundedDiv(t.Original * qint64(ratePercent * 100), 10000);
    t.LifeMonths = life;
    t.FirstMonth = 202401;
    return t;
}

QList<double> yearTotals(const QList<RDeprMonth> &months)
{
    QList<double> years;
    for (int i = 0; i < months.size(); ++i) {
        if (i % 12 == 0)
            years.append(0);
        years.last() += ToYuan(months[i].Amount);
    }
    return years;
}

} // namespace

Q_DECLARE_METATYPE(RDeprTerms)

class TestDepreciationSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yearTotals_data();
    void yearTotals();
    void roundingMonths_data();
    void roundingMonths();
    void monthsOfService_data();
    void monthsOfService();
    void changedTerms_data();
    void changedTerms();
    void unitsOfProduction();
    void monthTexts();
    void lifeInYears_data();
    void lifeInYears();
};

void TestDepreciationSchedule::yearTotals_data()
{
    QTest::addColumn<RDeprTerms>("t");
    QTest::addColumn<QList<double>>("expected");
    using M = QList<double>;
    QTest::newRow("double-declining, 5 years") << terms(DeprMethod::DoubleDeclining) << M{40000, 24000, 14400, 8300, 8300};
    QTest::newRow("sum of the years, 5 years") << terms(DeprMethod::SumOfYears) << M{31666.67, 25333.33, 19000, 12666.67, 6333.33};
    QTest::newRow("straight line, 5 years") << terms(DeprMethod::StraightLine) << M{18999.96, 18999.96, 18999.96, 18999.96, 19000.16};
    // 2.5 years: a rate of 80% in the first year, the last two (one of them short) straight
    QTest::newRow("double-declining, 30 months") << terms(DeprMethod::DoubleDeclining, 100000, 5, 30) << M{80000, 10000, 5000};
    // the declining balance reaches a high residual early and stops there
    QTest::newRow("double-declining, residual 50%") << terms(DeprMethod::DoubleDeclining, 100000, 50) << M{40000, 10000, 0, 0, 0};
    QTest::newRow("a few fen over a long life") << terms(DeprMethod::StraightLine, 0.50, 0, 60) << M{0.12, 0.12, 0.12, 0.12, 0.02};
}

void TestDepreciationSchedule::yearTotals()
{
    QFETCH(RDeprTerms, t);
    QFETCH(QList<double>, expected);
    const TDepreciationSchedule schedule(t);
    const QList<RDeprMonth> months = schedule.Project(202401, DeprMonth::Add(202401, t.LifeMonths + 5), 0);
    const QList<double> years = ::yearTotals(months.mid(0, t.LifeMonths));
    QCOMPARE(years.size(), expected.size());
    for (int i = 0; i < years.size(); ++i)
        QVERIFY2(qAbs(years[i] - expected[i]) < 0.001, qPrintable(QStringLiteral("year %1: %2").arg(i + 1).arg(years[i], 0, 'f', 2)));
    for (const RDeprMonth &m : months)
        QVERIFY2(m.Amount >= 0, qPrintable(DeprMonth::Text(m.Month)));
    // the life's total is the original value less the residual, and nothing comes after it
    QCOMPARE(months.last().Accum, t.Original - t.Residual);
    QCOMPARE(months.last().NetValue, t.Residual);
}

void TestDepreciationSchedule::roundingMonths_data()
{
    QTest::addColumn<RDeprTerms>("t");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("expected");
    QTest::newRow("straight line, a month") << terms(DeprMethod::StraightLine) << 1 << 1583.33;
    QTest::newRow("straight line, the last month") << terms(DeprMethod::StraightLine) << 60 << 1583.53;
    QTest::newRow("double-declining, inside the year") << terms(DeprMethod::DoubleDeclining) << 11 << 3333.33;
    QTest::newRow("double-declining, end of year 1") << terms(DeprMethod::DoubleDeclining) << 12 << 3333.37;
    QTest::newRow("double-declining, year 4") << terms(DeprMethod::DoubleDeclining) << 37 << 691.67;
    QTest::newRow("double-declining, end of year 4") << terms(DeprMethod::DoubleDeclining) << 48 << 691.63;
    QTest::newRow("sum of the years, end of year 1") << terms(DeprMethod::SumOfYears) << 12 << 2638.88;
    QTest::newRow("sum of the years, last month") << terms(DeprMethod::SumOfYears) << 60 << 527.75;
}

void TestDepreciationSchedule::roundingMonths()
{
    QFETCH(RDeprTerms, t);
    QFETCH(int, index);
    QFETCH(double, expected);
    const TDepreciationSchedule schedule(t);
    const int month = DeprMonth::Add(t.FirstMonth, index - 1);
    QCOMPARE(ToYuan(schedule.Amount(month, schedule.Accumulated(index - 1))), expected);
}

void TestDepreciationSchedule::monthsOfService_data()
{
    QTest::addColumn<RDeprTerms>("t");
    QTest::addColumn<int>("month");
    QTest::addColumn<double>("accumBefore");
    QTest::addColumn<double>("expected");
    const RDeprTerms line = terms(DeprMethod::StraightLine);
    QTest::newRow("the month before the first") << line << 202312 << 0.0 << 0.0;
    QTest::newRow("the first month") << line << 202401 << 0.0 << 1583.33;
    RDeprTerms disposed = line;
    disposed.DisposedMonth = 202406;
    QTest::newRow("the disposal month") << disposed << 202406 << 7916.65 << 1583.33;
    // scrapped early: nothing after, no catch-up of the rest
    QTest::newRow("after disposal") << disposed << 202407 << 9499.98 << 0.0;
    QTest::newRow("fully depreciated") << line << 202812 << 95000.0 << 0.0;
    QTest::newRow("after the life") << line << 202901 << 95000.0 << 0.0;
    // a life shortened below the months depreciated: the rest at once
    QTest::newRow("after the life, value left") << line << 202901 << 90000.0 << 5000.0;
    QTest::newRow("life shortened to 2 months") << terms(DeprMethod::StraightLine, 100000, 5, 2) << 202404 << 4749.99 << 90250.01;
    QTest::newRow("no method") << terms(DeprMethod::None) << 202401 << 0.0 << 0.0;
    QTest::newRow("residual over the value") << terms(DeprMethod::StraightLine, 100, 120) << 202401 << 0.0 << 0.0;
    RDeprTerms opened = line;
    opened.OpeningMonth = 202412;
    opened.OpeningAccum = ToFen(18999.96);
    QTest::newRow("inside the opening balance") << opened << 202412 << 0.0 << 0.0;
    // an opening balance that the terms would have reached goes on as if posted here
    QTest::newRow("after a matching opening") << opened << 202501 << 18999.96 << 1583.33;
    // one that differs: 75,000 left over 48 months
    QTest::newRow("after a differing opening") << opened << 202501 << 20000.0 << 1562.50;
}

void TestDepreciationSchedule::monthsOfService()
{
    QFETCH(RDeprTerms, t);
    QFETCH(int, month);
    QFETCH(double, accumBefore);
    QFETCH(double, expected);
    QCOMPARE(ToYuan(TDepreciationSchedule(t).Amount(month, ToFen(accumBefore))), expected);
}

void TestDepreciationSchedule::changedTerms_data()
{
    // 12,000 over 12 months without residual: 1,000 a month; six months were depreciated
    // when the terms changed
    QTest::addColumn<RDeprTerms>("t");
    QTest::addColumn<double>("seventh");
    QTest::newRow("value raised to 18,000") << terms(DeprMethod::StraightLine, 18000, 0, 12) << 2000.0;
    QTest::newRow("value lowered to 9,000") << terms(DeprMethod::StraightLine, 9000, 0, 12) << 500.0;
    QTest::newRow("life stretched to 24 months") << terms(DeprMethod::StraightLine, 12000, 0, 24) << 333.33;
    QTest::newRow("residual rate set to 10%") << terms(DeprMethod::StraightLine, 12000, 10, 12) << 800.0;
    // the declining years keep their proportions: 9,000 left where the terms would still
    // take 10,000.02, of which 833.33 in the seventh month
    QTest::newRow("double-declining, value raised") << terms(DeprMethod::DoubleDeclining, 15000, 0, 36) << 750.0;
    // lowered below what is depreciated already: nothing more, never negative
    QTest::newRow("value below the accumulation") << terms(DeprMethod::StraightLine, 5000, 0, 12) << 0.0;
}

void TestDepreciationSchedule::changedTerms()
{
    QFETCH(RDeprTerms, t);
    QFETCH(double, seventh);
    const TDepreciationSchedule schedule(t);
    const QList<RDeprMonth> months = schedule.Project(202407, DeprMonth::Add(202401, t.LifeMonths + 2), ToFen(6000));
    QCOMPARE(ToYuan(months.first().Amount), seventh);
    for (const RDeprMonth &m : months) {
        QVERIFY(m.Amount >= 0);
        // straight line stays even after the change, to the fen
        if (t.Method == DeprMethod::StraightLine && m.Amount > 0)
            QVERIFY2(qAbs(m.Amount - months.first().Amount) <= 1, qPrintable(DeprMonth::Text(m.Month)));
    }
    QCOMPARE(months.last().Accum, std::max(t.Original - t.Residual, ToFen(6000)));
}

void TestDepreciationSchedule::unitsOfProduction()
{
    RDeprTerms t = terms(DeprMethod::UnitsOfProduction);
    t.TotalWork = 1000;
    const TDepreciationSchedule schedule(t);
    // 95 a unit of work; a month without work takes nothing; the work that ends the total
    // takes the rest, and more work after it nothing
    QCOMPARE(ToYuan(schedule.Amount(202401, 0, 0, 100)), 9500.0);
    QCOMPARE(ToYuan(schedule.Amount(202402, ToFen(9500), 100, 0)), 0.0);
    QCOMPARE(ToYuan(schedule.Amount(202402, ToFen(9500), 100, 33.3)), 3163.5);
    QCOMPARE(ToYuan(schedule.Amount(202403, ToFen(90000), 950, 80)), 5000.0);
    QCOMPARE(ToYuan(schedule.Amount(202404, ToFen(95000), 1030, 10)), 0.0);
    // a changed value spreads what is left over the work left
    RDeprTerms raised = t;
    raised.Original = ToFen(200000);
    raised.Residual = ToFen(10000);
    QCOMPARE(ToYuan(TDepreciationSchedule(raised).Amount(202402, ToFen(9500), 100, 100)), 20055.56);
}

void TestDepreciationSchedule::monthTexts()
{
    QCOMPARE(DeprMonth::Parse(QStringLiteral("2025-01")), 202501);
    QCOMPARE(DeprMonth::Parse(QStringLiteral("202512")), 202512);
    QCOMPARE(DeprMonth::Parse(QStringLiteral("2025-13")), 0);
    QCOMPARE(DeprMonth::Parse(QStringLiteral("25-01")), 0);
    QCOMPARE(DeprMonth::Add(202411, 3), 202502);
    QCOMPARE(DeprMonth::Add(202501, -1), 202412);
    QCOMPARE(DeprMonth::Between(202311, 202402), 3);
    QCOMPARE(DeprMonth::Of(QDate(2024, 3, 15)), 202403);
}

// The equipment's years as clerks write them; what is no plain number is no life.
void TestDepreciationSchedule::lifeInYears_data()
{
    QTest::addColumn<QString>("years");
    QTest::addColumn<int>("months");
    QTest::newRow("years") << "10" << 120;
    QTest::newRow("with 年") << " 5 年" << 60;
    QTest::newRow("fraction") << "2.5" << 30;
    QTest::newRow("exponent") << "1e3" << 0;
    QTest::newRow("negative") << "-5" << 0;
    QTest::newRow("two points") << "1.2.3" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestDepreciationSchedule::lifeInYears()
{
    QFETCH(QString, years);
    QFETCH(int, months);
    QCOMPARE(TDeprTermsBook::LifeMonthsOf(years), months);
}

QTEST_GUILESS_MAIN(TestDepreciationSchedule)
#include "tst_depreciationschedule.moc"
