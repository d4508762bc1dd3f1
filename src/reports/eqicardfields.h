#pragma once
#include "reportdata.h"

#include <memory>

class TDataSet;

// The classifications and spare fields of the equipment in a set's first row, as the equipment
// card lists them below its fixed fields: one row per field with the fields Caption (the
// caption the customer gave it in the options) and Value, in the order of the equipment list.
// The six classifications always come, as the equipment editor shows them; a spare field comes
// when the customer has named it or it holds a value.
std::shared_ptr<TReportData> EqiCardFields(const TDataSet &equipment);
