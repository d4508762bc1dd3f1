/*
 * Writes spare parts, their stock movements and their repairs, each with its audit rows and change
 * notes. Every movement goes through addMove, which locks the part, sums its movements, refuses a
 * stock below zero, chooses the movement's price and then rewrites parts.Quantity from that sum.
 * SendForRepair and RepairBack wrap addMove with the partrepairs row they create or close, and
 * pass that row's Id so both movements of one repair share a RepairId. FindPart, OpenRepairs and
 * Stocks only read and lock nothing.
 */
#include "partstore.h"

#include "partamount.h"

#include "data/audittrail.h"
#include "data/errors.h"
#include "ledger/equipmentlookup.h"
#include "ledger/newid.h"

#include <QSqlQuery>
#include <cmath>

namespace {

// Formats numbers for refusal messages with up to 12 significant digits, so 2.5 shows as "2.5" and
// not as "2.500000".
QString amount(double value) { return QString::number(value, 'g', 12); }

// Id 0 stands for "none" and is written as SQL NULL, so a movement with no equipment or repair
// stores null in EqiId and RepairId, never 0.
QVariant nullable(int id) { return id == 0 ? QVariant() : QVariant(id); }

// The part's columns and values as SavePart writes them; Quantity is the movements' own.
TDBParameters partParams(const RPart &p)
{
    // Code is trimmed here as well as in SavePart, so the stored code is the same one that was
    // checked for duplicates.
    TDBParameters params{DBParam(QStringLiteral("Code"), p.Code.trimmed()),
                         DBParam(QStringLiteral("PartName"), p.PartName),
                         DBParam(QStringLiteral("PartNo"), p.PartNo),
                         DBParam(QStringLiteral("PartClass"), p.PartClass),
                         DBParam(QStringLiteral("Status"), p.Status),
                         DBParam(QStringLiteral("Unit"), p.Unit),
                         DBParam(QStringLiteral("Place"), p.Place),
                         DBParam(QStringLiteral("MinQuantity"), p.MinQuantity),
                         DBParam(QStringLiteral("Price"), p.Price),
                         DBParam(QStringLiteral("Remark"), p.Remark)};
    // Str1..Str4 and Float1..Float5 map to the arrays at index plus one; these counts must match
    // the sizes of RPart::Str and RPart::Float.
    for (int i = 0; i < 4; ++i)
        params.push_back(DBParam(QStringLiteral("Str%1").arg(i + 1), p.Str[i]));
    for (int i = 0; i < 5; ++i)
        params.push_back(DBParam(QStringLiteral("Float%1").arg(i + 1), p.Float[i]));
    return params;
}

// The locked part's code and name; the code is what the refusal messages quote.
struct TLockedPart {
    QString Code;
    QString Name;
};

// Reads the part, locked where the engine can, so that two workstations moving its stock at
// once take turns (the embedded engine's write transaction holds the lock already).
TLockedPart lockPart(TDatabase &db, int partId)
{
    // If the part was deleted after it was loaded, no row comes back and the save or movement is
    // refused with the message below.
    auto query = db.OpenQuery(db.Dialect().LockRowSql(QStringLiteral("parts")), {DBParam(QStringLiteral("Id"), partId)});
    if (!query->next())
        throw EInformation(QStringLiteral("该备件已被删除."));
    return {query->value(QStringLiteral("Code")).toString(), query->value(QStringLiteral("PartName")).toString()};
}

// The quantity and value of a set of movements, summed and rounded.
struct TStock {
    double Quantity = 0;
    double Value = 0;
};

TStock stockOf(TDatabase &db, const QString &where, const TDBParameters &params)
{
    auto q = db.OpenQuery(QStringLiteral("select sum(Quantity), sum(Quantity*Price) from partfixs where ") + where, params);
    q->next();
    // Both sums are rounded, so later comparisons against zero and against the amount moved are
    // made on decimals and not on float residue.
    return {PartAmount::Quantity(q->value(0).toDouble()), PartAmount::Money(q->value(1).toDouble())};
}

// The price a movement out of a stock takes (moving weighted average): the stock's value over
// its quantity, so that taking the whole stock takes exactly its value.
double averagePrice(const TStock &stock, double quantity)
{
    // This guards the division below. In addMove a removal larger than the stock has already been
    // refused, so there the stock is positive.
    if (stock.Quantity <= 0)
        return 0;
    // Example: 3 units worth 10.00 in total. Taking 1 unit gives Money(10 × 1 / 3) = 3.33 at a
    // price of 3.33. Taking all 3 takes the whole 10.00 at a price of 10 / 3, so the stock's value
    // reaches exactly zero and no cent is left over.
    const double amount = quantity >= stock.Quantity ? stock.Value : PartAmount::Money(stock.Value * quantity / stock.Quantity);
    return amount / quantity;
}

} // namespace

