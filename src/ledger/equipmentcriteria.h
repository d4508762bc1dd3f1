#pragma once
#include "criteria.h"

class TEquipmentWhere;
class TMoveWhere;
class TRepairWhere;

// The where clauses of the equipment searches, shared by the ledger's list and by everything
// that counts the same equipment (the statistics).

// "where Code like '<prefix>%' <department condition>": the signed-in operator's data rights,
// which also leave out equipment without a code.
TSqlCriteria EquipmentRightsCriteria();
// Appends one clause per criterion that is set, each beginning with " and ".
void AppendEquipmentCriteria(TSqlCriteria &c, const TEquipmentWhere &where);
// The clauses over the columns of move / repair, for a subquery on those tables.
void AppendMoveCriteria(TSqlCriteria &c, const TMoveWhere &where);
void AppendRepairCriteria(TSqlCriteria &c, const TRepairWhere &where);
// Both: the criteria of the finder within the operator's data rights, as the ledger's list and
// the stock-take's snapshot select the same equipment.
TSqlCriteria EquipmentCriteria(const TEquipmentWhere &where);
