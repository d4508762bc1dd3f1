#include "queryset.h"

#include "errors.h"

TQuerySet::TQuerySet(TDatabase &db) : m_db(db), m_query(std::make_unique<TDataSet>()) {}
TQuerySet::~TQuerySet() = default;

TField *TQuerySet::AddField(TFieldKind kind, const QString &name, const QString &label, bool visible, int size)
{
    return m_query->AddField(kind, name, label, visible, size);
}

int TQuerySet::Open(const QString &sql, const TDBParameters &params)
{
    Run(sql, params);
    return m_query->RecordCount();
}

void TQuerySet::Run(const QString &sql, const TDBParameters &params)
{
    m_sql = sql;
    m_params = params;
    try {
        m_query->OpenQuery(m_db, sql, params);
    } catch (const EAbort &) {
        throw;
    } catch (const EDatabaseError &e) {
        throw EInformation(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql + QStringLiteral("\r\n\r\n错误提示:\r\n") + e.engineText());
    } catch (const Exception &e) {
        throw EInformation(QStringLiteral("SQL语句错误,原文如下:\r\n") + sql + QStringLiteral("\r\n\r\n错误提示:\r\n") + e.message());
    }
}

void TQuerySet::Requery(const QString &keyField)
{
    QVariant key;
    if (!keyField.isEmpty() && m_query->Active() && m_query->RecNo() >= 0)
        key = m_query->FieldByName(keyField)->Value();
    if (m_query->Active()) {
        m_query->DisableControls();
        try {
            m_query->OpenQuery(m_db, m_sql, m_params);
        } catch (...) {
            m_query->EnableControls();
            throw;
        }
        if (key.isValid() && !key.isNull() && !m_query->Locate(keyField, key))
            m_query->First();
        m_query->EnableControls();
    }
}
