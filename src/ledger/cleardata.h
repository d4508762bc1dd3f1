#pragma once
#include "account.h"

#include <QStringList>

// Empties the ledger for a fresh start: either only the business records (moves, repairs,
// check-ups, spare part fixes and repairs) or everything that hangs on equipment with the
// equipment itself. Departments, operators, options, reports and settings stay.
class TClearData {
public:
    enum class Scope { Business, All };

    // The statements of a scope, in the order they run; rows that refer to equipment go before
    // the equipment.
    static QStringList Statements(Scope scope, const RAccountXs &defs);
    // Runs them in one transaction, after the modules' rows of equipment (EquipmentRows) when
    // everything goes: if one fails, nothing is deleted and the error is passed on.
    static void Clear(Scope scope, const RAccountXs &defs = AccountDefs(), TDatabase &db = Database());
};
