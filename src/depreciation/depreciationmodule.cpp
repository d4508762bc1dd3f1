#include "depreciationmodule.h"

#include "depreciationfrm.h"
#include "depreciationledger.h"
#include "depreqipage.h"
#include "deprsettingsfrm.h"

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
    TmainFrm::RegisterModuleCommand(QStringLiteral("折旧设置"), Rights::Depreciation, [](TmainFrm &main) {
        TDeprSettingsFrm settings(&main);
        settings.exec();
    });
    EqiPages::Register(QStringLiteral("折旧"), [](QWidget *parent) { return new TDeprEqiPage(parent); });
}
