/*
 * Collects equipment Ids from the ledger window's search result and gives each of them one new
 * plan. AssignToLedger checks the Plans right and the plans' tables, asks whether the current
 * equipment or every row found is meant, then opens the plan dialog with today as the start date.
 * It hands the entered plan and the Ids to TPlanStore::AssignPlan and reports how many plans were
 * stored.
 */
#include "planassign.h"

#include "plan.h"
#include "plandlgs.h"

#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/equipmentset.h"
#include "screens/eqilistfrm.h"

QList<int> PlanAssign::LedgerIds(TEqiListFrm &ledger, bool whole)
{
    TDataSet &q = ledger.ResultSet().Query();
    QList<int> ids;
    if (!q.Active() || q.IsEmpty())
        return ids;
    const TField *id = ledger.ResultSet().IdFld;
    if (!whole) {
        // A negative record number means no current row, so the list stays empty.
        if (q.RecNo() >= 0)
            ids << id->AsInteger();
        return ids;
    }
    // the ledger reads a large result while idle: every row found counts, not only those read
    q.FetchAll();
    const int rows = q.RecordCount();
    ids.reserve(rows);
    for (int row = 0; row < rows; ++row)
        ids << q.CellValue(row, id).toInt();
    return ids;
}

int PlanAssign::AssignToLedger(TEqiListFrm &ledger, QWidget *parent)
{
    CheckRight(Rights::Plans);
    TPlanStore::RequireTables();
    TDataSet &q = ledger.ResultSet().Query();
    if (!q.Active() || q.IsEmpty())
        throw EInformation(QStringLiteral("设备台账中没有设备.请先查询要指定计划的设备."));
    // Fetched before asking, so the count offered in the choice names every row found.
    q.FetchAll();
    const int chosen = Choose(MessageBoxes::Kind::Confirmation, QStringLiteral("为哪些设备指定计划?"),
                              {QStringLiteral("当前设备"), QStringLiteral("查询到的全部 %1 台设备").arg(q.RecordCount()), QStringLiteral("取消")});
    // The third choice, or closing the question, ends here before any plan is asked for.
    if (chosen != 0 && chosen != 1)
        return 0;
    const QList<int> ids = LedgerIds(ledger, chosen == 1);
    RPlan plan;
    plan.Rule.StartDate = QDate::currentDate();
    // Empty Ids (no current row) end the call before the plan dialog opens.
    if (ids.isEmpty() || !TPlanEditDlg::Execute(plan, parent))
        return 0;
    const int stored = TPlanStore::AssignPlan(plan, ids);
    Inform(QStringLiteral("已为 %1 台设备指定计划\"%2\".").arg(stored).arg(plan.PlanKind));
    return stored;
}
