#include "appwindows.h"

#include "mainfrm.h"

#include "admin/operatorsfrm.h"
#include "ledger/cleardatafrm.h"

void RegisterWindows()
{
    TmainFrm::RegisterCommand(TmainFrm::TCommand::Operators, [](TmainFrm &main) { TOperatorsFrm::Execute(&main); });
    TmainFrm::RegisterCommand(TmainFrm::TCommand::ClearData, [](TmainFrm &main) { TClearDataFrm::Execute(&main); });
}
