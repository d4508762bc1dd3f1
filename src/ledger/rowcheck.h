#pragma once
#include "account.h"
#include "data/errors.h"
#include "equipmentrec.h"

#include <QDateTime>
#include <QList>
#include <functional>

class TDatabase;
struct RMove;
struct RRepair;

// A column whose stored value is no longer the one that was read.
struct RFieldChange {
    QString Field;
    QString Caption;
    QString Read;
    QString Stored;
    // what another part of the program keeps this field from ("验收记录"); empty for a field
    // the user edits. An overwrite leaves such a field as stored.
    QString DerivedFrom;
};

// A row that another workstation changed or deleted after it was read here.
struct RRowConflict {
    QString Table;
    int Id = 0;
    // the record as the user knows it ("设备 0001 车床")
    QString Title;
    bool Deleted = false;
    QList<RFieldChange> Changes;
    // who changed the row last and when, where a log of the changes knows it; empty otherwise
    QString ChangedBy;
    QDateTime ChangedAt;

    // What happened, and each changed field with the value read and the value stored.
    QString Describe() const;
    // The changed fields that another part of the program keeps, which an overwrite leaves
    // as stored.
    QList<RFieldChange> DerivedChanges() const;
};

// A save or delete that found its row changed or gone; the window asks what to do.
class ERowConflict : public EInformation {
public:
    explicit ERowConflict(RRowConflict conflict);
    const RRowConflict &Conflict() const { return m_conflict; }

private:
    RRowConflict m_conflict;
};

// What a save or delete compares the stored rows with, in its transaction, before it writes;
// an empty check writes over whatever is stored.
using TStoredCheck = std::function<void(TDatabase &db)>;

// The comparison of stored rows with the rows as read, without any column of their own: the
// row is read again, locked where the engine can, and compared value by value; a row changed
// or gone throws ERowConflict.
class TRowCheck {
public:
    // A field of an equipment that another part of the program keeps up to date from its own
    // records (the acceptance state from the acceptance checks), named by what it follows.
    static void RegisterDerivedField(const QString &field, const QString &from);
    // Before an overwrite: the record takes the stored values of the fields the conflict found
    // changed that another part of the program keeps.
    static void KeepDerivedFields(const RRowConflict &conflict, REquipment &rec, TDatabase &db);

    static void Equipment(TDatabase &db, const REquipment &read);
    static void Move(TDatabase &db, const RMove &read);
    static void Repair(TDatabase &db, const RRepair &read);
    // The equipment's row of one sub-ledger; also a row added since none was read.
    static void AccountData(TDatabase &db, const REquipment &eqi, const RAccountData &read);

    // Checks of a record as read: an equipment with its rows of the sub-ledgers, a move, a repair.
    static TStoredCheck AsRead(const REquipment &read, const RAccountDatas &datas = {});
    static TStoredCheck AsRead(const RMove &read);
    static TStoredCheck AsRead(const RRepair &read);
};
