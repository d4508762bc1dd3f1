#pragma once
#include "reports/eqicardfields.h"

#include <vector>

// The plans as the equipment file prints them: d8 the equipment's plans by kind (PlanKind,
// Cycle, CycleUnit as 月/天, CountedFrom, StartDate, WarnDays, Handman, NextDue, LastDone,
// LastResult, Note) and d9 the completions of its plans in date order (PlanKind, DueDate,
// DoneDate, Result, Cost, CertNo, DoneBy, Note). A database without the plans' tables gives both
// empty, so the file prints without them.
std::vector<TEqiCardSet> PlanCardSets(int equipmentId);
