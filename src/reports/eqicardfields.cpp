#include "eqicardfields.h"
#include "rep.h"

#include "data/dataset.h"
#include "ledger/eqicolumns.h"
#include "ledger/fieldcaptions.h"

std::shared_ptr<TReportData> EqiCardFields(const TDataSet &equipment)
{
    std::vector<QVariantList> rows;
    const bool hasRow = equipment.Active() && equipment.RecordCount() > 0;
    for (const TEqiColumn &column : EqiColumns()) {
        if (column.CaptionPosition < 0)
            continue;
        const QString name = QLatin1String(column.Name);
        const TField *field = equipment.FindField(name);
        const QVariant value = hasRow && field ? equipment.CellValue(0, field) : QVariant();
        const QString caption = FieldCaptions().Caption(name);
        const bool isClass = name.startsWith(QLatin1String("Class"));
        const bool named = !caption.isEmpty() && caption != QString::fromUtf8(column.Caption);
        const bool filled = !value.isNull() && !value.toString().isEmpty();
        if (isClass || named || filled)
            rows.push_back({caption, value});
    }
    return std::make_shared<TTableReportData>(QStringList{QStringLiteral("Caption"), QStringLiteral("Value")}, std::move(rows));
}

namespace {
std::vector<TEqiCardSets> &cardSets()
{
    static std::vector<TEqiCardSets> providers;
    return providers;
}
} // namespace

void AddEqiCardSets(TEqiCardSets sets) { cardSets().push_back(std::move(sets)); }

std::vector<std::shared_ptr<TReportData>> EqiCardDataSets(const TDataSet &equipment)
{
    std::vector<std::shared_ptr<TReportData>> out{ReportData(equipment), EqiCardFields(equipment)};
    const TField *id = equipment.FindField(QStringLiteral("Id"));
    const int equipmentId = id && equipment.Active() && equipment.RecordCount() > 0 ? equipment.CellValue(0, id).toInt() : 0;
    for (const TEqiCardSets &sets : cardSets())
        for (auto &data : sets(equipmentId))
            out.push_back(std::move(data));
    return out;
}
