#pragma once
class QWidget;

// The plans' section of the reminder after sign-in (object name "PlanReminderView"): the plans
// overdue or within their warning for the equipment the operator may see; null when nothing is
// due or the database lacks the plans' tables.
namespace PlanReminder {
inline constexpr int LayoutKey = 133;
QWidget *Create(QWidget *parent);
} // namespace PlanReminder