TPartStore::TPartStore(TDatabase &db) : m_db(db) {}

// Validation happens before any write; an empty or blank code is refused at once.
int TPartStore::SavePart(const RPart &part)
{
    const QString code = part.Code.trimmed();
    if (code.isEmpty())
        throw EInformation(QStringLiteral("请输入备件编号."));
    const TDBParameters params = partParams(part);
    // Counts other rows that already use the code. On insert, id is the new row's Id, so no
    // existing part can be excluded by mistake.
    const auto checkCode = [&](int id) {
        if (ScalarValue(m_db, QStringLiteral("select count(*) from parts where Code=:Code and Id<>:Id"),
                        {DBParam(QStringLiteral("Code"), code), DBParam(QStringLiteral("Id"), id)})
                .toInt()
            > 0)
            throw EInformation(QStringLiteral("备件编号\"%1\"已经存在.").arg(code));
    };
    // A nonzero Id means an update. The "Col=:Col" list is built from the same params as the
    // binds, so columns and values stay in step.
    if (part.Id != 0) {
        QStringList sets;
        for (const TDBParameter &p : params)
            sets << QStringLiteral("%1=:%1").arg(p.Name);
        TDBParameters withId = params;
        withId.push_back(DBParam(QStringLiteral("Id"), part.Id));
        // The row is locked first, which also refuses a part deleted meanwhile. The code is
        // checked under that lock, and the row as stored is read before the update and handed to
        // audit.Updated afterwards.
        TTransaction t(m_db);
        lockPart(m_db, part.Id);
        checkCode(part.Id);
        TAuditTrail audit(m_db);
        const TAuditRow stored = audit.Read(QStringLiteral("parts"), part.Id);
        m_db.Execute(QStringLiteral("update parts set %1 where Id=:Id").arg(sets.join(QLatin1Char(','))), withId);
        audit.Updated(stored);
        m_db.NoteChange(QStringLiteral("parts"), part.Id);
        t.Commit();
        return part.Id;
    }
    // Insert path: the column list and its ":Name" binds come from the same params.
    QStringList names, values;
    for (const TDBParameter &p : params) {
        names << p.Name;
        values << QLatin1Char(':') + p.Name;
    }
    // InsertWithNewId calls the lambda with the new Id and returns a result whose Id is the
    // method's return value; the lambda reports the number of rows it inserted.
    return InsertWithNewId(m_db, QStringLiteral("parts"), [&](int id) {
               checkCode(id);
               TDBParameters withId = params;
               withId.push_back(DBParam(QStringLiteral("Id"), id));
               // A new part always starts at Quantity 0; only movements change it later.
               const int rows = m_db.Execute(QStringLiteral("insert into parts(Id,Quantity,%1) values(:Id,0,%2)")
                                                 .arg(names.join(QLatin1Char(',')), values.join(QLatin1Char(','))),
                                             withId);
               TAuditTrail(m_db).Added(QStringLiteral("parts"), id);
               m_db.NoteChange(QStringLiteral("parts"), id);
               return rows;
           })
        .Id;
}

