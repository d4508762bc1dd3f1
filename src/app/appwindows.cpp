#include "appwindows.h"

#include "mainfrm.h"

#include "admin/operatorsfrm.h"
#include "admin/optioneditorfrm.h"
#include "admin/options.h"
#include "ledger/cleardatafrm.h"
#include "ledger/fieldcaptions.h"
#include "screens/eqilistfrm.h"
#include "screens/deptpickfrm.h"
#include "screens/movelistfrm.h"
#include "screens/repairlistfrm.h"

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
    TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Repairs, &TRepairListFrm::staticMetaObject,
                                       [] { return new TRepairListFrm; });
    TmainFrm::RegisterNavigationWindow(TmainFrm::TNavWindow::Moves, &TMoveListFrm::staticMetaObject,
                                       [] { return new TMoveListFrm; });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Operators, [](TmainFrm &main) { TOperatorsFrm::Execute(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Options, [](TmainFrm &main) {
        TEquipmentOptionCaptions captions;
        TOptionEditorFrm::Execute(captions, &main);
    });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Departments, [](TmainFrm &main) { TDeptPickFrm::ShowSetup(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::ClearData, [](TmainFrm &main) { TClearDataFrm::Execute(&main); });
}
