/*
 * Writes stock-takes. Open snapshots the equipment in scope as Kind 0 rows, and AddScan and
 * AddScans store scans as Kind 1 rows while keeping the caller's matcher and last-read key in step
 * with the database. TakeBack deletes scans and judges the rest again; Discard and Close end a
 * stock-take; PostMoves and SetStatus carry results into the equipment ledger. Every method that
 * changes a stock-take's rows calls lockOpen first inside its transaction, so writes to one
 * stock-take are serialised and refused once it is closed. Changes go to the audit trail and are
 * announced with NoteChange or NoteTableChange.
 */
#include "stocktakestore.h"

#include "stocktakematcher.h"
#include "stocktakereader.h"

#include "data/audittrail.h"
#include "data/dataset.h"
#include "data/insertrows.h"
#include "data/errors.h"
#include "ledger/equipmentcriteria.h"
#include "ledger/equipmentset.h"
#include "ledger/session.h"
#include "ledger/equipmentwhere.h"
#include "ledger/move.h"
#include "ledger/newid.h"

#include <QSet>
#include <QSqlQuery>

namespace {

// the columns of a scan's row, in the order scanRow binds them
const QStringList ScanColumns = {QStringLiteral("StockTakeId"), QStringLiteral("Kind"),      QStringLiteral("EqiId"),
                                 QStringLiteral("ScanText"),    QStringLiteral("ScanTime"),  QStringLiteral("ScanDeptId"),
                                 QStringLiteral("ScanPlace"),   QStringLiteral("Station"),   QStringLiteral("Result"),
                                 QStringLiteral("FileNo")};

// Binds by position: the column numbers are indices into ScanColumns, so the two must change
// together. Kind is always 1 for a scan, and an EqiId or FileNo of 0 or less is stored as NULL.
void scanRow(TInsertRows &insert, int stockTakeId, const RStockTakeScan &s)
{
    auto orNull = [&insert](int column, const QString &text) {
        if (text.isEmpty())
            insert.BindNull(column);
        else
            insert.BindText(column, text);
    };
    insert.BindInteger(0, stockTakeId);
    insert.BindInteger(1, 1);
    if (s.EqiId > 0)
        insert.BindInteger(2, s.EqiId);
    else
        insert.BindNull(2);
    // The scan text is bound as given, even when empty, unlike the optional texts that become
    // NULL.
    insert.BindText(3, s.Text);
    insert.BindDateTime(4, s.Time);
    orNull(5, s.DeptId);
    orNull(6, s.Place);
    orNull(7, s.Station);
    insert.BindInteger(8, int(s.Result));
    if (s.FileNo > 0)
        insert.BindInteger(9, s.FileNo);
    else
        insert.BindNull(9);
}

// An empty text becomes a null QVariant, so the column receives NULL.
QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// what the log says of a scan, and of one taken back
const QString Scanned = QStringLiteral("盘点");
const QString TakenBack = QStringLiteral("撤销扫描");

// One equipment changed by the stock-take, logged field by field and announced to the other
// workstations' lists.
void updateEquipment(TDatabase &db, int id, const QString &sets, TDBParameters params)
{
    // The row is read before the update so the trail can record each changed field against its old
    // value.
    TAuditTrail audit(db);
    const TAuditRow before = audit.Read(QStringLiteral("equipments"), id);
    params.push_back(DBParam(QStringLiteral("Id"), id));
    // Other workstations are notified only when exactly one row changed; the audit entry is
    // written in either case.
    if (db.Execute(QStringLiteral("update equipments set ") + sets + QStringLiteral(" where Id=:Id"), params) == 1)
        db.NoteChange(QStringLiteral("equipments"), id);
    audit.Updated(before);
}

} // namespace

TStockTakeStore::TStockTakeStore(TDatabase &db) : m_db(db) {}

