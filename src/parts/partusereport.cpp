/*
 * Builds the three data sets of the spare-part use report from one grouped query over part
 * movements. DataSets limits the movements to equipment the operator may see, parts under the
 * operator's code prefix, issue and return kinds, and the date range. It sums the negated
 * quantities and amounts per equipment and part, and adds the same rows into per-department,
 * per-equipment and grand totals. byDepartment spreads the department totals up a department tree.
 * Every amount goes through amount(), which blanks it when the operator may not see values.
 */
#include "partusereport.h"

#include "partamount.h"
#include "partset.h"
#include "partstore.h"

#include "ledger/coderight.h"
#include "ledger/criteria.h"
#include "ledger/department.h"
#include "ledger/depttree.h"
#include "ledger/equipmentcriteria.h"
#include "reports/reportdata.h"

#include <QSqlQuery>
#include <cmath>
#include <map>

namespace {

// Quantities and amounts are decimals, rounded at every sum.
struct TUse {
    double Quantity = 0;
    double Amount = 0;
    // Rounds after every addition rather than once at the end, so a total is always the rounded
    // sum of already rounded steps, the same way wherever it is summed.
    void Add(const TUse &u)
    {
        Quantity = PartAmount::Quantity(Quantity + u.Quantity);
        Amount = PartAmount::Money(Amount + u.Amount);
    }
};

// Returns a null QVariant when values are hidden, so the amount columns stay in every data set but
// are empty while quantities still show.
QVariant amount(double value) { return DataRights().ValueVisible ? QVariant(value) : QVariant(); }

// Either end may be invalid: both valid gives "from 至 to", only one gives the open form, and
// neither gives "全部日期".
QString rangeText(const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    if (from.isValid() && to.isValid())
        return QStringLiteral("%1 至 %2").arg(from.toString(format), to.toString(format));
    if (from.isValid())
        return QStringLiteral("%1 起").arg(from.toString(format));
    if (to.isValid())
        return QStringLiteral("至 %1").arg(to.toString(format));
    return QStringLiteral("全部日期");
}

// The department rows: every department holding equipment with its parents, each with the total
// of everything below it, in code order, a parent's own share as "(本级)" and no department last.
std::vector<QVariantList> byDepartment(const std::map<QString, TUse> &own)
{
    QStringList codes;
    for (const auto &held : own)
        codes << held.first;
    // The tree is built only from codes that actually hold equipment; the empty code of equipment
    // without a department is among them.
    const TDeptTree tree(codes);
    // Indexed in parallel with tree.Nodes(), so total[i] belongs to the row built from node i.
    std::vector<TUse> total(tree.Nodes().size());
    for (const auto &[code, use] : own)
        for (int n : tree.Holders(code))
            total[size_t(n)].Add(use);
    std::vector<QVariantList> rows;
    for (size_t i = 0; i < tree.Nodes().size(); ++i) {
        const RDeptTreeNode &n = tree.Nodes()[i];
        // A code whose name lookup comes back empty falls back to the bare code, so a row never
        // has an empty label.
        QString name = n.Code.isEmpty() ? QStringLiteral("(无部门)") : DeptList().NameOf(n.Code);
        if (name.isEmpty())
            name = n.Code;
        if (n.Own)
            name += QStringLiteral("(本级)");
        // Indents by two ideographic spaces per level, e.g. level 2 gets four; the values follow
        // the column order DeptCode, Dept, Level, Quantity, Amount.
        rows.push_back({n.Code, QString(n.Level * 2, QChar(0x3000)) + name, n.Level, total[i].Quantity, amount(total[i].Amount)});
    }
    return rows;
}

} // namespace

