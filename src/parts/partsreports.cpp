#include "partsreports.h"

#include "admin/keyvalue.h"
#include "data/database.h"
#include "data/keyvaluekeys.h"
#include "reports/defaultreports.h"
#include "reports/reportgroup.h"

void ShipPartTemplatesOnce()
{
    TKeyValue keys(Database());
    if (Database().IsReadOnly() || keys.GetBool(KeyValueKey::PartTemplates))
        return;
    for (int group : {ReportGroup::PartStock, ReportGroup::PartMoves})
        TDefaultReports::EnsureGroup(group, Database());
    keys.SetValue(KeyValueKey::PartTemplates, true);
}
