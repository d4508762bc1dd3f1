/*
 * Turns the listing's monthly rows into the report data sets. totals runs TDeprListing::MonthRows
 * for each month in the range and keeps, per equipment, the last row seen and the sum of its month
 * amounts. DeprReportData checks the months, then lays those totals out per equipment, or summed
 * by department tree and by finance category, and always puts the grand totals in d1. Money is
 * converted from fen to yuan only when the operator may see values.
 */
#include "deprreports.h"

#include "depreciationledger.h"
#include "deprlisting.h"
#include "deprmonth.h"

#include "data/errors.h"
#include "ledger/department.h"
#include "ledger/depttree.h"
#include "reports/reportdata.h"
#include "reports/reportgroup.h"

#include <algorithm>
#include <map>

namespace {

// One equipment over the months: as in its last month, with the depreciation of all of them.
struct REqiTotal {
    // The row of the latest month in the range that had one for this equipment.
    RDeprListRow Last;
    // Sum of Month.Amount over the months, in fen.
    qint64 Amount = 0;
};

// The totals of a group of equipment.
struct RSums {
    int Count = 0;
    qint64 Original = 0, Amount = 0, Accum = 0, NetValue = 0;
    // Original, Accum and NetValue come from the last row, so they are as of that month; only
    // Amount covers the whole range.
    void Add(const REqiTotal &e)
    {
        ++Count;
        Original += e.Last.Original;
        Amount += e.Amount;
        Accum += e.Last.Month.Accum;
        NetValue += e.Last.Month.NetValue;
    }
};

QString deptPath(const QString &code)
{
    if (code.isEmpty())
        return QStringLiteral("(无部门)");
    // Falls back to the bare code when the department list has no path for it.
    const QString path = DeptList().PathOf(code);
    return path.isEmpty() ? code : path;
}

std::vector<REqiTotal> totals(TDepreciationLedger &ledger, int from, int to)
{
    // the listing takes each equipment's original value from the terms read here
    ledger.Load();
    std::map<int, REqiTotal> byId;
    // Months step with DeprMonth::Add, so 202512 is followed by 202601, not 202513.
    for (int month = from; month <= to; month = DeprMonth::Add(month, 1)) {
        for (const RDeprListRow &r : TDeprListing::MonthRows(ledger, month)) {
            REqiTotal &t = byId[r.EqiId];
            // Months ascend, so a later row overwrites Last; an equipment missing from later
            // months keeps its earlier one.
            t.Last = r;
            t.Amount += r.Month.Amount;
        }
    }
    std::vector<REqiTotal> out;
    out.reserve(byId.size());
    for (auto &[id, t] : byId)
        out.push_back(std::move(t));
    std::sort(out.begin(), out.end(), [](const REqiTotal &a, const REqiTotal &b) { return a.Last.Code < b.Last.Code; });
    return out;
}

} // namespace

TReportDataSets DeprReportData(int reportGroup, TDepreciationLedger &ledger, int from, int to)
{
    // The net value report covers just the month `to`.
    if (reportGroup == ReportGroup::DeprNetValues)
        from = to;
    if (!DeprMonth::IsValid(from) || !DeprMonth::IsValid(to))
        throw EInformation(QStringLiteral("请选择报表的月份."));
    if (from > to)
        throw EInformation(QStringLiteral("起始月份 %1 晚于结束月份 %2.").arg(DeprMonth::Text(from), DeprMonth::Text(to)));
    const std::vector<REqiTotal> equipment = totals(ledger, from, to);
    const bool values = TDeprListing::ValuesVisible();
    // an amount as printed: yuan, or nothing for an operator who may not see values
    auto money = [values](qint64 fen) { return values ? QVariant(ToYuan(fen)) : QVariant(); };
    auto amounts = [&](const RSums &s, bool withAmount) {
        QVariantList v{s.Count, money(s.Original)};
        if (withAmount)
            v << money(s.Amount);
        return v << money(s.Accum) << money(s.NetValue);
    };

    RSums all;
    for (const REqiTotal &e : equipment)
        all.Add(e);
    // 2025-01 to 2025-03 gives "2025-01 至 2025-03"; a single month gives "2025-01".
    const QString period = from == to ? DeprMonth::Text(to) : QStringLiteral("%1 至 %2").arg(DeprMonth::Text(from), DeprMonth::Text(to));
    TReportDataSets sets;
    if (reportGroup == ReportGroup::DeprSummary) {
        QStringList codes;
        for (const REqiTotal &e : equipment)
            codes << e.Last.UseDeptId;
        const TDeptTree tree(codes);
        std::vector<RSums> byDept(tree.Nodes().size());
        std::map<QString, RSums> byType;
        for (const REqiTotal &e : equipment) {
            // Each node Holders returns for the department gets the equipment, so parents sum
            // their sub-departments.
            for (int n : tree.Holders(e.Last.UseDeptId))
                byDept[size_t(n)].Add(e);
            // std::map keeps the categories in text order; an empty type is printed as "(无类别)"
            // below.
            byType[e.Last.FinanceType].Add(e);
        }
        std::vector<QVariantList> deptRows, typeRows;
        for (size_t i = 0; i < tree.Nodes().size(); ++i) {
            const RDeptTreeNode &n = tree.Nodes()[i];
            deptRows.push_back(QVariantList{deptPath(n.Code) + (n.Own ? QStringLiteral("(本级)") : QString()), n.Level} + amounts(byDept[i], true));
        }
        for (const auto &[type, sums] : byType)
            typeRows.push_back(QVariantList{type.isEmpty() ? QStringLiteral("(无类别)") : type} + amounts(sums, true));
        sets.push_back(std::make_shared<TTableReportData>(QStringList{"UseDept", "Level", "Count", "Original", "Amount", "Accum", "NetValue"},
                                                          std::move(deptRows)));
        // A placeholder at d1, filled with the grand totals after the branch.
        sets.push_back(nullptr);
        sets.push_back(std::make_shared<TTableReportData>(QStringList{"FinanceType", "Count", "Original", "Amount", "Accum", "NetValue"},
                                                          std::move(typeRows)));
    } else {
        const bool detail = reportGroup == ReportGroup::DeprDetail;
        std::vector<QVariantList> rows;
        rows.reserve(equipment.size());
        for (const REqiTotal &e : equipment) {
            // An empty department prints as empty here, not as "(无部门)" as in the summary.
            QVariantList row{e.Last.Code, e.Last.EqiName, e.Last.UseDeptId.isEmpty() ? QString() : deptPath(e.Last.UseDeptId),
                             e.Last.FinanceType, money(e.Last.Original)};
            if (detail)
                row << money(e.Amount);
            rows.push_back(row << money(e.Last.Month.Accum) << money(e.Last.Month.NetValue));
        }
        QStringList fields{"Code", "EqiName", "UseDept", "FinanceType", "Original"};
        if (detail)
            fields << "Amount";
        sets.push_back(std::make_shared<TTableReportData>(fields << "Accum" << "NetValue", std::move(rows)));
        sets.push_back(nullptr);
    }
    // Overwrites the placeholder that both branches left at index 1.
    sets[1] = std::make_shared<TTableReportData>(QStringList{"Period", "Count", "Original", "Amount", "Accum", "NetValue"},
                                                 std::vector<QVariantList>{QVariantList{period} + amounts(all, true)});
    return sets;
}
