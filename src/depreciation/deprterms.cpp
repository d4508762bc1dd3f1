/*
 * Resolves the depreciation terms of an equipment from three layers: its own eqidepr row, its
 * finance category's deprclass row and its own depreciation years text. Load reads both tables
 * into maps that Resolve then consults. Each term falls back separately, so an equipment may take
 * its method from its own row and its life from the category. The file also parses plain numbers
 * and life texts without regular expressions.
 */
#include "deprterms.h"

#include "deprmonth.h"

#include "data/database.h"

#include <QSqlQuery>
#include <cmath>

QStringList DeprMethod::Names()
{
    // The position is the method number: the settings grid stores the combo index as the method.
    return {QString(), QStringLiteral("年限平均法"), QStringLiteral("工作量法"), QStringLiteral("双倍余额递减法"), QStringLiteral("年数总和法")};
}

namespace {
// Keeps a database NULL as a null QVariant, so Resolve can tell a term that is not set from one
// set to 0.
QVariant nullable(const QSqlQuery &q, int column) { return q.isNull(column) ? QVariant() : q.value(column); }
} // namespace

void TDeprTermsBook::Load(TDatabase &db)
{
    QList<RDeprClass> classes;
    auto c = db.OpenQuery(QStringLiteral("select FinanceType, Method, ResidualRate, LifeMonths from deprclass"), {});
    while (c->next())
        classes.append({c->value(0).toString(), c->value(1).toInt(), c->value(2).toDouble(), c->value(3).toInt()});
    SetClasses(classes);
    QList<REqiDepr> own;
    auto e = db.OpenQuery(QStringLiteral("select EqiId, Method, ResidualRate, LifeMonths, TotalWork, OpeningAccum, OpeningPeriod, "
                                         "DisposedPeriod from eqidepr"),
                          {});
    while (e->next())
        own.append({e->value(0).toInt(), nullable(*e, 1), nullable(*e, 2), nullable(*e, 3), nullable(*e, 4), nullable(*e, 5),
                    nullable(*e, 6), nullable(*e, 7)});
    SetEquipmentTerms(own);
}

void TDeprTermsBook::SetClasses(const QList<RDeprClass> &classes)
{
    m_classes.clear();
    // A repeated category keeps the last one.
    for (const RDeprClass &c : classes)
        m_classes.insert(c.FinanceType, c);
}

void TDeprTermsBook::SetEquipmentTerms(const QList<REqiDepr> &terms)
{
    m_own.clear();
    for (const REqiDepr &t : terms)
        m_own.insert(t.EqiId, t);
}

const REqiDepr *TDeprTermsBook::OwnTerms(int eqiId) const
{
    const auto it = m_own.constFind(eqiId);
    return it == m_own.cend() ? nullptr : &*it;
}

int TDeprTermsBook::LifeMonthsOf(const QString &depreciationYears)
{
    // read for every equipment at every posting: no regular expression
    QStringView text = QStringView(depreciationYears).trimmed();
    if (text.endsWith(u'年'))
        text = text.chopped(1).trimmed();
    // "5年" gives 60 months and "2.5" gives 30; text that isn't a plain number, or 0, gives 0.
    double years = 0;
    return ReadPlainNumber(text, years) && years > 0 ? int(std::lround(years * 12)) : 0;
}

bool TDeprTermsBook::ReadPlainNumber(QStringView text, double &value)
{
    text = text.trimmed();
    int points = 0, digits = 0;
    for (const QChar c : text) {
        if (c == u'.')
            ++points;
        else if (c >= u'0' && c <= u'9')
            ++digits;
        else
            return false;
    }
    // ".5" passes as 0.5; "." or "1.2.3" fail, and value is left untouched on failure.
    if (digits == 0 || points > 1)
        return false;
    value = text.toDouble();
    return true;
}

RDeprTerms TDeprTermsBook::Resolve(const REqiDeprFacts &facts) const
{
    const auto cls = m_classes.constFind(facts.FinanceType);
    const RDeprClass *category = cls == m_classes.cend() ? nullptr : &*cls;
    const REqiDepr *own = OwnTerms(facts.EqiId);
    auto pick = [own](QVariant REqiDepr::*member) { return own ? own->*member : QVariant(); };

    RDeprTerms t;
    const QVariant method = pick(&REqiDepr::Method);
    t.Method = !method.isNull() ? method.toInt() : category ? category->Method : DeprMethod::None;
    const QVariant life = pick(&REqiDepr::LifeMonths);
    // Life is the equipment's own months if positive, else the years text, else the category's.
    t.LifeMonths = !life.isNull() ? life.toInt() : 0;
    if (t.LifeMonths <= 0)
        t.LifeMonths = LifeMonthsOf(facts.DepreciationYears);
    if (t.LifeMonths <= 0 && category)
        t.LifeMonths = category->LifeMonths;
    const QVariant rate = pick(&REqiDepr::ResidualRate);
    const double percent = !rate.isNull() ? rate.toDouble() : category ? category->ResidualRate : 0;
    t.Original = ToFen(facts.OriginalValue);
    // Rounded to the fen: 123456 fen at 5% is 6172.8, giving 6173.
    t.Residual = t.Original > 0 && percent > 0 ? qint64(std::llround(double(t.Original) * percent / 100.0)) : 0;
    // a negative rate (written by another program) is no term: the equipment is left out rather
    // than depreciated down to nothing
    if (percent < 0)
        t.Residual = -1;
    // put into service in a month, depreciated from the next
    const QDate start = facts.UseDate.isValid() ? facts.UseDate : facts.BuyDate;
    // A use date of 2025-01-15 gives 202502; without a use or buy date there is no first month.
    t.FirstMonth = start.isValid() ? DeprMonth::Add(DeprMonth::Of(start), 1) : 0;
    // Disposal, opening and work come only from the equipment's own row; with none they are 0.
    t.DisposedMonth = pick(&REqiDepr::DisposedPeriod).toInt();
    t.OpeningMonth = pick(&REqiDepr::OpeningPeriod).toInt();
    // The opening accumulation counts only when an opening month is set.
    t.OpeningAccum = t.OpeningMonth != 0 ? ToFen(pick(&REqiDepr::OpeningAccum).toDouble()) : 0;
    t.TotalWork = pick(&REqiDepr::TotalWork).toDouble();
    return t;
}

QStringList TDeprTermsBook::FinanceTypesInUse(TDatabase &db)
{
    QStringList types;
    auto q = db.OpenQuery(QStringLiteral("select distinct FinanceType from equipments where FinanceType is not null"), {});
    while (q->next())
        if (const QString t = q->value(0).toString().trimmed(); !t.isEmpty() && !types.contains(t))
            types << t;
    return types;
}
