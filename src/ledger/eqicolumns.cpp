/*
 * Defines one table of equipment columns and drives everything from it column by column: adding
 * fields to data sets, copying between data sets and REquipment records through member pointers,
 * building statement parameters, and building the select list and fields that move and repair sets
 * carry. Each entry records whether it holds text or a variant, whether it is stored (it has a
 * parameter name), whether it appears in sub-ledgers, and under which name move and repair rows
 * carry it. Visibility is resolved against DataRights() when a field is added, so the rights must
 * be loaded before sets are built.
 */
#include "eqicolumns.h"

#include "admin/optionlist.h"
#include "coderight.h"
#include "data/dataset.h"
#include "fieldcaptions.h"
#include "fieldvalues.h"

#include <array>

namespace {

using K = TFieldKind;
using V = TEqiVisibility;
using R = REquipment;
namespace OL = OptionList;

// Text columns point at a QString member and leave the variant member null; the size caps the
// field length.
constexpr TEqiColumn text(const char *name, QString R::*member, int size, const char *caption, const char *param,
                          const char *control, bool inSubLedger = true, V visibility = V::Always,
                          const char *moveRepairName = nullptr, int captionPosition = -1)
{
    return {name, K::WideString, size, caption, captionPosition, visibility, param, member, nullptr, inSubLedger,
            moveRepairName, control};
}

// Value columns point at a QVariant member, so an unset date or number can stay null instead of
// becoming zero.
constexpr TEqiColumn value(const char *name, K kind, QVariant R::*member, const char *caption, const char *param,
                           const char *control, bool inSubLedger = true, V visibility = V::Always,
                           const char *moveRepairName = nullptr, int captionPosition = -1)
{
    return {name, kind, -1, caption, captionPosition, visibility, param, nullptr, member, inSubLedger, moveRepairName,
            control};
}

// The department's name and full name: looked up from UseDeptId, never written.
constexpr TEqiColumn lookup(const char *name, QString R::*member, const char *caption)
{
    // Param is null, so WriteEquipment, EquipmentParams and TEqiColumnFields::Set skip these
    // columns. MoveRepairName is the column's own name, so Get still reads them by that name.
    return {name, K::String, -1, caption, -1, V::Always, nullptr, member, nullptr, true, name, nullptr};
}

// The columns in the order the equipment list shows them. The parameter names are those of the
// statements that store an equipment; the spare columns' captions are the customer's.
const TEqiColumn Columns[] = {
    text("Code", &R::Code, 30, "设备编号", "Code", "edtCode1", true, V::Always, "EqiCode"),
    text("EqiName", &R::EqiName, 50, "设备名称", "EqiName", "edtEqiName1", true, V::Always, "EqiName"),
    text("PartNo", &R::PartNo, 50, "型号规格", "PartNo", "edtPartNo1", true, V::PartNo, "EqiPartNo"),
    text("MainCode", &R::MainCode, 50, "主机编号", "MainCode", "edtMainCode1"),
    text("Manufactory", &R::Manufactory, 50, "制造厂家", "Manufactory", "cmbManufactory1", true, V::Factory, "Manufactory"),
    text("ClassA", &R::ClassA, 30, "类别一", "ClassA", "edtClassA", true, V::Always, nullptr, OL::ClassCaptions),
    text("ClassB", &R::ClassB, 30, "类别二", "ClassB", "edtClassB", true, V::Always, nullptr, OL::ClassCaptions + 1),
    text("ClassC", &R::ClassC, 30, "类别三", "ClassC", "edtClassC", true, V::Always, nullptr, OL::ClassCaptions + 2),
    text("ClassD", &R::ClassD, 30, "类别四", "ClassD", "edtClassD", true, V::Always, nullptr, OL::ClassCaptions + 3),
    text("ClassE", &R::ClassE, 30, "类别五", "ClassE", "edtClassE", true, V::Always, nullptr, OL::ClassCaptions + 4),
    text("ClassF", &R::ClassF, 30, "类别六", "ClassF", "edtClassF", true, V::Always, nullptr, OL::ClassCaptions + 5),
    value("DurableYears", K::Integer, &R::DurableYears, "耐用年限", "DurableYears", "edtDurableYears1"),
    value("Weight", K::Float, &R::Weight, "重量(kg)", "Weight", nullptr, false),
    value("Power", K::Float, &R::Power, "总功率(kw)", "Power", nullptr, false),
    value("Jcoefficient", K::Float, &R::Jcoefficient, "机系数", "Jcoefficient", nullptr, false),
    value("Dcoefficient", K::Float, &R::Dcoefficient, "电系数", "Dcoefficient", nullptr, false),
    value("Rcoefficient", K::Float, &R::Rcoefficient, "热系数", "Rcoefficient", nullptr, false),
    value("BuyDate", K::DateTime, &R::BuyDate, "购置日期", "BuyDate", "edtBuyDate1", true, V::Always, "BuyDate"),
    text("ChkAcpt", &R::ChkAcpt, 20, "验收情况", "ChkAcpt", "cmbChkAcpt1"),
    text("Status", &R::Status, 20, "设备状况", "Status", "cmbStatus1", true, V::Always, "Status"),
    text("UseDeptId", &R::UseDeptId, 50, "部门编码", "UseDeptId", nullptr, true, V::Always, "UseDeptId"),
    lookup("UseDeptName", &R::UseDeptName, "使用部门"),
    lookup("UseDeptPath", &R::UseDeptPath, "使用部门全称"),
    text("FixPlace", &R::FixPlace, 50, "安装地点", "FixPlace", "edtFixPlace1", true, V::Always, "FixPlace"),
    value("FactoryDate", K::DateTime, &R::FactoryDate, "出厂日期", "FactoryDate", "edtFactoryDate1", true, V::Always, "FactoryDate"),
    text("FactoryCode", &R::FactoryCode, 50, "出厂编号", "FactoryCode", nullptr),
    value("UseDate", K::DateTime, &R::UseDate, "启用日期", "UseDate", "edtUseDate1", true, V::Always, "UseDate"),
    text("FundSource", &R::FundSource, 50, "资金来源", "FundSource", "edtFundSource1"),
    text("Functionary", &R::Functionary, 20, "操作员", "Functionary", "cmbFunctionary1", true, V::Always, "Functionary"),
    value("OriginalValue", K::Float, &R::OriginalValue, "设备原值", "OrgnlVl", "edtOriginalValue1", true, V::Value),
    {"Remark", K::Memo, -1, "备注", -1, V::Never, "Rmrk", &R::Remark, nullptr, true, nullptr, "edtMemo1"},
    text("FinanceType", &R::FinanceType, 20, "财务类别", "FinanceType", "edtFinanceType1"),
    text("DepreciationYears", &R::DepreciationYears, 20, "折旧年限", "DepreciationYears", "edtDepreciationYears1"),
    text("Str1", &R::Str1, 50, "字符型1", "S1", "edtStr1", true, V::Always, nullptr, OL::StrCaptions),
    text("Str2", &R::Str2, 50, "字符型2", "S2", "edtStr2", true, V::Always, nullptr, OL::StrCaptions + 1),
    text("Str3", &R::Str3, 50, "字符型3", "S3", "edtStr3", true, V::Always, nullptr, OL::StrCaptions + 2),
    text("Str4", &R::Str4, 50, "字符型4", "S4", "edtStr4", true, V::Always, nullptr, OL::StrCaptions + 3),
    text("Str5", &R::Str5, 50, "字符型5", "S5", "edtStr5", true, V::Always, nullptr, OL::StrCaptions + 4),
    text("Str6", &R::Str6, 50, "字符型6", "S6", "edtStr6", true, V::Always, nullptr, OL::StrCaptions + 5),
    value("Float1", K::Float, &R::Float1, "数字型1", "F1", "edtFloat1", true, V::Always, nullptr, OL::FloatCaptions),
    value("Float2", K::Float, &R::Float2, "数字型2", "F2", "edtFloat2", true, V::Always, nullptr, OL::FloatCaptions + 1),
    value("Float3", K::Float, &R::Float3, "数字型3", "F3", "edtFloat3", true, V::Always, nullptr, OL::FloatCaptions + 2),
    value("Float4", K::Float, &R::Float4, "数字型4", "F4", "edtFloat4", true, V::Always, nullptr, OL::FloatCaptions + 3),
    value("Float5", K::Float, &R::Float5, "数字型5", "F5", "edtFloat5", true, V::Always, nullptr, OL::FloatCaptions + 4),
    value("Float6", K::Float, &R::Float6, "数字型6", "F6", "edtFloat6", true, V::Always, nullptr, OL::FloatCaptions + 5),
    value("Float7", K::Float, &R::Float7, "数字型7", "F7", "edtFloat7", true, V::Always, nullptr, OL::FloatCaptions + 6),
    value("Float8", K::Float, &R::Float8, "数字型8", "F8", "edtFloat8", true, V::Always, nullptr, OL::FloatCaptions + 7),
    value("Float9", K::Float, &R::Float9, "数字型9", "F9", "edtFloat9", true, V::Always, nullptr, OL::FloatCaptions + 8),
    value("Date1", K::DateTime, &R::Date1, "日期型1", "D1", "edtDate1", true, V::Always, nullptr, OL::DateCaptions),
    value("Date2", K::DateTime, &R::Date2, "日期型2", "D2", "edtDate2", true, V::Always, nullptr, OL::DateCaptions + 1),
    value("Date3", K::DateTime, &R::Date3, "日期型3", "D3", "edtDate3", true, V::Always, nullptr, OL::DateCaptions + 2),
    value("AddTime", K::DateTime, &R::AddTime, "添加时间", "AddTime", nullptr),
};

// Maps a column's visibility class to the operator's rights; Remark uses Never, so its field is
// always added hidden.
bool visibleToOperator(V visibility)
{
    const TDataRights &rights = DataRights();
    switch (visibility) {
    case V::Always: return true;
    case V::PartNo: return rights.PartnoVisible;
    case V::Factory: return rights.FactoryVisible;
    case V::Value: return rights.ValueVisible;
    case V::Never: return false;
    }
    return true;
}

// The department column is matched by name because it expands into three fields rather than one.
bool isDept(const TEqiColumn &c) { return qstrcmp(c.Name, "UseDeptId") == 0; }

} // namespace

