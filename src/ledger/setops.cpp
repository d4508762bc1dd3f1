/*
 * Shared save and delete steps for query sets keyed by an integer Id. SaveCurrentById updates when
 * the id field holds a nonzero id, running the check, the audit and an optional follow-up step in
 * one transaction. Otherwise it inserts through InsertWithNewId, with the audit and the follow-up
 * inside the retried transaction. The id used is written back to the field. Deletes run the check
 * first, and the row leaves the open set only after the database delete succeeds.
 */
#include "setops.h"

#include "data/audittrail.h"
#include "data/messagebox.h"
#include "data/textlimits.h"
#include "newid.h"

namespace {
// A step after the insert failed: leaves the insert's own transaction so that it rolls back.
struct EStepFailed {};
}

bool SaveCurrentById(TQuerySet &set, TField *idField, const TSaveStatements &sql,
                     const std::function<TDBParameters(int id)> &params, const std::function<void()> &beforeInsert,
                     const TSaveStep &then, const TStoredCheck &check)
{
    CheckTextLengths(set.Query());
    TDatabase &db = set.Db();
    // A null or zero id means a record not yet stored, which is inserted.
    int id = idField->IsNull() ? 0 : idField->AsInteger();
    int rows;
    if (id != 0) {
        TTransaction t(db);
        if (check)
            check(db);
        TAuditTrail audit(db);
        const TAuditRow stored = audit.Read(sql.Table, id);
        rows = db.Execute(sql.Update, params(id));
        audit.Updated(stored);
        if (rows == 1)
            db.NoteChange(sql.Table, id);
        if (rows == 1 && then && !then(id))
            return false;
        t.Commit();
    } else {
        if (beforeInsert)
            beforeInsert();
        try {
            const TNewIdResult r = InsertWithNewId(db, sql.Table, [&](int newId) {
                const int written = db.Execute(sql.Insert, params(newId));
                TAuditTrail(db).Added(sql.Table, newId);
                if (written == 1)
                    db.NoteChange(sql.Table, newId);
                // EStepFailed is not an EDatabaseError, so InsertWithNewId does not retry; it
                // leaves the insert's transaction uncommitted.
                if (written == 1 && then && !then(newId))
                    throw EStepFailed();
                return written;
            });
            id = r.Id;
            rows = r.RowsAffected;
        } catch (const EStepFailed &) {
            return false;
        }
    }
    StoreUsedId(idField, id);
    return rows == 1;
}

void InformSavedOutsideList()
{
    Inform(QStringLiteral("已保存. 这条记录已不符合本列表的查询条件, 不再显示在这个列表中."));
}

void StoreUsedId(TField *idField, int id)
{
    if (idField->IsNull() || idField->AsInteger() != id)
        idField->SetValue(id);
}

bool DeleteById(TDatabase &db, const QString &table, int id, const TStoredCheck &check)
{
    TTransaction t(db);
    if (check)
        check(db);
    TAuditTrail(db).Deleting(table, id);
    // Anything other than exactly one deleted row returns before Commit.
    if (db.Execute(QStringLiteral("delete from %1 where Id=:Id").arg(table), {DBParam(QStringLiteral("Id"), id)}) != 1)
        return false;
    db.NoteChange(table, id);
    t.Commit();
    return true;
}

bool DeleteCurrentById(TQuerySet &set, const QString &table, const TStoredCheck &check)
{
    TDataSet &q = set.Query();
    if (!q.Active() || q.RecNo() < 0)
        return false;
    if (!DeleteById(set.Db(), table, q.FieldByName(QStringLiteral("Id"))->AsInteger(), check))
        return false;
    q.Delete();
    return true;
}