int TStockTakeStore::Open(RStockTake &rec)
{
    // The scope fields go into an equipment filter and become SQL criteria, so the snapshot holds
    // exactly the equipment that filter selects at this moment.
    TEquipmentWhere scope;
    scope.UseDeptFld.Field->SetValue(rec.ScopeDeptId);
    scope.FixPlaceFld->SetValue(rec.ScopePlace);
    scope.StatusFld->SetValue(rec.ScopeStatus);
    TField *classes[] = {scope.ClassAFld, scope.ClassBFld, scope.ClassCFld, scope.ClassDFld, scope.ClassEFld, scope.ClassFFld};
    for (int i = 0; i < 6; ++i)
        classes[i]->SetValue(rec.ScopeClass[i]);
    const TSqlCriteria criteria = EquipmentCriteria(scope);
    // A missing start date defaults to today and is written back into rec.
    if (rec.StartDate.isNull())
        rec.StartDate = QDate::currentDate();
    // The lambda receives the new key and returns the number of equipment rows copied into the
    // snapshot.
    const TNewIdResult stored = InsertWithNewId(m_db, QStringLiteral("stocktake"), [&](int id) {
        TDBParameters p{DBParam(QStringLiteral("Id"), id),
                        DBParam(QStringLiteral("Title"), rec.Title),
                        DBParam(QStringLiteral("ScopeDeptId"), textOrNull(rec.ScopeDeptId)),
                        DBParam(QStringLiteral("ScopePlace"), textOrNull(rec.ScopePlace)),
                        DBParam(QStringLiteral("ScopeStatus"), textOrNull(rec.ScopeStatus)),
                        DBParam(QStringLiteral("Responsible"), textOrNull(rec.Responsible)),
                        DBParam(QStringLiteral("StartDate"), rec.StartDate),
                        DBParam(QStringLiteral("EndDate"), rec.EndDate),
                        DBParam(QStringLiteral("Closed"), false),
                        DBParam(QStringLiteral("Remark"), textOrNull(rec.Remark)),
                        DBParam(QStringLiteral("ByFactoryCode"), rec.Options.FactoryCode),
                        DBParam(QStringLiteral("ByMainCode"), rec.Options.MainCode)};
        // The parameter names run ScopeClassA to ScopeClassF as i goes from 0 to 5.
        for (int i = 0; i < 6; ++i)
            p.push_back(DBParam(QStringLiteral("ScopeClass") + QChar(u'A' + i), textOrNull(rec.ScopeClass[i])));
        m_db.Execute(QStringLiteral("insert into stocktake(Id, Title, ScopeDeptId, ScopePlace, ScopeStatus, ScopeClassA, ScopeClassB, "
                                    "ScopeClassC, ScopeClassD, ScopeClassE, ScopeClassF, Responsible, StartDate, EndDate, Closed, Remark, "
                                    "ByFactoryCode, ByMainCode)"
                                    "values(:Id, :Title, :ScopeDeptId, :ScopePlace, :ScopeStatus, :ScopeClassA, :ScopeClassB, "
                                    ":ScopeClassC, :ScopeClassD, :ScopeClassE, :ScopeClassF, :Responsible, :StartDate, :EndDate, "
                                    ":Closed, :Remark, :ByFactoryCode, :ByMainCode)"),
                     p);
        // the number is the key just taken, written as it is so that the engine sees no
        // parameter of unknown type in the select list
        const int expected = m_db.Execute(QStringLiteral("insert into stocktakeitem(StockTakeId, Kind, EqiId, Code, EqiName, UseDeptId, "
                                                         "FixPlace, Status, FactoryCode, MainCode) select %1, 0, Id, Code, EqiName, "
                                                         "UseDeptId, FixPlace, Status, FactoryCode, MainCode from equipments ")
                                              .arg(id)
                                              + criteria.Text(),
                                          criteria.Params());
        // The audit trail gets the new stock-take and a single line with the snapshot count, not a
        // line per equipment.
        TAuditTrail audit(m_db);
        audit.Added(QStringLiteral("stocktake"), id);
        audit.Log(QStringLiteral("stocktakeitem"), id, rec.Title, AuditAction::Added, QStringLiteral("Kind"), QString(),
                  QStringLiteral("应盘设备 %1 台").arg(expected));
        return expected;
    });
    // The caller's record receives the new key and is marked open.
    rec.Id = stored.Id;
    rec.Closed = false;
    return stored.RowsAffected;
}

// First in every transaction that adds scans or closes: the stock-take's row is locked where
// the engine can (the embedded engine's transactions hold the write lock from their start), so
// the scans of one stock-take take their keys in the order they are committed, and reading the
// scans after the last one read never passes over one committed later with a smaller key. A
// workstation closing the stock-take at the same moment waits for the scans or is waited for.
int TStockTakeStore::lockOpen(int stockTakeId)
{
    // The locking select must return the Closed and Revision columns by name, because they are
    // read under the lock below.
    auto q = m_db.OpenQuery(m_db.Dialect().LockRowSql(QStringLiteral("stocktake")), {DBParam(QStringLiteral("Id"), stockTakeId)});
    if (!q->next())
        throw EInformation(QStringLiteral("盘点单已经不存在."));
    // A closed stock-take refuses scans, and through this check it also refuses TakeBack, Discard
    // and Close.
    if (q->value(QStringLiteral("Closed")).toBool())
        throw EInformation(QStringLiteral("盘点已经结束, 不能再扫描."));
    // The caller compares this revision with the matcher's to detect scans taken back elsewhere.
    return q->value(QStringLiteral("Revision")).toInt();
}

