#include "equipmentcriteria.h"

#include "coderight.h"
#include "equipmentwhere.h"

TSqlCriteria EquipmentCriteria(const TEquipmentWhere &where)
{
    const TDataRights &rights = DataRights();
    TSqlCriteria c;
    // the prefix clause comes first and also leaves out equipment without a code
    const QString prefix = c.Bind(TSqlCriteria::EscapeLike(rights.CodePrefix) + QLatin1Char('%'));
    c.Append(QStringLiteral("where Code like ") + prefix + TSqlCriteria::LikeEscape + QLatin1Char(' ') + rights.DeptRestriction);
    auto text = [](const TField *f) { return f->AsString(); };
    for (const TField *f : {where.ClassAFld, where.ClassBFld, where.ClassCFld, where.ClassDFld, where.ClassEFld, where.ClassFFld})
        if (!text(f).isEmpty())
            c.Equals(f->FieldName(), text(f));
    if (!text(where.UseDeptFld.Field).isEmpty())
        c.StartsWith(QStringLiteral("UseDeptId"), text(where.UseDeptFld.Field));
    if (!text(where.StatusFld).isEmpty())
        c.Equals(QStringLiteral("Status"), text(where.StatusFld));
    if (!where.BuyDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("BuyDate"), where.BuyDate1Fld->AsDateTime().date());
    if (!where.BuyDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("BuyDate"), where.BuyDate2Fld->AsDateTime().date());
    const std::pair<const TField *, const char *> containsCriteria[] = {
        {where.CodeFld, "Code"}, {where.MainCodeFld, "Maincode"}, {where.PartNoFld, "Partno"},
        {where.EqiNameFld, "EqiName"}, {where.ManufactoryFld, "Manufactory"}};
    for (const auto &[f, column] : containsCriteria)
        if (!text(f).isEmpty())
            c.Contains(QLatin1String(column), text(f));
    if (!text(where.ChkAcptFld).isEmpty())
        c.Equals(QStringLiteral("ChkAcpt"), text(where.ChkAcptFld));
    if (!text(where.FundSourceFld).isEmpty())
        c.Equals(QStringLiteral("FundSource"), text(where.FundSourceFld));
    if (!text(where.FixPlaceFld).isEmpty())
        c.Contains(QStringLiteral("FixPlace"), text(where.FixPlaceFld));
    return c;
}
