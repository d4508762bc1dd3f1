#pragma once
#include "data/database.h"

#include <QHash>
#include <QString>
#include <optional>

// An equipment as a lookup by code finds it.
struct REquipmentOfCode {
    int Id = 0;
    QString Code;
    QString EqiName;
    double OriginalValue = 0;
};

// Finding equipment by its code within the signed-in operator's data rights (code prefix and
// department condition), for everything that takes a code from a file, a scan or a typed text.
// Equipment the operator may not see is told exactly as a code nobody uses, so that a lookup
// never tells him which codes exist beyond his rights.
class TEquipmentLookup {
public:
    explicit TEquipmentLookup(TDatabase &db = Database());

    // The text for a code that is not found or not allowed.
    static const QString NotFound;

    // The equipment of that code, if the operator may see it.
    std::optional<REquipmentOfCode> Find(const QString &code);
    // The same, else the one equipment whose code differs only in letter case (file names typed
    // by hand, cameras that write names in capitals); none when several differ so.
    std::optional<REquipmentOfCode> FindAnyCase(const QString &code);
    // The same, throwing the information-kind NotFound (with the code) when there is none.
    REquipmentOfCode Get(const QString &code);
    // Every equipment the operator may see, by code: for an import of many rows.
    QHash<QString, REquipmentOfCode> All();
    // Whether the operator may see the equipment with that Id (one picked from a list earlier).
    bool Allowed(int eqiId);
    // Throws NotFound unless the operator may see every one of them.
    void CheckAllowed(const QList<int> &eqiIds);

private:
    TDatabase &m_db;
};
