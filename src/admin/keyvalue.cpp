/*
 * Turns stored flag values into Booleans and reads or writes single values of table keyvalue, each
 * call through its own record set on the database given at construction. Booleans are written as
 * "1" or "0" so that VariantAsBool reads them back as the same value.
 */
#include "keyvalue.h"
#include "data/sessionslot.h"

#include "data/errors.h"

bool VariantAsBool(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        bool ok = false;
        // Examples: " TRUE " gives true, "2" true, "0" false; "yes" and "1.5" fail toInt and give
        // false.
        const int number = text.toInt(&ok);
        return ok && number != 0;
    }
    default:
        // Numbers and other types go by their numeric value: 3 gives true, 0.0 false.
        return value.toDouble() != 0;
    }
}

// ---- TKeyValue -------------------------------------------------------------------------------

QVariant TKeyValue::GetValue(int keyId) const
{
    TRecordSet set(*m_db);
    QVariant value;
    if (set.Open(QStringLiteral("select [Value] from keyvalue where KeyId=:KeyId"), {DBParam(QStringLiteral("KeyId"), keyId)}) > 0)
        value = set.DataSet().Fields(0)->Value();
    set.DataSet().Close();
    return value;
}

void TKeyValue::SetValue(int keyId, const QVariant &value)
{
    const QVariant stored = value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? QStringLiteral("1") : QStringLiteral("0")) : value;
    TRecordSet set(*m_db);
    // The row is looked up first and the set closed before writing, so the same parameters serve
    // either the update or the insert.
    const bool exists = set.Open(QStringLiteral("select KeyId from keyvalue where KeyId=:KeyId"), {DBParam(QStringLiteral("KeyId"), keyId)}) > 0;
    set.DataSet().Close();
    const TDBParameters params = {DBParam(QStringLiteral("KeyId"), keyId), DBParam(QStringLiteral("Value"), stored)};
    if (exists)
        m_db->Execute(QStringLiteral("update keyvalue set [Value]=:Value where KeyId=:KeyId"), params);
    else
        m_db->Execute(QStringLiteral("insert into keyvalue(KeyId, [Value]) values (:KeyId, :Value)"), params);
}

TKeyValue &KeyValue() { return TSessionSlot<TKeyValue>::Get("KeyValue()"); }

