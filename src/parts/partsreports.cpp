#include "partsreports.h"

#include "partset.h"

#include "admin/keyvalue.h"
#include "data/database.h"
#include "data/keyvaluekeys.h"
#include "data/schema.h"
#include "reports/defaultreports.h"
#include "reports/reportgroup.h"

void ShipPartTemplatesOnce()
{
    TKeyValue keys(Database());
    if (Database().IsReadOnly())
        return;
    if (!keys.GetBool(KeyValueKey::PartTemplates)) {
        for (int group : {ReportGroup::PartStock, ReportGroup::PartMoves})
            TDefaultReports::EnsureGroup(group, Database());
        keys.SetValue(KeyValueKey::PartTemplates, true);
    }
    // the 领用 templates came later, under a key of their own, so that a database that received the
    // first two receives them too
    TDefaultReports::ShipGroupOnce(ReportGroup::PartUse, KeyValueKey::PartUseTemplates, Database());
}

std::vector<TEqiCardSet> PartCardSets(int equipmentId)
{
    // a database without the parts' columns prints the file without its parts
    if (equipmentId <= 0 || TSchema::NeedsUpgrade(Database()))
        return {{EqiCardSet::Parts, std::make_shared<TTableReportData>(QStringList(), std::vector<QVariantList>())}};
    return {{EqiCardSet::Parts, EqiCardRows(TEqiPartMoveSet::Statement(), {DBParam(QStringLiteral("EqiId"), equipmentId)})}};
}
