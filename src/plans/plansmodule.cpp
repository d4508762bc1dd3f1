#include "plansmodule.h"

#include "duelistfrm.h"
#include "planassign.h"
#include "planpage.h"
#include "planreminder.h"

#include "admin/rights.h"
#include "app/mainfrm.h"
#include "data/errors.h"
#include "screens/eqilistfrm.h"
#include "screens/reminderfrm.h"

#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>

namespace {

// The ledger window in front, or else the first one open.
TEqiListFrm *ledgerOf(TmainFrm &main)
{
    if (QMdiSubWindow *active = main.MdiArea()->activeSubWindow())
        if (auto *ledger = qobject_cast<TEqiListFrm *>(active->widget()))
            return ledger;
    for (QMdiSubWindow *sub : main.MdiArea()->subWindowList())
        if (auto *ledger = qobject_cast<TEqiListFrm *>(sub->widget()))
            return ledger;
    return nullptr;
}

} // namespace

void RegisterPlansModule()
{
    TmainFrm::RegisterModuleWindow(QStringLiteral("到期提醒"), 1, Rights::None, &TDueListFrm::staticMetaObject,
                                   [] { return new TDueListFrm; });
    TmainFrm::RegisterModuleCommand(QStringLiteral("为台账设备指定计划..."), Rights::Plans, [](TmainFrm &main) {
        TEqiListFrm *ledger = ledgerOf(main);
        if (!ledger)
            throw EInformation(QStringLiteral("请先打开设备台账,查询要指定计划的设备."));
        PlanAssign::AssignToLedger(*ledger, &main);
    });
    const QString page = QStringLiteral("计划");
    const auto &pages = EqiPages::Registered();
    if (std::none_of(pages.begin(), pages.end(), [&](const EqiPages::TEntry &e) { return e.Caption == page; }))
        EqiPages::Register(page, [](QWidget *parent) { return new TPlanPage(parent); });
    TReminderFrm::RegisterSection({QStringLiteral("检定、保养计划"), &TPlanReminderView::Create});
}
