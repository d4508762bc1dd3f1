#pragma once
#include "data/clientdataset.h"
#include "data/queryset.h"
#include "ledger/department.h"
#include "ledger/eqicolumns.h"

#include <QDate>

// The filter of the due list; an empty text or a null date sets no criterion.
class TDueWhere : public TCustomWhere {
public:
    TDueWhere();

    TField *EqiIdFld;
    TField *PlanKindFld;
    // a department and every department below it
    TDeptFld UseDeptFld;
    TField *HandmanFld;
    TField *Due1Fld;
    TField *Due2Fld;
    // "已超期", "即将到期", "正常", a failing result ("不合格", "限用", "停用"), or empty for every
    // plan
    TField *StateFld;
};

// The plans with their equipment, ordered by due date, each with its state on a given day (a
// failing last result, else by the due date); only equipment the signed-in operator may see
// (code prefix and department condition).
class TDueListSet : public TQuerySet {
public:
    explicit TDueListSet(TDatabase &db = Database());

    void Search(const TDueWhere &where, const QDate &today);
    // The plans overdue, within their warning or failed on Today: what the reminder lists.
    void SearchPending(const QDate &today);
    const QDate &Today() const { return m_today; }

    TEqiColumnFields Eqi;
    TField *IdFld;
    TField *EqiIdFld;
    TField *PlanKindFld;
    TField *StateFld;
    TField *OverdueDaysFld;
    TField *NextDueFld;
    TField *CycleFld;
    TField *CycleUnitFld;
    TField *FixedCalendarFld;
    TField *StartDateFld;
    TField *WarnDaysFld;
    TField *HandmanFld;
    TField *LastDoneFld;
    TField *LastResultFld;
    TField *FailedFld;
    TField *NoteFld;

private:
    void run(const QString &criteria, const TDBParameters &params, const QDate &today, const QString &order);
    QDate m_today;
};

// The completions of one equipment's plans, the latest first, each with the title of its
// certificate's file (CertFileId, CertTitle) when it has one.
class TPlanDoneSet : public TQuerySet {
public:
    explicit TPlanDoneSet(TDatabase &db = Database());
    void SearchEquipment(int eqiId);
};
