#pragma once

// The report groups by name: report.GrpId says which list or record a template prints. The
// numbers are stored with every template and never change.
namespace ReportGroup {
inline constexpr int EquipmentList = 1;  // the equipment list: the rows and the search criteria
inline constexpr int MoveList = 100;     // the move list: the rows and the search criteria
inline constexpr int RepairList = 101;   // the repair list: the rows and the search criteria
inline constexpr int EquipmentCard = 114; // one equipment with its customised captions
inline constexpr int RepairForm = 115;   // the blank repair form
inline constexpr int MoveForm = 116;     // the blank move form
inline constexpr int AuditLog = 117;     // the log of changes: the rows and the criteria
// the depreciation: per equipment for a month or a range of months, summed by department and by
// finance category, the net values as of a month
inline constexpr int DeprDetail = 120;
inline constexpr int DeprSummary = 121;
inline constexpr int DeprNetValues = 122;
inline constexpr int Statistics = 150;   // the statistics: the table and its chart
// a stock-take: the count sheet of its expected equipment, its differences, its summary by department
inline constexpr int StockTakeSheet = 140;
inline constexpr int StockTakeDifferences = 141;
inline constexpr int StockTakeSummary = 142;
inline constexpr int DueList = 130;      // the due list of the plans: the rows and the filter
inline constexpr int PartStock = 160;    // the spare parts list: the parts and the search criteria
inline constexpr int PartMoves = 161;    // the movements of spare parts: the rows and the search criteria
inline constexpr int PartUse = 162;      // the spare parts that went into equipment, by equipment and by department
// a sub-ledger's list prints in the group SubLedgerBase + the sub-ledger's Id
inline constexpr int SubLedgerBase = 10000;
} // namespace ReportGroup
