/*
 * Builds the SQL where clauses for equipment, move and repair searches from the criterion fields
 * of their finder records. A clause is added only for a criterion that has a value: a text field
 * whose text is not empty, or a date field that is not null. EquipmentCriteria starts from the
 * operator's rights clause, which holds the "where", and AppendEquipmentCriteria adds the finder's
 * conditions after it. The move and repair appenders are given a TSqlCriteria by the caller.
 */
#include "equipmentcriteria.h"

#include "coderight.h"
#include "equipmentwhere.h"
#include "move.h"
#include "repair.h"

// The department restriction is appended as it stands after the code condition, so it must read as
// a continuation of the where clause.
TSqlCriteria EquipmentRightsCriteria()
{
    const TDataRights &rights = DataRights();
    TSqlCriteria c;
    c.Append(QStringLiteral("where ") + c.StartsWithClause(QStringLiteral("Code"), rights.CodePrefix) + QLatin1Char(' ')
             + rights.DeptRestriction);
    return c;
}

void AppendEquipmentCriteria(TSqlCriteria &c, const TEquipmentWhere &where)
{
    auto text = [](const TField *f) { return f->AsString(); };
    // Each class field is compared under its own field name, so these fields must carry the
    // equipment table's column names.
    for (const TField *f : {where.ClassAFld, where.ClassBFld, where.ClassCFld, where.ClassDFld, where.ClassEFld, where.ClassFFld})
        if (!text(f).isEmpty())
            c.Equals(f->FieldName(), text(f));
    // A department matches by prefix of UseDeptId rather than equality.
    if (!text(where.UseDeptFld.Field).isEmpty())
        c.StartsWith(QStringLiteral("UseDeptId"), text(where.UseDeptFld.Field));
    if (!text(where.StatusFld).isEmpty())
        c.Equals(QStringLiteral("Status"), text(where.StatusFld));
    // The two bounds are independent: with only BuyDate1 set, the result is an open range from
    // that date on.
    if (!where.BuyDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("BuyDate"), where.BuyDate1Fld->AsDateTime().date());
    if (!where.BuyDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("BuyDate"), where.BuyDate2Fld->AsDateTime().date());
    const std::pair<const TField *, const char *> containsCriteria[] = {
        {where.CodeFld, "Code"}, {where.MainCodeFld, "Maincode"}, {where.PartNoFld, "Partno"},
        {where.EqiNameFld, "EqiName"}, {where.ManufactoryFld, "Manufactory"}};
    // These columns match on a part of their text; status, acceptance and fund source must match
    // exactly.
    for (const auto &[f, column] : containsCriteria)
        if (!text(f).isEmpty())
            c.Contains(QLatin1String(column), text(f));
    if (!text(where.ChkAcptFld).isEmpty())
        c.Equals(QStringLiteral("ChkAcpt"), text(where.ChkAcptFld));
    if (!text(where.FundSourceFld).isEmpty())
        c.Equals(QStringLiteral("FundSource"), text(where.FundSourceFld));
    if (!text(where.FixPlaceFld).isEmpty())
        c.Contains(QStringLiteral("FixPlace"), text(where.FixPlaceFld));
}

void AppendMoveCriteria(TSqlCriteria &c, const TMoveWhere &where)
{
    if (!where.MoveDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("MoveDate"), where.MoveDate1Fld->AsDateTime().date());
    if (!where.MoveDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("MoveDate"), where.MoveDate2Fld->AsDateTime().date());
    // The move finder supplies its text fields, each compared under its own field name.
    for (const TField *f : where.TextCriteria())
        if (!f->AsString().isEmpty())
            c.Contains(f->FieldName(), f->AsString());
}

void AppendRepairCriteria(TSqlCriteria &c, const TRepairWhere &where)
{
    if (!where.RepairDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("RepairDate"), where.RepairDate1Fld->AsDateTime().date());
    if (!where.RepairDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("RepairDate"), where.RepairDate2Fld->AsDateTime().date());
    // The send dates form a second range, applied together with the repair dates when both are
    // set.
    if (!where.SendDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("SendDate"), where.SendDate1Fld->AsDateTime().date());
    if (!where.SendDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("SendDate"), where.SendDate2Fld->AsDateTime().date());
    const std::pair<const TField *, const char *> texts[] = {{where.RepairClassFld, "RepairClass"},
                                                            {where.RepairFactoryFld, "RepairFactory"},
                                                            {where.HandmanFld, "Handman"},
                                                            {where.SanctionmanFld, "Sanctionman"},
                                                            {where.RemarkFld, "Remark"}};
    for (const auto &[f, column] : texts)
        if (!f->AsString().isEmpty())
            c.Contains(QLatin1String(column), f->AsString());
}

TSqlCriteria EquipmentCriteria(const TEquipmentWhere &where)
{
    TSqlCriteria c = EquipmentRightsCriteria();
    AppendEquipmentCriteria(c, where);
    return c;
}
