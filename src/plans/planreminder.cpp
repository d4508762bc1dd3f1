/*
 * Builds the plans' reminder section from the shared TReminderList: a fresh TDueListSet, its
 * layout key and default columns, and a search that lists the plans pending as of today.
 */
#include "planreminder.h"
#include "duelist.h"

#include "screens/reminderlist.h"

#include <QDate>

QWidget *PlanReminder::Create(QWidget *parent)
{
    return TReminderList::Create(parent, QStringLiteral("PlanReminderView"), std::make_unique<TDueListSet>(), LayoutKey,
                                 QStringLiteral("DueState=True70\r\nOverdueDays=True60\r\nNextDue=True80\r\nPlanKind=True70\r\n"
                                                "EqiCode=True80\r\nEqiName=True120\r\nUseDeptName=True100\r\nHandman=True70\r\n"
                                                "FailedMark=True70\r\n"),
                                 [](TQuerySet &set) { static_cast<TDueListSet &>(set).SearchPending(QDate::currentDate()); });
}
