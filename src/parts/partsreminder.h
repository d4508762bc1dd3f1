#pragma once
class QWidget;

// The spare parts' section of the reminder after sign-in (object name "PartsReminderView"): the
// parts at or under their minimum stock that the operator may see; null when none is short or
// the database lacks the columns of the movements.
namespace PartsReminder {
inline constexpr int LayoutKey = 163;
QWidget *Create(QWidget *parent);
} // namespace PartsReminder
