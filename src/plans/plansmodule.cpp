#include "plansmodule.h"

#include "plan.h"
#include "planassign.h"
#include "planpage.h"
#include "planreminder.h"
#include "planreport.h"

#include "data/errors.h"
#include "ledger/equipmentmarks.h"
#include "ledger/equipmentrows.h"
#include "screens/eqilistfrm.h"
#include "screens/reminderfrm.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

// Hooks the plans into the shared registries: the editor page, equipment row deletion and failure
// marks, the reminder section and the equipment file's data sets.
void RegisterPlansModule()
{
    const QString page = QStringLiteral("计划");
    const auto &pages = EqiPages::Registered();
    // The page is registered only when no page with this caption is present, so running this again
    // adds no second page.
    if (std::none_of(pages.begin(), pages.end(), [&](const EqiPages::TEntry &e) { return e.Caption == page; }))
        EqiPages::Register(page, [](QWidget *parent) { return new TPlanPage(parent); });
    EquipmentRows::Register(QStringLiteral("plans"), {&TPlanStore::DeleteEquipmentRows, &TPlanStore::DeleteAllRows});
    EquipmentMarks::Register(QStringLiteral("plans"), &TPlanStore::FailedMarks);
    TReminderFrm::RegisterSection({QStringLiteral("检定、保养计划"), &PlanReminder::Create});
    AddEqiCardSets(QStringLiteral("plans"), PlanCardSets);
}

// Picks the ledger window: the active sub-window when it holds a TEqiListFrm, otherwise the first
// one in the area's window list. It throws when no ledger is open.
void AssignPlanToOpenLedger(QMdiArea *area, QWidget *parent)
{
    TEqiListFrm *ledger = nullptr;
    if (QMdiSubWindow *active = area->activeSubWindow())
        ledger = qobject_cast<TEqiListFrm *>(active->widget());
    // The loop keeps the first ledger it finds and ignores the rest once one is set.
    for (QMdiSubWindow *sub : area->subWindowList())
        if (!ledger)
            ledger = qobject_cast<TEqiListFrm *>(sub->widget());
    if (!ledger)
        throw EInformation(QStringLiteral("请先打开设备台账,查询要指定计划的设备."));
    PlanAssign::AssignToLedger(*ledger, parent);
}
