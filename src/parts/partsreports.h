#pragma once
#include "reports/eqicardfields.h"

#include <vector>

// The spare parts' shipped templates ("备件库存表", "备件收发明细"; "备件领用" by equipment and by
// department) go into a database once, also into one made before them; key values PartTemplates
// and PartUseTemplates remember it, so a group the user emptied stays empty.
void ShipPartTemplatesOnce();

// The parts as the equipment file prints them: d10 the movements of parts into the equipment and
// back out of it, oldest first (FixDate, Kind, Code, PartName, PartNo, Quantity counting what went
// in, a return negative, Unit, Handman, Remark). None on a database without the parts' columns.
std::vector<TEqiCardSet> PartCardSets(int equipmentId);
