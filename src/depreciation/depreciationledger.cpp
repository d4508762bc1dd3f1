/*
 * Works out, posts, closes and takes back months of depreciation over every equipment row. Load
 * reads the equipment once and resolves their terms into a vector kept index-aligned with the
 * facts. MonthRows and Post then walk from the month after the latest posted one before the target
 * up to the target, carrying each equipment's accumulation in fen and its used units-of-production
 * work from one computeMonth call into the next. Post does this inside one transaction, writing
 * each month through TDepreciationStore; on a ledger with nothing posted it first stores opening
 * balances worked out from the terms.
 */
#include "depreciationledger.h"

#include "deprmonth.h"
#include "deprnetvalue.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/schema.h"
#include "ledger/criteria.h"
#include "ledger/newid.h"
#include "screens/eqipage.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Accepts whatever type the driver returns for a date column; null, or text shorter than ten
// characters or without dashes at positions 4 and 7, gives an invalid QDate.
QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    // the embedded engine stores "yyyy-mm-dd", with the time after it when there is one
    const QString text = value.toString();
    const QStringView s(text);
    // The length and dash checks keep the fixed-position slices below inside the string.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    return QDate(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
}

QString monthText(int month) { return DeprMonth::Text(month); }

// More equipment named in one message would not fit a box; the count says how many there are.
constexpr int ShownUnused = 20;

} // namespace