void TStockTakeStore::AddScan(int stockTakeId, RStockTakeScan &scan, TStockTakeMatcher &matcher, qint64 &lastScanId)
{
    // The scan is copied into a one-element vector and copied back afterwards, so the caller's
    // scan receives what addScans filled in, such as its key.
    std::vector<RStockTakeScan> one = {scan};
    addScans(stockTakeId, one, matcher, lastScanId, false, {});
    scan = one.front();
}

void TStockTakeStore::AddScans(int stockTakeId, std::vector<RStockTakeScan> &scans, TStockTakeMatcher &matcher, qint64 &lastScanId,
                               const std::function<bool(qint64, qint64)> &progress)
{
    addScans(stockTakeId, scans, matcher, lastScanId, true, progress);
}

void TStockTakeStore::addScans(int stockTakeId, std::vector<RStockTakeScan> &scans, TStockTakeMatcher &matcher, qint64 &lastScanId,
                               bool file, const std::function<bool(qint64, qint64)> &progress)
{
    // With no scans, nothing is locked or written and lastScanId is unchanged.
    if (scans.empty())
        return;
    // what the matcher holds when nothing is stored: the scans as before, or, where others took
    // scans back meanwhile, the scans left as read here
    int kept = int(matcher.Scans().size());
    qint64 keptLast = lastScanId;
    try {
        TTransaction t(m_db);
        const int revision = lockOpen(stockTakeId);
        // A revision that differs from the matcher's means scans were taken back since the matcher
        // read them, so the matcher restarts and reads every scan again from key 0.
        const bool restarted = revision != matcher.Revision();
        qint64 last = restarted ? 0 : lastScanId;
        if (restarted)
            matcher.Restart(revision);
        // Scans that other workstations stored after the last one read here are recorded first, so
        // the new scans are judged after every scan already stored.
        for (RStockTakeScan &s : TStockTakeReader(m_db).ScansAfter(stockTakeId, last)) {
            matcher.Record(s);
            last = s.Id;
        }
        // After a restart, the re-read state replaces the old one as the state to fall back to,
        // since the old state no longer matches the database.
        if (restarted) {
            kept = int(matcher.Scans().size());
            keptLast = last;
        }
        // first is the matcher position of the first new scan; SetScanIds later gives the keys
        // from there.
        const int first = int(matcher.Scans().size());
        if (file) {
            // The new file number is one past the highest stored: with files 1 to 3 stored it is
            // 4, and with none, max is NULL, reads as 0, and gives 1.
            const int fileNo = ScalarValue(m_db, QStringLiteral("select max(FileNo) from stocktakeitem where StockTakeId=:Take and Kind=1"),
                                           {DBParam(QStringLiteral("Take"), stockTakeId)})
                                   .toInt()
                             + 1;
            for (RStockTakeScan &s : scans)
                s.FileNo = fileNo;
        }
        // RecordAll runs before the insert, so whatever it sets in the scans is what scanRow
        // writes.
        matcher.RecordAll(scans);
        TInsertRows insert(m_db, QStringLiteral("stocktakeitem"), ScanColumns);
        constexpr int ProgressRows = 10000;
        const qint64 total = qint64(scans.size());
        insert.Write(int(scans.size()), [&](int row) {
            // Progress is reported every 10000 rows starting at row 0; for 25000 scans that is at
            // rows 0, 10000 and 20000. A false answer throws EAbort, which reaches the catch
            // below.
            if (progress && row % ProgressRows == 0 && !progress(row, total))
                throw EAbort();
            scanRow(insert, stockTakeId, scans[size_t(row)]);
        });
        // With the stock-take locked, the rows after the last one read are these, in order:
        // as many keys from there to the last one taken are all theirs. Otherwise rows of
        // other stock-takes took keys between them, and these are read back.
        std::vector<qint64> ids;
        // For example, with last 500 and three scans inserted, a lastKey of 503 gives the keys
        // 501, 502 and 503 without a query.
        const qint64 lastKey = m_db.LastInsertId();
        if (lastKey - last == qint64(scans.size())) {
            for (qint64 id = last + 1; id <= lastKey; ++id)
                ids.push_back(id);
        } else {
            TDataSet stored;
            TField *key = stored.AddField(TFieldKind::Integer, QStringLiteral("Id"));
            stored.OpenQuery(m_db, QStringLiteral("select Id from stocktakeitem where StockTakeId=:Take and Kind=1 and Id>:After order by Id"),
                             {DBParam(QStringLiteral("Take"), stockTakeId), DBParam(QStringLiteral("After"), last)});
            for (int r = 0; r < stored.RecordCount(); ++r)
                ids.push_back(stored.CellValue(r, key).toLongLong());
        }
        // A count mismatch throws before the commit, and the catch restores the matcher.
        if (ids.size() != scans.size())
            throw EPlainError(QStringLiteral("扫描没有全部保存: %1 条中保存了 %2 条.").arg(scans.size()).arg(ids.size()));
        if (file) {
            // one note for the file: the other workstations read what is new after their last scan
            m_db.NoteTableChange(QStringLiteral("stocktakeitem"));
            TAuditTrail(m_db).Log(QStringLiteral("stocktakeitem"), stockTakeId, QString(), Scanned, QStringLiteral("ScanText"), QString(),
                                  QStringLiteral("%1 条").arg(scans.size()));
        } else {
            const RStockTakeScan &s = scans.front();
            // A single scan is announced with its own key; a file instead announces the whole
            // table once.
            m_db.NoteChange(QStringLiteral("stocktakeitem"), ids.front());
            TAuditTrail(m_db).Log(QStringLiteral("stocktakeitem"), ids.front(), s.Text.left(100), Scanned, QStringLiteral("ScanText"), QString(), s.Text);
        }
        // Keys are handed out only after the commit succeeds, so a failed commit leaves the scans
        // without keys and the catch forgets them.
        t.Commit();
        for (size_t i = 0; i < scans.size(); ++i)
            scans[i].Id = ids[i];
        matcher.SetScanIds(first, ids);
        lastScanId = ids.back();
    } catch (...) {
        // Forget drops the matcher's scans beyond kept: the new ones, and after a restart nothing
        // that was re-read. lastScanId returns to the matching key before the error is rethrown.
        matcher.Forget(kept);
        lastScanId = keptLast;
        throw;
    }
}

