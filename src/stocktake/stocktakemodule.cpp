#include "stocktakemodule.h"

#include "stocktakefrm.h"
#include "stocktakereader.h"
#include "stocktakereport.h"

#include "admin/rights.h"
#include "screens/modulewindows.h"

// Registers the stock-take window; its factory checks the schema, throwing when an upgrade is due,
// and ships the report templates before building the form.
void RegisterStockTakeModule()
{
    // the equipment's picture: a stock-take counts equipment
    ModuleWindows::RegisterWindow(QStringLiteral("盘点管理"), 1, Rights::StockTake, &TStockTakeFrm::staticMetaObject, [] {
        TStockTakeReader().CheckTables();
        ShipStockTakeTemplates(Database());
        return new TStockTakeFrm;
    });
}
