#pragma once
#include "benchtools.h"

// due_list_<size> and signin_reminder_<size> on the embedded ledger FILE of that size.
void BenchPlans(const QString &size, const TBenchTools &tools);
