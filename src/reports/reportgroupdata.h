#pragma once
#include "rep.h"

#include <functional>

// The data of the report groups that the modules print, for printing without their window (the
// command line): a module registers its groups with the rest of what it adds to the program.
namespace ReportGroupData {
using TProvider = std::function<TReportDataSets()>;
void Register(int group, TProvider provider);
// The group's provider; empty when no module registered one.
TProvider Find(int group);
} // namespace ReportGroupData