// Each remaining scan is judged again by a fresh matcher in stored order. Where its Result or
// EqiId differs from the stored one, the row is updated and logged, so the stored results agree
// with a count that never contained the removed scans.
int TStockTakeStore::TakeBack(int stockTakeId, const std::vector<qint64> &scanIds)
{
    TTransaction t(m_db);
    lockOpen(stockTakeId);
    TStockTakeReader reader(m_db);
    const RStockTake take = reader.Find(stockTakeId);
    // Keys that match no stored scan are ignored; if none matches, the error below is raised.
    const QSet<qint64> gone(scanIds.begin(), scanIds.end());
    TStockTakeMatcher matcher(reader.Expected(stockTakeId), take.Options);
    TAuditTrail audit(m_db);
    int taken = 0;
    for (RStockTakeScan &s : reader.ScansAfter(stockTakeId, 0)) {
        if (gone.contains(s.Id)) {
            m_db.Execute(QStringLiteral("delete from stocktakeitem where Id=:Id"), {DBParam(QStringLiteral("Id"), s.Id)});
            audit.Log(QStringLiteral("stocktakeitem"), s.Id, s.Text.left(100), TakenBack, QStringLiteral("ScanText"), s.Text);
            ++taken;
            continue;
        }
        const TScanResult stored = s.Result;
        const int storedEqiId = s.EqiId;
        matcher.Record(s);
        if (s.Result != stored || s.EqiId != storedEqiId) {
            const TAuditRow before = audit.Read(QStringLiteral("stocktakeitem"), s.Id);
            m_db.Execute(QStringLiteral("update stocktakeitem set Result=:Result, EqiId=:EqiId where Id=:Id"),
                         {DBParam(QStringLiteral("Result"), int(s.Result)),
                          DBParam(QStringLiteral("EqiId"), s.EqiId > 0 ? QVariant(s.EqiId) : QVariant(QMetaType(QMetaType::Int))),
                          DBParam(QStringLiteral("Id"), s.Id)});
            audit.Updated(before);
        }
    }
    // Nothing was deleted, so the error is raised before the commit and nothing is kept.
    if (taken == 0)
        throw EInformation(QStringLiteral("要撤销的扫描已经不在了."));
    const TAuditRow before = audit.Read(QStringLiteral("stocktake"), stockTakeId);
    // The revision increment makes other workstations' addScans see a mismatch and restart their
    // matchers.
    m_db.Execute(QStringLiteral("update stocktake set Revision=Revision+1 where Id=:Id"), {DBParam(QStringLiteral("Id"), stockTakeId)});
    audit.Updated(before);
    m_db.NoteTableChange(QStringLiteral("stocktakeitem"));
    t.Commit();
    return taken;
}

