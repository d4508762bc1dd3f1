#include "stocktakestore.h"

#include "data/audittrail.h"
#include "data/batchstatement.h"
#include "data/errors.h"
#include "ledger/equipmentcriteria.h"
#include "ledger/equipmentset.h"
#include "ledger/session.h"
#include "ledger/equipmentwhere.h"
#include "ledger/move.h"
#include "ledger/newid.h"

namespace {

const QString ScanInsertSql = QStringLiteral(
    "insert into stocktakeitem(StockTakeId, Kind, EqiId, ScanText, ScanTime, ScanDeptId, ScanPlace, Station, Result)"
    "values(:StockTakeId, 1, :EqiId, :ScanText, :ScanTime, :ScanDeptId, :ScanPlace, :Station, :Result)");

QVariant textOrNull(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// what the log says of a scan
const QString Scanned = QStringLiteral("盘点");

// One equipment changed by the stock-take, logged field by field and announced to the other
// workstations' lists.
void updateEquipment(TDatabase &db, int id, const QString &sets, TDBParameters params)
{
    TAuditTrail audit(db);
    const TAuditRow before = audit.Read(QStringLiteral("equipments"), id);
    params.push_back(DBParam(QStringLiteral("Id"), id));
    if (db.Execute(QStringLiteral("update equipments set ") + sets + QStringLiteral(" where Id=:Id"), params) == 1)
        db.NoteChange(QStringLiteral("equipments"), id);
    audit.Updated(before);
}

} // namespace

TStockTakeStore::TStockTakeStore(TDatabase &db) : m_db(db) {}

int TStockTakeStore::Open(RStockTake &rec)
{
    TEquipmentWhere scope;
    scope.UseDeptFld.Field->SetValue(rec.ScopeDeptId);
    scope.FixPlaceFld->SetValue(rec.ScopePlace);
    scope.StatusFld->SetValue(rec.ScopeStatus);
    TField *classes[] = {scope.ClassAFld, scope.ClassBFld, scope.ClassCFld, scope.ClassDFld, scope.ClassEFld, scope.ClassFFld};
    for (int i = 0; i < 6; ++i)
        classes[i]->SetValue(rec.ScopeClass[i]);
    const TSqlCriteria criteria = EquipmentCriteria(scope);
    if (rec.StartDate.isNull())
        rec.StartDate = QDate::currentDate();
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
                        DBParam(QStringLiteral("Remark"), textOrNull(rec.Remark))};
        for (int i = 0; i < 6; ++i)
            p.push_back(DBParam(QStringLiteral("ScopeClass") + QChar(u'A' + i), textOrNull(rec.ScopeClass[i])));
        m_db.Execute(QStringLiteral("insert into stocktake(Id, Title, ScopeDeptId, ScopePlace, ScopeStatus, ScopeClassA, ScopeClassB, "
                                    "ScopeClassC, ScopeClassD, ScopeClassE, ScopeClassF, Responsible, StartDate, EndDate, Closed, Remark)"
                                    "values(:Id, :Title, :ScopeDeptId, :ScopePlace, :ScopeStatus, :ScopeClassA, :ScopeClassB, "
                                    ":ScopeClassC, :ScopeClassD, :ScopeClassE, :ScopeClassF, :Responsible, :StartDate, :EndDate, "
                                    ":Closed, :Remark)"),
                     p);
        // the number is the key just taken, written as it is so that the engine sees no
        // parameter of unknown type in the select list
        const int expected = m_db.Execute(QStringLiteral("insert into stocktakeitem(StockTakeId, Kind, EqiId, Code, EqiName, UseDeptId, "
                                                         "FixPlace, Status, FactoryCode, MainCode) select %1, 0, Id, Code, EqiName, "
                                                         "UseDeptId, FixPlace, Status, FactoryCode, MainCode from equipments ")
                                              .arg(id)
                                              + criteria.Text(),
                                          criteria.Params());
        TAuditTrail audit(m_db);
        audit.Added(QStringLiteral("stocktake"), id);
        audit.Log(QStringLiteral("stocktakeitem"), id, rec.Title, AuditAction::Added, QStringLiteral("Kind"), QString(),
                  QStringLiteral("应盘设备 %1 台").arg(expected));
        return expected;
    });
    rec.Id = stored.Id;
    rec.Closed = false;
    return stored.RowsAffected;
}

// Inside the caller's transaction, after its insert: the row written first holds the write
// lock, so a workstation closing the stock-take at the same moment waits for it or is waited for.
void TStockTakeStore::checkOpen(int stockTakeId)
{
    const QVariant closed = ScalarValue(m_db, QStringLiteral("select Closed from stocktake where Id=:Id"), {DBParam(QStringLiteral("Id"), stockTakeId)});
    if (closed.isNull())
        throw EInformation(QStringLiteral("盘点单已经不存在."));
    if (closed.toBool())
        throw EInformation(QStringLiteral("盘点已经结束, 不能再扫描."));
}

