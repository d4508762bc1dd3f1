#pragma once
#include "stocktakerec.h"

#include "data/database.h"

class TStockTakeMatcher;

#include <vector>

// An equipment found in another department or place: where it was found (an empty text: as
// the ledger has it).
struct RFoundElsewhere {
    int EqiId = 0;
    QString DeptId;
    QString Place;
};

// Every row the stock-take writes goes through here: the stock-take and its snapshot, the scans,
// the closing and what closing posts to the ledger (moves, statuses), each in one transaction.
class TStockTakeStore {
public:
    explicit TStockTakeStore(TDatabase &db = Database());

    // Stores a new stock-take and the equipment its scope selects as they are now, within the
    // signed-in operator's data rights; rec.Id is set. Returns how many are expected.
    int Open(RStockTake &rec);
    // Stores one scan as its own row (scan.Id is set); refused once the stock-take is closed.
    void AddScan(int stockTakeId, RStockTakeScan &scan);
    // Stores the scans of a terminal's file, all or none, and counts them: the matcher first
    // records the scans other workstations stored after lastScanId, then the file's, in the
    // order stored, so it counts as every workstation reading them later does. Each scan's
    // Result, EqiId and Id are set, and lastScanId is the last stored. When nothing is stored the
    // matcher and lastScanId stay as they were.
    void AddScans(int stockTakeId, std::vector<RStockTakeScan> &scans, TStockTakeMatcher &matcher, qint64 &lastScanId);
    // Locks the stock-take: no more scans.
    void Close(int stockTakeId);
    // Records a move (调拨) for each equipment found elsewhere, dated today with the reason
    // given, and puts the equipment where it was found. Returns the moves' Ids.
    std::vector<int> PostMoves(const std::vector<RFoundElsewhere> &found, const QString &reason);
    // Sets the status of the equipment (those not found).
    void SetStatus(const std::vector<int> &eqiIds, const QString &status);

private:
    void lockOpen(int stockTakeId);
    TDatabase &m_db;
};
