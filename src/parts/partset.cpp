/*
 * Queries the parts table for the parts list, and supplies the shared movement columns and the
 * per-equipment movement query. visibleParts builds the common statement: every visible part,
 * limited to the operator's code prefix, with two computed columns, the low-stock mark and the
 * stock value summed from its movements. Search and SearchBelowMinimum append their conditions to
 * that statement with " and ". Every query method here calls CheckReady first, which throws while
 * the database still needs its upgrade.
 */
#include "partset.h"

#include "data/errors.h"
#include "data/schema.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"
#include "ledger/fieldcaptions.h"

// The mark is written into the statement as a literal, so Low holds either this text or an empty
// string.
const QString TPartSet::LowMark = QStringLiteral("低于最低库存");

TPartWhere::TPartWhere()
{
    CodeFld = AddField(TFieldKind::WideString, QStringLiteral("Code"), QString(), true, 30);
    PartNameFld = AddField(TFieldKind::WideString, QStringLiteral("PartName"), QString(), true, 50);
    PartClassFld = AddField(TFieldKind::WideString, QStringLiteral("PartClass"), QString(), true, 30);
    StatusFld = AddField(TFieldKind::WideString, QStringLiteral("Status"), QString(), true, 20);
    Start();
}

TPartSet::TPartSet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("序号"));
    CodeFld = AddField(TFieldKind::WideString, QStringLiteral("Code"), QStringLiteral("备件编号"), true, 30);
    AddField(TFieldKind::WideString, QStringLiteral("PartName"), QStringLiteral("备件名称"), true, 50);
    AddField(TFieldKind::WideString, QStringLiteral("PartNo"), QStringLiteral("型号规格"), true, 50);
    AddField(TFieldKind::WideString, QStringLiteral("PartClass"), QStringLiteral("分类"), true, 30);
    AddField(TFieldKind::WideString, QStringLiteral("Status"), QStringLiteral("状态"), true, 20);
    AddField(TFieldKind::Float, QStringLiteral("Quantity"), QStringLiteral("库存数量"));
    AddField(TFieldKind::WideString, QStringLiteral("Unit"), QStringLiteral("单位"), true, 20);
    AddField(TFieldKind::WideString, QStringLiteral("Place"), QStringLiteral("存放地点"), true, 50);
    AddField(TFieldKind::Float, QStringLiteral("MinQuantity"), QStringLiteral("最低库存"));
    AddField(TFieldKind::Float, QStringLiteral("Price"), QStringLiteral("单价"));
    // StockValue and Low are not stored columns; visibleParts computes them.
    AddField(TFieldKind::Float, QStringLiteral("StockValue"), QStringLiteral("库存金额"));
    AddField(TFieldKind::WideString, QStringLiteral("Low"), QStringLiteral("库存提示"), true, 20);
    const TFieldCaptions &cap = FieldCaptions();
    for (int i = 1; i <= 4; ++i)
        AddField(TFieldKind::WideString, QStringLiteral("Str%1").arg(i), cap[QStringLiteral("PartStr%1").arg(i)], true, 50);
    for (int i = 1; i <= 5; ++i)
        AddField(TFieldKind::Float, QStringLiteral("Float%1").arg(i), cap[QStringLiteral("PartFloat%1").arg(i)]);
    AddField(TFieldKind::WideString, QStringLiteral("Remark"), QStringLiteral("备注"), true, 250);
}

void TPartSet::CheckReady(TDatabase &db)
{
    if (TSchema::NeedsUpgrade(db))
        throw EInformation(QStringLiteral("数据库需要升级: 升级之后才能管理备件. 请用有\"操作员及权限管理\"权限的操作员登陆并升级数据库."));
}

