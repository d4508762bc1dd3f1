#include "eqicolumns.h"

#include "coderight.h"
#include "fieldcaptions.h"
#include "fieldvalues.h"

using namespace FieldValues;

const QString TEqiColumnFields::SelectList = QStringLiteral(
    "e.Code as EqiCode, e.EqiName, e.PartNo as EqiPartNo, e.Manufactory, e.BuyDate, e.Status, e.UseDeptId, e.FixPlace, "
    "e.FactoryDate, e.UseDate, e.Functionary");

REqiColumns EqiColumnsOf(const REquipment &eqi)
{
    REqiColumns c;
    c.EqiCode = eqi.Code;
    c.EqiName = eqi.EqiName;
    c.EqiPartNo = eqi.PartNo;
    c.Manufactory = eqi.Manufactory;
    c.FactoryDate = eqi.FactoryDate;
    c.BuyDate = eqi.BuyDate;
    c.UseDate = eqi.UseDate;
    c.Status = eqi.Status;
    c.UseDeptId = eqi.UseDeptId;
    c.UseDeptName = eqi.UseDeptName;
    c.UseDeptPath = eqi.UseDeptPath;
    c.FixPlace = eqi.FixPlace;
    c.Functionary = eqi.Functionary;
    return c;
}

void TEqiColumnFields::Add(TDataSet &ds)
{
    const TFieldCaptions &cap = FieldCaptions();
    const TDataRights &rights = DataRights();
    EqiCodeFld = ds.AddField(TFieldKind::WideString, QStringLiteral("EqiCode"), cap[QStringLiteral("Code")], true, 30);
    EqiNameFld = ds.AddField(TFieldKind::WideString, QStringLiteral("EqiName"), cap[QStringLiteral("EqiName")], true, 50);
    EqiPartNoFld = ds.AddField(TFieldKind::WideString, QStringLiteral("EqiPartNo"), cap[QStringLiteral("PartNo")], rights.PartnoVisible, 50);
    ManufactoryFld = ds.AddField(TFieldKind::WideString, QStringLiteral("Manufactory"), cap[QStringLiteral("Manufactory")],
                                 rights.FactoryVisible, 50);
    BuyDateFld = ds.AddField(TFieldKind::DateTime, QStringLiteral("BuyDate"), cap[QStringLiteral("BuyDate")]);
    StatusFld = ds.AddField(TFieldKind::WideString, QStringLiteral("Status"), cap[QStringLiteral("Status")], true, 20);
    UseDeptFld = TDeptFld(ds);
    FixPlaceFld = ds.AddField(TFieldKind::WideString, QStringLiteral("FixPlace"), cap[QStringLiteral("FixPlace")], true, 50);
    FactoryDateFld = ds.AddField(TFieldKind::DateTime, QStringLiteral("FactoryDate"), cap[QStringLiteral("FactoryDate")]);
    UseDateFld = ds.AddField(TFieldKind::DateTime, QStringLiteral("UseDate"), cap[QStringLiteral("UseDate")]);
    FunctionaryFld = ds.AddField(TFieldKind::WideString, QStringLiteral("Functionary"), cap[QStringLiteral("Functionary")], true, 20);
}

void TEqiColumnFields::Get(REqiColumns &rec) const
{
    rec.EqiCode = EqiCodeFld->AsString();
    rec.EqiName = EqiNameFld->AsString();
    rec.EqiPartNo = EqiPartNoFld->AsString();
    rec.Manufactory = ManufactoryFld->AsString();
    rec.FactoryDate = Value(FactoryDateFld);
    rec.BuyDate = Value(BuyDateFld);
    rec.UseDate = Value(UseDateFld);
    rec.Status = StatusFld->AsString();
    rec.UseDeptId = UseDeptFld->AsString();
    rec.UseDeptName = UseDeptFld.NameFld->AsString();
    rec.UseDeptPath = UseDeptFld.PathFld->AsString();
    rec.FixPlace = FixPlaceFld->AsString();
    rec.Functionary = FunctionaryFld->AsString();
}

void TEqiColumnFields::Set(const REqiColumns &rec)
{
    EqiCodeFld->SetValue(rec.EqiCode);
    EqiNameFld->SetValue(rec.EqiName);
    EqiPartNoFld->SetValue(rec.EqiPartNo);
    ManufactoryFld->SetValue(rec.Manufactory);
    FieldValues::Set(FactoryDateFld, rec.FactoryDate);
    FieldValues::Set(BuyDateFld, rec.BuyDate);
    FieldValues::Set(UseDateFld, rec.UseDate);
    StatusFld->SetValue(rec.Status);
    UseDeptFld.Field->SetValue(rec.UseDeptId);
    FixPlaceFld->SetValue(rec.FixPlace);
    FunctionaryFld->SetValue(rec.Functionary);
}