void TPartStore::DeletePart(int partId)
{
    // The part row is locked before the counts. addMove locks the same row, so no movement can be
    // added between the check and the delete.
    TTransaction t(m_db);
    const TLockedPart part = lockPart(m_db, partId);
    const TDBParameters id{DBParam(QStringLiteral("PartId"), partId)};
    if (ScalarValue(m_db, QStringLiteral("select count(*) from partfixs where PartId=:PartId"), id).toInt() > 0
        || ScalarValue(m_db, QStringLiteral("select count(*) from partrepairs where PartId=:PartId"), id).toInt() > 0)
        throw EInformation(QStringLiteral("备件\"%1\"已有收发或送修记录,不能删除.").arg(part.Code));
    // The deletion is logged before the delete statement, while the row still exists to be read.
    TAuditTrail(m_db).Deleting(QStringLiteral("parts"), partId);
    m_db.Execute(QStringLiteral("delete from parts where Id=:Id"), {DBParam(QStringLiteral("Id"), partId)});
    m_db.NoteChange(QStringLiteral("parts"), partId);
    t.Commit();
}

// Static and given its own database, so it can read without a store. On a missing row it returns
// false and leaves part untouched.
bool TPartStore::FindPart(int partId, RPart &part, TDatabase &db)
{
    auto q = db.OpenQuery(QStringLiteral("select * from parts where Id=:Id"), {DBParam(QStringLiteral("Id"), partId)});
    if (!q->next())
        return false;
    const auto text = [&](const char *name) { return q->value(QLatin1String(name)).toString(); };
    const auto number = [&](const QString &name) { return q->value(name).toDouble(); };
    part.Id = partId;
    part.Code = text("Code");
    part.PartName = text("PartName");
    part.PartNo = text("PartNo");
    part.PartClass = text("PartClass");
    part.Status = text("Status");
    part.Quantity = number(QStringLiteral("Quantity"));
    part.Unit = text("Unit");
    part.Place = text("Place");
    part.MinQuantity = number(QStringLiteral("MinQuantity"));
    part.Price = number(QStringLiteral("Price"));
    part.Remark = text("Remark");
    for (int i = 0; i < 4; ++i)
        part.Str[i] = q->value(QStringLiteral("Str%1").arg(i + 1)).toString();
    for (int i = 0; i < 5; ++i)
        part.Float[i] = number(QStringLiteral("Float%1").arg(i + 1));
    return true;
}

