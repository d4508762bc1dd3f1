#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"

// The criteria of the log window: a date range, the operator, an equipment's code or name, the
// table and the action; blank criteria take every row.
class TAuditLogWhere : public TCustomWhere {
public:
    TAuditLogWhere();

    TField *At1Fld;
    TField *At2Fld;
    TField *LoginIdFld;
    TField *EquipmentFld;
    TField *TblFld;
    TField *ActionFld;
};

// Rows of the log (table auditlog), newest first, read in slices so that the first screen of a
// large log shows at once.
class TAuditLogSet : public TQuerySet {
public:
    explicit TAuditLogSet(TDatabase &db = Database());

    // The rows matching the criteria. An equipment is named by its code or its name, exactly:
    // its own rows (also those from before a change of its code) and those of its moves, repairs
    // and sub-ledger rows, which carry its code.
    void Search(const TAuditLogWhere &where);
    // The history of one equipment, newest first.
    void ForEquipment(int id, const QString &code);
    // Throws the information that the database needs the upgrade when it has no log yet.
    static void CheckReady(TDatabase &db = Database());

    // The tables and actions the criteria offer.
    static QStringList Tables();
    static QStringList Actions();
};
