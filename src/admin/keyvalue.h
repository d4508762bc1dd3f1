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

TKeyValue &KeyValue();

// Typed access to the other columns of keyvalue (Vint, Vstr, Vfloat, Vbool).
class TKeyValue2 : public TRecordSet {
public:
    explicit TKeyValue2(TDatabase &db = Database());

    bool FeedbackPrompt() { return vbool(KeyValueKey::FeedbackPrompt); }
    void SetFeedbackPrompt(bool value) { setVbool(KeyValueKey::FeedbackPrompt, value); }
    bool DailyTipPrompt() { return vbool(KeyValueKey::DailyTipPrompt); }
    void SetDailyTipPrompt(bool value) { setVbool(KeyValueKey::DailyTipPrompt, value); }
    bool GetStartPrompt() { return vbool(KeyValueKey::GetStartPrompt); }
    void SetGetStartPrompt(bool value) { setVbool(KeyValueKey::GetStartPrompt, value); }

private:
    // Moves to the key's row, inserting the row first when it is missing.
    void locate(int keyId);
    void store(int keyId, const QVariant &vstr, const QVariant &vint, const QVariant &vfloat, const QVariant &vbool);
    bool vbool(int keyId);
    void setVbool(int keyId, bool value);

    TField *m_keyId;
    TField *m_vint;
    TField *m_vstr;
    TField *m_vfloat;
    TField *m_vbool;
};

TKeyValue2 &KeyValue2();
