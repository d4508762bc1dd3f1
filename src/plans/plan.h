#pragma once
#include "plandates.h"

#include "data/database.h"

#include <QHash>
#include <QList>
#include <QVariant>

class QIODevice;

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
    // the scanned certificate stored with it as a file of the equipment (eqifile); 0: none
    int CertFileId = 0;
};

// A scanned certificate to keep with a completion: its bytes, read in chunks from Source, and
// the file they came from; Progress is told as they go in and cancels the completion with EAbort
// when it returns false.
struct RPlanCertificate {
    QIODevice *Source = nullptr;
    qint64 Size = 0;
    QString FileName;
    TBlobProgress Progress;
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
    // Records a completion of the plan, for the date that was due on its day, and moves the
    // plan's due date by its rule; a failing result leaves the plan due as it was, in that
    // state. A day after today is refused. A certificate given goes in with it, in the same
    // transaction, as a file of the equipment titled with the plan's kind and the certificate
    // number (or the date when there is none).
    static void Complete(const RPlan &plan, RPlanDone &done, const RPlanCertificate *certificate = nullptr, TDatabase &db = Database());
    // Corrects the latest completion of its plan (Id; its date, result, cost, certificate
    // number, performer and note) or deletes it; the plan's due date follows. Its certificate
    // file stays with the equipment's files.
    static void EditCompletion(RPlanDone &done, TDatabase &db = Database());
    static void DeleteCompletion(int doneId, TDatabase &db = Database());
    static bool FindPlan(int planId, RPlan &plan, TDatabase &db = Database());
    static bool FindCompletion(int doneId, RPlanDone &done, TDatabase &db = Database());
    // The plans and completions of an equipment that is deleted, or of all equipment when the
    // ledger is cleared; nothing on a database without the plans' tables. Runs in the caller's
    // transaction.
    static void DeleteEquipmentRows(TDatabase &db, int eqiId);
    // The equipment whose plans' last completions failed, each with the kinds and results
    // ("检定不合格"); nothing on a database without the plans' tables.
    static QHash<int, QString> FailedMarks(TDatabase &db);
    static void DeleteAllRows(TDatabase &db);
};
