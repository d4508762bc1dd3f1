/*
 * Looks up equipment by code or Id, each query built on EquipmentRightsCriteria so rows outside
 * the operator's data rights are never read. All lookups share one column list, which rowOf turns
 * into a record. A forbidden equipment and an unknown code both give no row, so both get the same
 * NotFound text.
 */
#include "equipmentlookup.h"

#include "equipmentcriteria.h"

#include "data/errors.h"

#include <QSet>
#include <QSqlQuery>

namespace {
// The trailing space lets the criteria text be appended directly. rowOf reads these columns by
// position, so their order must match it.
const QString Columns = QStringLiteral("select Id, Code, EqiName, OriginalValue from equipments ");

REquipmentOfCode rowOf(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()};
}
} // namespace

const QString TEquipmentLookup::NotFound = QStringLiteral("没有这个编号的设备或无权访问");

TEquipmentLookup::TEquipmentLookup(TDatabase &db) : m_db(db) {}

std::optional<REquipmentOfCode> TEquipmentLookup::Find(const QString &code)
{
    TSqlCriteria c = EquipmentRightsCriteria();
    c.Equals(QStringLiteral("Code"), code);
    auto q = m_db.OpenQuery(Columns + c.Text(), c.Params());
    if (!q->next())
        return std::nullopt;
    return rowOf(*q);
}

std::optional<REquipmentOfCode> TEquipmentLookup::FindAnyCase(const QString &code)
{
    if (std::optional<REquipmentOfCode> found = Find(code))
        return found;
    TSqlCriteria c = EquipmentRightsCriteria();
    // This is tried only after the exact match fails, so an exact code wins over its case
    // variants.
    c.Append(QStringLiteral(" and upper(Code)=upper(%1)").arg(c.Bind(code)));
    auto q = m_db.OpenQuery(Columns + c.Text(), c.Params());
    if (!q->next())
        return std::nullopt;
    const REquipmentOfCode row = rowOf(*q);
    // A second match makes the text ambiguous. Given "ab1" when both "AB1" and "Ab1" are stored,
    // nothing is returned.
    if (q->next())
        return std::nullopt;
    return row;
}

REquipmentOfCode TEquipmentLookup::Get(const QString &code)
{
    if (std::optional<REquipmentOfCode> found = Find(code))
        return *found;
    throw EInformation(NotFound + QStringLiteral(": ") + code);
}

QHash<QString, REquipmentOfCode> TEquipmentLookup::All()
{
    const TSqlCriteria c = EquipmentRightsCriteria();
    QHash<QString, REquipmentOfCode> result;
    auto q = m_db.OpenQuery(Columns + c.Text(), c.Params());
    while (q->next()) {
        const REquipmentOfCode row = rowOf(*q);
        // The key is the stored code as read, so a lookup in the hash must match its letter case.
        result.insert(row.Code, row);
    }
    return result;
}

bool TEquipmentLookup::Allowed(int eqiId)
{
    TSqlCriteria c = EquipmentRightsCriteria();
    c.Equals(QStringLiteral("Id"), eqiId);
    return m_db.OpenQuery(QStringLiteral("select Id from equipments ") + c.Text(), c.Params())->next();
}

void TEquipmentLookup::CheckAllowed(const QList<int> &eqiIds)
{
    // One Id gets its own narrow query. An empty list falls to the branch below and passes, since
    // its loop checks nothing.
    if (eqiIds.size() == 1) {
        if (!Allowed(eqiIds.first()))
            throw EInformation(NotFound + QLatin1Char('.'));
        return;
    }
    // many at once (a whole list): one read of the Ids the operator may see
    const TSqlCriteria c = EquipmentRightsCriteria();
    QSet<int> visible;
    auto q = m_db.OpenQuery(QStringLiteral("select Id from equipments ") + c.Text(), c.Params());
    while (q->next())
        visible.insert(q->value(0).toInt());
    for (int id : eqiIds)
        if (!visible.contains(id))
            throw EInformation(NotFound + QLatin1Char('.'));
}
