#pragma once
#include <QByteArray>
#include <functional>

// What the stock-take's figures take from the benchmark: its timing, its figure lines, and the
// time to open the ledger they are compared with.
struct TStockTakeBenchTools {
    std::function<double(const std::function<void()> &work, const std::function<void()> &prepare)> TimeMs;
    std::function<void(const char *name, double ours, const char *unit, double baseline, double target)> Figure;
    std::function<double()> LedgerOpenMs;
};

// On the connected embedded ledger of 100,000 equipment: stocktake_open_100k (a stock-take of every
// equipment opened and read into memory, against opening the ledger), scan_100k and
// scan_100k_p99 (one scan stored, read back and matched, against 5 ms) and scan_file_10k (a
// terminal's file of 10,000 codes, against the sqlite3 shell importing it).
void BenchStockTake(const TStockTakeBenchTools &tools, const std::function<bool(const QByteArray &)> &wanted);
