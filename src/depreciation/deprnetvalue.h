#pragma once
#include <QHash>
#include <QString>

class TDatabase;
class TSqlCriteria;

// The net value of every depreciated equipment as of the end of a month (yyyymm): that of the
// latest posted month up to it, by equipment Id. An equipment never depreciated is not in it:
// its net value is its original value.
QHash<int, double> DepreciationNetValues(TDatabase &db, int month);

// The same for a statement over the equipment: the select of each depreciated equipment's row
// of its latest posted month up to `month`, with the columns EqiId, DeprAccum (accumulated
// depreciation) and DeprNet (net value), to be joined on EqiId; the month is bound into c.
QString DepreciationLatestRows(TSqlCriteria &c, int month);
// Whether a month up to `month` has been posted; false on a database without the depreciation's
// tables.
bool DepreciationPostedBy(TDatabase &db, int month);
