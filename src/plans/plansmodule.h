#pragma once

class QMdiArea;
class QWidget;

// The calibration, inspection and maintenance plans. The registration adds what plugs into the
// layers below the main window: the equipment editor's page "计划", the plans' section of the
// reminder after sign-in, and the deletion of an equipment's plans with the equipment. The main
// window, which the module cannot reach, adds the navigation entry "到期提醒" (TDueListFrm) and
// the menu command that runs AssignPlanToOpenLedger.
void RegisterPlansModule();

// Assigns a plan to the equipment of the ledger window in front, or else of the first one open
// among the windows of Area.
void AssignPlanToOpenLedger(QMdiArea *area, QWidget *parent);
