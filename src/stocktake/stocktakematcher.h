#pragma once
#include "codeindex.h"
#include "stocktakerec.h"

#include <QHash>
#include <vector>

// Matches scans against the equipment a stock-take expects, in the order they were scanned,
// and keeps the live count. It holds everything in memory, indexed by code, so one scan costs
// the same at a hundred thousand expected as at ten.
class TStockTakeMatcher {
public:
    explicit TStockTakeMatcher(std::vector<RStockTakeExpected> expected = {}, TMatchOptions options = {});

    struct TMatch {
        TScanResult Result = TScanResult::Unknown;
        int Index = -1; // the expected equipment, -1 for an unknown code
    };
    // What the scan would be, without recording it. The place or department counted (either
    // may be empty) decides between found and found elsewhere: an equipment belongs to the
    // department counted and every department below it.
    TMatch Match(const QString &text, const QString &deptId, const QString &place) const;
    // Matches and records the scan; its Result and EqiId are set.
    TMatch Record(RStockTakeScan &scan);
    // Records the scans in their order, as Record would one by one.
    void RecordAll(std::vector<RStockTakeScan> &scans);
    // Forgets the scans recorded after the first count, as if they had never come: scans the
    // database did not take leave the count as it was.
    void Forget(int count);
    // The keys the database gave the scans recorded from position first on, in their order.
    void SetScanIds(int first, const std::vector<qint64> &ids);
    // Forgets every scan, to count again from the scans left after some were taken back:
    // revision is how often they were, as the stock-take says.
    void Restart(int revision);
    int Revision() const { return m_revision; }
    const TMatchOptions &Options() const { return m_options; }

    // The text a code is compared by: control characters and surrounding blanks left out, letters
    // in upper case. Scanners add a carriage return or tab; a person types in either case.
    static QString Key(const QString &text);

    const std::vector<RStockTakeExpected> &Expected() const { return m_expected; }
    // The result of an expected equipment's first scan, None when not scanned.
    TScanResult State(int index) const { return m_state[size_t(index)]; }
    // Scans as recorded, in order.
    const std::vector<RStockTakeScan> &Scans() const { return m_scans; }
    // The expected equipment a scan matched (-1: none), and the scan that found an expected
    // equipment (-1: none yet), as positions in Expected() and Scans().
    int ExpectedOf(int scan) const { return m_scanExpected[size_t(scan)]; }
    int FirstScan(int expected) const { return m_firstScan[size_t(expected)]; }

    // The expected equipment found elsewhere, each with where it was found: the department only
    // where it is not the equipment's own or one above it (the equipment of the departments
    // below the one counted belong to it), the place only where one was given.
    std::vector<RFoundElsewhere> FoundElsewhere() const;

    // Expected equipment found (Found, Moved) or not scanned (None); distinct unknown codes
    // (Unknown); repeated scans (Duplicate).
    int Count(TScanResult result) const { return m_counts[int(result)]; }

private:
    // The first expected equipment with the key by each code matched (-1: none). It does not
    // change with the scans, so a file's codes are all looked up together before any is counted.
    struct TCandidates {
        int ByCode = -1;
        int ByFactoryCode = -1;
        int ByMainCode = -1;
    };
    TCandidates candidates(const QString &key) const;
    // Of the equipment sharing a code from first on, the first not scanned yet; first when all are.
    int unscanned(const TCodeIndex &index, int first) const;
    TMatch match(const QString &key, const TCandidates &c, const QString &deptId, const QString &place) const;
    TMatch record(RStockTakeScan &scan, const QString &key, const TCandidates &c);
    bool inPlace(const RStockTakeExpected &e, const QString &deptId, const QString &place) const;

    std::vector<RStockTakeExpected> m_expected;
    TMatchOptions m_options;
    TCodeIndex m_byCode;
    TCodeIndex m_byFactoryCode;
    TCodeIndex m_byMainCode;
    std::vector<TScanResult> m_state;
    QHash<QString, bool> m_unknown;
    std::vector<RStockTakeScan> m_scans;
    std::vector<int> m_scanExpected;
    std::vector<int> m_firstScan;
    int m_counts[5] = {};
    int m_revision = 0;
};
