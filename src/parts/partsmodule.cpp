/*
 * Puts the parts module into the program's shared registries: two windows, a page of the equipment
 * editor, a section of the sign-in reminder and the parts' card sets for the equipment file.
 */
#include "partsmodule.h"

#include "eqipartspage.h"
#include "partmovesfrm.h"
#include "partsfrm.h"
#include "partsreminder.h"
#include "partsreports.h"

#include "admin/rights.h"
#include "screens/modulewindows.h"
#include "screens/reminderfrm.h"

void RegisterPartsModule()
{
    // Both windows need Rights::Parts, and each factory lambda builds a new window every time it
    // is called.
    ModuleWindows::RegisterWindow(QStringLiteral("备件台账"), 0, Rights::Parts, &TPartsFrm::staticMetaObject,
                                  [] { return new TPartsFrm; });
    ModuleWindows::RegisterWindow(QStringLiteral("备件收发明细"), 0, Rights::Parts, &TPartMovesFrm::staticMetaObject,
                                  [] { return new TPartMovesFrm; });
    EqiPages::Register(QStringLiteral("备件"), [](QWidget *parent) { return new TEqiPartsPage(parent); });
    TReminderFrm::RegisterSection({QStringLiteral("备件低于最低库存"), &PartsReminder::Create});
    AddEqiCardSets(QStringLiteral("parts"), PartCardSets);
}
