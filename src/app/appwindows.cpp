#include "appwindows.h"

#include "mainfrm.h"

#include "admin/operatorsfrm.h"
#include "admin/optioneditorfrm.h"
#include "admin/options.h"
#include "ledger/cleardatafrm.h"
#include "ledger/fieldcaptions.h"
#include "screens/accountablefrm.h"
#include "screens/accountlistfrm.h"
#include "screens/deptpickfrm.h"
#include "screens/eqilistfrm.h"
#include "screens/zwlistboxnav.h"

#include <QMdiSubWindow>

namespace {

// The options window names its lists after the equipment captions and refreshes them after a
// save; captions of accessories and spare parts are only kept in the option lists.
class TEquipmentOptionCaptions : public TOptionCaptions {
public:
    QString Caption(int position) const override
    {
        return TFieldCaptions::IsCaptionPosition(position) ? FieldCaptions().AtPosition(position) : Options().GetList(position);
    }
    void SetCaption(int position, const QString &caption) override { FieldCaptions().SetAtPosition(position, caption); }
};

} // namespace

void RegisterWindows()
{
    TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Equipment, &TEqiListFrm::staticMetaObject,
                                       [] { return new TEqiListFrm; });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Operators, [](TmainFrm &main) { TOperatorsFrm::Execute(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Options, [](TmainFrm &main) {
        TEquipmentOptionCaptions captions;
        TOptionEditorFrm::Execute(captions, &main);
    });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Departments, [](TmainFrm &main) { TDeptPickFrm::ShowSetup(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::ClearData, [](TmainFrm &main) { TClearDataFrm::Execute(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::AccountSettings, [](TmainFrm &main) { TAccountListFrm::Execute(&main); });
    TmainFrm::RegisterAccountWindows(
        [](QWidget *window, const RAccount &) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
                ShowMdiChild(sub->mdiArea(), window);
        },
        [](const RAccount &account) { return new TAccountableFrm(account); });
}
