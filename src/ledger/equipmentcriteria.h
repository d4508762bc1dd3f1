#pragma once
#include "criteria.h"

class TEquipmentWhere;

// The conditions of an equipment search as a where clause on table equipments ("where ..."):
// the criteria of the finder within the signed-in operator's code prefix and department
// condition. The ledger's list and the stock-take's snapshot select the same equipment.
TSqlCriteria EquipmentCriteria(const TEquipmentWhere &where);
