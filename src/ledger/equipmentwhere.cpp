/*
 * Builds the criteria row's fields: fifteen text fields of up to 50 characters captioned from
 * FieldCaptions, the department fields, and two date fields. Start is called only once every field
 * has been added.
 */
#include "equipmentwhere.h"

#include "fieldcaptions.h"

TEquipmentWhere::TEquipmentWhere()
{
    const TFieldCaptions &cap = FieldCaptions();
    auto text = [&](const char *name) {
        const QString n = QLatin1String(name);
        return AddField(TFieldKind::WideString, n, cap[n], true, 50);
    };
    CodeFld = text("Code");
    EqiNameFld = text("EqiName");
    PartNoFld = text("PartNo");
    MainCodeFld = text("MainCode");
    ClassAFld = text("ClassA");
    ClassBFld = text("ClassB");
    ClassCFld = text("ClassC");
    ClassDFld = text("ClassD");
    ClassEFld = text("ClassE");
    ClassFFld = text("ClassF");
    ChkAcptFld = text("ChkAcpt");
    StatusFld = text("Status");
    UseDeptFld = TDeptFld(DataSet());
    FixPlaceFld = text("FixPlace");
    ManufactoryFld = text("Manufactory");
    FundSourceFld = text("FundSource");
    // The two date fields get an empty caption instead of one looked up by name.
    BuyDate1Fld = AddField(TFieldKind::DateTime, QStringLiteral("BuyDate1"), QString());
    BuyDate2Fld = AddField(TFieldKind::DateTime, QStringLiteral("BuyDate2"), QString());
    Start();
}
