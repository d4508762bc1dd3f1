#pragma once
#include <QList>

class QWidget;
class TEqiListFrm;

// Assigning one plan to many equipment at once: the equipment selected in the ledger window, or
// every equipment its search found.
namespace PlanAssign {
// The Ids of the ledger's current equipment (whole: false) or of every row its search found.
QList<int> LedgerIds(TEqiListFrm &ledger, bool whole);
// Asks which equipment (the selected one or all found), then the plan's entries, and stores the
// plan for each of them; returns how many plans were stored.
int AssignToLedger(TEqiListFrm &ledger, QWidget *parent);
} // namespace PlanAssign
