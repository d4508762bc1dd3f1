/*
 * Copies an equipment between a dataset's fields and an REquipment through two tables that pair
 * each column name with a member pointer: texts as strings, the rest as variants through
 * FieldValues. ReadEquipment fills every listed member, and WriteEquipment sets the writable ones.
 * A column the dataset lacks is left empty on read and passed over on write, so one table entry is
 * all a new column needs here.
 */
#include "equipmentmap.h"

#include "data/dataset.h"
#include "fieldvalues.h"

namespace {

// Writable is false for columns that are read into the record but never written back by
// WriteEquipment.
struct TextColumn {
    const char *Name;
    QString REquipment::*Member;
    bool Writable;
};
// Members are kept as QVariant so a member can hold no value at all, as ReadEquipment leaves it
// when the field is missing.
struct ValueColumn {
    const char *Name;
    QVariant REquipment::*Member;
};

const TextColumn TextColumns[] = {
    {"Code", &REquipment::Code, true},
    {"EqiName", &REquipment::EqiName, true},
    {"PartNo", &REquipment::PartNo, true},
    {"MainCode", &REquipment::MainCode, true},
    {"ClassA", &REquipment::ClassA, true},
    {"ClassB", &REquipment::ClassB, true},
    {"ClassC", &REquipment::ClassC, true},
    {"ClassD", &REquipment::ClassD, true},
    {"ClassE", &REquipment::ClassE, true},
    {"ClassF", &REquipment::ClassF, true},
    {"ChkAcpt", &REquipment::ChkAcpt, true},
    {"Status", &REquipment::Status, true},
    {"UseDeptId", &REquipment::UseDeptId, true},
    {"UseDeptName", &REquipment::UseDeptName, false},
    {"UseDeptPath", &REquipment::UseDeptPath, false},
    {"FixPlace", &REquipment::FixPlace, true},
    {"Manufactory", &REquipment::Manufactory, true},
    {"FactoryCode", &REquipment::FactoryCode, true},
    {"FundSource", &REquipment::FundSource, true},
    {"Functionary", &REquipment::Functionary, true},
    {"Remark", &REquipment::Remark, true},
    {"FinanceType", &REquipment::FinanceType, true},
    {"DepreciationYears", &REquipment::DepreciationYears, true},
    {"Str1", &REquipment::Str1, true},
    {"Str2", &REquipment::Str2, true},
    {"Str3", &REquipment::Str3, true},
    {"Str4", &REquipment::Str4, true},
    {"Str5", &REquipment::Str5, true},
    {"Str6", &REquipment::Str6, true},
};

// Numbers and dates; FieldValues converts them in both directions.
const ValueColumn ValueColumns[] = {
    {"DurableYears", &REquipment::DurableYears},
    {"Weight", &REquipment::Weight},
    {"Power", &REquipment::Power},
    {"Jcoefficient", &REquipment::Jcoefficient},
    {"Dcoefficient", &REquipment::Dcoefficient},
    {"Rcoefficient", &REquipment::Rcoefficient},
    {"BuyDate", &REquipment::BuyDate},
    {"FactoryDate", &REquipment::FactoryDate},
    {"UseDate", &REquipment::UseDate},
    {"OriginalValue", &REquipment::OriginalValue},
    {"Float1", &REquipment::Float1},
    {"Float2", &REquipment::Float2},
    {"Float3", &REquipment::Float3},
    {"Float4", &REquipment::Float4},
    {"Float5", &REquipment::Float5},
    {"Float6", &REquipment::Float6},
    {"Float7", &REquipment::Float7},
    {"Float8", &REquipment::Float8},
    {"Float9", &REquipment::Float9},
    {"Date1", &REquipment::Date1},
    {"Date2", &REquipment::Date2},
    {"Date3", &REquipment::Date3},
    {"AddTime", &REquipment::AddTime},
};

} // namespace

void ReadEquipment(const TDataSet &ds, REquipment &rec)
{
    for (const TextColumn &c : TextColumns) {
        const TField *f = ds.FindField(QLatin1String(c.Name));
        // A missing field clears the member instead of keeping the record's earlier value, so a
        // reused record carries nothing over.
        rec.*c.Member = f ? f->AsString() : QString();
    }
    for (const ValueColumn &c : ValueColumns) {
        const TField *f = ds.FindField(QLatin1String(c.Name));
        rec.*c.Member = f ? FieldValues::Value(f) : QVariant();
    }
}

void WriteEquipment(TDataSet &ds, const REquipment &rec)
{
    // UseDeptName and UseDeptPath are skipped here, since their Writable is false.
    for (const TextColumn &c : TextColumns)
        if (c.Writable)
            if (TField *f = ds.FindField(QLatin1String(c.Name)))
                f->SetValue(rec.*c.Member);
    for (const ValueColumn &c : ValueColumns)
        if (TField *f = ds.FindField(QLatin1String(c.Name)))
            FieldValues::Set(f, rec.*c.Member);
}
