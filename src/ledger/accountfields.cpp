/*
 * Stores the field definitions of sub-ledgers and keeps each data table's columns in step with
 * them. A new field gets its Id, the next display index and a column f<Id> of its type, added to
 * accountable<AcountId> in the same InsertWithNewId callback that inserts the definition.
 * DropField removes the column and the definition in one transaction and then deletes the row from
 * the open set. MoveUp and MoveDown swap FldIndex with the neighbouring field. OpenFields returns
 * rows in FldIndex order, and TAccountableSet builds its fields in that order.
 */
#include "accountfields.h"

#include "data/audittrail.h"

#include "fieldvalues.h"
#include "newid.h"
#include "setops.h"

using namespace FieldValues;

TAccountfieldsSet::TAccountfieldsSet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QString(), false);
    AcountIdFld = AddField(TFieldKind::Integer, QStringLiteral("AcountId"), QString(), false);
    FldTypeFld = AddField(TFieldKind::Integer, QStringLiteral("FldType"), QStringLiteral("字段类型"), false);
    FldLabelFld = AddField(TFieldKind::WideString, QStringLiteral("FldLabel"), QStringLiteral("项目名称"), true, 50);
    FldIndexFld = AddField(TFieldKind::Integer, QStringLiteral("FldIndex"), QStringLiteral("顺序"));
    FldNoteFld = AddField(TFieldKind::Memo, QStringLiteral("FldNote"), QStringLiteral("备注"));
}

void TAccountfieldsSet::OpenFields(int acountId)
{
    // The join with accounts leaves out fields whose account row no longer exists.
    Open(QStringLiteral("select f.* from accountfields f, accounts a where f.AcountId=a.Id and f.AcountId=:AcountId order by f.FldIndex"),
         {DBParam(QStringLiteral("AcountId"), acountId)});
}

void TAccountfieldsSet::GetRec(RAccountfield &rec) const
{
    rec.Id = IdFld->AsInteger();
    rec.AcountId = AcountIdFld->AsInteger();
    // TableName and FieldName are derived from the Ids and are not read from columns.
    rec.TableName = AccountTableName(rec.AcountId);
    rec.FieldName = QStringLiteral("f%1").arg(rec.Id);
    rec.FldType = TAccountFieldType(FldTypeFld->AsInteger());
    rec.FldLabel = FldLabelFld->AsString();
    rec.FldIndex = FldIndexFld->AsInteger();
    rec.FldNote = FldNoteFld->AsString();
}

void TAccountfieldsSet::SetRec(const RAccountfield &rec)
{
    IdFld->SetValue(rec.Id);
    AcountIdFld->SetValue(rec.AcountId);
    FldTypeFld->SetValue(int(rec.FldType));
    FldLabelFld->SetValue(rec.FldLabel);
    FldIndexFld->SetValue(rec.FldIndex);
    FldNoteFld->SetValue(rec.FldNote);
}

