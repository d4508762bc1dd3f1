#pragma once
#include "queryset.h"

// Base of the fixed-column wrappers (operators, options, key values, ...). Without declared
// fields it takes the columns of whatever it opens, which is what one-off look-ups need.
class TRecordSet : public TQuerySet {
public:
    using TQuerySet::TQuerySet;

    TDataSet &DataSet() const { return Query(); }
    // Texts of one field of every row joined by the separator; empty for a closed or empty set.
    QString JoinValues(const TField *field, const QString &separator) const;
    // Remove cached rows only; the database is not touched.
    virtual void Delete();
    virtual void DeleteAll();
};

// The shared set for one-off look-ups, owned by the session; each use replaces the previous
// result.
TRecordSet &ScratchSet();
