#include "statisticsmodule.h"

#include "statisticsfrm.h"

#include "admin/rights.h"
#include "screens/modulewindows.h"

void RegisterStatisticsModule()
{
    ModuleWindows::RegisterWindow(QStringLiteral("统计"), 1, Rights::Statistics, &TStatisticsFrm::staticMetaObject,
                                  [] { return new TStatisticsFrm; });
}