// sign is +1 for stock coming in and −1 for stock going out; move.Quantity is positive and the
// sign is applied here. repairId is 0 except for the two repair movements.
int TPartStore::addMove(const QString &kind, double sign, const RPartMove &move, int repairId)
{
    // NaN and infinity become 0 and are refused, as is any amount that rounds to zero.
    const double quantity = std::isfinite(move.Quantity) ? PartAmount::Quantity(move.Quantity) : 0;
    if (!(quantity > 0))
        throw EInformation(QStringLiteral("数量必须大于零."));
    if (!move.FixDate.isValid())
        throw EInformation(QStringLiteral("请输入日期."));
    // what comes back names the equipment it comes back from
    if (kind == PartMoveKind::Returned && move.EqiId == 0)
        throw EInformation(QStringLiteral("请选择退回备件的设备."));
    return InsertWithNewId(m_db, QStringLiteral("partfixs"), [&](int id) {
               // Locking the part before summing its movements makes two workstations moving the
               // same part take turns, so each sees the other's movement in its sum.
               const TLockedPart part = lockPart(m_db, move.PartId);
               const TDBParameters partId{DBParam(QStringLiteral("PartId"), move.PartId)};
               if (move.EqiId != 0)
                   TEquipmentLookup(m_db).CheckAllowed({move.EqiId});
               // Example: a stock of 5 and an issue of 7 give after = −2, and the issue is refused
               // with a message quoting 5 and 7.
               const TStock stock = stockOf(m_db, QStringLiteral("PartId=:PartId"), partId);
               const double after = PartAmount::Quantity(stock.Quantity + sign * quantity);
               if (after < 0)
                   throw EInformation(QStringLiteral("备件\"%1\"的库存只有 %2,不能%3 %4.")
                                          .arg(part.Code, amount(stock.Quantity), kind, amount(quantity)));
               // a receipt brings its own price; what leaves the stock takes the stock's average,
               // what comes back the price it left with
               double price = move.Price;
               // Movements tied to this equipment sum negative for what went into it. For example,
               // issued 4 and returned 1 sum to −3, so inside holds 3 and returning 4 is refused.
               // The price is the average of what the equipment still holds.
               if (kind == PartMoveKind::Returned) {
                   // what comes back from an equipment went into it before
                   const TStock in = stockOf(m_db, QStringLiteral("PartId=:PartId and EqiId=:EqiId"),
                                             {DBParam(QStringLiteral("PartId"), move.PartId), DBParam(QStringLiteral("EqiId"), move.EqiId)});
                   const TStock inside{-in.Quantity, -in.Value};
                   if (quantity > inside.Quantity)
                       throw EInformation(QStringLiteral("该设备只领用了备件\"%1\" %2,不能退回 %3.")
                                              .arg(part.Code, amount(inside.Quantity), amount(quantity)));
                   price = averagePrice(inside, quantity);
               } else if (kind == PartMoveKind::RepairBack) {
                   price = ScalarValue(m_db, QStringLiteral("select Price from partfixs where RepairId=:RepairId and Kind=:Kind"),
                                       {DBParam(QStringLiteral("RepairId"), repairId), DBParam(QStringLiteral("Kind"), PartMoveKind::RepairOut)})
                               .toDouble();
               } else if (sign < 0) {
                   price = averagePrice(stock, quantity);
               }
               // Quantity is stored signed, so a removal of 2 is written as −2 and summing
               // partfixs gives the stock directly.
               const int rows = m_db.Execute(
                   QStringLiteral("insert into partfixs(Id,PartId,FixDate,Quantity,Handman,Remark,Kind,Price,Supplier,EqiId,RepairId) "
                                  "values(:Id,:PartId,:FixDate,:Quantity,:Handman,:Remark,:Kind,:Price,:Supplier,:EqiId,:RepairId)"),
                   {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("PartId"), move.PartId),
                    DBParam(QStringLiteral("FixDate"), move.FixDate), DBParam(QStringLiteral("Quantity"), sign * quantity),
                    DBParam(QStringLiteral("Handman"), move.Handman), DBParam(QStringLiteral("Remark"), move.Remark),
                    DBParam(QStringLiteral("Kind"), kind), DBParam(QStringLiteral("Price"), price),
                    DBParam(QStringLiteral("Supplier"), move.Supplier), DBParam(QStringLiteral("EqiId"), nullable(move.EqiId)),
                    DBParam(QStringLiteral("RepairId"), nullable(repairId))});
               TAuditTrail audit(m_db);
               audit.Added(QStringLiteral("partfixs"), id);
               // The parts row is read for the audit before its Quantity is rewritten.
               const TAuditRow stored = audit.Read(QStringLiteral("parts"), move.PartId);
               // the stock is written as the rounded sum of the movements, so it never drifts from them
               m_db.Execute(QStringLiteral("update parts set Quantity=:Quantity where Id=:PartId"),
                            {DBParam(QStringLiteral("Quantity"), after), DBParam(QStringLiteral("PartId"), move.PartId)});
               audit.Updated(stored);
               m_db.NoteChange(QStringLiteral("partfixs"), id);
               m_db.NoteChange(QStringLiteral("parts"), move.PartId);
               return rows;
           })
        .Id;
}

// Receive and Return add to the stock; Issue and Scrap remove from it.
int TPartStore::Receive(const RPartMove &move) { return addMove(PartMoveKind::Received, 1, move); }

int TPartStore::Issue(const RPartMove &move) { return addMove(PartMoveKind::Issued, -1, move); }

int TPartStore::Return(const RPartMove &move) { return addMove(PartMoveKind::Returned, 1, move); }

int TPartStore::Scrap(const RPartMove &move) { return addMove(PartMoveKind::Scrapped, -1, move); }