bool TAccountfieldsSet::SaveCurrent()
{
    UpdateRecord();
    const int id = IdFld->IsNull() ? 0 : IdFld->AsInteger();
    const int acountId = AcountIdFld->AsInteger();
    const int fldType = FldTypeFld->AsInteger();
    auto params = [&](int useId, int fldIndex) {
        return TDBParameters{DBParam(QStringLiteral("AcountId"), acountId), DBParam(QStringLiteral("FldType"), fldType),
                             DBParam(QStringLiteral("FldLabel"), Text(FldLabelFld)), DBParam(QStringLiteral("FldIndex"), fldIndex),
                             DBParam(QStringLiteral("FldNote"), Text(FldNoteFld)), DBParam(QStringLiteral("Id"), useId)};
    };
    // Updating changes only the definition row; the data column keeps the type it was created
    // with.
    if (id != 0) {
        TTransaction t(Db());
        TAuditTrail audit(Db());
        const TAuditRow stored = audit.Read(QStringLiteral("accountfields"), id);
        const int rows = Db().Execute(QStringLiteral("update accountfields set AcountId=:AcountId, FldType=:FldType, FldLabel=:FldLabel, "
                                                     "FldIndex=:FldIndex, FldNote=:FldNote  where Id=:Id"),
                                      params(id, FldIndexFld->AsInteger()));
        audit.Updated(stored);
        t.Commit();
        return rows == 1;
    }
    // a type outside 0..4 stops here, before anything is changed
    const QString columnType = Db().Dialect().ColumnType(TAccountFieldType(fldType));
    int fldIndex = 0;
    const TNewIdResult r = InsertWithNewId(Db(), QStringLiteral("accountfields"), [&](int n) {
        // For an account's first field, max returns null, which converts to 0, so the field gets
        // index 1; a later field goes after the highest index.
        fldIndex = ScalarValue(Db(), QStringLiteral("select max(FldIndex) from accountfields where AcountId=:AcountId"),
                               {DBParam(QStringLiteral("AcountId"), acountId)})
                       .toInt()
                   + 1;
        // Example: account 2 and new Id 15 give "ALTER TABLE accountable2 ADD f15 <column type>
        // null". The column allows null, so existing rows get no value.
        QString ddl = QStringLiteral("ALTER TABLE %s_tablename ADD %s_fieldname %s_fieldtype null");
        ddl.replace(QStringLiteral("%s_tablename"), AccountTableName(acountId));
        ddl.replace(QStringLiteral("%s_fieldname"), QStringLiteral("f%1").arg(n));
        ddl.replace(QStringLiteral("%s_fieldtype"), columnType);
        Db().Execute(ddl);
        const int rows = Db().Execute(QStringLiteral("insert into accountfields(AcountId, FldType, FldLabel, FldIndex, FldNote, Id)"
                                                     "values(:AcountId,:FldType,:FldLabel,:FldIndex,:FldNote,:Id)"),
                                      params(n, fldIndex));
        TAuditTrail(Db()).Added(QStringLiteral("accountfields"), n);
        return rows;
    });
    if (r.RowsAffected == 1) {
        // Only after a successful insert does the record get its assigned index and Id.
        FldIndexFld->SetValue(fldIndex);
        StoreUsedId(IdFld, r.Id);
    }
    return r.RowsAffected == 1;
}

bool TAccountfieldsSet::SaveRec(RAccountfield &rec) { return SaveRecThrough(*this, rec); }

bool TAccountfieldsSet::DropField(const RAccountfield &rec)
{
    TDataSet &q = Query();
    // Nothing is changed unless the open set contains the field, because the set's row is deleted
    // at the end.
    if (!q.Active() || !q.Locate(QStringLiteral("Id"), rec.Id))
        return false;
    {
        TTransaction t(Db());
        // "drop column": SQL Server reads "drop f7" as dropping a constraint
        Db().Execute(QStringLiteral("alter table %1 drop column f%2").arg(AccountTableName(rec.AcountId)).arg(rec.Id));
        TAuditTrail(Db()).Deleting(QStringLiteral("accountfields"), rec.Id);
        Db().Execute(QStringLiteral("delete from accountfields where Id=:Id"), {DBParam(QStringLiteral("Id"), rec.Id)});
        t.Commit();
    }
    // The transaction's scope has already closed, so the set's row is removed only after the
    // commit.
    q.Delete();
    return true;
}

bool TAccountfieldsSet::MoveUp(const RAccountfield &rec)
{
    TTransaction t(Db());
    TAuditTrail audit(Db());
    const TAuditRow stored = audit.Read(QStringLiteral("accountfields"), rec.Id);
    // Example: a field at index 3 first moves its neighbour from 2 to 3, then moves itself from 3
    // to 2. A field at index 1 has no neighbour at 0, so only its own move happens, to 0.
    Db().Execute(QStringLiteral("update accountfields set FldIndex=FldIndex+1 where FldIndex=%1-1 and AcountId=%2").arg(rec.FldIndex).arg(rec.AcountId));
    const bool moved = Db().Execute(QStringLiteral("update accountfields set FldIndex=FldIndex-1 where Id=%1").arg(rec.Id)) == 1;
    audit.Updated(stored);
    // the neighbour's shift stands only together with the row's own move
    if (moved)
        t.Commit();
    return moved;
}

bool TAccountfieldsSet::MoveDown(const RAccountfield &rec)
{
    TTransaction t(Db());
    TAuditTrail audit(Db());
    const TAuditRow stored = audit.Read(QStringLiteral("accountfields"), rec.Id);
    // Mirror of MoveUp: a field at 3 moves its neighbour from 4 to 3 and itself from 3 to 4.
    Db().Execute(QStringLiteral("update accountfields set FldIndex=FldIndex-1 where FldIndex=%1+1 and AcountId=%2").arg(rec.FldIndex).arg(rec.AcountId));
    const bool moved = Db().Execute(QStringLiteral("update accountfields set FldIndex=FldIndex+1 where Id=%1").arg(rec.Id)) == 1;
    audit.Updated(stored);
    // the neighbour's shift stands only together with the row's own move
    if (moved)
        t.Commit();
    return moved;
}