// Looks up each shown equipment's code with one query per entry, so at most ShownUnused queries
// run; with 25 unused entries, 20 lines are listed and a last line gives the count 25. Joining an
// empty list gives an empty string when there are no openings and no unused work.
QString RPostingResult::Notes(TDatabase &db) const
{
    QStringList lines;
    if (Openings > 0)
        lines << QStringLiteral("%1 台设备按折旧条件计算了期初累计折旧.").arg(Openings);
    for (const RUnusedWork &w : UnusedWork.mid(0, ShownUnused)) {
        const QString code = ScalarValue(db, QStringLiteral("select Code from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), w.EqiId)})
                                 .toString();
        lines << QStringLiteral("设备 %1 在 %2 录入的工作量保留未用: %3.").arg(code, monthText(w.Month), w.Reason);
    }
    if (UnusedWork.size() > ShownUnused)
        lines << QStringLiteral("…… 共 %1 条工作量保留未用.").arg(UnusedWork.size());
    return lines.join(QLatin1Char('\n'));
}

TDepreciationLedger::TDepreciationLedger(TDatabase &db) : m_db(db) {}

// Static so that a caller can check before any ledger exists, as window registration does.
void TDepreciationLedger::RequireTables(TDatabase &db)
{
    if (TSchema::NeedsUpgrade(db))
        throw EInformation(UpgradeNeededText(QStringLiteral("折旧")));
}

// Ordered by Period ascending, so last() is the latest posted month; LastPosted, Post, UndoLast
// and monthsTo rely on that order.
QList<RPostedMonth> TDepreciationLedger::PostedMonths()
{
    RequireTables(m_db);
    QList<RPostedMonth> months;
    auto q = m_db.OpenQuery(QStringLiteral("select Period, Closed from deprperiod order by Period"), {});
    while (q->next())
        months.append({q->value(0).toInt(), q->value(1).toBool()});
    return months;
}

int TDepreciationLedger::LastPosted()
{
    const QList<RPostedMonth> months = PostedMonths();
    return months.isEmpty() ? 0 : months.last().Month;
}

// Must run before computeMonth or workOutOpenings, which index m_facts and m_resolved together.
// Running it again rebuilds m_resolved and drops any openings workOutOpenings put there. m_anyWork
// lets workDoneBefore skip its query when no equipment uses units of production.
void TDepreciationLedger::Load()
{
    RequireTables(m_db);
    m_terms.Load(m_db);
    m_facts.clear();
    auto q = m_db.OpenQuery(QStringLiteral("select Id, OriginalValue, UseDate, BuyDate, DepreciationYears, FinanceType from equipments"), {});
    while (q->next())
        m_facts.push_back({q->value(0).toInt(), q->value(1).toDouble(), dateOf(q->value(2)), dateOf(q->value(3)), q->value(4).toString(),
                           q->value(5).toString()});
    m_resolved.clear();
    m_resolved.reserve(m_facts.size());
    m_anyWork = false;
    for (const REqiDeprFacts &f : m_facts) {
        m_resolved.push_back(m_terms.Resolve(f));
        m_anyWork = m_anyWork || m_resolved.back().Method == DeprMethod::UnitsOfProduction;
    }
    m_loaded = true;
}

// Because the list is ascending, postedBefore ends as the latest posted month strictly before
// `month`. A posted but open `month` is therefore included again. With nothing posted before, only
// `month` is returned; otherwise every month from the one after postedBefore through `month`.
QList<int> TDepreciationLedger::monthsTo(int month, int &postedBefore)
{
    postedBefore = 0;
    for (const RPostedMonth &p : PostedMonths())
        if (p.Month < month)
            postedBefore = p.Month;
    if (postedBefore == 0)
        return {month};
    QList<int> months;
    for (int m = DeprMonth::Add(postedBefore, 1); m <= month; m = DeprMonth::Add(m, 1))
        months.append(m);
    return months;
}

// Amounts are stored in yuan and turned into fen; a null Work stays a null QVariant so callers can
// tell "no work entered" from zero.
std::vector<RDeprRow> TDepreciationLedger::postedRows(int month)
{
    std::vector<RDeprRow> rows;
    auto q = m_db.OpenQuery(QStringLiteral("select EqiId, Amount, Accum, NetValue, Work from deprdetail where Period=:Period and Amount is not null"),
                            {DBParam(QStringLiteral("Period"), month)});
    while (q->next())
        rows.push_back({q->value(0).toInt(), ToFen(q->value(1).toDouble()), ToFen(q->value(2).toDouble()), ToFen(q->value(3).toDouble()),
                        q->isNull(4) ? QVariant() : q->value(4)});
    return rows;
}

// The join and the non-null Amount keep only work that posted months actually used; work kept
// unused, whose row has no amount, is not summed. When the hash is empty, value() gives 0 for
// every equipment.
QHash<int, double> TDepreciationLedger::workDoneBefore(int month)
{
    QHash<int, double> done;
    if (!m_anyWork)
        return done;
    auto q = m_db.OpenQuery(QStringLiteral("select d.EqiId, sum(d.Work) from deprdetail d inner join deprperiod p on p.Period=d.Period "
                                           "where d.Period<:Period and d.Amount is not null group by d.EqiId"),
                            {DBParam(QStringLiteral("Period"), month)});
    while (q->next())
        done.insert(q->value(0).toInt(), q->value(1).toDouble());
    return done;
}

QHash<int, double> TDepreciationLedger::enteredWork(int month)
{
    // read whatever the methods are now: work entered under another method is kept and told
    QHash<int, double> work;
    auto q = m_db.OpenQuery(QStringLiteral("select EqiId, Work from deprdetail where Period=:Period and Work is not null"),
                            {DBParam(QStringLiteral("Period"), month)});
    while (q->next())
        work.insert(q->value(0).toInt(), q->value(1).toDouble());
    return work;
}

std::vector<RDeprRow> TDepreciationLedger::computeMonth(int month, const QHash<int, qint64> &accumBefore, const QHash<int, double> &workBefore)
{
    const QHash<int, double> work = enteredWork(month);
    std::vector<RDeprRow> rows;
    rows.reserve(m_facts.size());
    for (size_t i = 0; i < m_facts.size(); ++i) {
        const REqiDeprFacts &f = m_facts[i];
        const RDeprTerms &terms = m_resolved[i];
        if (!terms.Depreciable() || month < terms.FirstMonth || (terms.DisposedMonth != 0 && month > terms.DisposedMonth)
            || (terms.OpeningMonth != 0 && month <= terms.OpeningMonth))
            continue;
        const auto before = accumBefore.constFind(f.EqiId);
        const qint64 accum = before != accumBefore.cend() ? *before : terms.OpeningAccum;
        const auto entered = work.constFind(f.EqiId);
        const QVariant worked = entered != work.cend() ? QVariant(*entered) : QVariant();
        const qint64 amount = TDepreciationSchedule(terms).Amount(month, accum, workBefore.value(f.EqiId), worked.toDouble());
        rows.push_back({f.EqiId, amount, accum + amount, terms.Original - accum - amount, worked});
    }
    return rows;
}

// DepreciationLatestRows fills the criteria's parameters while building the subquery text, so
// c.Params() is read only after the query string is made.
QHash<int, qint64> TDepreciationLedger::accumBefore(int month)
{
    // however far back the latest row lies: a month without a row (a disposal taken back, a
    // method cleared and set again) does not start the accumulation again
    TSqlCriteria c;
    QHash<int, qint64> accum;
    auto q = m_db.OpenQuery(QStringLiteral("select EqiId, DeprAccum from (%1) x").arg(DepreciationLatestRows(c, DeprMonth::Add(month, -1))),
                            c.Params());
    while (q->next())
        accum.insert(q->value(0).toInt(), ToFen(q->value(1).toDouble()));
    return accum;
}

// Writes the worked-out balance into m_resolved in place, so that later computeMonth calls skip
// the months up to `before` and start from that accumulation. The returned record copies the
// equipment's own stored terms when it has any, else a blank record carrying only its id, with the
// opening fields set.
QList<REqiDepr> TDepreciationLedger::workOutOpenings(int month)
{
    const int before = DeprMonth::Add(month, -1);
    QList<REqiDepr> openings;
    for (size_t i = 0; i < m_facts.size(); ++i) {
        RDeprTerms &terms = m_resolved[i];
        // an opening balance the user entered stands; units of production have no work to go by
        if (!terms.Depreciable() || terms.Method == DeprMethod::UnitsOfProduction || terms.FirstMonth >= month || terms.OpeningMonth != 0
            || (terms.DisposedMonth != 0 && terms.DisposedMonth < month))
            continue;
        // The schedule accumulates every month from FirstMonth through `before`.
        terms.OpeningAccum = TDepreciationSchedule(terms).Accumulated(DeprMonth::Between(terms.FirstMonth, before) + 1);
        terms.OpeningMonth = before;
        const REqiDepr *own = m_terms.OwnTerms(m_facts[i].EqiId);
        REqiDepr stored = own ? *own : REqiDepr{m_facts[i].EqiId, {}, {}, {}, {}, {}, {}, {}};
        stored.OpeningAccum = ToYuan(terms.OpeningAccum);
        stored.OpeningPeriod = before;
        openings.append(stored);
    }
    return openings;
}

// The checks follow computeMonth's skip conditions. Any other method is reported first because its
// work is never used. A depreciable units-of-production equipment that passes the remaining checks
// can only have been skipped for its opening month.
QString TDepreciationLedger::unusedReason(const RDeprTerms &terms, int month) const
{
    if (terms.Method != DeprMethod::UnitsOfProduction)
        return QStringLiteral("不按工作量法折旧");
    if (!terms.Depreciable())
        return QStringLiteral("折旧条件不全(原值、残值或工作总量)");
    if (month < terms.FirstMonth)
        return QStringLiteral("从 %1 起才计提折旧").arg(monthText(terms.FirstMonth));
    if (terms.DisposedMonth != 0 && month > terms.DisposedMonth)
        return QStringLiteral("已在 %1 处置").arg(monthText(terms.DisposedMonth));
    return QStringLiteral("期初累计折旧已算到 %1").arg(monthText(terms.OpeningMonth));
}

// A posted month returns its stored rows without loading the equipment. Otherwise only the last
// month's rows are returned; the earlier months feed the carried accumulation and work.
std::vector<RDeprRow> TDepreciationLedger::MonthRows(int month)
{
    const QList<RPostedMonth> posted = PostedMonths();
    for (const RPostedMonth &p : posted)
        if (p.Month == month)
            return postedRows(month);
    if (!m_loaded)
        Load();
    // the preview of a first posting shows the opening balances it would work out
    if (posted.isEmpty())
        workOutOpenings(month);
    int postedBefore = 0;
    const QList<int> months = monthsTo(month, postedBefore);
    QHash<int, qint64> accum = accumBefore(months.first());
    QHash<int, double> workBefore = workDoneBefore(months.first());
    std::vector<RDeprRow> rows;
    for (int m : months) {
        rows = computeMonth(m, accum, workBefore);
        for (const RDeprRow &r : rows) {
            accum.insert(r.EqiId, r.Accum);
            if (!r.Work.isNull())
                workBefore[r.EqiId] += r.Work.toDouble();
        }
    }
    return rows;
}

// Checks run in this order: tables, right, read-only database, month set, month not later than the
// server's current month, no later posted month, month not closed.
RPostingResult TDepreciationLedger::Post(int month, const TDeprProgress &progress)
{
    RequireTables(m_db);
    CurrentOperator().CheckRight(Rights::Depreciation);
    if (m_db.IsReadOnly())
        throw EReadOnlyDatabase();
    if (!DeprMonth::IsValid(month))
        throw EInformation(QStringLiteral("没有选择要计提折旧的月份."));
    const int current = DeprMonth::Of(m_db.ServerNow().date());
    if (month > current)
        throw EInformation(QStringLiteral("%1 还没有到, 最晚只能计提本月 %2 的折旧.").arg(monthText(month), monthText(current)));
    const QList<RPostedMonth> posted = PostedMonths();
    if (!posted.isEmpty() && posted.last().Month > month)
        throw EInformation(QStringLiteral("%1 以后的月份已经计提过折旧, 不能再计提 %1.").arg(monthText(month)));
    for (const RPostedMonth &p : posted)
        if (p.Month == month && p.Closed)
            throw EInformation(QStringLiteral("%1 已经结账, 不能再计提折旧.").arg(monthText(month)));
    // A fresh Load drops any openings left in m_resolved by an earlier preview, so posting works
    // them out again and stores them.
    Load();
    int postedBefore = 0;
    const QList<int> months = monthsTo(month, postedBefore);
    RPostingResult result;
    result.Months = months;
    QHash<int, int> index;
    for (size_t i = 0; i < m_facts.size(); ++i)
        index.insert(m_facts[i].EqiId, int(i));
    TDepreciationStore store(m_db);
    const QString login = CurrentOperator().LoginId();
    // Commit is reached only after every month has been written; EAbort and other errors leave
    // before it.
    TTransaction t(m_db);
    const QDateTime now = m_db.ServerNow();
    if (posted.isEmpty()) {
        const QList<REqiDepr> openings = workOutOpenings(month);
        for (const REqiDepr &opening : openings)
            store.SaveEquipmentTerms(opening);
        result.Openings = int(openings.size());
    }
    QHash<int, qint64> accum = accumBefore(months.first());
    QHash<int, double> workBefore = workDoneBefore(months.first());
    std::vector<RDeprRow> rows;
    for (int m : months) {
        rows = computeMonth(m, accum, workBefore);
        // Before each month the callback gets 0 and that month's row count; returning false stops
        // the posting with EAbort.
        if (progress && !progress(0, qint64(rows.size())))
            throw EAbort();
        store.WriteMonth(m, login, now, rows, progress);
        QSet<int> used;
        for (const RDeprRow &r : rows) {
            accum.insert(r.EqiId, r.Accum);
            if (!r.Work.isNull())
                workBefore[r.EqiId] += r.Work.toDouble();
            // Only units-of-production rows count as using their entered work.
            if (m_resolved[size_t(index.value(r.EqiId))].Method == DeprMethod::UnitsOfProduction)
                used.insert(r.EqiId);
        }
        const QHash<int, double> entered = enteredWork(m);
        // Entered work not used this month is reported with its reason; ids missing from index,
        // meaning no equipment row was read for them, are left out.
        for (auto it = entered.cbegin(); it != entered.cend(); ++it) {
            const auto at = index.constFind(it.key());
            if (!used.contains(it.key()) && at != index.cend())
                result.UnusedWork.append({it.key(), m, unusedReason(m_resolved[size_t(*at)], m)});
        }
    }
    t.Commit();
    // Sorted by month, then equipment id, so Notes lists them in that order.
    std::sort(result.UnusedWork.begin(), result.UnusedWork.end(),
              [](const RUnusedWork &a, const RUnusedWork &b) { return std::pair(a.Month, a.EqiId) < std::pair(b.Month, b.EqiId); });
    // Rows and Amount describe only the last month, which is the one requested.
    result.Rows = qint64(rows.size());
    for (const RDeprRow &r : rows)
        result.Amount += r.Amount;
    return result;
}

// The month must be posted; marking it and the months before it closed is done by the store.
void TDepreciationLedger::Close(int month)
{
    RequireTables(m_db);
    CurrentOperator().CheckRight(Rights::Depreciation);
    bool posted = false;
    for (const RPostedMonth &p : PostedMonths())
        posted = posted || p.Month == month;
    if (!posted)
        throw EInformation(QStringLiteral("%1 还没有计提折旧, 不能结账.").arg(monthText(month)));
    TDepreciationStore(m_db).Close(month);
}

// Returns the month taken back, so the caller can name it.
int TDepreciationLedger::UndoLast()
{
    RequireTables(m_db);
    CurrentOperator().CheckRight(Rights::Depreciation);
    const QList<RPostedMonth> posted = PostedMonths();
    if (posted.isEmpty())
        throw EInformation(QStringLiteral("还没有计提过折旧, 没有可以撤销的月份."));
    if (posted.last().Closed)
        throw EInformation(QStringLiteral("%1 已经结账, 不能撤销.").arg(monthText(posted.last().Month)));
    TDepreciationStore(m_db).Undo(posted.last().Month);
    return posted.last().Month;
}
