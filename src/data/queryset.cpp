/*
 * Keeps one TDataSet for the object's whole life, together with the last statement and parameters
 * that filled it, so that later calls can run that statement again. Run and RunWhere record the
 * statement before opening it. Requery reopens it and goes back to the row with the same key.
 * RefreshRows reads a subset into a second set with the same fields and merges it in by Id. The
 * table and condition kept by RunWhere let RefreshRows add the keys to the where clause instead of
 * wrapping the statement as a subquery.
 */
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

void TQuerySet::RunWhere(const QString &table, const QString &where, const TDBParameters &params)
{
    const QLatin1String keyword("where ");
    // Run clears m_table and m_condition, so they are set only after it returns; setting them
    // first would have them wiped.
    Run(QStringLiteral("select * from %1 %2").arg(table, where), params);
    // Only a clause starting with "where " in any case is kept. Any other text, such as "order by
    // Id", leaves m_table empty, and RefreshRows then falls back to the subquery form.
    if (where.startsWith(keyword, Qt::CaseInsensitive)) {
        m_table = table;
        // For example, "WHERE Kind=1" keeps "Kind=1".
        m_condition = where.mid(keyword.size());
    }
}

void TQuerySet::Run(const QString &sql, const TDBParameters &params)
{
    // Cleared here so that a plain Run never leaves the table parts of an earlier RunWhere for
    // RefreshRows to use.
    m_table.clear();
    m_condition.clear();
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
    // The key is read only when a row is current and a key field is named; otherwise key stays
    // invalid.
    if (!keyField.isEmpty() && m_query->Active() && m_query->RecNo() >= 0)
        key = m_query->FieldByName(keyField)->Value();
    if (m_query->Active()) {
        // Controls stay disabled during the reopen. The catch re-enables them before rethrowing,
        // so a failed statement does not leave them off.
        m_query->DisableControls();
        try {
            m_query->OpenQuery(m_db, m_sql, m_params);
        } catch (...) {
            m_query->EnableControls();
            throw;
        }
        // An invalid or null key leaves the cursor where OpenQuery put it; a key no longer found
        // moves it to the first row.
        if (key.isValid() && !key.isNull() && !m_query->Locate(keyField, key))
            m_query->First();
        m_query->EnableControls();
    }
}

void TQuerySet::RefreshRows(const QString &scopeField, const QList<qint64> &keys)
{
    // Only a browsing set is refreshed, so a row being edited or inserted is not overwritten.
    if (!m_query->Active() || m_query->state() != TDataSet::State::Browse)
        return;
    QString sql = m_sql;
    TDBParameters params = m_params;
    if (!keys.isEmpty()) {
        // the statement's own criteria, and so the operator's data rights, still apply
        QStringList marks;
        // Each key gets its own parameter, added to a copy of m_params. For example, keys {7, 9}
        // give "scopeField in (:RefreshKey0,:RefreshKey1)".
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString name = QStringLiteral("RefreshKey%1").arg(i);
            marks << QLatin1Char(':') + name;
            params.push_back(DBParam(name, keys[i]));
        }
        const QString keysIn = QStringLiteral("%1 in (%2)").arg(scopeField, marks.join(QLatin1Char(',')));
        // The kept condition is bracketed so that an "or" inside it cannot escape the added "and".
        sql = m_table.isEmpty() ? QStringLiteral("select * from (%1) q where q.%2").arg(m_sql, keysIn)
                                : QStringLiteral("select * from %1 where (%2) and %3").arg(m_table, m_condition, keysIn);
    }
    // The fresh set has the same fields as the cached one, so MergeRows can match their columns.
    // With no keys it rereads the whole statement.
    const std::unique_ptr<TDataSet> fresh = m_query->CloneFields();
    fresh->OpenQuery(m_db, sql, params);
    m_query->MergeRows(*fresh, QStringLiteral("Id"), scopeField, keys);
}
