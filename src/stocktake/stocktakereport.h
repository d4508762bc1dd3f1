#pragma once
#include "stocktakematcher.h"

#include "data/database.h"
#include "reports/rep.h"

// The data a stock-take's reports print: d0 the rows of the group's report, d1 one row about
// the stock-take (Title, Responsible, StartDate, EndDate, Scope, and the counts Expected,
// Found, Moved, Missing, Unknown, Duplicate).
// StockTakeSheet: every expected equipment (Code, EqiName, UseDept, FixPlace, Status, Result,
// ScanTime); StockTakeDifferences: found elsewhere, missing and unknown (Result, Code, EqiName,
// UseDept, FixPlace, ScanText, ScanDept, ScanPlace, ScanTime); StockTakeSummary: per
// department (UseDept, Expected, Found, Moved, Missing), departments in code order.
TReportDataSets StockTakeReportData(int reportGroup, const RStockTake &take, const TStockTakeMatcher &matcher);

// Puts the shipped templates of the three groups into a database whose templates were shipped
// before them, once (key value StockTakeTemplates remembers it), so a group the user emptied
// stays empty; a database that can only be read is left alone.
void ShipStockTakeTemplates(TDatabase &db);
