#pragma once
#include <QString>
#include <functional>
#include <utility>

// Posting one month of depreciation for every equipment of the ledger file (straight line and
// double-declining by turns, on a copy of the file), against the sqlite3 shell inserting the
// straight-line amounts of the same rows with one insert ... select. Returns both times in ms,
// each measured by timeMs(work, prepare).
using TTimeMs = std::function<double(const std::function<void()> &work, const std::function<void()> &prepare)>;
std::pair<double, double> MeasureDepreciation(const QString &file, const TTimeMs &timeMs);
