#pragma once
#include "equipmentrec.h"

class TDataSet;

// Copies between an REquipment and the current row of a data set whose fields carry the
// equipment's column names (the equipment list, the sub-ledger list). A column the set does not
// have reads as empty; the department's name and full name are only read. Id is the caller's.
void ReadEquipment(const TDataSet &ds, REquipment &rec);
// The data set must be in edit or insert state.
void WriteEquipment(TDataSet &ds, const REquipment &rec);
