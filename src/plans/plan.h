#pragma once
#include "plandates.h"

#include "data/database.h"

#include <QList>
#include <QVariant>

// One plan of an equipment: what is done (kind), how often, from when, who answers for it, and
// where it stands (its next due date and its last completion).
struct RPlan {
    int Id = 0;
    int EqiId = 0;
    QString PlanKind;
    RPlanRule Rule;
    int WarnDays = 30;
    QString Handman;
    QString Note;
    QDate NextDue;
    QDate LastDone;
    QString LastResult;
};

// One completion of a plan.
struct RPlanDone {
    int Id = 0;
    int PlanId = 0;
    int EqiId = 0;
    QString PlanKind;
    QDate DueDate;
    QDate DoneDate;
    QString Result;
    QVariant Cost;
    QString CertNo;
    QString DoneBy;
    QString Note;
};

// Every row of the plans' tables is written here, each change in one transaction.
class TPlanStore {
public:
    // Throws an information that the database needs the upgrade when it lacks the plans' tables.
    static void RequireTables(TDatabase &db = Database());
    // Checks the plan's entries; throws EInformation naming the first one wrong.
    static void Check(const RPlan &plan);
    // Stores a new plan (Id 0) or changes one; its next due date follows its rule: the start
    // date while it was never performed, else the date after its last completion.
    static void SavePlan(RPlan &plan, TDatabase &db = Database());
    // The plan for every equipment given, as new plans, all or none; returns how many.
    static int AssignPlan(const RPlan &plan, const QList<int> &eqiIds, TDatabase &db = Database());
    // Deletes a plan with its completions.
    static void DeletePlan(int planId, TDatabase &db = Database());
    // Records a completion of the plan and moves the plan's due date by its rule.
    static void Complete(const RPlan &plan, RPlanDone &done, TDatabase &db = Database());
    static bool FindPlan(int planId, RPlan &plan, TDatabase &db = Database());
    // The plans and completions of an equipment that is deleted, or of all equipment when the
    // ledger is cleared; nothing on a database without the plans' tables. Runs in the caller's
    // transaction.
    static void DeleteEquipmentRows(TDatabase &db, int eqiId);
    static void DeleteAllRows(TDatabase &db);
};
