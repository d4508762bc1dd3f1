#pragma once
#include "data/errors.h"
#include "data/queryset.h"
#include "rowcheck.h"

#include <functional>

// Steps that every ledger table wrapper takes the same way.

// Tells the user that a record just saved is not in the list any more: the list follows other
// workstations' changes, and the stored row no longer meets its condition.
void InformSavedOutsideList();

// Stores a record through a set's query: locates its Id (or appends a row for Id 0 or less),
// copies the record in and writes it (by the set's SaveCurrent unless save is given); on success
// posts the row locally and reads the stored values (a new Id among them) back into the record,
// on failure, or when the write throws, cancels and leaves the record as it was.
// A record the list no longer holds (another workstation changed it out of the list's condition,
// or deleted it) is still written by its Id, after the save's check of the stored row, which
// tells a deleted or changed row as for any other; saved, it stays in the list only when the
// list's condition finds it, and the user is told when it does not.
template <typename Set, typename Rec>
bool SaveRecThrough(Set &set, Rec &rec, const std::function<bool()> &save = {})
{
    TDataSet &q = set.Query();
    const bool listed = rec.Id <= 0 || q.Locate(QStringLiteral("Id"), rec.Id);
    if (rec.Id > 0 && listed)
        q.Edit();
    else
        q.Append();
    set.SetRec(rec);
    bool saved;
    try {
        saved = save ? save() : set.SaveCurrent();
    } catch (...) {
        set.Cancel();
        throw;
    }
    if (!saved) {
        set.Cancel();
        return false;
    }
    set.Post();
    set.GetRec(rec);
    if (!listed) {
        set.RefreshRows(QStringLiteral("Id"), {rec.Id});
        if (!q.Locate(QStringLiteral("Id"), rec.Id))
            InformSavedOutsideList();
    }
    return true;
}

// The statements that store one row of a table by its Id.
struct TSaveStatements {
    QString Table;
    QString Insert;
    QString Update;
};

// Runs after the row was written, in the same transaction, with the Id it was written under;
// false (or an exception) undoes the whole save.
using TSaveStep = std::function<bool(int id)>;

// Writes the current row of a set: an update of its Id, or an insert under a new Id when the Id
// field is empty or 0 (beforeInsert runs first). The row and the step are stored together or not
// at all; an update first passes the check, in the same transaction. The Id field gets the Id
// used; true when one row was written and the step succeeded.
bool SaveCurrentById(TQuerySet &set, TField *idField, const TSaveStatements &sql,
                     const std::function<TDBParameters(int id)> &params, const std::function<void()> &beforeInsert = {},
                     const TSaveStep &then = {}, const TStoredCheck &check = {});

// Sets the row's Id field to the Id a save used, leaving the row's state alone when it holds
// that Id already.
void StoreUsedId(TField *idField, int id);

// "delete from <table> where Id=:Id", after the check in the same transaction; true when one
// row went.
bool DeleteById(TDatabase &db, const QString &table, int id, const TStoredCheck &check = {});

// The same for the current row, after the check in the same transaction; when one row went,
// the cached row goes too.
bool DeleteCurrentById(TQuerySet &set, const QString &table, const TStoredCheck &check = {});

// Reads the record of one Id through a new set opened with sql (a statement with ":Id").
template <typename Set, typename Rec>
bool FindRecById(const QString &sql, int id, Rec &rec, TDatabase &db)
{
    Set set(db);
    set.Open(sql, {DBParam(QStringLiteral("Id"), id)});
    if (set.Query().IsEmpty() || set.IdFld->AsInteger() < 1)
        return false;
    set.GetRec(rec);
    return true;
}
