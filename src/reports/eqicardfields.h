#pragma once
#include "reportdata.h"

#include <functional>
#include <memory>
#include <vector>

class TDataSet;

// The classifications and spare fields of the equipment in a set's first row, as the equipment
// card lists them below its fixed fields: one row per field with the fields Caption (the
// caption the customer gave it in the options) and Value, in the order of the equipment list.
// The six classifications always come, as the equipment editor shows them; a spare field comes
// when the customer has named it or it holds a value.
std::shared_ptr<TReportData> EqiCardFields(const TDataSet &equipment);

// What the equipment card prints of one equipment: d0 the equipment in the set's first row,
// d1 its fields (EqiCardFields), then the sets the modules add for it, in the order they were
// added (the equipment file: its cover, accessories, checks, moves, repairs, pictures).
std::vector<std::shared_ptr<TReportData>> EqiCardDataSets(const TDataSet &equipment);
using TEqiCardSets = std::function<std::vector<std::shared_ptr<TReportData>>(int equipmentId)>;
void AddEqiCardSets(TEqiCardSets sets);
