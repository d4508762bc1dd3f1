/*
 * Finds out whether a stored row was changed or deleted after a record was read. checkRecord locks
 * the row and loads it again through the set's FindRec. It then writes the record as read and as
 * stored into two rows of a fresh in-memory data set through the same SetRec, and compares their
 * cell texts over the table's own columns. A missing row or any difference throws ERowConflict,
 * with the last change taken from the audit trail. AsRead wraps these checks as TStoredCheck
 * closures for a save or delete to run in its transaction. A program-wide table of derived fields
 * marks changes that KeepDerivedFields copies back before an overwrite.
 */
#include "rowcheck.h"

#include "accountable.h"
#include "eqicolumns.h"
#include "equipmentset.h"
#include "move.h"
#include "repair.h"

#include "data/audittrail.h"
#include "data/database.h"
#include "data/dataset.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// An empty value shows as the placeholder, not as a pair of empty quotes.
QString quoted(const QString &value) { return value.isEmpty() ? QStringLiteral("(空)") : QLatin1Char('"') + value + QLatin1Char('"'); }

// Locks the stored row where the engine can and names its columns; none when it is gone.
QStringList lockRow(TDatabase &db, const QString &table, int id)
{
    // The statement comes from the dialect, so whether the row is locked depends on the engine.
    // The column names restrict the comparison to the table's own columns, and an empty list means
    // the row is gone.
    auto query = db.OpenQuery(db.Dialect().LockRowSql(table), {DBParam(QStringLiteral("Id"), id)});
    if (!query->next())
        return {};
    const QSqlRecord columns = query->record();
    QStringList names;
    for (int i = 0; i < columns.count(); ++i)
        names << columns.fieldName(i);
    return names;
}

// The fields of a data set holding the row read (row 0) and the row stored (row 1) that differ,
// among the table's columns. Both rows went through the same fields, so equal values read
// equal whatever the engine made of them.
// lower-case field name → what keeps it
QHash<QString, QString> &derivedFields()
{
    // One table for the whole program, keyed by lower-case name, so differences finds a field
    // whatever the case of its name.
    static QHash<QString, QString> fields;
    return fields;
}

QList<RFieldChange> differences(const TDataSet &rows, const QStringList &columns)
{
    QList<RFieldChange> changes;
    // Lookup fields, Id and fields that are not columns of the table, such as the equipment
    // columns joined into a repair, are skipped.
    for (const auto &f : rows.FieldList()) {
        if (f->IsLookup() || f->FieldName().compare(QLatin1String("Id"), Qt::CaseInsensitive) == 0
            || !columns.contains(f->FieldName(), Qt::CaseInsensitive))
            continue;
        const QString read = rows.CellText(0, f.get());
        const QString stored = rows.CellText(1, f.get());
        if (read != stored)
            changes << RFieldChange{f->FieldName(), f->DisplayLabel(), read, stored, derivedFields().value(f->FieldName().toLower())};
    }
    return changes;
}

// The conflict with who changed the row last and when, where the log knows it.
ERowConflict conflictOf(TDatabase &db, RRowConflict &conflict)
{
    // Fills in who and when from the audit trail; the exception is returned for the caller to
    // throw.
    const TAuditTrail::TLastChange last = TAuditTrail::LastChange(db, conflict.Table, conflict.Id);
    conflict.ChangedBy = last.LoginId;
    conflict.ChangedAt = last.At;
    return ERowConflict(conflict);
}

// Compares a record of a set's kind with its stored row.
template <typename Set, typename Rec>
void checkRecord(TDatabase &db, const QString &table, const Rec &read, const QString &title)
{
    RRowConflict conflict;
    conflict.Table = table;
    conflict.Id = read.Id;
    conflict.Title = title;
    // The row is locked before it is read again. Where the engine locks, nothing stored can then
    // change between this comparison and the write that follows in the same transaction.
    const QStringList columns = lockRow(db, table, read.Id);
    Rec stored;
    if (columns.isEmpty() || !Set::FindRec(read.Id, stored, db)) {
        conflict.Deleted = true;
        throw conflictOf(db, conflict);
    }
    // A fresh set of the same kind holds read (row 0) and stored (row 1) in its in-memory data
    // set, so both pass through the same SetRec and fields.
    Set both(db);
    TDataSet &rows = both.Query();
    rows.CreateDataSet();
    // The cast gives both pointers one type, so the braced list has a single element type.
    for (const Rec *rec : {&read, static_cast<const Rec *>(&stored)}) {
        rows.Append();
        both.SetRec(*rec);
        rows.Post();
    }
    conflict.Changes = differences(rows, columns);
    if (!conflict.Changes.isEmpty())
        throw conflictOf(db, conflict);
}

// trimmed drops the trailing space when the name is empty.
QString equipmentTitle(const REquipment &eqi) { return QStringLiteral("设备 %1 %2").arg(eqi.Code, eqi.EqiName).trimmed(); }

} // namespace

