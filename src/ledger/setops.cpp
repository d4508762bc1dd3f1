#include "setops.h"

bool DeleteCurrentById(TQuerySet &set, const QString &table)
{
    TDataSet &q = set.Query();
    if (!q.Active() || q.RecNo() < 0)
        return false;
    const int id = q.FieldByName(QStringLiteral("Id"))->AsInteger();
    if (set.Db().ExecSQL(QStringLiteral("delete from %1 where Id=:Id").arg(table), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    q.Delete();
    return true;
}

void StoreUsedId(TField *idField, int id)
{
    if (idField->IsNull() || idField->AsInteger() != id)
        idField->SetValue(id);
}
