#pragma once
#include "data/database.h"
#include "data/field.h"
#include "department.h"
#include "equipmentrec.h"

#include <span>

class TDataSet;

// Who sees a column in a list: everybody, or only operators with the right to see part
// numbers, manufacturers or values; the remark is never a list column.
enum class TEqiVisibility { Always, PartNo, Factory, Value, Never };

// One column of the table equipments and everything the program derives from it.
struct TEqiColumn {
    const char *Name;
    TFieldKind Kind;
    int Size;                        // characters a text column holds; -1 for the others
    const char *Caption;             // the default caption
    int CaptionPosition;             // option list position of a caption the customer chooses; -1 for none
    TEqiVisibility Visibility;
    const char *Param;               // parameter of the insert and update statements; null: never written
    QString REquipment::*Text;       // the record member of a text column
    QVariant REquipment::*Value;     // the record member of any other column
    bool InSubLedger;                // shown beside a sub-ledger's own fields
    const char *MoveRepairName;      // its name in the move and repair lists; null: not shown there
    const char *Control;             // the equipment editor's input for it; null: none of its own
    bool IsLookup() const { return Kind == TFieldKind::String; }
};

// Every column in list order. The department's name and full name are lookups of UseDeptId
// (kind String): a set gets them with the department field, and a record only reads them.
std::span<const TEqiColumn> EqiColumns();
const TEqiColumn *FindEqiColumn(const QString &name);

// A column's value in a record; a text column's value is its text.
QVariant EqiValue(const REquipment &rec, const TEqiColumn &column);
void SetEqiValue(REquipment &rec, const TEqiColumn &column, const QVariant &value);

// Adds the equipment's columns to a data set, in list order, with their captions, sizes and
// the operator's visibility; the department column comes with its two lookups. which chooses
// the columns; rename gives a column another field name (null keeps its own).
void AddEqiFields(TDataSet &ds, const std::function<bool(const TEqiColumn &)> &which,
                  const std::function<const char *(const TEqiColumn &)> &rename = {});

// The department field of a set to which AddEqiFields added it, with its two lookups.
TDeptFld DeptFieldsOf(const TDataSet &ds);

// Copies between an REquipment and the current row of a data set whose fields carry the
// equipment's column names (the equipment list, the sub-ledger list). A column the set does not
// have reads as empty; the department's name and full name are only read. Id is the caller's.
void ReadEquipment(const TDataSet &ds, REquipment &rec);
// The data set must be in edit or insert state.
void WriteEquipment(TDataSet &ds, const REquipment &rec);

// The parameters of the insert and update statements from the current row of a set that has
// every equipment column; Id is the one to store under.
TDBParameters EquipmentParams(const TDataSet &ds, int id);

// The equipment columns that the move and repair lists show beside their own: an equipment
// record holding only those columns.
struct REqiColumns {
    REquipment Eqi;
};

// The equipment's columns as a move or repair of it carries them.
REqiColumns EqiColumnsOf(const REquipment &eqi);

// The equipment fields (with the department's two lookups) of a move or repair set.
class TEqiColumnFields {
public:
    void Add(TDataSet &ds);
    void Get(REqiColumns &rec) const;
    void Set(const REqiColumns &rec);

    TDeptFld UseDeptFld;

    // The select list that delivers them from "equipments e".
    static QString SelectList();

private:
    TDataSet *m_ds = nullptr;
};
