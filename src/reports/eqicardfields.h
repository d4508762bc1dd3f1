#pragma once
#include "reportdata.h"

#include "data/database.h"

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

// The data sets of the equipment card by their number (dN in a template). Each module fills the
// numbers it owns, so a template finds every set under the same name whatever modules the program
// holds and in whatever order they register; a number nobody fills is an empty set.
namespace EqiCardSet {
inline constexpr int Equipment = 0;   // the equipment
inline constexpr int Fields = 1;      // its classifications and spare fields (EqiCardFields)
inline constexpr int Cover = 2;       // the equipment file: the cover picture,
inline constexpr int Accessories = 3; // the accessories,
inline constexpr int Checks = 4;      // the acceptance checks,
inline constexpr int Moves = 5;       // the moves,
inline constexpr int Repairs = 6;     // the repairs,
inline constexpr int Pictures = 7;    // every picture
inline constexpr int Plans = 8;       // the plans
inline constexpr int PlanDones = 9;   // the completions of the plans
inline constexpr int Parts = 10;      // the spare parts that went into the equipment and came back
} // namespace EqiCardSet

// What the equipment card prints of one equipment: d0 the equipment in the set's first row,
// d1 its fields (EqiCardFields), then the numbered sets the modules add for it.
std::vector<std::shared_ptr<TReportData>> EqiCardDataSets(const TDataSet &equipment);
using TEqiCardSet = std::pair<int, std::shared_ptr<TReportData>>;
using TEqiCardSets = std::function<std::vector<TEqiCardSet>(int equipmentId)>;
// The rows of a statement as a set of the card: copied, with values typed as their columns, so
// the report outlives the statement.
std::shared_ptr<TReportData> EqiCardRows(const QString &sql, const TDBParameters &params);
// A module's sets, registered under its name (registering again replaces them).
void AddEqiCardSets(const QString &module, TEqiCardSets sets);
