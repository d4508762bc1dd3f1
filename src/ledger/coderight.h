#pragma once
#include "data/recordset.h"

// What the signed-in operator may see of the ledger besides his numbered rights. Set once at
// sign-in; every search and every set showing equipment columns reads it.
struct TDataRights {
    // every equipment code in the operator's searches starts with it
    QString CodePrefix;
    // empty, or " and " followed by the operator's department condition
    QString DeptRestriction;
    bool ValueVisible = false;
    bool PartnoVisible = true;
    bool FactoryVisible = true;
    bool DayEdit = false;
};

// The process-wide data rights (the values before sign-in until LoadCodeRights runs).
TDataRights &DataRights();

// Table coderight: one row of limits per login name, maintained directly in the database.
class TCodeRightSet : public TRecordSet {
public:
    explicit TCodeRightSet(TDatabase &db = Database());

    // Fills DataRights() for the operator who has just signed in.
    static void LoadCodeRights(const QString &loginId, TDatabase &db = Database());

    TField *LoginIdFld;
    TField *IsFreeFld;
    TField *PrefixFld;
    TField *PostfixFld;
    TField *BeginIntFld;
    TField *EndIntFld;
    TField *DigitFld;
    TField *DeptSqlFld;
    TField *ValueVisibleFld;
    TField *PartnoVisibleFld;
    TField *FactoryVisibleFld;
    TField *DayEditFld;
    TField *NotesFld;
};
