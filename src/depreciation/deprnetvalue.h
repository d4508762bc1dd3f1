#pragma once
#include <QHash>

class TDatabase;

// The net value of every depreciated equipment as of the end of a month (yyyymm): that of the
// latest posted month up to it, by equipment Id. An equipment never depreciated is not in it:
// its net value is its original value.
QHash<int, double> DepreciationNetValues(TDatabase &db, int month);
