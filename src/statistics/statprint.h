#pragma once
#include "reports/rep.h"

#include <QImage>

class TStatTable;

// What the statistics' templates print: d0 the table's rows (Group1, Group2 and the measures
// as Value1, Value2, ... in the table's order), d1 one row with Title, AsOf, Range, the column
// captions Head1 (the first grouping), Head2 (the second) and Value1Head, Value2Head, ..., and
// Chart, the chart as a picture.
TReportDataSets StatPrintData(const TStatTable &table, const QString &title, const QString &asOf, const QString &range,
                              const QImage &chart);
// The same for the whole ledger the operator may see, as the window first counts it: by
// department, the default measures, the bar chart of the first; for printing without the window.
TReportDataSets StatLedgerPrintData();
