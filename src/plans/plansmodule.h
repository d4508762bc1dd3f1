#pragma once

// The calibration, inspection and maintenance plans: the due list "到期提醒", the command that
// assigns a plan to the equipment of the ledger, the equipment editor's page "计划" and the
// plans' section of the reminder after sign-in.
void RegisterPlansModule();
