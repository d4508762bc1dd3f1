#pragma once
#include <QString>
#include <functional>
#include <utility>

// Posting one month of depreciation for every equipment of the ledger (straight line and
// double-declining by turns), against the engine's own shell inserting the straight-line amounts
// of the same rows with one insert ... select. Returns both times in ms, each measured by
// timeMs(work, prepare).
using TTimeMs = std::function<double(const std::function<void()> &work, const std::function<void()> &prepare)>;
// On a copy of the ledger file, against the sqlite3 shell.
std::pair<double, double> MeasureDepreciation(const QString &file, const TTimeMs &timeMs);
// On a copy of the server database of connStr (made from it as a template, so no other
// connection to it may be open), against psql on the same server; the operator posting must be
// signed in.
std::pair<double, double> MeasureServerDepreciation(const QString &connStr, const TTimeMs &timeMs);
