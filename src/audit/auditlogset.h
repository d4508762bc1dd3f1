#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"

#include <functional>

class TSqlCriteria;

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

    // The rows matching the criteria, of those the operator may see. An equipment is named by
    // its code or its name, exactly: its own rows and those of the tables that point to it (moves,
    // repairs, sub-ledgers, plans, ...), also from before a change of its code, and the rows that
    // carry the code an equipment had (also one deleted since).
    void Search(const TAuditLogWhere &where);
    // The history of one equipment, newest first: the rows of the equipment by its Id, of those
    // the operator may see.
    void ForEquipment(int id);
    // Throws the information that the database needs the upgrade when it has no log yet.
    static void CheckReady(TDatabase &db = Database());

    // The tables (under their windows' names) and actions the criteria offer.
    static QStringList Tables();
    static QStringList Actions();

private:
    // "select <column> from equipments where ...": the equipment a condition is about
    using TEquipmentSelect = std::function<QString(TSqlCriteria &c, const QString &column)>;

    // The row is about one of the equipment selected.
    QString aboutEquipment(TSqlCriteria &c, const TEquipmentSelect &equipment) const;
    // The row is about an equipment / about anything else.
    QString equipmentRow() const;
    QString otherRow() const;
    // Leaves out what the operator may not see: the rows of equipment outside his code prefix and
    // department condition, and without the administrator's right the rows of other tables.
    void appendRights(TSqlCriteria &c) const;
    void run(TSqlCriteria &c);
};
