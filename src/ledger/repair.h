#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"
#include "eqicolumns.h"
#include "rowcheck.h"

#include <QStringList>

// One repair with the columns of its equipment; dates and the cost stay null when empty.
struct RRepair : REqiColumns {
    int Id = 0;
    int EqiId = 0;
    QVariant SendDate;
    QString Trouble;
    QString Handman;
    QString Sanctionman;
    QVariant RepairDate;
    QString RepairClass;
    QString RepairFactory;
    QString RepairDetails;
    QVariant RepairCost;
    QString Remark;
};

// A new repair of an equipment: nothing filled in but the equipment.
RRepair NewRepair(const REquipment &eqi);

// One row of repair criteria; the repair list and the equipment finder both use it.
class TRepairWhere : public TCustomWhere {
public:
    TRepairWhere();

    TField *RepairDate1Fld;
    TField *RepairDate2Fld;
    TField *SendDate1Fld;
    TField *SendDate2Fld;
    TDeptFld UseDeptIdFld;
    TField *EqiPartNoFld;
    TField *EqiClassAFld;
    TField *EqiClassBFld;
    TField *RepairClassFld;
    TField *RepairFactoryFld;
    TField *HandmanFld;
    TField *SanctionmanFld;
    TField *RemarkFld; // the Remarks criterion
};

// The repairs, each joined with its equipment, in the order they were recorded.
class TRepairSet : public TQuerySet {
public:
    static inline const QString TableName = QStringLiteral("repair");

    explicit TRepairSet(TDatabase &db = Database());

    // Opens the matching repairs and describes the criteria in lines for the list window.
    void Search(const TRepairWhere &where, QStringList &lines);
    void GetRec(RRepair &rec) const;
    void SetRec(const RRepair &rec);
    bool SaveCurrent();
    // A stored record is written, or deleted, only once it passes the check (ERowConflict
    // otherwise).
    bool SaveRec(RRepair &rec, const TStoredCheck &check = {});
    bool DeleteCurrent(const TStoredCheck &check = {});
    static bool DeleteRec(const RRepair &rec, TDatabase &db = Database(), const TStoredCheck &check = {});
    static bool FindRec(int id, RRepair &rec, TDatabase &db = Database());

    TEqiColumnFields Eqi;
    TField *IdFld;
    TField *EqiIdFld;
    TField *SendDateFld;
    TField *TroubleFld;
    TField *RepairDateFld;
    TField *RepairClassFld;
    TField *RepairFactoryFld;
    TField *RepairDetailsFld;
    TField *RepairCostFld;
    TField *HandmanFld;
    TField *SanctionmanFld;
    TField *RemarkFld;

private:
    bool saveCurrent(const TStoredCheck &check);
};
