#pragma once
#include "data/queryset.h"
#include "department.h"
#include "equipmentrec.h"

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
    void SetAsData(const REquipment &rec) { SetRec(rec); }

    // Writes the current row: an update of its Id, or an insert with a new Id when the Id is
    // 0 or empty. The row stays in edit or insert state; true when one row was written.
    bool SaveCurrent();
    // Stores a record through this set's query and hands back the stored values.
    bool SaveRec(REquipment &rec);
    // The same through a temporary set.
    static bool StoreRec(REquipment &rec, TDatabase &db = Database());
    // Reads one equipment; the caller initialises rec.
    static bool FindRec(int id, REquipment &rec, TDatabase &db = Database());

    TField *IdFld;
    TField *CodeFld;
    TField *EqiNameFld;
    TField *PartNoFld;
    TField *MainCodeFld;
    TField *ManufactoryFld;
    TField *ClassAFld;
    TField *ClassBFld;
    TField *ClassCFld;
    TField *ClassDFld;
    TField *ClassEFld;
    TField *ClassFFld;
    TField *DurableYearsFld;
    TField *WeightFld;
    TField *PowerFld;
    TField *JcoefficientFld;
    TField *DcoefficientFld;
    TField *RcoefficientFld;
    TField *BuyDateFld;
    TField *ChkAcptFld;
    TField *StatusFld;
    TDeptFld UseDeptFld;
    TField *FixPlaceFld;
    TField *FactoryDateFld;
    TField *FactoryCodeFld;
    TField *UseDateFld;
    TField *FundSourceFld;
    TField *FunctionaryFld;
    TField *OriginalValueFld;
    TField *RemarkFld;
    TField *FinanceTypeFld;
    TField *DepreciationYearsFld;
    TField *Str1Fld;
    TField *Str2Fld;
    TField *Str3Fld;
    TField *Str4Fld;
    TField *Str5Fld;
    TField *Str6Fld;
    TField *Float1Fld;
    TField *Float2Fld;
    TField *Float3Fld;
    TField *Float4Fld;
    TField *Float5Fld;
    TField *Float6Fld;
    TField *Float7Fld;
    TField *Float8Fld;
    TField *Float9Fld;
    TField *Date1Fld;
    TField *Date2Fld;
    TField *Date3Fld;
    TField *AddTimeFld;

private:
    TDBParameters saveParams(int id) const;
};

// The equipment ledger's list: adds the delete with everything that belongs to the equipment
// and the searches by move and by repair criteria.
class TEquipmentSet : public TEquipmentCustomSet {
public:
    using TEquipmentCustomSet::TEquipmentCustomSet;

    // Deletes the current equipment with its moves, repairs, attachments and sub-ledger rows
    // in one transaction; an error is shown and rolls everything back.
    bool DeleteCurrent();
    // Equipment with at least one move / repair matching the criteria; the operator's code
    // prefix and department condition do not apply.
    void SearchByMove(const TMoveWhere &where);
    void SearchByRepair(const TRepairWhere &where);
};
