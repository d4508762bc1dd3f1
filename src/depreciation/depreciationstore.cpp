/*
 * Writes the depreciation tables (deprclass, eqidepr, deprdetail, deprperiod) and logs each change
 * in the audit trail. Each public method opens a TTransaction and calls Commit only at its end.
 * Rows are replaced by a delete and an insert rather than updated. replaceLogged reads the audit
 * row before the write, then logs the change as added, changed or deleted, depending on whether
 * the row existed before and whether the write left one. A posted month is a deprperiod row plus
 * deprdetail rows. WriteMonth, Close and Undo move a month between posted, closed and taken back,
 * while the work entered in deprdetail survives each of them.
 */
#include "depreciationstore.h"

#include "data/audittrail.h"
#include "data/batchstatement.h"
#include "data/copybatch.h"
#include "data/database.h"
#include "data/errors.h"

#include <algorithm>

namespace {
// what the log says of the depreciation of a whole month
const QString Posted = QStringLiteral("计提折旧");
const QString ClosedMonth = QStringLiteral("结账");
const QString Undone = QStringLiteral("撤销计提");

// A row replaced by a delete and an insert, logged as added, changed field by field or deleted.
template <typename Write>
void replaceLogged(TDatabase &db, const QString &table, const QString &keyColumn, const QVariant &key, Write write)
{
    TAuditTrail audit(db);
    // The old row is read before write runs, because write deletes it; this is the only point at
    // which its fields can be captured for a changed or deleted entry.
    const TAuditRow before = audit.Read(table, key, keyColumn);
    // write answers whether a row exists after it. False after a delete with no insert is logged
    // as deleted when a row was there before, and logs nothing when there was none.
    const bool stored = write();
    if (before.Found && stored)
        audit.Updated(before);
    else if (before.Found)
        audit.Deleted(before);
    else if (stored)
        audit.Added(table, key, keyColumn);
}
} // namespace

TDepreciationStore::TDepreciationStore(TDatabase &db) : m_db(db) {}

void TDepreciationStore::SaveClass(const RDeprClass &defaults)
{
    TTransaction t(m_db);
    // This one-parameter list serves the delete only; the insert builds its own list with all four
    // columns.
    const TDBParameters key{DBParam(QStringLiteral("FinanceType"), defaults.FinanceType)};
    replaceLogged(m_db, QStringLiteral("deprclass"), QStringLiteral("FinanceType"), defaults.FinanceType, [&] {
        m_db.Execute(QStringLiteral("delete from deprclass where FinanceType=:FinanceType"), key);
        m_db.Execute(QStringLiteral("insert into deprclass(FinanceType, Method, ResidualRate, LifeMonths) "
                                    "values (:FinanceType, :Method, :ResidualRate, :LifeMonths)"),
                     {DBParam(QStringLiteral("FinanceType"), defaults.FinanceType), DBParam(QStringLiteral("Method"), defaults.Method),
                      DBParam(QStringLiteral("ResidualRate"), defaults.ResidualRate), DBParam(QStringLiteral("LifeMonths"), defaults.LifeMonths)});
        // A class row is always written back, so SaveClass logs added or changed, never deleted.
        return true;
    });
    t.Commit();
}

void TDepreciationStore::DeleteClass(const QString &financeType)
{
    TTransaction t(m_db);
    // The log call comes before the delete, while the row is still in the table.
    TAuditTrail(m_db).Deleting(QStringLiteral("deprclass"), financeType, QStringLiteral("FinanceType"));
    m_db.Execute(QStringLiteral("delete from deprclass where FinanceType=:FinanceType"), {DBParam(QStringLiteral("FinanceType"), financeType)});
    t.Commit();
}

