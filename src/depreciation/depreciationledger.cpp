#include "depreciationledger.h"

#include "deprmonth.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/schema.h"

#include <QSqlQuery>

namespace {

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
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return {};
    return QDate(s.mid(0, 4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt());
}

QString monthText(int month) { return DeprMonth::Text(month); }

} // namespace

TDepreciationLedger::TDepreciationLedger(TDatabase &db) : m_db(db) {}

void TDepreciationLedger::RequireTables(TDatabase &db)
{
    if (TSchema::NeedsUpgrade(db))
        throw EInformation(QStringLiteral("数据库需要升级: 其中还没有折旧所用的数据表.\r\n"
                                          "请让有\"操作员及权限管理\"权限的操作员登录, 按提示升级数据库."));
}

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

QHash<int, double> TDepreciationLedger::workDoneBefore(int month)
{
    QHash<int, double> done;
    if (!m_anyWork)
        return done;
    auto q = m_db.OpenQuery(QStringLiteral("select d.EqiId, sum(d.Work) from deprdetail d inner join deprperiod p on p.Period=d.Period "
                                           "where d.Period<:Period group by d.EqiId"),
                            {DBParam(QStringLiteral("Period"), month)});
    while (q->next())
        done.insert(q->value(0).toInt(), q->value(1).toDouble());
    return done;
}

QHash<int, double> TDepreciationLedger::enteredWork(int month)
{
    QHash<int, double> work;
    if (!m_anyWork)
        return work;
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

std::vector<RDeprRow> TDepreciationLedger::MonthRows(int month)
{
    for (const RPostedMonth &p : PostedMonths())
        if (p.Month == month)
            return postedRows(month);
    if (!m_loaded)
        Load();
    int postedBefore = 0;
    const QList<int> months = monthsTo(month, postedBefore);
    std::vector<RDeprRow> rows = postedBefore ? postedRows(postedBefore) : std::vector<RDeprRow>{};
    QHash<int, double> workBefore = workDoneBefore(months.first());
    for (int m : months) {
        QHash<int, qint64> accum;
        for (const RDeprRow &r : rows)
            accum.insert(r.EqiId, r.Accum);
        rows = computeMonth(m, accum, workBefore);
        for (const RDeprRow &r : rows)
            if (!r.Work.isNull())
                workBefore[r.EqiId] += r.Work.toDouble();
    }
    return rows;
}

RPostingResult TDepreciationLedger::Post(int month, const TDeprProgress &progress)
{
    RequireTables(m_db);
    CurrentOperator().CheckRight(Rights::Depreciation);
    if (m_db.IsReadOnly())
        throw EReadOnlyDatabase();
    if (!DeprMonth::IsValid(month))
        throw EInformation(QStringLiteral("没有选择要计提折旧的月份."));
    const QList<RPostedMonth> posted = PostedMonths();
    if (!posted.isEmpty() && posted.last().Month > month)
        throw EInformation(QStringLiteral("%1 以后的月份已经计提过折旧, 不能再计提 %1.").arg(monthText(month)));
    for (const RPostedMonth &p : posted)
        if (p.Month == month && p.Closed)
            throw EInformation(QStringLiteral("%1 已经结账, 不能再计提折旧.").arg(monthText(month)));
    Load();
    int postedBefore = 0;
    const QList<int> months = monthsTo(month, postedBefore);
    RPostingResult result;
    result.Months = months;
    TDepreciationStore store(m_db);
    const QString login = CurrentOperator().LoginId();
    TTransaction t(m_db);
    const QDateTime now = m_db.ServerNow();
    std::vector<RDeprRow> rows = postedBefore ? postedRows(postedBefore) : std::vector<RDeprRow>{};
    QHash<int, double> workBefore = workDoneBefore(months.first());
    for (int m : months) {
        QHash<int, qint64> accum;
        accum.reserve(qsizetype(rows.size()));
        for (const RDeprRow &r : rows)
            accum.insert(r.EqiId, r.Accum);
        rows = computeMonth(m, accum, workBefore);
        if (progress && !progress(0, qint64(rows.size())))
            throw EAbort();
        store.WriteMonth(m, login, now, rows, progress);
        for (const RDeprRow &r : rows)
            if (!r.Work.isNull())
                workBefore[r.EqiId] += r.Work.toDouble();
    }
    t.Commit();
    result.Rows = qint64(rows.size());
    for (const RDeprRow &r : rows)
        result.Amount += r.Amount;
    return result;
}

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
