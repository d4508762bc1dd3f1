#pragma once
#include "accountfields.h"
#include "data/clientdataset.h"
#include "department.h"
#include "equipmentrec.h"
#include "rowcheck.h"

#include <memory>

// One row of sub-ledger search criteria.
class TAccountableWhere : public TCustomWhere {
public:
    TAccountableWhere();

    TField *StatusFld;
    TDeptFld UseDeptFld;
    TField *FixPlaceFld;
    TField *BuyDate1Fld;
    TField *BuyDate2Fld;
};

// The rows of one sub-ledger joined with their equipment: the equipment columns, then one field
// per sub-ledger field in display order. The field list is read when the set is created.
class TAccountableSet : public TQuerySet {
public:
    explicit TAccountableSet(const RAccount &account, TDatabase &db = Database());

    const RAccount &Account() const { return m_account; }
    TAccountfieldsSet &FieldsSet() const { return *m_fields; }
    TAccountableWhere &Where() const { return *m_where; }

    // Opens the rows matching the search record.
    void Search();
    // The equipment part of the current row; Id comes from MsrId.
    void GetRec(REquipment &rec) const;
    void SetRec(const REquipment &rec);
    void SetAccountData(const RAccountData &data);

    // The equipment's row in one sub-ledger / in every sub-ledger of a list, in its order.
    static RAccountData LoadAccountData(const RAccountX &def, const REquipment &eqi, TDatabase &db = Database());
    static RAccountDatas LoadAccountDatas(const RAccountXs &defs, const REquipment &eqi, TDatabase &db = Database());
    // Stores every entry (delete, insert or update by its RowId) until one fails. An inserted
    // row's Id is written back into its entry, so storing the same data again updates it.
    static bool SaveAccountDatas(const REquipment &eqi, RAccountDatas &datas, TDatabase &db = Database());
    static bool InsertData(const REquipment &eqi, RAccountData &data, TDatabase &db = Database());
    static bool UpdateData(const RAccountData &data, TDatabase &db = Database());
    // Deletes the equipment's row of the sub-ledger once the check passes, in one transaction.
    static bool DeleteData(const REquipment &eqi, const RAccountData &data, TDatabase &db = Database(), const TStoredCheck &check = {});

    // Why nothing of the sub-ledger can be read or stored: its data table is missing, or a field
    // has no column in it. The message names the sub-ledger and its table (and the field and
    // the column) and says what to do; empty when the table serves the definition.
    static QString TableProblem(const RAccountX &def, TDatabase &db = Database());

    // The kind of data field of a sub-ledger field type; throws for a type outside 0..4.
    static TFieldKind KindOfFldType(TAccountFieldType fldType);

    TField *IdFld;
    TField *MsrIdFld;
    // The equipment's columns are the rows of EqiColumns() shown beside a sub-ledger.
    TField *CodeFld;
    TDeptFld UseDeptFld;

private:
    RAccount m_account;
    RAccountfields m_defFields;
    std::unique_ptr<TAccountfieldsSet> m_fields;
    std::unique_ptr<TAccountableWhere> m_where;
};