void TDepreciationStore::SaveEquipmentTerms(const REqiDepr &terms)
{
    TTransaction t(m_db);
    replaceLogged(m_db, QStringLiteral("eqidepr"), QStringLiteral("EqiId"), terms.EqiId, [&] {
        m_db.Execute(QStringLiteral("delete from eqidepr where EqiId=:EqiId"), {DBParam(QStringLiteral("EqiId"), terms.EqiId)});
        // The seven terms, EqiId not among them; they decide whether a row is written back.
        const QVariant values[] = {terms.Method, terms.ResidualRate, terms.LifeMonths, terms.TotalWork,
                                   terms.OpeningAccum, terms.OpeningPeriod, terms.DisposedPeriod};
        const bool any = std::any_of(std::begin(values), std::end(values), [](const QVariant &v) { return !v.isNull(); });
        // A row is inserted only when some term is set. With all seven null, the delete above
        // leaves no row, and replaceLogged logs it as deleted if one existed.
        if (any)
            m_db.Execute(QStringLiteral("insert into eqidepr(EqiId, Method, ResidualRate, LifeMonths, TotalWork, OpeningAccum, OpeningPeriod, "
                                        "DisposedPeriod) values (:EqiId, :Method, :ResidualRate, :LifeMonths, :TotalWork, :OpeningAccum, "
                                        ":OpeningPeriod, :DisposedPeriod)"),
                         {DBParam(QStringLiteral("EqiId"), terms.EqiId), DBParam(QStringLiteral("Method"), terms.Method),
                          DBParam(QStringLiteral("ResidualRate"), terms.ResidualRate), DBParam(QStringLiteral("LifeMonths"), terms.LifeMonths),
                          DBParam(QStringLiteral("TotalWork"), terms.TotalWork), DBParam(QStringLiteral("OpeningAccum"), terms.OpeningAccum),
                          DBParam(QStringLiteral("OpeningPeriod"), terms.OpeningPeriod),
                          DBParam(QStringLiteral("DisposedPeriod"), terms.DisposedPeriod)});
        return any;
    });
    t.Commit();
}

void TDepreciationStore::SaveWork(int month, const QList<QPair<int, QVariant>> &work)
{
    TTransaction t(m_db);
    // Each pair is an equipment Id and its work. The delete removes that equipment's whole
    // deprdetail row for the month, so a null work leaves no row at all.
    for (const auto &[eqiId, value] : work) {
        const TDBParameters key{DBParam(QStringLiteral("EqiId"), eqiId), DBParam(QStringLiteral("Period"), month)};
        m_db.Execute(QStringLiteral("delete from deprdetail where EqiId=:EqiId and Period=:Period"), key);
        if (!value.isNull())
            m_db.Execute(QStringLiteral("insert into deprdetail(EqiId, Period, Work) values (:EqiId, :Period, :Work)"),
                         {DBParam(QStringLiteral("EqiId"), eqiId), DBParam(QStringLiteral("Period"), month),
                          DBParam(QStringLiteral("Work"), value)});
    }
    // One audit entry for the whole batch, carrying the number of pairs, rather than one entry per
    // equipment.
    TAuditTrail(m_db).Log(QStringLiteral("deprdetail"), month, QString::number(month), AuditAction::Changed, QStringLiteral("Work"), QString(),
                          QStringLiteral("%1 台设备").arg(work.size()));
    t.Commit();
}

