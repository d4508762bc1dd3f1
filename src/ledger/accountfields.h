#pragma once
#include "account.h"

// The table accountfields: the fields of the sub-ledgers. Adding a field adds its data column
// and dropping it drops the column, each in one transaction with the definition row.
class TAccountfieldsSet : public TQuerySet {
public:
    explicit TAccountfieldsSet(TDatabase &db = Database());

    // The fields of one sub-ledger in display order.
    void OpenFields(int acountId);
    void GetRec(RAccountfield &rec) const;
    void SetRec(const RAccountfield &rec);
    bool SaveCurrent();
    bool SaveRec(RAccountfield &rec);
    // Removes a field of this set's rows with its data column; false when it is not here.
    bool DropField(const RAccountfield &rec);
    // Swap the field's place with its neighbour before / after it.
    bool MoveUp(const RAccountfield &rec);
    bool MoveDown(const RAccountfield &rec);

    TField *IdFld;
    TField *AcountIdFld;
    TField *FldTypeFld;
    TField *FldLabelFld;
    TField *FldIndexFld;
    TField *FldNoteFld;
};
