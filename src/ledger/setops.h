#pragma once
#include "data/queryset.h"
#include "data/zwlib.h"

// Steps that every ledger table wrapper takes the same way.

// Stores a record through a set's query: locates its Id (or appends a row for Id 0 or less),
// copies the record in and writes it; on success posts the row locally and reads the stored
// values (a new Id among them) back into the record, on failure cancels and leaves it as it was.
template <typename Set, typename Rec>
bool SaveRecThrough(Set &set, Rec &rec)
{
    TDataSet &q = set.Query();
    if (rec.Id > 0) {
        if (!q.Locate(QStringLiteral("Id"), rec.Id)) {
            InfoBox(QStringLiteral("没有定位到%1").arg(rec.Id));
            return false;
        }
        q.Edit();
    } else {
        q.Append();
    }
    set.SetRec(rec);
    if (!set.SaveCurrent()) {
        set.Cancel();
        return false;
    }
    set.Post();
    set.GetRec(rec);
    return true;
}

// "delete from <table> where Id=:Id" for the current row; when one row went, the cached row
// goes too.
bool DeleteCurrentById(TQuerySet &set, const QString &table);

// Sets the row's Id field to the Id a save used, leaving the row's state alone when it holds
// that Id already.
void StoreUsedId(TField *idField, int id);
