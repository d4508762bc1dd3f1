#pragma once
#include "data/database.h"

#include <QList>
#include <functional>

// Rows that a module keeps for an equipment in tables of its own (plans, ...). Deleting an
// equipment deletes them in the same transaction, and clearing everything empties them; each
// module deletes through its own store, which knows whether its tables exist yet.
struct TEquipmentRows {
    // the rows of one equipment
    std::function<void(TDatabase &db, int eqiId)> DeleteOf;
    // every row, when the equipment is cleared
    std::function<void(TDatabase &db)> DeleteAll;
};

namespace EquipmentRows {
// Registered at start-up; registering the same Name again replaces it.
void Register(const QString &name, const TEquipmentRows &rows);
void DeleteOf(TDatabase &db, int eqiId);
void DeleteAll(TDatabase &db);
} // namespace EquipmentRows
