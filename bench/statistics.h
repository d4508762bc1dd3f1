#pragma once
#include "benchtools.h"

// stats_dept_<size>: count and original value by department, rolled up, against the shell's
// group by; stats_repair_<size>: repair count and cost by department against the shell's join.
void MeasureStatistics(const QString &size, const TBenchTools &tools);