void TStockTakeStore::AddScan(int stockTakeId, RStockTakeScan &scan)
{
    TTransaction t(m_db);
    m_db.Execute(ScanInsertSql, {DBParam(QStringLiteral("StockTakeId"), stockTakeId),
                                 DBParam(QStringLiteral("EqiId"), scan.EqiId > 0 ? QVariant(scan.EqiId) : QVariant()),
                                 DBParam(QStringLiteral("ScanText"), scan.Text),
                                 DBParam(QStringLiteral("ScanTime"), scan.Time),
                                 DBParam(QStringLiteral("ScanDeptId"), textOrNull(scan.DeptId)),
                                 DBParam(QStringLiteral("ScanPlace"), textOrNull(scan.Place)),
                                 DBParam(QStringLiteral("Station"), textOrNull(scan.Station)),
                                 DBParam(QStringLiteral("Result"), int(scan.Result))});
    scan.Id = m_db.LastInsertId();
    m_db.NoteChange(QStringLiteral("stocktakeitem"), scan.Id);
    checkOpen(stockTakeId);
    TAuditTrail(m_db).Log(QStringLiteral("stocktakeitem"), scan.Id, scan.Text.left(100), Scanned, QStringLiteral("ScanText"), QString(), scan.Text);
    t.Commit();
}

void TStockTakeStore::AddScans(int stockTakeId, const std::vector<RStockTakeScan> &scans)
{
    if (scans.empty())
        return;
    TTransaction t(m_db);
    auto batch = m_db.CreateBatch(ScanInsertSql);
    const int take = batch->Position(QStringLiteral("StockTakeId"));
    const int eqi = batch->Position(QStringLiteral("EqiId"));
    const int text = batch->Position(QStringLiteral("ScanText"));
    const int time = batch->Position(QStringLiteral("ScanTime"));
    const int dept = batch->Position(QStringLiteral("ScanDeptId"));
    const int place = batch->Position(QStringLiteral("ScanPlace"));
    const int station = batch->Position(QStringLiteral("Station"));
    const int result = batch->Position(QStringLiteral("Result"));
    batch->BindInteger(take, stockTakeId);
    for (const RStockTakeScan &s : scans) {
        batch->Bind(eqi, s.EqiId > 0 ? QVariant(s.EqiId) : QVariant());
        batch->BindText(text, s.Text);
        batch->BindDateTime(time, s.Time);
        batch->Bind(dept, textOrNull(s.DeptId));
        batch->Bind(place, textOrNull(s.Place));
        batch->Bind(station, textOrNull(s.Station));
        batch->BindInteger(result, int(s.Result));
        batch->Exec();
    }
    batch.reset();
    // the batch does not say the rows' keys: the other workstations read what is new
    m_db.NoteTableChange(QStringLiteral("stocktakeitem"));
    checkOpen(stockTakeId);
    TAuditTrail(m_db).Log(QStringLiteral("stocktakeitem"), stockTakeId, QString(), Scanned, QStringLiteral("ScanText"), QString(),
                          QStringLiteral("%1 条").arg(scans.size()));
    t.Commit();
}

void TStockTakeStore::Close(int stockTakeId)
{
    TTransaction t(m_db);
    TAuditTrail audit(m_db);
    const TAuditRow before = audit.Read(QStringLiteral("stocktake"), stockTakeId);
    const int rows = m_db.Execute(QStringLiteral("update stocktake set Closed=:Closed, ClosedTime=:Now, EndDate=:Today where Id=:Id and Closed=:Open"),
                                  {DBParam(QStringLiteral("Closed"), true), DBParam(QStringLiteral("Now"), QDateTime::currentDateTime()),
                                   DBParam(QStringLiteral("Today"), QDate::currentDate()), DBParam(QStringLiteral("Id"), stockTakeId),
                                   DBParam(QStringLiteral("Open"), false)});
    if (rows != 1)
        checkOpen(stockTakeId);
    audit.Updated(before);
    t.Commit();
}

std::vector<int> TStockTakeStore::PostMoves(const std::vector<RFoundElsewhere> &found, const QString &reason)
{
    std::vector<int> ids;
    if (found.empty())
        return ids;
    TTransaction t(m_db);
    TMoveSet set(m_db);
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
        const QString deptId = f.DeptId.isEmpty() ? eqi.UseDeptId : f.DeptId;
        m.CurrentDept = f.DeptId.isEmpty() ? eqi.UseDeptPath : DeptList().PathOf(f.DeptId);
        m.CurrentPlace = f.Place.isEmpty() ? eqi.FixPlace : f.Place;
        m.CurrentOpman = eqi.Functionary;
        if (!set.SaveRec(m))
            throw EInformation(QStringLiteral("调拨记录没有保存: %1").arg(eqi.Code));
        updateEquipment(m_db, f.EqiId, QStringLiteral("UseDeptId=:UseDeptId, FixPlace=:FixPlace"),
                        {DBParam(QStringLiteral("UseDeptId"), textOrNull(deptId)), DBParam(QStringLiteral("FixPlace"), textOrNull(m.CurrentPlace))});
        ids.push_back(m.Id);
    }
    t.Commit();
    return ids;
}

void TStockTakeStore::SetStatus(const std::vector<int> &eqiIds, const QString &status)
{
    TTransaction t(m_db);
    for (int id : eqiIds)
        updateEquipment(m_db, id, QStringLiteral("Status=:Status"), {DBParam(QStringLiteral("Status"), textOrNull(status))});
    t.Commit();
}