std::span<const TEqiColumn> EqiColumns() { return Columns; }

const TEqiColumn *FindEqiColumn(const QString &name)
{
    // Matching ignores case, so "usedeptid" finds the UseDeptId entry; an unknown name gives null.
    for (const TEqiColumn &c : Columns)
        if (name.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

QVariant EqiValue(const REquipment &rec, const TEqiColumn &column)
{
    // Each entry sets exactly one of Text and Value, so the text pointer alone decides which
    // member is read.
    return column.Text ? QVariant(rec.*column.Text) : rec.*column.Value;
}

void SetEqiValue(REquipment &rec, const TEqiColumn &column, const QVariant &value)
{
    // A text member is set through toString, so a null variant becomes an empty string.
    if (column.Text)
        rec.*column.Text = value.toString();
    else
        rec.*column.Value = value;
}

void AddEqiFields(TDataSet &ds, const std::function<bool(const TEqiColumn &)> &which,
                  const std::function<const char *(const TEqiColumn &)> &rename)
{
    const TFieldCaptions &cap = FieldCaptions();
    for (const TEqiColumn &c : Columns) {
        // Lookup entries are never added directly: TDeptFld adds them right after the department
        // code, so each appears once.
        if (c.IsLookup() || !which(c))
            continue;
        // Renaming does not apply to the department, whose fields keep the names UseDeptId,
        // UseDeptName and UseDeptPath; this is what lets DeptFieldsOf work on any set.
        if (isDept(c)) {
            const TDeptFld dept(ds); // adds the department's code with its name and full name
            continue;
        }
        // With no rename function, or one that returns null, the field takes the column's own
        // name. The caption always comes from FieldCaptions under the column's own name.
        const char *name = rename ? rename(c) : nullptr;
        ds.AddField(c.Kind, QLatin1String(name ? name : c.Name), cap[QLatin1String(c.Name)], visibleToOperator(c.Visibility),
                    c.Size);
    }
}

TDeptFld DeptFieldsOf(const TDataSet &ds)
{
    TDeptFld dept;
    // Reads back, by their fixed names, the three fields that TDeptFld added.
    dept.Field = ds.FieldByName(QStringLiteral("UseDeptId"));
    dept.NameFld = ds.FieldByName(QStringLiteral("UseDeptName"));
    dept.PathFld = ds.FieldByName(QStringLiteral("UseDeptPath"));
    return dept;
}

void ReadEquipment(const TDataSet &ds, REquipment &rec)
{
    for (const TEqiColumn &c : Columns) {
        // Columns missing from the set leave the record's member empty or null, so a record read
        // from a narrow set carries no stale values.
        const TField *f = ds.FindField(QLatin1String(c.Name));
        if (c.Text)
            rec.*c.Text = f ? f->AsString() : QString();
        else
            rec.*c.Value = f ? FieldValues::Value(f) : QVariant();
    }
}

void WriteEquipment(TDataSet &ds, const REquipment &rec)
{
    for (const TEqiColumn &c : Columns) {
        // Unstored entries (the department name and full name) are skipped and never written;
        // fields the set lacks are skipped too.
        if (!c.Param)
            continue;
        TField *f = ds.FindField(QLatin1String(c.Name));
        if (!f)
            continue;
        if (c.Text)
            f->SetValue(rec.*c.Text);
        else
            FieldValues::Set(f, rec.*c.Value);
    }
}

TDBParameters EquipmentParams(const TDataSet &ds, int id)
{
    // Id goes first, then one parameter per stored column in table order, under the statement's
    // names, such as OrgnlVl for OriginalValue. Unlike WriteEquipment, this looks up every stored
    // column with FieldByName.
    TDBParameters params{DBParam(QStringLiteral("Id"), id)};
    for (const TEqiColumn &c : Columns) {
        if (!c.Param)
            continue;
        const TField *f = ds.FieldByName(QLatin1String(c.Name));
        // a text is never stored as null, so an empty text still matches "like '%'"
        params.push_back(DBParam(QLatin1String(c.Param), c.Text ? QVariant(FieldValues::Text(f)) : FieldValues::Value(f)));
    }
    return params;
}

REqiColumns EqiColumnsOf(const REquipment &eqi)
{
    // Copies only the columns that move and repair rows carry; the rest of out.Eqi keeps its
    // defaults.
    REqiColumns out;
    for (const TEqiColumn &c : Columns)
        if (c.MoveRepairName)
            SetEqiValue(out.Eqi, c, EqiValue(eqi, c));
    return out;
}

QString TEqiColumnFields::SelectList()
{
    QStringList items;
    for (const TEqiColumn &c : Columns) {
        // Each carried, non-lookup column is selected from alias e and renamed where its move and
        // repair name differs. E.g. Code gives "e.Code as EqiCode", while EqiName stays
        // "e.EqiName".
        if (!c.MoveRepairName || c.IsLookup())
            continue;
        QString item = QStringLiteral("e.") + QLatin1String(c.Name);
        if (qstrcmp(c.Name, c.MoveRepairName) != 0)
            item += QStringLiteral(" as ") + QLatin1String(c.MoveRepairName);
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

void TEqiColumnFields::Add(TDataSet &ds)
{
    // The set is kept for Get and Set, so Add must run before either of them and the set must
    // outlive this object.
    m_ds = &ds;
    // Fields are named by MoveRepairName, so a move row has EqiCode rather than Code. The
    // department keeps its fixed names, which still match because its MoveRepairName equals its
    // column name.
    AddEqiFields(ds, [](const TEqiColumn &c) { return c.MoveRepairName != nullptr; },
                 [](const TEqiColumn &c) { return c.MoveRepairName; });
    UseDeptFld = DeptFieldsOf(ds);
}

void TEqiColumnFields::Get(REqiColumns &rec) const
{
    // Resets first, so the columns that move and repair rows do not carry stay at their defaults.
    rec = REqiColumns();
    for (const TEqiColumn &c : Columns) {
        if (!c.MoveRepairName)
            continue;
        const TField *f = m_ds->FieldByName(QLatin1String(c.MoveRepairName));
        SetEqiValue(rec.Eqi, c, c.Text ? QVariant(f->AsString()) : FieldValues::Value(f));
    }
}

void TEqiColumnFields::Set(const REqiColumns &rec)
{
    for (const TEqiColumn &c : Columns) {
        // Lookups have a MoveRepairName but no parameter, so Get reads the department's name and
        // full name but Set never writes them.
        if (!c.MoveRepairName || !c.Param)
            continue;
        TField *f = m_ds->FieldByName(QLatin1String(c.MoveRepairName));
        if (c.Text)
            f->SetValue(rec.Eqi.*c.Text);
        else
            FieldValues::Set(f, rec.Eqi.*c.Value);
    }
}