int TPartStore::SendForRepair(const RPartMove &move, const QString &factory)
{
    // The repair row is inserted first so that its Id can go into the movement's RepairId. Its
    // RepairCost starts at 0 and its RepairDate stays null, which marks the repair as not back
    // yet. Quantity is checked only inside addMove.
    return InsertWithNewId(m_db, QStringLiteral("partrepairs"), [&](int id) {
               const int rows = m_db.Execute(
                   QStringLiteral("insert into partrepairs(Id,PartId,SendDate,RepairFactory,RepairCost,Remark,Quantity,Handman) "
                                  "values(:Id,:PartId,:SendDate,:RepairFactory,0,:Remark,:Quantity,:Handman)"),
                   {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("PartId"), move.PartId),
                    DBParam(QStringLiteral("SendDate"), move.FixDate), DBParam(QStringLiteral("RepairFactory"), factory),
                    DBParam(QStringLiteral("Remark"), move.Remark),
                    DBParam(QStringLiteral("Quantity"), PartAmount::Quantity(move.Quantity)),
                    DBParam(QStringLiteral("Handman"), move.Handman)});
               TAuditTrail(m_db).Added(QStringLiteral("partrepairs"), id);
               m_db.NoteChange(QStringLiteral("partrepairs"), id);
               addMove(PartMoveKind::RepairOut, -1, move, id);
               return rows;
           })
        .Id;
}

int TPartStore::RepairBack(int repairId, const QDateTime &date, double cost, const QString &handman, const QString &remark)
{
    // Checked before anything is read or written. A cost of 0 is allowed.
    if (!std::isfinite(cost) || cost < 0)
        throw EInformation(QStringLiteral("修理费用不能为负数."));
    TTransaction t(m_db);
    // Locking the repair row means two workstations cannot both bring back the same repair. A
    // non-null RepairDate means it has already been brought back.
    auto q = m_db.OpenQuery(m_db.Dialect().LockRowSql(QStringLiteral("partrepairs")), {DBParam(QStringLiteral("Id"), repairId)});
    if (!q->next())
        throw EInformation(QStringLiteral("该送修记录已被删除."));
    if (!q->value(QStringLiteral("RepairDate")).isNull())
        throw EInformation(QStringLiteral("该送修记录已经修回."));
    // The movement back takes the repair's own part and quantity, so exactly what was sent returns
    // to the stock.
    RPartMove move;
    move.PartId = q->value(QStringLiteral("PartId")).toInt();
    move.Quantity = q->value(QStringLiteral("Quantity")).toDouble();
    move.FixDate = date;
    move.Handman = handman;
    move.Remark = remark;
    if (!date.isValid())
        throw EInformation(QStringLiteral("请输入日期."));
    q.reset();
    TAuditTrail audit(m_db);
    const TAuditRow stored = audit.Read(QStringLiteral("partrepairs"), repairId);
    m_db.Execute(QStringLiteral("update partrepairs set RepairDate=:RepairDate, RepairCost=:RepairCost where Id=:Id"),
                 {DBParam(QStringLiteral("RepairDate"), date), DBParam(QStringLiteral("RepairCost"), cost),
                  DBParam(QStringLiteral("Id"), repairId)});
    audit.Updated(stored);
    m_db.NoteChange(QStringLiteral("partrepairs"), repairId);
    // Commit comes only after the movement, so the repair's RepairDate and the 修回 movement are
    // committed together, or not at all if addMove refuses.
    const int moveId = addMove(PartMoveKind::RepairBack, 1, move, repairId);
    t.Commit();
    return moveId;
}

std::vector<ROpenRepair> TPartStore::OpenRepairs(int partId)
{
    std::vector<ROpenRepair> repairs;
    // A null RepairDate marks a repair not back yet. Repairs sent on the same date are ordered by
    // Id.
    auto q = m_db.OpenQuery(QStringLiteral("select Id, SendDate, Quantity, RepairFactory from partrepairs "
                                           "where PartId=:PartId and RepairDate is null order by SendDate, Id"),
                            {DBParam(QStringLiteral("PartId"), partId)});
    while (q->next())
        repairs.push_back({q->value(0).toInt(), q->value(1).toDateTime(), q->value(2).toDouble(), q->value(3).toString()});
    return repairs;
}

// Sums partfixs directly rather than reading parts.Quantity. Parts without movements have no key,
// and QHash::value returns 0 for them.
QHash<int, double> TPartStore::Stocks()
{
    QHash<int, double> stocks;
    auto q = m_db.OpenQuery(QStringLiteral("select PartId, sum(Quantity) from partfixs group by PartId"), {});
    while (q->next())
        stocks.insert(q->value(0).toInt(), PartAmount::Quantity(q->value(1).toDouble()));
    return stocks;
}
