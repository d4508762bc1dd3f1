#pragma once
#include "department.h"
#include "equipmentrec.h"

// The equipment columns that the move and repair lists show beside their own.
struct REqiColumns {
    QString EqiCode;
    QString EqiName;
    QString EqiPartNo;
    QString Manufactory;
    QVariant FactoryDate;
    QVariant BuyDate;
    QVariant UseDate;
    QString Status;
    QString UseDeptId;
    QString UseDeptName;
    QString UseDeptPath;
    QString FixPlace;
    QString Functionary;
};

// The equipment's columns as a move or repair of it carries them.
REqiColumns EqiColumnsOf(const REquipment &eqi);

// The eleven equipment fields (with the department's two lookups) of a move or repair set.
class TEqiColumnFields {
public:
    void Add(TDataSet &ds);
    void Get(REqiColumns &rec) const;
    void Set(const REqiColumns &rec);

    TField *EqiCodeFld = nullptr;
    TField *EqiNameFld = nullptr;
    TField *EqiPartNoFld = nullptr;
    TField *ManufactoryFld = nullptr;
    TField *BuyDateFld = nullptr;
    TField *StatusFld = nullptr;
    TDeptFld UseDeptFld;
    TField *FixPlaceFld = nullptr;
    TField *FactoryDateFld = nullptr;
    TField *UseDateFld = nullptr;
    TField *FunctionaryFld = nullptr;

    // The select list that delivers them from "equipments e".
    static const QString SelectList;
};
