#pragma once
// The helpers of bench.cpp that the benchmarks of each part of the program share.
#include <QByteArray>
#include <QString>
#include <functional>

class TEquipmentSet;
class TEquipmentWhere;

// Median time of work; prepare runs untimed before each repetition.
double timeMs(const std::function<void()> &work, const std::function<void()> &prepare = {});
// Median time of psql printing a statement's rows to nowhere, on the server of connStr.
double psqlMs(const QString &connStr, const QString &sql);
// The process's peak memory, and a fresh start of it from what is resident now.
long peakRssMb();
void forgetEvictionBuffer();
// Prints one "figure" line.
void figure(const char *name, double ours, const char *unit, double baseline, double target);
// Opens the ledger as its window does and reads the whole result.
void openLedger(TEquipmentSet &set, TEquipmentWhere &where);
// From the ledger window's creation to the end of the first painting of its grid with rows.
double firstPaintMs();

// The ledger on a server read in slices: at a million equipment (name "pg_1m") opening,
// requery, header sort, peak memory and the first screen; the first screen at 10,000 ("pg_10k")
// to compare with; the peak memory at 100,000 ("pg").
void MeasureServerSlices(const QString &name, const QString &connStr, const std::function<bool(const QByteArray &)> &wanted);
