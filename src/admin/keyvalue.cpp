#include "keyvalue.h"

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
        const int number = text.toInt(&ok);
        return ok && number != 0;
    }
    default:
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
    const bool exists = set.Open(QStringLiteral("select KeyId from keyvalue where KeyId=:KeyId"), {DBParam(QStringLiteral("KeyId"), keyId)}) > 0;
    set.DataSet().Close();
    const TDBParameters params = {DBParam(QStringLiteral("KeyId"), keyId), DBParam(QStringLiteral("Value"), stored)};
    if (exists)
        m_db->ExecSQL(QStringLiteral("update keyvalue set [Value]=:Value where KeyId=:KeyId"), params);
    else
        m_db->ExecSQL(QStringLiteral("insert into keyvalue(KeyId, [Value]) values (:KeyId, :Value)"), params);
}

TKeyValue &KeyValue()
{
    static TKeyValue store;
    return store;
}

// ---- TKeyValue2 ------------------------------------------------------------------------------

TKeyValue2::TKeyValue2(TDatabase &db)
    : TRecordSet(db), m_keyId(AddField(TFieldKind::Integer, QStringLiteral("KeyId"), QStringLiteral("KeyId"))),
      m_vint(AddField(TFieldKind::Integer, QStringLiteral("Vint"), QStringLiteral("Vint"))),
      m_vstr(AddField(TFieldKind::Memo, QStringLiteral("Vstr"), QStringLiteral("Vstr"))),
      m_vfloat(AddField(TFieldKind::Float, QStringLiteral("Vfloat"), QStringLiteral("Vfloat"))),
      m_vbool(AddField(TFieldKind::Boolean, QStringLiteral("Vbool"), QStringLiteral("Vbool")))
{
}

void TKeyValue2::locate(int keyId)
{
    const QString select = QStringLiteral("select * from keyvalue");
    if (!DataSet().Active())
        Open(select);
    if (DataSet().Locate(m_keyId->FieldName(), keyId))
        return;
    DataSet().Close();
    Db().ExecSQL(QStringLiteral("insert into keyvalue(KeyId) values (:KeyId)"), {DBParam(QStringLiteral("KeyId"), keyId)});
    Open(select);
    if (!DataSet().Locate(m_keyId->FieldName(), keyId))
        throw Exception(QStringLiteral("键值表中找不到键 %1.").arg(keyId));
}

void TKeyValue2::store(int keyId, const QVariant &vstr, const QVariant &vint, const QVariant &vfloat, const QVariant &vbool)
{
    locate(keyId);
    Db().ExecSQL(QStringLiteral("update keyvalue set Vstr=:Vstr, Vint=:Vint, Vfloat=:Vfloat, Vbool=:Vbool where KeyId=:KeyId"),
                 {DBParam(QStringLiteral("Vstr"), vstr), DBParam(QStringLiteral("Vint"), vint),
                  DBParam(QStringLiteral("Vfloat"), vfloat), DBParam(QStringLiteral("Vbool"), vbool),
                  DBParam(QStringLiteral("KeyId"), keyId)});
    m_vstr->SetValue(vstr);
    m_vint->SetValue(vint);
    m_vfloat->SetValue(vfloat);
    m_vbool->SetValue(vbool);
    DataSet().Post();
}

bool TKeyValue2::vbool(int keyId)
{
    locate(keyId);
    return VariantAsBool(m_vbool->Value());
}

void TKeyValue2::setVbool(int keyId, bool value) { store(keyId, QString(), 0, 0.0, value); }

TKeyValue2 &KeyValue2()
{
    static TKeyValue2 store;
    return store;
}