namespace {

// A minimum of 0 means no minimum, so such a part is never marked. With a minimum of 5, a stock of
// 5 is marked and a stock of 6 is not.
const QString BelowMinimum = QStringLiteral("p.MinQuantity>0 and p.Quantity<=p.MinQuantity");

// The parts the operator may see, with their mark.
TSqlCriteria visibleParts()
{
    TSqlCriteria c;
    // The prefix clause comes first, so every later condition is appended with " and ".
    const QString prefix = c.StartsWithClause(QStringLiteral("p.Code"), DataRights().CodePrefix);
    // the stock's value: what its movements were bought and taken for, to the fen (adding 0 turns
    // the embedded engine's -0.0 of a rounded remainder into 0)
    c.Append(QStringLiteral("select p.*, case when %1 then '%2' else '' end as Low, "
                            "(select round(cast(sum(f.Quantity*f.Price) as numeric), 2) + 0 from partfixs f where f.PartId=p.Id) as StockValue "
                            "from parts p where %3")
                 .arg(BelowMinimum, TPartSet::LowMark, prefix));
    // The criteria carry the prefix's parameters with them. A part with no movements has a null
    // StockValue, because a sum over no rows is null.
    return c;
}

} // namespace

void TPartSet::SearchBelowMinimum()
{
    CheckReady(Db());
    TSqlCriteria c = visibleParts();
    // The same condition as the mark, now used as a filter, so every row here carries LowMark.
    c.Append(QStringLiteral(" and ") + BelowMinimum);
    Run(c.Text() + QStringLiteral(" order by p.Code"), c.Params());
}

void TPartSet::Search(const TPartWhere &where)
{
    CheckReady(Db());
    TSqlCriteria c = visibleParts();
    const QString code = where.CodeFld->AsString().trimmed();
    if (!code.isEmpty())
        c.Contains(QStringLiteral("p.Code"), code);
    const QString name = where.PartNameFld->AsString().trimmed();
    if (!name.isEmpty())
        c.Contains(QStringLiteral("p.PartName"), name);
    // Class and status are compared whole and untrimmed, and a blank one adds no condition.
    for (const TField *f : {where.PartClassFld, where.StatusFld})
        if (!f->AsString().isEmpty())
            c.Equals(QStringLiteral("p.") + f->FieldName(), f->AsString());
    Run(c.Text() + QStringLiteral(" order by p.Code"), c.Params());
}

void AddPartMoveColumns(TQuerySet &set)
{
    // Passing false as the fourth argument hides Id, as it hides PartId and EqiId in the movements
    // set.
    set.AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("序号"), false);
    set.AddField(TFieldKind::DateTime, QStringLiteral("FixDate"), QStringLiteral("日期"));
    set.AddField(TFieldKind::WideString, QStringLiteral("Kind"), QStringLiteral("收发"), true, 10);
    set.AddField(TFieldKind::WideString, QStringLiteral("Code"), QStringLiteral("备件编号"), true, 30);
    set.AddField(TFieldKind::WideString, QStringLiteral("PartName"), QStringLiteral("备件名称"), true, 50);
    set.AddField(TFieldKind::WideString, QStringLiteral("PartNo"), QStringLiteral("型号规格"), true, 50);
    set.AddField(TFieldKind::Float, QStringLiteral("Quantity"), QStringLiteral("数量"));
    set.AddField(TFieldKind::WideString, QStringLiteral("Unit"), QStringLiteral("单位"), true, 20);
}

TEqiPartMoveSet::TEqiPartMoveSet(TDatabase &db) : TQuerySet(db)
{
    AddPartMoveColumns(*this);
    AddField(TFieldKind::WideString, QStringLiteral("Handman"), QStringLiteral("经手人"), true, 20);
    AddField(TFieldKind::WideString, QStringLiteral("Remark"), QStringLiteral("备注"), true, 250);
}

QString TEqiPartMoveSet::Statement()
{
    // The quantity is negated. A movement stored with -3, which takes stock out, shows as 3 put
    // into the equipment, and a return shows as negative.
    return QStringLiteral("select f.Id, f.FixDate, f.Kind, p.Code, p.PartName, p.PartNo, -f.Quantity as Quantity, p.Unit, "
                          "f.Handman, f.Remark from partfixs f join parts p on p.Id=f.PartId where f.EqiId=:EqiId "
                          "order by f.FixDate, f.Id");
}

void TEqiPartMoveSet::ForEquipment(int eqiId)
{
    TPartSet::CheckReady(Db());
    Run(Statement(), {DBParam(QStringLiteral("EqiId"), eqiId)});
}