QString RRowConflict::Describe() const
{
    QString who;
    // The who part appears only when the log names someone.
    if (!ChangedBy.isEmpty())
        who = QStringLiteral("(%1, %2)").arg(ChangedBy, ChangedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (Deleted)
        return QStringLiteral("%1 在您读取之后已被删除%2.").arg(Title, who);
    QString text = QStringLiteral("%1 在您读取之后已被其他用户修改%2:").arg(Title, who);
    // Each change is one indented line, labelled by its caption or, without one, by its field
    // name.
    for (const RFieldChange &c : Changes)
        text += QStringLiteral("\r\n    %1: %2 → %3").arg(c.Caption.isEmpty() ? c.Field : c.Caption, quoted(c.Read), quoted(c.Stored));
    return text;
}

QList<RFieldChange> RRowConflict::DerivedChanges() const
{
    QList<RFieldChange> derived;
    for (const RFieldChange &c : Changes)
        if (!c.DerivedFrom.isEmpty())
            derived << c;
    return derived;
}

void TRowCheck::RegisterDerivedField(const QString &field, const QString &from) { derivedFields().insert(field.toLower(), from); }

void TRowCheck::KeepDerivedFields(const RRowConflict &conflict, REquipment &rec, TDatabase &db)
{
    const QList<RFieldChange> derived = conflict.DerivedChanges();
    REquipment stored;
    // Nothing is changed when no derived field differed or the equipment is gone; only fields that
    // FindEqiColumn knows are copied.
    if (derived.isEmpty() || !TEquipmentCustomSet::FindRec(rec.Id, stored, db))
        return;
    for (const RFieldChange &c : derived)
        if (const TEqiColumn *column = FindEqiColumn(c.Field))
            SetEqiValue(rec, *column, EqiValue(stored, *column));
}

// The base is initialised before the member, so Describe reads conflict before it is moved.
ERowConflict::ERowConflict(RRowConflict conflict) : EInformation(conflict.Describe()), m_conflict(std::move(conflict)) {}

void TRowCheck::Equipment(TDatabase &db, const REquipment &read)
{
    checkRecord<TEquipmentCustomSet>(db, QStringLiteral("equipments"), read, equipmentTitle(read));
}

void TRowCheck::Move(TDatabase &db, const RMove &read)
{
    checkRecord<TMoveSet>(db, QStringLiteral("move"), read, QStringLiteral("调拨记录 %1 (%2)").arg(read.Id).arg(equipmentTitle(read.Eqi)));
}

void TRowCheck::Repair(TDatabase &db, const RRepair &read)
{
    checkRecord<TRepairSet>(db, QStringLiteral("repair"), read, QStringLiteral("维修记录 %1 (%2)").arg(read.Id).arg(equipmentTitle(read.Eqi)));
}

void TRowCheck::AccountData(TDatabase &db, const REquipment &eqi, const RAccountData &read)
{
    const QString table = AccountTableName(read.Id);
    RRowConflict conflict;
    conflict.Table = table;
    conflict.Id = read.RowId;
    conflict.Title = QStringLiteral("%1 的子台账 \"%2\"").arg(equipmentTitle(eqi), read.AcountName);
    // A RowId of 0 or less means no row was read; only a row that was read is locked.
    if (read.RowId > 0)
        lockRow(db, table, read.RowId);
    const RAccountData stored = TAccountableSet::LoadAccountData(read, eqi, db);
    // A row that was read but is now missing, or has another RowId, counts as deleted.
    if (read.RowId > 0 && stored.RowId != read.RowId) {
        conflict.Deleted = true;
        throw conflictOf(db, conflict);
    }
    // No row stored and none read leaves nothing to compare.
    if (stored.RowId < 1)
        return;
    // a row read as none compares as empty values: another workstation has added it
    TDataSet ds;
    QStringList columns;
    for (const RAccountfield &f : read.Fields) {
        ds.AddField(TAccountableSet::KindOfFldType(f.FldType), f.FieldName, f.FldLabel);
        columns << f.FieldName;
    }
    ds.CreateDataSet();
    for (const RAccountData *data : {&read, static_cast<const RAccountData *>(&stored)}) {
        ds.Append();
        if (data->RowId > 0)
            for (const TDBParameter &v : data->Values)
                ds.SetCurrentValue(ds.FieldByName(v.Name), v.Value);
        ds.Post();
    }
    // The stored RowId names the row, since the one read may have none.
    conflict.Id = stored.RowId;
    conflict.Changes = differences(ds, columns);
    // A row added since none was read is a conflict even when all its values are empty.
    if (!conflict.Changes.isEmpty() || read.RowId < 1)
        throw conflictOf(db, conflict);
}

TStoredCheck TRowCheck::AsRead(const REquipment &read, const RAccountDatas &datas)
{
    // The records are captured by value, so the check compares them as they were read when the
    // save runs it later in its transaction. The first conflict thrown ends the check.
    return [read, datas](TDatabase &db) {
        Equipment(db, read);
        for (const RAccountData &data : datas)
            AccountData(db, read, data);
    };
}

TStoredCheck TRowCheck::AsRead(const RMove &read)
{
    return [read](TDatabase &db) { Move(db, read); };
}

TStoredCheck TRowCheck::AsRead(const RRepair &read)
{
    return [read](TDatabase &db) { Repair(db, read); };
}
