/*
 * Builds the two datasets a stock-take report prints from a matcher's current state, with the row
 * layout chosen by report group. It also ships the three groups' report templates into a database
 * once. The first dataset depends on the group. The second is always a single header row that
 * describes the stock-take and gives the matcher's counts.
 */
#include "stocktakereport.h"

#include "admin/keyvalue.h"
#include "data/keyvaluekeys.h"
#include "ledger/department.h"
#include "reports/defaultreports.h"
#include "reports/reportdata.h"
#include "reports/reportgroup.h"

#include <map>

namespace {

// Joins the non-empty scope parts in the order department path, place, status, classes. For
// example, with only ScopePlace and the first class set, the result is "place, class"; with no
// part set, 全部设备 is used.
QString scope(const RStockTake &t)
{
    QStringList parts;
    if (!t.ScopeDeptId.isEmpty())
        parts << DeptList().PathOf(t.ScopeDeptId);
    for (const QString &text : {t.ScopePlace, t.ScopeStatus})
        if (!text.isEmpty())
            parts << text;
    for (const QString &cls : t.ScopeClass)
        if (!cls.isEmpty())
            parts << cls;
    return parts.isEmpty() ? QStringLiteral("全部设备") : parts.join(QStringLiteral(", "));
}

// A null scan, meaning the equipment was not scanned, gives an empty cell.
QString time(const RStockTakeScan *s) { return s ? s->Time.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(); }

} // namespace

TReportDataSets StockTakeReportData(int reportGroup, const RStockTake &take, const TStockTakeMatcher &m)
{
    // The first scan that found the equipment, or null when none did.
    auto scanOf = [&](int expected) { return m.FirstScan(expected) >= 0 ? &m.Scans()[size_t(m.FirstScan(expected))] : nullptr; };
    auto dept = [](const QString &code) { return DeptList().NameOf(code); };
    std::vector<QVariantList> rows;
    QStringList fields;
    if (reportGroup == ReportGroup::StockTakeSheet) {
        fields = {"Code", "EqiName", "UseDept", "FixPlace", "Status", "Result", "ScanTime"};
        for (int i = 0; i < int(m.Expected().size()); ++i) {
            const RStockTakeExpected &e = m.Expected()[size_t(i)];
            rows.push_back({e.Code, e.EqiName, dept(e.UseDeptId), e.FixPlace, e.Status, ScanResultCaption(m.State(i)), time(scanOf(i))});
        }
    } else if (reportGroup == ReportGroup::StockTakeDifferences) {
        fields = {"Result", "Code", "EqiName", "UseDept", "FixPlace", "ScanText", "ScanDept", "ScanPlace", "ScanTime"};
        // Equipment found elsewhere comes first and missing equipment next, each in snapshot
        // order; unknown scans follow in scan order. Duplicates are not listed.
        for (TScanResult kind : {TScanResult::Moved, TScanResult::None})
            for (int i = 0; i < int(m.Expected().size()); ++i)
                if (m.State(i) == kind) {
                    const RStockTakeExpected &e = m.Expected()[size_t(i)];
                    const RStockTakeScan *s = scanOf(i);
                    rows.push_back({ScanResultCaption(kind), e.Code, e.EqiName, dept(e.UseDeptId), e.FixPlace, s ? s->Text : QString(),
                                    s ? dept(s->DeptId) : QString(), s ? s->Place : QString(), time(s)});
                }
        for (const RStockTakeScan &s : m.Scans())
            if (s.Result == TScanResult::Unknown)
                rows.push_back({ScanResultCaption(s.Result), QString(), QString(), QString(), QString(), s.Text.left(200), dept(s.DeptId),
                                s.Place, time(&s)});
    } else {
        fields = {"UseDept", "Expected", "Found", "Moved", "Missing"};
        // std::map keeps the departments sorted by code, so the summary rows come in code order,
        // with the empty code first.
        std::map<QString, std::array<int, 4>> byDept;
        for (int i = 0; i < int(m.Expected().size()); ++i) {
            auto &c = byDept[m.Expected()[size_t(i)].UseDeptId];
            ++c[0];
            const TScanResult state = m.State(i);
            // Every state other than Found and Moved counts as missing, so for each department
            // Expected equals Found plus Moved plus Missing.
            ++c[state == TScanResult::Found ? 1 : state == TScanResult::Moved ? 2 : 3];
        }
        for (const auto &[code, c] : byDept)
            rows.push_back({code.isEmpty() ? QStringLiteral("(无部门)") : DeptList().PathOf(code), c[0], c[1], c[2], c[3]});
    }
    const QVariantList header{take.Title, take.Responsible, take.StartDate, take.EndDate, scope(take), int(m.Expected().size()),
                              m.Count(TScanResult::Found), m.Count(TScanResult::Moved), m.Count(TScanResult::None),
                              m.Count(TScanResult::Unknown), m.Count(TScanResult::Duplicate)};
    return {std::make_shared<TTableReportData>(fields, std::move(rows)),
            std::make_shared<TTableReportData>(QStringList{"Title", "Responsible", "StartDate", "EndDate", "Scope", "Expected", "Found",
                                                           "Moved", "Missing", "Unknown", "Duplicate"},
                                               std::vector<QVariantList>{header})};
}

void ShipStockTakeTemplates(TDatabase &db)
{
    TKeyValue keys(db);
    // The flag is set only after all three groups are ensured, so a failure partway leaves it
    // unset and the next call tries again.
    if (db.IsReadOnly() || keys.GetBool(KeyValueKey::StockTakeTemplates))
        return;
    for (int group : {ReportGroup::StockTakeSheet, ReportGroup::StockTakeDifferences, ReportGroup::StockTakeSummary})
        TDefaultReports::EnsureGroup(group, db);
    keys.SetValue(KeyValueKey::StockTakeTemplates, true);
}
