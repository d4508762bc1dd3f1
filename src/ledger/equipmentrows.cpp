/*
 * Keeps each module's row deleters in a static map keyed by name and runs all of them, in name
 * order, for one equipment or for every row.
 */
#include "equipmentrows.h"

#include <QMap>

namespace {
QMap<QString, TEquipmentRows> &registered()
{
    static QMap<QString, TEquipmentRows> map;
    return map;
}
} // namespace

void EquipmentRows::Register(const QString &name, const TEquipmentRows &rows) { registered().insert(name, rows); }

void EquipmentRows::DeleteOf(TDatabase &db, int eqiId)
{
    for (const TEquipmentRows &rows : registered())
        rows.DeleteOf(db, eqiId);
}

void EquipmentRows::DeleteAll(TDatabase &db)
{
    for (const TEquipmentRows &rows : registered())
        rows.DeleteAll(db);
}
