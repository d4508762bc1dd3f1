#pragma once
#include "stocktakerec.h"

#include "data/database.h"

class TStockTakeMatcher;

#include <functional>
#include <vector>

// Every row the stock-take writes goes through here: the stock-take and its snapshot, the scans,
// the closing and what closing posts to the ledger (moves, statuses), each in one transaction.
class TStockTakeStore {
public:
    explicit TStockTakeStore(TDatabase &db = Database());

    // Stores a new stock-take and the equipment its scope selects as they are now, within the
    // signed-in operator's data rights; rec.Id is set. Returns how many are expected.
    int Open(RStockTake &rec);
    // Stores the scans, all or none, and counts them: the matcher first records the scans other
    // workstations stored after lastScanId, then these, in the order stored, so that the result
    // stored with each is what every workstation reading them later counts. Each scan's Result,
    // EqiId and Id are set, and lastScanId is the last stored. When nothing is stored the
    // matcher and lastScanId stay as they were. Refused once the stock-take is closed.
    // AddScan logs the scan's text, AddScans (a terminal's file) the number of scans; progress
    // is told how many of a file's rows were written and may stop it (false).
    void AddScan(int stockTakeId, RStockTakeScan &scan, TStockTakeMatcher &matcher, qint64 &lastScanId);
    void AddScans(int stockTakeId, std::vector<RStockTakeScan> &scans, TStockTakeMatcher &matcher, qint64 &lastScanId,
                  const std::function<bool(qint64 done, qint64 total)> &progress = {});
    // Takes back scans of an open stock-take (one, or a terminal's file): their rows are
    // deleted, and the results stored with the scans left are made what counting these again in
    // their order gives; the stock-take's Revision tells every workstation to count again.
    // Returns how many were taken back.
    int TakeBack(int stockTakeId, const std::vector<qint64> &scanIds);
    // Takes back an open stock-take with its snapshot and scans.
    void Discard(int stockTakeId);
    // Locks the stock-take: no more scans.
    void Close(int stockTakeId);
    // Records a move (调拨) for each equipment found elsewhere, dated today with the reason
    // given, and puts the equipment where it was found. Returns the moves' Ids.
    std::vector<int> PostMoves(const std::vector<RFoundElsewhere> &found, const QString &reason);
    // Sets the status of the equipment (those not found).
    void SetStatus(const std::vector<int> &eqiIds, const QString &status);

private:
    // Returns the stock-take's Revision.
    int lockOpen(int stockTakeId);
    void addScans(int stockTakeId, std::vector<RStockTakeScan> &scans, TStockTakeMatcher &matcher, qint64 &lastScanId, bool file,
                  const std::function<bool(qint64, qint64)> &progress);
    TDatabase &m_db;
};