void TDepreciationStore::WriteMonth(int month, const QString &loginId, const QDateTime &at, const std::vector<RDeprRow> &rows,
                                    const TDeprProgress &progress)
{
    TTransaction t(m_db);
    const TDBParameters period{DBParam(QStringLiteral("Period"), month)};
    // the month's earlier rows go, the work entered for it stays: the rows carry the work of
    // their equipment, and work of equipment the month does not depreciate is kept unused
    m_db.Execute(QStringLiteral("delete from deprdetail where Period=:Period and Work is null"), period);
    // Rows that hold work keep it but lose the amounts of the earlier posting, so equipment
    // missing from rows is left with its work only.
    m_db.Execute(QStringLiteral("update deprdetail set Amount=null, Accum=null, NetValue=null where Period=:Period"), period);
    // A row that carries work replaces the stored row outright, so the copy below does not insert
    // a second row for that equipment and month.
    for (const RDeprRow &row : rows)
        if (!row.Work.isNull())
            m_db.Execute(QStringLiteral("delete from deprdetail where EqiId=:EqiId and Period=:Period"),
                         {DBParam(QStringLiteral("EqiId"), row.EqiId), DBParam(QStringLiteral("Period"), month)});
    // The period row is replaced, so posting a month again reopens it (Closed false) and records
    // the new time and operator.
    m_db.Execute(QStringLiteral("delete from deprperiod where Period=:Period"), period);
    m_db.Execute(QStringLiteral("insert into deprperiod(Period, Closed, PostedAt, LoginId) values (:Period, :Closed, :PostedAt, :LoginId)"),
                 {DBParam(QStringLiteral("Period"), month), DBParam(QStringLiteral("Closed"), false), DBParam(QStringLiteral("PostedAt"), at),
                  DBParam(QStringLiteral("LoginId"), loginId)});
    // a month of a large ledger is many rows: the server takes them in blocks, not one by one
    auto insert = CreateCopyBatch(m_db, QStringLiteral("deprdetail"),
                                  {QStringLiteral("EqiId"), QStringLiteral("Period"), QStringLiteral("Amount"), QStringLiteral("Accum"),
                                   QStringLiteral("NetValue"), QStringLiteral("Work")});
    // Column positions are looked up once; Period is bound only once, before the loop, and every
    // row of the month shares it.
    const int eqi = insert->Position(QStringLiteral("EqiId"));
    const int amount = insert->Position(QStringLiteral("Amount"));
    const int accum = insert->Position(QStringLiteral("Accum"));
    const int net = insert->Position(QStringLiteral("NetValue"));
    const int work = insert->Position(QStringLiteral("Work"));
    insert->BindInteger(insert->Position(QStringLiteral("Period")), month);
    const qint64 total = qint64(rows.size());
    qint64 done = 0;
    for (const RDeprRow &row : rows) {
        insert->BindInteger(eqi, row.EqiId);
        // Amounts are stored in yuan: ToYuan divides fen by 100, so 12345 fen is stored as 123.45.
        insert->BindDouble(amount, ToYuan(row.Amount));
        insert->BindDouble(accum, ToYuan(row.Accum));
        insert->BindDouble(net, ToYuan(row.NetValue));
        if (row.Work.isNull())
            insert->BindNull(work);
        else
            insert->BindDouble(work, row.Work.toDouble());
        insert->Exec();
        // Progress is reported only every 4096 rows; 10000 rows report at 4096 and 8192 and not at
        // the end. A false answer throws EAbort, so the Commit below is never reached.
        if (progress && ++done % 4096 == 0 && !progress(done, total))
            throw EAbort();
    }
    insert->Finish();
    // The batch is finished and released before the audit log and the commit run on the same
    // database.
    insert.reset();
    TAuditTrail(m_db).Log(QStringLiteral("deprperiod"), month, QString::number(month), Posted, QString(), QString(),
                          QStringLiteral("%1 台设备").arg(rows.size()));
    t.Commit();
}

void TDepreciationStore::Close(int month)
{
    TTransaction t(m_db);
    // Period<= closes every posted month up to this one, and one audit entry records the whole
    // step.
    m_db.Execute(QStringLiteral("update deprperiod set Closed=:Closed where Period<=:Period"),
                 {DBParam(QStringLiteral("Closed"), true), DBParam(QStringLiteral("Period"), month)});
    TAuditTrail(m_db).Log(QStringLiteral("deprperiod"), month, QString::number(month), ClosedMonth);
    t.Commit();
}

void TDepreciationStore::Undo(int month)
{
    TTransaction t(m_db);
    const TDBParameters period{DBParam(QStringLiteral("Period"), month)};
    // Clears the month the same way WriteMonth does: rows with amounts only are removed, and rows
    // with work keep it with their amounts nulled. Removing the period row then leaves the month
    // unposted.
    m_db.Execute(QStringLiteral("delete from deprdetail where Period=:Period and Work is null"), period);
    m_db.Execute(QStringLiteral("update deprdetail set Amount=null, Accum=null, NetValue=null where Period=:Period"), period);
    m_db.Execute(QStringLiteral("delete from deprperiod where Period=:Period"), period);
    TAuditTrail(m_db).Log(QStringLiteral("deprperiod"), month, QString::number(month), Undone);
    t.Commit();
}
