#pragma once
#include "depreciationstore.h"

#include <QString>
#include <vector>

class TDatabase;
class TDepreciationLedger;

// One equipment's depreciation in a month as the signed-in operator may read it. Amounts are in
// fen; ValuesHidden: the operator may not see values, and every amount is to be left empty.
struct RDeprListRow {
    int EqiId = 0;
    QString Code;
    QString EqiName;
    QString UseDeptId;
    QString FinanceType;
    qint64 Original = 0;
    qint64 Residual = 0;
    RDeprRow Month;
};

// One month of an equipment's schedule: posted, or projected from the last posted month.
struct RDeprScheduleLine {
    RDeprMonth Month;
    bool Posted = false;
};

// The depreciation of a month for the windows, reports and exports: only the equipment the
// operator's code prefix and department condition let him see, values only when he may see
// them. Reading needs right 109 or 123.
class TDeprListing {
public:
    // The month's rows, posted or as posting would make them, in the order of the codes.
    static std::vector<RDeprListRow> MonthRows(TDepreciationLedger &ledger, int month);
    // One equipment's months: those posted, then the projection to the end of its life (none
    // for units of production, whose months depend on the work).
    static QList<RDeprScheduleLine> Schedule(TDatabase &db, const REqiDeprFacts &facts);
    static void CheckReadRight();
    // Whether the operator may see values (original, residual, depreciation, net value).
    static bool ValuesVisible();
};
