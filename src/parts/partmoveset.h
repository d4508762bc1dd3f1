#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"

// The criteria of the movements list: a date range (the last day counts whole), the part's code
// (anywhere in it), the kind and the equipment's code.
class TPartMoveWhere : public TCustomWhere {
public:
    TPartMoveWhere();

    TField *Date1Fld;
    TField *Date2Fld;
    TField *CodeFld;
    TField *KindFld;
    TField *EqiCodeFld;
};

// Movements of stock with their part and, for an issue or a return, the equipment and its
// department; by date. The operator's code prefix limits the parts as it limits the equipment.
class TPartMoveSet : public TQuerySet {
public:
    explicit TPartMoveSet(TDatabase &db = Database());

    void Search(const TPartMoveWhere &where);

    // The kinds the criteria offer.
    static QStringList Kinds();
};
