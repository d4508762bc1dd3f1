#pragma once
#include "reports/rep.h"

class TDepreciationLedger;

// The data the depreciation's reports print, over the months from..to (each posted, or as
// posting would make it), for the equipment the operator may see; without `ValueVisible` every
// amount is left empty. d1 holds one row: Period (the months as text), Count, and the totals
// Original, Amount, Accum, NetValue.
// DeprDetail: d0 one row per equipment (Code, EqiName, UseDept, FinanceType, Original, Amount:
// the depreciation of the months, Accum and NetValue: after the last of them it was depreciated).
// DeprSummary: the same summed, d0 by department rolled up the tree (UseDept: the full name,
// Level, Count and the amounts; a parent holding equipment itself besides its sub-departments
// has a "(本级)" row for it), d2 by finance category (FinanceType, Count and the amounts).
// DeprNetValues: d0 one row per equipment depreciated in the month `to` (Code, EqiName, UseDept,
// FinanceType, Original, Accum, NetValue); `from` is not used.
TReportDataSets DeprReportData(int reportGroup, TDepreciationLedger &ledger, int from, int to);
