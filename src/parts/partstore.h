#pragma once
#include "data/database.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <vector>

// The kinds of a stock movement, as partfixs.Kind stores them.
namespace PartMoveKind {
inline const QString Received = QStringLiteral("入库");
inline const QString Issued = QStringLiteral("领用");
inline const QString Returned = QStringLiteral("退回");
inline const QString Scrapped = QStringLiteral("报废");
inline const QString RepairOut = QStringLiteral("送修");
inline const QString RepairBack = QStringLiteral("修回");
} // namespace PartMoveKind

// A spare part as table parts holds it; Quantity (the stock) is written by the movements only.
struct RPart {
    int Id = 0;
    QString Code;
    QString PartName;
    QString PartNo;
    QString PartClass;
    QString Status;
    double Quantity = 0;
    QString Unit;
    QString Place;
    double MinQuantity = 0;
    double Price = 0;
    // the fields under the captions the options window names
    QString Str[4];
    double Float[5] = {};
    QString Remark;
};

// One movement of stock; Quantity is the amount moved, always positive.
struct RPartMove {
    int PartId = 0;
    QDateTime FixDate;
    double Quantity = 0;
    double Price = 0;
    QString Supplier;
    int EqiId = 0;       // the equipment a part went into or came back from
    QString Handman;
    QString Remark;
};

// A repair of parts not back yet.
struct ROpenRepair {
    int Id = 0;
    QDateTime SendDate;
    double Quantity = 0;
    QString Factory;
};

// Writes the spare parts, their movements and repairs: every change of these tables goes
// through here, in one transaction with its log rows. A movement is a row of its own and is
// never changed; the stock of a part (parts.Quantity) is always the sum of its movements'
// signed quantities, and a movement that would take it below zero is refused. Quantities and
// amounts are decimals (partamount.h). A receipt brings its price; what leaves the stock (领用,
// 报废, 送修) takes the moving weighted average of the stock's value, so its amount is what the
// stock was bought for; a return names the equipment and comes back at the average of what that
// equipment took; a repaired part at the price it was sent with.
class TPartStore {
public:
    explicit TPartStore(TDatabase &db = Database());

    // The part stored under part.Id, or a new one (Id 0; the Id given is returned). The code is
    // required and unique; the stock is left as the movements made it.
    int SavePart(const RPart &part);
    // A part with no movements and no repairs; one that has them is refused.
    void DeletePart(int partId);
    static bool FindPart(int partId, RPart &part, TDatabase &db = Database());

    // Each returns the Id of its movement row.
    int Receive(const RPartMove &move);
    int Issue(const RPartMove &move);
    int Return(const RPartMove &move);
    int Scrap(const RPartMove &move);
    // Sends move.Quantity for repair to a factory: a repair row and its movement out of stock.
    // Returns the repair's Id.
    int SendForRepair(const RPartMove &move, const QString &factory);
    // The repaired parts come back into stock; a repair comes back once.
    int RepairBack(int repairId, const QDateTime &date, double cost, const QString &handman, const QString &remark);

    // The part's repairs not back yet, oldest first.
    std::vector<ROpenRepair> OpenRepairs(int partId);
    // The stock of every part with movements, summed from them.
    QHash<int, double> Stocks();

private:
    int addMove(const QString &kind, double sign, const RPartMove &move, int repairId = 0);

    TDatabase &m_db;
};