TReportDataSets TPartUseReport::DataSets(const QDate &from, const QDate &to, TDatabase &db)
{
    // Runs before any SQL, so the query never touches tables that are not ready.
    TPartSet::CheckReady(db);
    // the equipment the operator may see, then the parts he may see and the range
    TSqlCriteria c = EquipmentRightsCriteria();
    // The rights criteria continue inside the "select Id from equipments" subquery; ") and "
    // closes that subquery before the part conditions begin.
    c.Append(QStringLiteral(") and ") + c.StartsWithClause(QStringLiteral("p.Code"), DataRights().CodePrefix));
    // Only issues and returns count, so an issue and a return of the same part on the same
    // equipment net out in the sums.
    c.Append(QStringLiteral(" and f.Kind in (%1,%2)").arg(c.Bind(PartMoveKind::Issued), c.Bind(PartMoveKind::Returned)));
    if (from.isValid())
        c.OnOrAfter(QStringLiteral("f.FixDate"), from);
    // the last day counts whole
    if (to.isValid())
        c.Append(QStringLiteral(" and f.FixDate<") + c.Bind(QDateTime(to.addDays(1), QTime(0, 0))));
    const QString sql =
        QStringLiteral("select e.Code, e.EqiName, e.UseDeptId, p.Code, p.PartName, p.PartNo, p.Unit, sum(-f.Quantity), "
                       // a movement carries the price it was taken at; one stored before movements did
                       // takes the part's price
                       "sum(-f.Quantity*(case when f.Price>0 then f.Price else p.Price end)) "
                       "from partfixs f join parts p on p.Id=f.PartId join equipments e on e.Id=f.EqiId "
                       "where f.EqiId in (select Id from equipments ")
        + c.Text()
        + QStringLiteral(" group by e.Code, e.EqiName, e.UseDeptId, p.Code, p.PartName, p.PartNo, p.Unit order by e.Code, p.Code");
    std::vector<QVariantList> equipmentRows;
    std::map<QString, TUse> byDept;
    std::map<QString, TUse> byEquipment;
    TUse all;
    auto q = db.OpenQuery(sql, c.Params());
    while (q->next()) {
        // Columns 7 and 8 are the two sums; each is rounded as it is read.
        const TUse use{PartAmount::Quantity(q->value(7).toDouble()), PartAmount::Money(q->value(8).toDouble())};
        // Drops a row only when both sums are zero; a row whose quantity nets to zero but whose
        // amounts differ because of different prices is kept.
        if (use.Quantity == 0 && use.Amount == 0)
            continue;
        const QString dept = q->value(2).toString();
        // Values follow the d0 column order; UseDept is the department's full path, not just its
        // own name.
        equipmentRows.push_back({q->value(0), q->value(1), dept, DeptList().PathOf(dept), q->value(3), q->value(4), q->value(5),
                                 q->value(6), use.Quantity, amount(use.Amount)});
        // Keyed by the raw UseDeptId, so equipment without a department collects under the empty
        // key and ends up as the "(无部门)" row.
        byDept[dept].Add(use);
        byEquipment[q->value(0).toString()].Add(use);
        all.Add(use);
    }
    // each row carries its equipment's totals, which the group's footer prints
    for (QVariantList &row : equipmentRows) {
        // operator[] always finds the key here, because every row was added to byEquipment under
        // its own code.
        const TUse &total = byEquipment[row[0].toString()];
        row << total.Quantity << amount(total.Amount);
    }
    // The data sets are returned in the order d0 by equipment, d1 by department, d2 totals.
    return {std::make_shared<TTableReportData>(QStringList{"EqiCode", "EqiName", "UseDeptId", "UseDept", "Code", "PartName", "PartNo",
                                                           "Unit", "Quantity", "Amount", "EqiQuantity", "EqiAmount"},
                                               std::move(equipmentRows)),
            std::make_shared<TTableReportData>(QStringList{"DeptCode", "Dept", "Level", "Quantity", "Amount"}, byDepartment(byDept)),
            std::make_shared<TTableReportData>(QStringList{"Range", "Date1", "Date2", "Quantity", "Amount"},
                                               std::vector<QVariantList>{{rangeText(from, to), from.isValid() ? QVariant(from) : QVariant(),
                                                                          to.isValid() ? QVariant(to) : QVariant(), all.Quantity,
                                                                          amount(all.Amount)}})};
}
