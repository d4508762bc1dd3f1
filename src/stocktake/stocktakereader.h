#pragma once
#include "stocktakerec.h"

#include "data/database.h"

#include <vector>

// Reads stock-takes, their expected equipment and their scans.
class TStockTakeReader {
public:
    explicit TStockTakeReader(TDatabase &db = Database());

    // Throws an information-kind error naming the upgrade when the database lacks the tables.
    void CheckTables();
    // Every stock-take, the newest first.
    std::vector<RStockTake> List();
    // Throws an information-kind error when it is gone.
    RStockTake Find(int id);
    // The snapshot in the order stored.
    std::vector<RStockTakeExpected> Expected(int stockTakeId);
    // The scans stored after the one with key afterId, in the order they were stored, with the
    // result stored with each.
    std::vector<RStockTakeScan> ScansAfter(int stockTakeId, qint64 afterId);
    // How often scans of the stock-take were taken back; throws an information-kind error when
    // it is gone.
    int Revision(int id);
    // The keys of the scans of a terminal's file.
    std::vector<qint64> FileScans(int stockTakeId, int fileNo);

private:
    TDatabase &m_db;
};
