#pragma once
#include "data/keyvaluekeys.h"
#include "data/recordset.h"

#include <QVariant>

// A stored flag as a Boolean: true, a non-zero number, or a text "true" (any case) or a
// non-zero whole number; everything else, a missing value included, is false.
bool VariantAsBool(const QVariant &value);

// Single values of table keyvalue by key (KeyValueKey).
class TKeyValue {
public:
    explicit TKeyValue(TDatabase &db = Database()) : m_db(&db) {}

    // The stored [Value]; an invalid QVariant when the key has no row.
    QVariant GetValue(int keyId) const;
    bool GetBool(int keyId) const { return VariantAsBool(GetValue(keyId)); }
    // Inserts the row when the key is missing, else updates only [Value]. Booleans are stored
    // as "1" or "0".
    void SetValue(int keyId, const QVariant &value);

private:
    TDatabase *m_db;
};

// The database's key values, owned by the session.
TKeyValue &KeyValue();

