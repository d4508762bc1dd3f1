/*
 * Builds the data sets of an equipment card report. EqiCardFields turns the first equipment record
 * into caption and value rows, and EqiCardRows copies a query result into a table. Modules
 * register numbered data set providers with AddEqiCardSets. EqiCardDataSets puts the equipment set
 * at index 0 and its caption rows at 1, then places each provider's sets at their numbers. It
 * refuses a number given twice and fills gaps with empty tables, so every index up to the highest
 * is set.
 */
#include "eqicardfields.h"
#include "rep.h"

#include "data/dataset.h"
#include "data/recordset.h"
#include "ledger/eqicolumns.h"
#include "ledger/fieldcaptions.h"
#include "data/errors.h"

#include <map>

std::shared_ptr<TReportData> EqiCardFields(const TDataSet &equipment)
{
    std::vector<QVariantList> rows;
    const bool hasRow = equipment.Active() && equipment.RecordCount() > 0;
    for (const TEqiColumn &column : EqiColumns()) {
        // Columns with a negative CaptionPosition never appear on the card.
        if (column.CaptionPosition < 0)
            continue;
        const QString name = QLatin1String(column.Name);
        const TField *field = equipment.FindField(name);
        // Only the first record is read. With no record or no such field, the value is null.
        const QVariant value = hasRow && field ? equipment.CellValue(0, field) : QVariant();
        const QString caption = FieldCaptions().Caption(name);
        const bool isClass = name.startsWith(QLatin1String("Class"));
        const bool named = !caption.isEmpty() && caption != QString::fromUtf8(column.Caption);
        const bool filled = !value.isNull() && !value.toString().isEmpty();
        // A row is kept for Class columns, for captions that differ from the column's built-in
        // one, and for non-empty values; anything else is skipped.
        if (isClass || named || filled)
            rows.push_back({caption, value});
    }
    return std::make_shared<TTableReportData>(QStringList{QStringLiteral("Caption"), QStringLiteral("Value")}, std::move(rows));
}

std::shared_ptr<TReportData> EqiCardRows(const QString &sql, const TDBParameters &params)
{
    TRecordSet set;
    set.Open(sql, params);
    const TDataSet &data = set.DataSet();
    QStringList names;
    // The query's field names become the table's column names, and every record is copied into
    // memory.
    for (int f = 0; f < data.FieldCount(); ++f)
        names << data.Fields(f)->FieldName();
    std::vector<QVariantList> rows;
    for (int r = 0; r < data.RecordCount(); ++r) {
        QVariantList row;
        for (int f = 0; f < data.FieldCount(); ++f)
            row << data.CellValue(r, data.Fields(f));
        rows.push_back(row);
    }
    return std::make_shared<TTableReportData>(names, std::move(rows));
}

namespace {
std::map<QString, TEqiCardSets> &cardSets()
{
    // A function-local static is created on first use, so registrations made during static
    // initialization find it ready.
    static std::map<QString, TEqiCardSets> providers;
    return providers;
}
} // namespace

// Registering the same module again replaces its earlier provider.
void AddEqiCardSets(const QString &module, TEqiCardSets sets) { cardSets()[module] = std::move(sets); }

std::vector<std::shared_ptr<TReportData>> EqiCardDataSets(const TDataSet &equipment)
{
    std::vector<std::shared_ptr<TReportData>> out{ReportData(equipment), EqiCardFields(equipment)};
    const TField *id = equipment.FindField(QStringLiteral("Id"));
    // A missing Id field or an empty set passes 0 to the providers.
    const int equipmentId = id && equipment.Active() && equipment.RecordCount() > 0 ? equipment.CellValue(0, id).toInt() : 0;
    // Providers run in the map's order of module names.
    for (const auto &[module, sets] : cardSets())
        for (auto &[number, data] : sets(equipmentId)) {
            // two modules claiming one number is a fault of the program, not of the data
            if (number < 0 || (size_t(number) < out.size() && out[size_t(number)]))
                throw Exception(QStringLiteral("设备卡片的数据集 d%1 被提供了两次.").arg(number));
            if (size_t(number) >= out.size())
                out.resize(size_t(number) + 1);
            out[size_t(number)] = std::move(data);
        }
    // Numbers that no provider filled become empty tables, so no entry is null.
    for (auto &data : out)
        if (!data)
            data = std::make_shared<TTableReportData>(QStringList(), std::vector<QVariantList>());
    return out;
}
