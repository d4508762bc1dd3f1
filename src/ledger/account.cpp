/*
 * Keeps the loaded sub-ledger definitions and stores the rows of the accounts table.
 * LoadAccountDefs reads each accounts row with its accountfields rows into a fresh list, replaces
 * Session().AccountDefs with it and then emits Reloaded. TAccountSet maps the three columns to
 * fields. SaveCurrent updates an existing row inside a transaction with an audit record. For a new
 * row it gets an Id from InsertWithNewId, creating the data table accountable<Id> and inserting
 * the definition row inside the same callback. DropAccount removes the data table, the field
 * definitions and the row in one transaction.
 */
#include "account.h"

#include "data/audittrail.h"

#include "accountfields.h"
#include "fieldvalues.h"
#include "newid.h"
#include "session.h"
#include "setops.h"

using namespace FieldValues;

namespace {
// AccountDefs and LoadAccountDefs both read and replace this one list, Session().AccountDefs.
RAccountXs &defs() { return Session().AccountDefs; }
} // namespace

// Builds the data table name from the account Id: for example, account 7 gives "accountable7".
QString AccountTableName(int acountId) { return QStringLiteral("accountable%1").arg(acountId); }

const RAccountXs &AccountDefs() { return defs(); }

void LoadAccountDefs(TDatabase &db)
{
    RAccountXs loaded;
    TAccountSet accounts(db);
    accounts.OpenAll();
    TDataSet &a = accounts.Query();
    for (a.First(); !a.Eof(); a.Next()) {
        RAccountX def;
        accounts.GetRec(def);
        // A separate fields set is opened for each account; OpenFields returns its rows ordered by
        // FldIndex, so Fields comes out in display order.
        TAccountfieldsSet fields(db);
        fields.OpenFields(def.Id);
        TDataSet &f = fields.Query();
        for (f.First(); !f.Eof(); f.Next()) {
            RAccountfield field;
            fields.GetRec(field);
            def.Fields.append(field);
        }
        loaded.append(def);
    }
    // a failed load leaves the previous list in place
    defs() = loaded;
    // The signal is emitted only after the list is replaced, so a receiver calling AccountDefs()
    // sees the new definitions.
    Q_EMIT AccountDefsSignal().Reloaded();
}

TAccountDefsSignal &AccountDefsSignal()
{
    // A function-local static gives one sender for the whole program, created on the first call,
    // so every connection and emit use the same object.
    static TAccountDefsSignal signal;
    return signal;
}

TAccountSet::TAccountSet(TDatabase &db) : TQuerySet(db)
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QString());
    AcountNameFld = AddField(TFieldKind::WideString, QStringLiteral("AcountName"), QStringLiteral("账套名称"), true, 50);
    AcountNotesFld = AddField(TFieldKind::Memo, QStringLiteral("AcountNotes"), QStringLiteral("账套说明"));
}

void TAccountSet::OpenAll() { Open(QStringLiteral("select * from accounts")); }

void TAccountSet::GetRec(RAccount &rec) const
{
    rec.Id = IdFld->AsInteger();
    rec.AcountName = AcountNameFld->AsString();
    rec.AcountNotes = AcountNotesFld->AsString();
}

void TAccountSet::SetRec(const RAccount &rec)
{
    IdFld->SetValue(rec.Id);
    AcountNameFld->SetValue(rec.AcountName);
    AcountNotesFld->SetValue(rec.AcountNotes);
}

bool TAccountSet::SaveCurrent()
{
    UpdateRecord();
    // A null or zero Id means the row is new and is inserted; any other Id updates the row with
    // that Id.
    const int id = IdFld->IsNull() ? 0 : IdFld->AsInteger();
    if (id != 0) {
        TTransaction t(Db());
        TAuditTrail audit(Db());
        // The row is read before the update so that audit.Updated can record the change against
        // the row as it was.
        const TAuditRow stored = audit.Read(QStringLiteral("accounts"), id);
        const int rows = Db().Execute(QStringLiteral("update accounts set AcountName=:AcountName,AcountNotes=:AcountNotes  where Id=:Id"),
                                      {DBParam(QStringLiteral("AcountName"), Text(AcountNameFld)),
                                       DBParam(QStringLiteral("AcountNotes"), Text(AcountNotesFld)), DBParam(QStringLiteral("Id"), id)});
        audit.Updated(stored);
        t.Commit();
        // True only when exactly one row had this Id; the transaction commits either way.
        return rows == 1;
    }
    // The callback receives a candidate Id n and uses it for both the table name and the inserted
    // row, so the data table always matches the definition's Id.
    const TNewIdResult r = InsertWithNewId(Db(), QStringLiteral("accounts"), [&](int n) {
        // The new table has only Id and MsrId; each field's column f<Id> is added later, when
        // TAccountfieldsSet::SaveCurrent stores that field.
        Db().Execute(QStringLiteral("create table %1(  Id int PRIMARY KEY,  MsrId int CONSTRAINT %1_MsrId_constraint1 REFERENCES equipments)")
                         .arg(AccountTableName(n)));
        const int rows = Db().Execute(QStringLiteral("insert into accounts(AcountName, AcountNotes, Id)values(:AcountName,:AcountNotes,:Id)"),
                                      {DBParam(QStringLiteral("AcountName"), Text(AcountNameFld)),
                                       DBParam(QStringLiteral("AcountNotes"), Text(AcountNotesFld)), DBParam(QStringLiteral("Id"), n)});
        TAuditTrail(Db()).Added(QStringLiteral("accounts"), n);
        return rows;
    });
    // The new Id goes back into IdFld, so saving this row again takes the update branch.
    if (r.RowsAffected == 1)
        StoreUsedId(IdFld, r.Id);
    return r.RowsAffected == 1;
}

bool TAccountSet::SaveRec(RAccount &rec) { return SaveRecThrough(*this, rec); }

bool TAccountSet::DropAccount(const RAccount &rec, TDatabase &db)
{
    TTransaction t(db);
    // a sub-ledger whose table is already gone can still be removed
    db.Execute(QStringLiteral("drop table if exists %1").arg(AccountTableName(rec.Id)));
    const TDBParameters p = {DBParam(QStringLiteral("AcountId"), rec.Id)};
    // The delete is logged while the row still exists to be read.
    TAuditTrail(db).Deleting(QStringLiteral("accounts"), rec.Id);
    db.Execute(QStringLiteral("delete from accountfields where AcountId=:AcountId"), p);
    db.Execute(QStringLiteral("delete from accounts where Id=:AcountId"), p);
    t.Commit();
    return true;
}