// The snapshot, the scans and the stock-take's row are deleted in one transaction, and lockOpen
// prevents discarding a closed stock-take.
void TStockTakeStore::Discard(int stockTakeId)
{
    TTransaction t(m_db);
    lockOpen(stockTakeId);
    TAuditTrail audit(m_db);
    const int items = m_db.Execute(QStringLiteral("delete from stocktakeitem where StockTakeId=:Id"), {DBParam(QStringLiteral("Id"), stockTakeId)});
    audit.Log(QStringLiteral("stocktakeitem"), stockTakeId, QString(), AuditAction::Deleted, QStringLiteral("StockTakeId"),
              QStringLiteral("%1 行").arg(items));
    // Deleting is logged before the delete, while the row can still be read.
    audit.Deleting(QStringLiteral("stocktake"), stockTakeId);
    m_db.Execute(QStringLiteral("delete from stocktake where Id=:Id"), {DBParam(QStringLiteral("Id"), stockTakeId)});
    m_db.NoteTableChange(QStringLiteral("stocktakeitem"));
    t.Commit();
}

void TStockTakeStore::Close(int stockTakeId)
{
    TTransaction t(m_db);
    lockOpen(stockTakeId);
    TAuditTrail audit(m_db);
    const TAuditRow before = audit.Read(QStringLiteral("stocktake"), stockTakeId);
    // EndDate is set to today whatever end date was planned.
    m_db.Execute(QStringLiteral("update stocktake set Closed=:Closed, ClosedTime=:Now, EndDate=:Today where Id=:Id"),
                 {DBParam(QStringLiteral("Closed"), true), DBParam(QStringLiteral("Now"), QDateTime::currentDateTime()),
                  DBParam(QStringLiteral("Today"), QDate::currentDate()), DBParam(QStringLiteral("Id"), stockTakeId)});
    audit.Updated(before);
    t.Commit();
}

// All moves are saved in one transaction: a missing equipment or a failed save throws before
// Commit is reached.
std::vector<int> TStockTakeStore::PostMoves(const std::vector<RFoundElsewhere> &found, const QString &reason)
{
    std::vector<int> ids;
    if (found.empty())
        return ids;
    TTransaction t(m_db);
    TMoveSet set(m_db);
    // The move set is opened searched on Id 0 before SaveRec adds the new records to it.
    TMoveWhere none;
    none.IdFld->SetValue(0);
    set.Search(none);
    for (const RFoundElsewhere &f : found) {
        REquipment eqi;
        if (!TEquipmentCustomSet::FindRec(f.EqiId, eqi, m_db))
            throw EInformation(QStringLiteral("设备已经不存在 (Id %1).").arg(f.EqiId));
        RMove m = NewMove(eqi);
        m.MoveDate = QDate::currentDate();
        m.MoveReason = reason;
        // An empty DeptId or Place keeps the ledger's value; for example, an empty DeptId with
        // Place "B2" changes only the place.
        const QString deptId = f.DeptId.isEmpty() ? eqi.UseDeptId : f.DeptId;
        m.CurrentDept = f.DeptId.isEmpty() ? eqi.UseDeptPath : DeptList().PathOf(f.DeptId);
        m.CurrentPlace = f.Place.isEmpty() ? eqi.FixPlace : f.Place;
        m.CurrentOpman = eqi.Functionary;
        if (!set.SaveRec(m))
            throw EInformation(QStringLiteral("调拨记录没有保存: %1").arg(eqi.Code));
        updateEquipment(m_db, f.EqiId, QStringLiteral("UseDeptId=:UseDeptId, FixPlace=:FixPlace"),
                        {DBParam(QStringLiteral("UseDeptId"), textOrNull(deptId)), DBParam(QStringLiteral("FixPlace"), textOrNull(m.CurrentPlace))});
        // The returned move keys follow the order of found.
        ids.push_back(m.Id);
    }
    t.Commit();
    return ids;
}

// All equipment is updated in one transaction, and an empty status is stored as NULL.
void TStockTakeStore::SetStatus(const std::vector<int> &eqiIds, const QString &status)
{
    TTransaction t(m_db);
    for (int id : eqiIds)
        updateEquipment(m_db, id, QStringLiteral("Status=:Status"), {DBParam(QStringLiteral("Status"), textOrNull(status))});
    t.Commit();
}
