/*
 * Holds the criteria of the movements list and runs them as one SQL query over partfixs joined to
 * parts and equipments. Search first checks that the database is upgraded. It then starts from the
 * clause that limits part codes to the operator's prefix, and appends one condition, with bound
 * parameters, for each criterion that is not blank. The fields the set declares follow the order
 * of the statement's select list.
 */
#include "partmoveset.h"

#include "partset.h"
#include "partstore.h"

#include "ledger/coderight.h"
#include "ledger/criteria.h"

TPartMoveWhere::TPartMoveWhere()
{
    Date1Fld = AddField(TFieldKind::DateTime, QStringLiteral("Date1"), QString());
    Date2Fld = AddField(TFieldKind::DateTime, QStringLiteral("Date2"), QString());
    CodeFld = AddField(TFieldKind::WideString, QStringLiteral("Code"), QString(), true, 30);
    KindFld = AddField(TFieldKind::WideString, QStringLiteral("Kind"), QString(), true, 10);
    EqiCodeFld = AddField(TFieldKind::WideString, QStringLiteral("EqiCode"), QString(), true, 30);
    Start();
}

TPartMoveSet::TPartMoveSet(TDatabase &db) : TQuerySet(db)
{
    AddPartMoveColumns(*this);
    AddField(TFieldKind::Float, QStringLiteral("Price"), QStringLiteral("单价"));
    AddField(TFieldKind::WideString, QStringLiteral("Supplier"), QStringLiteral("供应商"), true, 50);
    AddField(TFieldKind::WideString, QStringLiteral("EqiCode"), QStringLiteral("设备编号"), true, 30);
    AddField(TFieldKind::WideString, QStringLiteral("EqiName"), QStringLiteral("设备名称"), true, 50);
    AddField(TFieldKind::WideString, QStringLiteral("UseDeptId"), QStringLiteral("使用部门"), true, 50);
    AddField(TFieldKind::WideString, QStringLiteral("Handman"), QStringLiteral("经手人"), true, 20);
    AddField(TFieldKind::WideString, QStringLiteral("Remark"), QStringLiteral("备注"), true, 250);
    // the rows a movement shows, which other workstations may change
    AddField(TFieldKind::Integer, QStringLiteral("PartId"), QStringLiteral("备件序号"), false);
    AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("设备序号"), false);
}

void TPartMoveSet::Search(const TPartMoveWhere &where)
{
    TPartSet::CheckReady(Db());
    TSqlCriteria c;
    const QString prefix = c.StartsWithClause(QStringLiteral("p.Code"), DataRights().CodePrefix);
    // The left join keeps movements whose EqiId matches no equipment, such as those stored without
    // one, and their equipment columns come back null.
    c.Append(QStringLiteral("select f.Id, f.FixDate, f.Kind, p.Code, p.PartName, p.PartNo, f.Quantity, p.Unit, f.Price, f.Supplier, "
                            "e.Code as EqiCode, e.EqiName, e.UseDeptId, f.Handman, f.Remark, f.PartId, f.EqiId from partfixs f "
                            "join parts p on p.Id=f.PartId left join equipments e on e.Id=f.EqiId where ")
             + prefix);
    if (!where.Date1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("f.FixDate"), where.Date1Fld->AsDateTime().date());
    // the last day counts whole
    if (!where.Date2Fld->IsNull())
        c.Append(QStringLiteral(" and f.FixDate<") + c.Bind(QDateTime(where.Date2Fld->AsDateTime().date().addDays(1), QTime(0, 0))));
    const QString code = where.CodeFld->AsString().trimmed();
    if (!code.isEmpty())
        c.Contains(QStringLiteral("p.Code"), code);
    const QString kind = where.KindFld->AsString().trimmed();
    // The kind must match exactly, as one of the texts Kinds returns.
    if (!kind.isEmpty())
        c.Equals(QStringLiteral("f.Kind"), kind);
    const QString eqiCode = where.EqiCodeFld->AsString().trimmed();
    // The equipment code must match exactly, while the part code only needs to contain the text
    // typed.
    if (!eqiCode.isEmpty())
        c.Equals(QStringLiteral("e.Code"), eqiCode);
    // f.Id breaks ties between movements of the same date, which the movement dialog stores at
    // midnight.
    Run(c.Text() + QStringLiteral(" order by f.FixDate, f.Id"), c.Params());
}

QStringList TPartMoveSet::Kinds()
{
    // The same six kinds, in the same order, as the movement menu of the parts screen.
    return {PartMoveKind::Received, PartMoveKind::Issued,    PartMoveKind::Returned,
            PartMoveKind::Scrapped, PartMoveKind::RepairOut, PartMoveKind::RepairBack};
}
