#pragma once
#include "data/recordset.h"

// The templates of one report group by title.
class TRepSet : public TRecordSet {
public:
    explicit TRepSet(TDatabase &db = Database());
    // Opens the group's Id and Title in title order; returns the record count.
    int OpenGroup(int groupId);

    TField *IdField;
    TField *TitleField;
};
