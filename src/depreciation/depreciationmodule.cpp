#include "depreciationmodule.h"

#include "depreciationfrm.h"
#include "depreciationledger.h"

#include "admin/rights.h"
#include "app/mainfrm.h"
#include "data/database.h"

void RegisterDepreciationModule()
{
    // the equipment's picture: depreciation is the equipment's value
    TmainFrm::RegisterModuleWindow(QStringLiteral("计提折旧"), 1, Rights::Depreciation, &TDepreciationFrm::staticMetaObject, [] {
        TDepreciationLedger::RequireTables(Database());
        return new TDepreciationFrm;
    });
}
