#include "depreciationmodule.h"

#include "depreciationfrm.h"
#include "depreciationledger.h"
#include "depreqipage.h"
#include "deprlisting.h"
#include "deprreports.h"
#include "deprsettingsfrm.h"

#include "admin/rights.h"
#include "data/database.h"
#include "data/errors.h"
#include "reports/reportgroup.h"
#include "reports/reportgroupdata.h"
#include "screens/modulewindows.h"

void RegisterDepreciationModule()
{
    // reading and printing the months needs right 123 or 109, posting 123 (the window's
    // commands check it); the equipment's picture: depreciation is the equipment's value
    ModuleWindows::RegisterWindow(QStringLiteral("计提折旧"), 1, Rights::None, &TDepreciationFrm::staticMetaObject, [] {
        TDepreciationLedger::RequireTables(Database());
        TDeprListing::CheckReadRight();
        return new TDepreciationFrm;
    });
    ModuleWindows::RegisterCommand(QStringLiteral("折旧设置"), Rights::Depreciation, [](QWidget *main) {
        TDeprSettingsFrm settings(main);
        settings.exec();
    });
    // printed without the window: the latest posted month
    for (int group : {ReportGroup::DeprDetail, ReportGroup::DeprSummary, ReportGroup::DeprNetValues})
        ReportGroupData::Register(group, [group] {
            TDepreciationLedger ledger(Database());
            const int month = ledger.LastPosted();
            if (month == 0)
                throw EInformation(QStringLiteral("还没有计提过折旧, 没有可以打印的月份."));
            return DeprReportData(group, ledger, month, month);
        });
    EqiPages::Register(QStringLiteral("折旧"), [](QWidget *parent) { return new TDeprEqiPage(parent); });
}
