#pragma once
#include "data/clientdataset.h"
#include "department.h"

// One row of equipment search criteria, edited by the finder. An empty text or a null date
// sets no criterion.
class TEquipmentWhere : public TCustomWhere {
public:
    TEquipmentWhere();

    TField *CodeFld;
    TField *EqiNameFld;
    TField *PartNoFld;
    TField *MainCodeFld;
    TField *ClassAFld;
    TField *ClassBFld;
    TField *ClassCFld;
    TField *ClassDFld;
    TField *ClassEFld;
    TField *ClassFFld;
    TField *ChkAcptFld;
    TField *StatusFld;
    TDeptFld UseDeptFld;
    TField *FixPlaceFld;
    TField *ManufactoryFld;
    TField *FundSourceFld;
    TField *BuyDate1Fld;
    TField *BuyDate2Fld;
};
