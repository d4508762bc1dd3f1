/*
 * Registers the log window under its right, with a factory that creates a new TAuditLogFrm, and
 * registers the equipment editor's history page.
 */
#include "auditmodule.h"

#include "auditlogfrm.h"
#include "eqihistorypage.h"

#include "admin/rights.h"
#include "screens/modulewindows.h"

void RegisterAuditModule()
{
    ModuleWindows::RegisterWindow(QStringLiteral("操作日志"), 0, Rights::AuditLog, &TAuditLogFrm::staticMetaObject,
                                  [] { return new TAuditLogFrm; });
    EqiPages::Register(QStringLiteral("历史"), [](QWidget *parent) { return new TEqiHistoryPage(parent); });
}
