#include "statisticsmodule.h"

#include "statisticsfrm.h"

#include "admin/rights.h"
#include "app/mainfrm.h"

void RegisterStatisticsModule()
{
    TmainFrm::RegisterModuleWindow(QStringLiteral("统计"), 1, Rights::Statistics, &TStatisticsFrm::staticMetaObject,
                                   [] { return new TStatisticsFrm; });
}
