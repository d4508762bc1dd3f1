#include "depreciationschedule.h"

#include "deprmonth.h"

#include <algorithm>
#include <cmath>

qint64 RoundedDiv(qint64 a, qint64 b) { return qint64((__int128(a) * 2 + b) / (__int128(b) * 2)); }

qint64 ToFen(double yuan) { return qint64(std::llround(yuan * 100.0)); }

namespace {
qint64 scaled(qint64 value, qint64 numerator, qint64 denominator)
{
    return qint64((__int128(value) * numerator * 2 + denominator) / (__int128(denominator) * 2));
}
} // namespace

bool RDeprTerms::Depreciable() const
{
    if (Method < DeprMethod::StraightLine || Method > DeprMethod::SumOfYears || Original <= 0 || Residual < 0 || Original <= Residual
        || !DeprMonth::IsValid(FirstMonth))
        return false;
    return Method == DeprMethod::UnitsOfProduction ? TotalWork > 0 : LifeMonths > 0;
}

TDepreciationSchedule::TDepreciationSchedule(const RDeprTerms &terms) : m_terms(terms)
{
    if (!m_terms.Depreciable())
        return;
    if (m_terms.Method == DeprMethod::DoubleDeclining)
        doubleDecliningYears();
    else if (m_terms.Method == DeprMethod::SumOfYears)
        sumOfYearsYears();
    qint64 sum = 0;
    for (qint64 total : m_yearTotal) {
        m_yearsBefore.push_back(sum);
        sum += total;
    }
}

void TDepreciationSchedule::doubleDecliningYears()
{
    const int life = m_terms.LifeMonths;
    const int years = (life + 11) / 12;
    // the last two depreciation years go straight on the net value less the residual
    const int lineFrom = std::max(1, years - 1);
    qint64 net = m_terms.Original;
    qint64 done = 0;
    for (int year = 1; year < lineFrom; ++year) {
        // the yearly rate is 2 / (life in years) on the net value at the start of the year
        const qint64 total = std::min(RoundedDiv(net * 24, life), depreciable() - done);
        m_yearTotal.push_back(total);
        done += total;
        net -= total;
    }
    const qint64 rest = depreciable() - done;
    const int monthsLeft = life - 12 * (lineFrom - 1);
    qint64 spread = 0;
    for (int year = lineFrom; year <= years; ++year) {
        const int months = year == years ? life - 12 * (years - 1) : 12;
        const qint64 total = year == years ? rest - spread : scaled(rest, months, monthsLeft);
        m_yearTotal.push_back(total);
        spread += total;
    }
}

void TDepreciationSchedule::sumOfYearsYears()
{
    const int life = m_terms.LifeMonths;
    const int years = (life + 11) / 12;
    // a year weighs by the life left at its start; a short last year by its months as well
    std::vector<qint64> weight;
    qint64 all = 0;
    for (int year = 1; year <= years; ++year) {
        const int months = year == years ? life - 12 * (years - 1) : 12;
        weight.push_back(qint64(life - 12 * (year - 1)) * months);
        all += weight.back();
    }
    qint64 upTo = 0;
    qint64 before = 0;
    for (qint64 w : weight) {
        upTo += w;
        const qint64 reached = scaled(depreciable(), upTo, all);
        m_yearTotal.push_back(reached - before);
        before = reached;
    }
}

qint64 TDepreciationSchedule::Accumulated(int index) const
{
    if (index <= 0 || !m_terms.Depreciable())
        return 0;
    const int life = m_terms.LifeMonths;
    if (index >= life)
        return depreciable();
    if (m_yearTotal.empty()) {
        // straight line: equal months, the last one taking the rounding
        return std::min(qint64(index) * RoundedDiv(depreciable(), life), depreciable());
    }
    const int year = (index - 1) / 12;
    const int inYear = index - 12 * year;
    const int months = size_t(year) + 1 == m_yearTotal.size() ? life - 12 * year : 12;
    const qint64 total = m_yearTotal[size_t(year)];
    const qint64 within = inYear >= months ? total : std::min(qint64(inYear) * RoundedDiv(total, months), total);
    return m_yearsBefore[size_t(year)] + within;
}

qint64 TDepreciationSchedule::Amount(int month, qint64 accumBefore, double workBefore, double work) const
{
    const RDeprTerms &t = m_terms;
    if (!t.Depreciable() || month < t.FirstMonth || (t.DisposedMonth != 0 && month > t.DisposedMonth)
        || (t.OpeningMonth != 0 && month <= t.OpeningMonth))
        return 0;
    const qint64 remaining = depreciable() - accumBefore;
    if (remaining <= 0)
        return 0;
    if (t.Method == DeprMethod::UnitsOfProduction) {
        const double workLeft = t.TotalWork - workBefore;
        if (work <= 0)
            return 0;
        if (work >= workLeft)
            return remaining;
        return std::min(remaining, qint64(std::llround(double(remaining) * work / workLeft)));
    }
    const int index = DeprMonth::Between(t.FirstMonth, month) + 1;
    // past the life with value left (the life was shortened below the months already
    // depreciated): the rest goes in this month, not left undepreciated for ever
    if (index > t.LifeMonths)
        return remaining;
    const qint64 before = Accumulated(index - 1);
    const qint64 own = Accumulated(index) - before;
    if (accumBefore == before)
        return own;
    if (index == t.LifeMonths)
        return remaining;
    // the terms changed since the months already depreciated: what is left goes over the life
    // left, month by month in the method's proportions
    const qint64 termsLeft = depreciable() - before;
    if (t.Method == DeprMethod::StraightLine || termsLeft <= 0)
        return RoundedDiv(remaining, t.LifeMonths - index + 1);
    return std::min(remaining, scaled(remaining, own, termsLeft));
}

QList<RDeprMonth> TDepreciationSchedule::Project(int from, int to, qint64 accumBefore) const
{
    QList<RDeprMonth> months;
    qint64 accum = accumBefore;
    for (int month = from; month <= to; month = DeprMonth::Add(month, 1)) {
        const qint64 amount = Amount(month, accum);
        accum += amount;
        months.append({month, amount, accum, m_terms.Original - accum});
    }
    return months;
}
