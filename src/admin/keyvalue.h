#pragma once
#include "data/recordset.h"

#include <QVariant>

// A stored flag as a Boolean: true, a non-zero number, or a text "true" (any case) or a
// non-zero whole number; everything else, a missing value included, is false.
bool VariantAsBool(const QVariant &value);

// Single values of table keyvalue by key: 0 feedback form on closing, 1 daily tip at start,
// 3 the export's last field selection, 4 the import's last column mapping, 5 whether the
// shipped report templates have been put into the database.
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

    bool FeedbackPrompt() { return vbool(0); }
    void SetFeedbackPrompt(bool value) { setVbool(0, value); }
    bool DailyTipPrompt() { return vbool(1); }
    void SetDailyTipPrompt(bool value) { setVbool(1, value); }
    bool GetStartPrompt() { return vbool(2); }
    void SetGetStartPrompt(bool value) { setVbool(2, value); }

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
