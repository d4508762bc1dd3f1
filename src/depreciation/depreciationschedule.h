#pragma once
#include <QList>
#include <QtGlobal>
#include <vector>

// The methods of depreciation, as stored in deprclass.Method and eqidepr.Method.
namespace DeprMethod {
enum : int {
    None = 0,
    StraightLine = 1,      // 年限平均法
    UnitsOfProduction = 2, // 工作量法
    DoubleDeclining = 3,   // 双倍余额递减法
    SumOfYears = 4,        // 年数总和法
};
}

// What one equipment is depreciated by. Amounts are in fen.
struct RDeprTerms {
    int Method = DeprMethod::None;
    qint64 Original = 0;
    qint64 Residual = 0;
    int LifeMonths = 0;
    // the first month depreciated: the one after the equipment was put into service
    int FirstMonth = 0;
    // depreciated in this month and not after; 0: still in service
    int DisposedMonth = 0;
    // the accumulation brought in from before the ledger, as of the end of OpeningMonth
    qint64 OpeningAccum = 0;
    int OpeningMonth = 0;
    double TotalWork = 0;

    bool Depreciable() const;
};

// One month of a schedule.
struct RDeprMonth {
    int Month = 0;
    qint64 Amount = 0;
    qint64 Accum = 0;
    qint64 NetValue = 0;
};

// The depreciation of one equipment month by month. Depreciation years count from the first
// month depreciated; a year-based method's year total is spread evenly over its months, the
// last month of each year and of the life taking the rounding, so the life's total is exactly
// the original value less the residual and no month is negative.
//
// Every amount is worked out from the accumulation at the end of the month before: while it is
// the one the terms would have reached, the month takes its own share; when it differs (the
// value, life or rate changed, or an opening balance was brought in), the net value left above
// the residual is spread over the life left, in the method's proportions, from that month on.
// A month after the life (one shortened below the months already depreciated) takes all that is
// left above the residual.
class TDepreciationSchedule {
public:
    explicit TDepreciationSchedule(const RDeprTerms &terms);

    // The month's amount given the accumulation before it; for units of production, the work
    // done before the month and in it.
    qint64 Amount(int month, qint64 accumBefore, double workBefore = 0, double work = 0) const;
    // What the terms accumulate by the end of the index-th month of the life (1 the first).
    qint64 Accumulated(int index) const;
    // The months from `from` to `to`, starting from the accumulation before `from` (for units
    // of production without work: nothing is projected).
    QList<RDeprMonth> Project(int from, int to, qint64 accumBefore) const;
    const RDeprTerms &Terms() const { return m_terms; }

private:
    qint64 depreciable() const { return m_terms.Original - m_terms.Residual; }
    void straightLineYears();
    void doubleDecliningYears();
    void sumOfYearsYears();

    RDeprTerms m_terms;
    // the year-based methods' totals per depreciation year, and the months of each year
    std::vector<qint64> m_yearTotal;
    std::vector<qint64> m_yearsBefore; // the sum of the totals of the years before
};

// a/b rounded half up, for a ≥ 0 and b > 0
qint64 RoundedDiv(qint64 a, qint64 b);
// yuan to fen, rounded
qint64 ToFen(double yuan);
inline double ToYuan(qint64 fen) { return double(fen) / 100.0; }
