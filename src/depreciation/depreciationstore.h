#pragma once
#include "deprterms.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <functional>
#include <vector>

class TDatabase;

// One equipment's row of a posted month (table deprdetail); amounts in fen.
struct RDeprRow {
    int EqiId = 0;
    qint64 Amount = 0;
    qint64 Accum = 0;
    qint64 NetValue = 0;
    QVariant Work; // null: none entered
};

// Tells how far a long write has come; false cancels it.
using TDeprProgress = std::function<bool(qint64 done, qint64 total)>;

// Every row the depreciation writes goes through here, each change in one transaction (its
// own, or the caller's when one is open), so that all of them can be followed at one place.
class TDepreciationStore {
public:
    explicit TDepreciationStore(TDatabase &db);

    void SaveClass(const RDeprClass &defaults);
    void DeleteClass(const QString &financeType);
    // An equipment's own terms; a row of nulls only is removed.
    void SaveEquipmentTerms(const REqiDepr &terms);
    // The work of units-of-production equipment in a month not posted yet (null: none).
    void SaveWork(int month, const QList<QPair<int, QVariant>> &work);
    // The month as posted: its rows replace the rows it held (the work entered for their
    // equipment, which the rows carry; other work entered for the month stays, unused), and the
    // month is recorded as posted by the operator.
    void WriteMonth(int month, const QString &loginId, const QDateTime &at, const std::vector<RDeprRow> &rows,
                    const TDeprProgress &progress = {});
    // Closes the month and every posted month before it.
    void Close(int month);
    // Takes a posted month back; the work entered for it stays.
    void Undo(int month);

private:
    TDatabase &m_db;
};
