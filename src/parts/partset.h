#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"

// The criteria of the parts list: code and name (anywhere in them), class and status; blank
// criteria take every part the operator may see.
class TPartWhere : public TCustomWhere {
public:
    TPartWhere();

    TField *CodeFld;
    TField *PartNameFld;
    TField *PartClassFld;
    TField *StatusFld;
};

// Rows of table parts, by code, with the mark of the parts at or under their minimum stock.
// The operator's code prefix limits them as it limits the equipment.
class TPartSet : public TQuerySet {
public:
    explicit TPartSet(TDatabase &db = Database());

    void Search(const TPartWhere &where);
    // Only the parts at or under their minimum stock, by code.
    void SearchBelowMinimum();
    // Throws the information that the database needs the upgrade when its parts lack the
    // columns of the movements.
    static void CheckReady(TDatabase &db = Database());

    // The text of the mark column for a part at or under its minimum stock.
    static const QString LowMark;

    TField *IdFld;
    TField *CodeFld;
};

// The columns every list of movements begins with: Id (hidden), date, kind, the part's code,
// name, part number, the quantity and its unit.
void AddPartMoveColumns(TQuerySet &set);

// The movements of parts into and out of one equipment, oldest first; Quantity counts what went
// into the equipment (a return negative).
class TEqiPartMoveSet : public TQuerySet {
public:
    explicit TEqiPartMoveSet(TDatabase &db = Database());

    void ForEquipment(int eqiId);
    // Its statement, with the parameter EqiId.
    static QString Statement();
};
