/*
 * Gives an operator the depreciation he may read: a month's rows limited to the equipment his
 * rights criteria select, and one equipment's posted months followed by a projection. MonthRows
 * joins the ledger's rows for the month with the equipment query by Id, and blanks values when
 * they are hidden. Schedule reads the posted deprdetail rows and lets TDepreciationSchedule
 * project the rest.
 */
#include "deprlisting.h"

#include "depreciationledger.h"
#include "deprmonth.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"
#include "ledger/equipmentcriteria.h"

#include <QHash>
#include <algorithm>
#include <QSqlQuery>

void TDeprListing::CheckReadRight()
{
    // Either right is enough: the statistics right is checked only when the depreciation right is
    // missing.
    if (!CurrentOperator().HasRight(Rights::Depreciation))
        CurrentOperator().CheckRight(Rights::Statistics);
}

bool TDeprListing::ValuesVisible() { return DataRights().ValueVisible; }

std::vector<RDeprListRow> TDeprListing::MonthRows(TDepreciationLedger &ledger, int month)
{
    CheckReadRight();
    const std::vector<RDeprRow> rows = ledger.MonthRows(month);
    // These are pointers into rows, which lives until the method returns; a lookup that misses
    // gives null.
    QHash<int, const RDeprRow *> byId;
    byId.reserve(qsizetype(rows.size()));
    for (const RDeprRow &r : rows)
        byId.insert(r.EqiId, &r);
    QHash<int, RDeprTerms> terms;
    for (const REqiDeprFacts &f : ledger.Facts())
        if (byId.contains(f.EqiId))
            terms.insert(f.EqiId, ledger.Terms().Resolve(f));

    // the operator's limits, as his searches of the ledger apply them
    const TSqlCriteria c = EquipmentRightsCriteria();
    std::vector<RDeprListRow> out;
    std::unique_ptr<QSqlQuery> q;
    try {
        q = ledger.Db().OpenQuery(QStringLiteral("select Id, Code, EqiName, UseDeptId, FinanceType from equipments ") + c.Text(), c.Params());
    } catch (const EAbort &) {
        // An abort passes on unchanged; any other error becomes a message with the criteria's text
        // appended.
        throw;
    } catch (const Exception &e) {
        throw EInformation(QStringLiteral("sql语句出错, 请检查部门查阅权限的设置. 原文如下:") + e.message() + c.Text());
    }
    const bool values = ValuesVisible();
    while (q->next()) {
        const int id = q->value(0).toInt();
        const RDeprRow *row = byId.value(id);
        // Equipment the operator may see but with no row this month is left out.
        if (!row)
            continue;
        RDeprListRow r{id, q->value(1).toString(), q->value(2).toString(), q->value(3).toString(), q->value(4).toString(), 0, 0, {}};
        r.Month.EqiId = id;
        // Hidden values leave Original and Residual at 0 and the month's amounts at their
        // defaults; the work is still copied below.
        if (values) {
            // the original value the month was worked out with, which a posted month keeps
            // whatever the equipment's value is today
            r.Original = row->Accum + row->NetValue;
            r.Residual = terms.value(id).Residual;
            r.Month = *row;
        }
        r.Month.Work = row->Work;
        out.push_back(r);
    }
    std::sort(out.begin(), out.end(), [](const RDeprListRow &a, const RDeprListRow &b) { return a.Code < b.Code; });
    return out;
}

QList<RDeprScheduleLine> TDeprListing::Schedule(TDatabase &db, const REqiDeprFacts &facts)
{
    TDepreciationLedger::RequireTables(db);
    CheckReadRight();
    TDeprTermsBook book;
    book.Load(db);
    const RDeprTerms terms = book.Resolve(facts);
    QList<RDeprScheduleLine> lines;
    auto q = db.OpenQuery(QStringLiteral("select Period, Amount, Accum, NetValue from deprdetail where EqiId=:EqiId and Amount is not null "
                                         "order by Period"),
                          {DBParam(QStringLiteral("EqiId"), facts.EqiId)});
    while (q->next())
        lines.append({{q->value(0).toInt(), ToFen(q->value(1).toDouble()), ToFen(q->value(2).toDouble()), ToFen(q->value(3).toDouble())}, true});
    if (!terms.Depreciable() || terms.Method == DeprMethod::UnitsOfProduction)
        return lines;
    // With nothing posted, the projection starts at the first month, or at the month after the
    // opening balance if that is later: FirstMonth 202502 and OpeningMonth 202506 give 202507.
    int from = lines.isEmpty() ? std::max(terms.FirstMonth, terms.OpeningMonth ? DeprMonth::Add(terms.OpeningMonth, 1) : 0)
                               : DeprMonth::Add(lines.last().Month.Month, 1);
    // This is the last month of life: FirstMonth 202502 with 36 months gives 202801, cut back to
    // the disposal month if there is one.
    int to = DeprMonth::Add(terms.FirstMonth, terms.LifeMonths - 1);
    if (terms.DisposedMonth != 0)
        to = std::min(to, terms.DisposedMonth);
    const qint64 accum = lines.isEmpty() ? terms.OpeningAccum : lines.last().Month.Accum;
    // a life shortened below the months posted: the rest goes in the next month
    if (from > to && accum < terms.Original - terms.Residual && (terms.DisposedMonth == 0 || from <= terms.DisposedMonth))
        to = from;
    for (const RDeprMonth &m : TDepreciationSchedule(terms).Project(from, to, accum))
        lines.append({m, false});
    return lines;
}
