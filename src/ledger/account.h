#pragma once
#include "data/accountfieldtype.h"
#include "data/queryset.h"

#include <QList>
#include <QObject>

// A sub-ledger: a table that the users define at run time to keep extra data about equipment.
// Its definition is a row of accounts with rows of accountfields; its data is the table
// "accountable<Id>" with the columns Id, MsrId (the equipment) and "f<field Id>" per field.

struct RAccount {
    int Id = 0;
    QString AcountName;
    QString AcountNotes;
};

struct RAccountfield {
    int Id = 0;
    int AcountId = 0;
    QString TableName; // "accountable<AcountId>"
    QString FieldName; // "f<Id>"
    TAccountFieldType FldType = TAccountFieldType::Number;
    QString FldLabel;
    int FldIndex = 0;
    QString FldNote;
};
using RAccountfields = QList<RAccountfield>;

// A whole definition: the sub-ledger with its fields in display order.
struct RAccountX : RAccount {
    RAccountfields Fields;
};
using RAccountXs = QList<RAccountX>;

// The data of one equipment in one sub-ledger. Values has one entry per field, in the order of
// Fields, named "f<field Id>". RowId: -1 the equipment has no row (and when storing, must have
// none), 0 a row is to be inserted, above 0 the Id of the equipment's row.
struct RAccountData : RAccountX {
    int RowId = -1;
    TDBParameters Values;
};
using RAccountDatas = QList<RAccountData>;

QString AccountTableName(int acountId);

// Characters a text field of a sub-ledger holds (its column is created as varchar(50)).
constexpr int SubLedgerTextSize = 50;

// The loaded definitions of every sub-ledger, in the order the table returns them.
const RAccountXs &AccountDefs();
// Reads them again and tells AccountDefsSignal().
void LoadAccountDefs(TDatabase &db = Database());

// Tells whoever keeps a copy of the sub-ledger definitions (the open equipment editors) that
// the loaded ones were replaced.
class TAccountDefsSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void Reloaded();
};
TAccountDefsSignal &AccountDefsSignal();

// The table accounts.
class TAccountSet : public TQuerySet {
public:
    explicit TAccountSet(TDatabase &db = Database());

    void OpenAll();
    void GetRec(RAccount &rec) const;
    void SetRec(const RAccount &rec);
    // Stores the current row; a new sub-ledger gets its Id and its data table in one
    // transaction.
    bool SaveCurrent();
    bool SaveRec(RAccount &rec);
    // Deletes a sub-ledger with its fields and its data table.
    static bool DropAccount(const RAccount &rec, TDatabase &db = Database());

    TField *IdFld;
    TField *AcountNameFld;
    TField *AcountNotesFld;
};
