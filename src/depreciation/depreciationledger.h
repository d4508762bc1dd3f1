#pragma once
#include "depreciationstore.h"
#include "deprterms.h"

#include <QHash>
#include <QList>
#include <vector>

class TDatabase;

// A posted month (table deprperiod).
struct RPostedMonth {
    int Month = 0;
    bool Closed = false;
};

// Work entered for a month in which its equipment is not depreciated: kept, not used.
struct RUnusedWork {
    int EqiId = 0;
    int Month = 0;
    QString Reason;
};

// What a posting did.
struct RPostingResult {
    QList<int> Months;  // the months posted, the earlier unposted ones first
    qint64 Rows = 0;    // rows of the last of them
    qint64 Amount = 0;  // its total, in fen
    // equipment that took an opening balance worked out from its terms at the ledger's first posting
    int Openings = 0;
    QList<RUnusedWork> UnusedWork;
    // "N 台设备按折旧条件计算了期初累计折旧", and the work not used with why; empty when neither
    QString Notes(TDatabase &db) const;
};

// The months of depreciation of the ledger: works out a month's rows from the equipment, their
// terms and the month posted before it, posts, closes and takes back months. Posting covers
// every equipment whatever the operator may see; it needs right 123.
class TDepreciationLedger {
public:
    explicit TDepreciationLedger(TDatabase &db);
    TDatabase &Db() const { return m_db; }

    // Throws a clear message on a database whose tables predate the depreciation.
    static void RequireTables(TDatabase &db);

    QList<RPostedMonth> PostedMonths();
    // The latest posted month; 0 when none.
    int LastPosted();

    // Reads the equipment and their terms; the calculations below use what was read.
    void Load();
    const std::vector<REqiDeprFacts> &Facts() const { return m_facts; }
    const TDeprTermsBook &Terms() const { return m_terms; }

    // The month's rows: as posted when it is, else as posting would make them (working out
    // any earlier unposted months first).
    std::vector<RDeprRow> MonthRows(int month);
    // Posts the month, and every unposted month since the last posted one before it, in one
    // transaction; a posted month that is still open is posted again.
    RPostingResult Post(int month, const TDeprProgress &progress = {});
    // Closes the month and the months before it: they cannot be posted again or taken back.
    void Close(int month);
    // Takes back the latest posted month, unless it is closed; returns it.
    int UndoLast();

private:
    // the months to work out to reach `month`, and the posted month they start after
    QList<int> monthsTo(int month, int &postedBefore);
    std::vector<RDeprRow> postedRows(int month);
    // each equipment's accumulation at the end of its latest posted month before `month`
    QHash<int, qint64> accumBefore(int month);
    // On a ledger with nothing posted, the equipment in service before `month` without an
    // opening balance take as one what their terms reach by the month before; returns them.
    QList<REqiDepr> workOutOpenings(int month);
    QString unusedReason(const RDeprTerms &terms, int month) const;
    std::vector<RDeprRow> computeMonth(int month, const QHash<int, qint64> &accumBefore, const QHash<int, double> &workBefore);
    QHash<int, double> workDoneBefore(int month);
    QHash<int, double> enteredWork(int month);

    TDatabase &m_db;
    std::vector<REqiDeprFacts> m_facts;
    std::vector<RDeprTerms> m_resolved; // the terms of m_facts, in the same order
    TDeprTermsBook m_terms;
    bool m_loaded = false;
    bool m_anyWork = false;
};
