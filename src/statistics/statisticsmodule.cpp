/*
 * Registers the statistics window under the statistics right, and gives the statistics' report
 * group a data source that prints the whole ledger by department without opening the window.
 */
#include "statisticsmodule.h"

#include "statisticsfrm.h"
#include "statprint.h"

#include "admin/rights.h"
#include "reports/reportgroup.h"
#include "reports/reportgroupdata.h"
#include "screens/modulewindows.h"

void RegisterStatisticsModule()
{
    ModuleWindows::RegisterWindow(QStringLiteral("统计"), 1, Rights::Statistics, &TStatisticsFrm::staticMetaObject,
                                  [] { return new TStatisticsFrm; });
    // printed without the window: the whole ledger by department
    ReportGroupData::Register(ReportGroup::Statistics, [] { return StatLedgerPrintData(); });
}
