#include "depreciationmodule.h"

#include "depreciationfrm.h"
#include "depreciationledger.h"
#include "depreqipage.h"
#include "deprsettingsfrm.h"

#include "admin/rights.h"
#include "data/database.h"
#include "screens/modulewindows.h"

void RegisterDepreciationModule()
{
    // the equipment's picture: depreciation is the equipment's value
    ModuleWindows::RegisterWindow(QStringLiteral("计提折旧"), 1, Rights::Depreciation, &TDepreciationFrm::staticMetaObject, [] {
        TDepreciationLedger::RequireTables(Database());
        return new TDepreciationFrm;
    });
    ModuleWindows::RegisterCommand(QStringLiteral("折旧设置"), Rights::Depreciation, [](QWidget *main) {
        TDeprSettingsFrm settings(main);
        settings.exec();
    });
    EqiPages::Register(QStringLiteral("折旧"), [](QWidget *parent) { return new TDeprEqiPage(parent); });
}
