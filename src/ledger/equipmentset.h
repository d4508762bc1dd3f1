#pragma once
#include "data/queryset.h"
#include "department.h"
#include "account.h"
#include "equipmentrec.h"
#include "setops.h"

class TEquipmentWhere;
class TMoveWhere;
class TRepairWhere;

// A list of equipment: one cached query over the table equipments whose fields are its columns
// in table order. The cache is never written back; every change is an explicit statement.
class TEquipmentCustomSet : public TQuerySet {
public:
    explicit TEquipmentCustomSet(TDatabase &db = Database());

    void OpenById(int id);
    // Opens the equipment matching the criteria, within the operator's code prefix and
    // department condition.
    void Search(const TEquipmentWhere &where);

    void GetRec(REquipment &rec) const;
    // The query must be in edit or insert state.
    void SetRec(const REquipment &rec);
    REquipment AsData() const;

    // Writes the current row: an update of its Id, or an insert with a new Id when the Id is
    // 0 or empty. The row stays in edit or insert state; true when one row was written.
    bool SaveCurrent();
    // Stores a record through this set's query and hands back the stored values.
    bool SaveRec(REquipment &rec);
    // The same with the equipment's sub-ledger rows, all in one transaction: either the equipment
    // and every entry are stored (and the new Ids handed back) or nothing is. A stored equipment
    // is written only once it passes the check (ERowConflict otherwise).
    bool SaveRec(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check = {});
    // The same through a temporary set.
    static bool StoreRec(REquipment &rec, TDatabase &db = Database());
    // Reads one equipment; the caller initialises rec.
    static bool FindRec(int id, REquipment &rec, TDatabase &db = Database());
    // The statement that inserts one equipment, with a parameter per column (see EqiColumns).
    static const QString &InsertStatement();

    // The fields the program refers to by name; the others are the rows of EqiColumns().
    TField *IdFld;
    TField *CodeFld;
    TField *EqiNameFld;
    TField *PartNoFld;
    TField *StatusFld;
    TField *OriginalValueFld;
    TDeptFld UseDeptFld;
    TField *AddTimeFld;

private:
    bool saveCurrent(const TSaveStep &then, const TStoredCheck &check = {});
};

// The equipment ledger's list: adds the delete with everything that belongs to the equipment
// and the searches by move and by repair criteria.
class TEquipmentSet : public TEquipmentCustomSet {
public:
    using TEquipmentCustomSet::TEquipmentCustomSet;

    // Deletes the current equipment with its moves, repairs, attachments and sub-ledger rows
    // in one transaction, once it passes the check (ERowConflict otherwise); an error is shown
    // and rolls everything back.
    bool DeleteCurrent(const TStoredCheck &check = {});
    // Equipment with at least one move / repair matching the criteria; the operator's code
    // prefix and department condition do not apply.
    void SearchByMove(const TMoveWhere &where);
    void SearchByRepair(const TRepairWhere &where);
};
