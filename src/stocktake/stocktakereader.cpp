/*
 * Reads stock-takes, their snapshot of expected equipment and their scans. All of these come from
 * the stocktake and stocktakeitem tables, where Kind 0 rows are the snapshot and Kind 1 rows are
 * scans. takeOf maps one stocktake row in the column order of TakeColumns, which List and Find
 * share. Expected narrows the snapshot to the equipment the current operator's data rights allow.
 * ScansAfter reads scans incrementally by key, so a caller can keep the last key it read and later
 * ask only for newer ones.
 */
#include "stocktakereader.h"

#include "data/dataset.h"
#include "data/errors.h"
#include "data/schema.h"
#include "ledger/coderight.h"
#include "ledger/equipmentcriteria.h"

#include <QSqlQuery>

namespace {

// takeOf reads these columns one for one in this order, so a column added here must be read there
// at the same place; the six ScopeClass columns are consecutive.
const QString TakeColumns = QStringLiteral(
    "Id, Title, ScopeDeptId, ScopePlace, ScopeStatus, ScopeClassA, ScopeClassB, ScopeClassC, ScopeClassD, ScopeClassE, "
    "ScopeClassF, Responsible, StartDate, EndDate, Closed, ClosedTime, Remark, ByFactoryCode, ByMainCode, Revision");

RStockTake takeOf(const QSqlQuery &q)
{
    RStockTake r;
    // c advances once per read, so the positions follow TakeColumns: Id is 0, Title 1, the classes
    // 5 to 10, Closed 14, Revision 19.
    int c = 0;
    r.Id = q.value(c++).toInt();
    r.Title = q.value(c++).toString();
    r.ScopeDeptId = q.value(c++).toString();
    r.ScopePlace = q.value(c++).toString();
    r.ScopeStatus = q.value(c++).toString();
    for (QString &cls : r.ScopeClass)
        cls = q.value(c++).toString();
    r.Responsible = q.value(c++).toString();
    // The dates stay QVariants, so a NULL date remains null instead of becoming an invalid date.
    r.StartDate = q.value(c++);
    r.EndDate = q.value(c++);
    r.Closed = q.value(c++).toBool();
    r.ClosedTime = q.value(c++);
    r.Remark = q.value(c++).toString();
    r.Options.FactoryCode = q.value(c++).toBool();
    r.Options.MainCode = q.value(c++).toBool();
    r.Revision = q.value(c++).toInt();
    return r;
}

} // namespace

TStockTakeReader::TStockTakeReader(TDatabase &db) : m_db(db) {}

void TStockTakeReader::CheckTables()
{
    // This makes opening the window fail with a readable message instead of letting later queries
    // hit missing tables.
    if (TSchema::NeedsUpgrade(m_db))
        throw EInformation(QStringLiteral("数据库需要升级: 盘点所用的表还没有建立. 请由有操作员管理权限的操作员登录并升级数据库."));
}

std::vector<RStockTake> TStockTakeReader::List()
{
    std::vector<RStockTake> list;
    auto q = m_db.OpenQuery(QStringLiteral("select ") + TakeColumns + QStringLiteral(" from stocktake order by Id desc"), {});
    while (q->next())
        list.push_back(takeOf(*q));
    return list;
}

RStockTake TStockTakeReader::Find(int id)
{
    auto q = m_db.OpenQuery(QStringLiteral("select ") + TakeColumns + QStringLiteral(" from stocktake where Id=:Id"),
                            {DBParam(QStringLiteral("Id"), id)});
    if (!q->next())
        throw EInformation(QStringLiteral("盘点单已经不存在."));
    return takeOf(*q);
}

std::vector<RStockTakeExpected> TStockTakeReader::Expected(int stockTakeId)
{
    // a snapshot of 100,000 rows: read by the engine's own reader, each text decoded once
    TDataSet set;
    TField *eqiId = set.AddField(TFieldKind::Integer, QStringLiteral("EqiId"));
    // The seven text fields are added in the order of the select after EqiId, and texts[0] to
    // texts[6] fill RStockTakeExpected's texts in that same order; Id is added last.
    TField *texts[7];
    int t = 0;
    for (const char *name : {"Code", "EqiName", "UseDeptId", "FixPlace", "Status", "FactoryCode", "MainCode"})
        texts[t++] = set.AddField(TFieldKind::WideString, QLatin1String(name));
    TField *itemId = set.AddField(TFieldKind::Integer, QStringLiteral("Id"));
    QString sql = QStringLiteral("select EqiId, Code, EqiName, UseDeptId, FixPlace, Status, FactoryCode, MainCode, Id "
                                 "from stocktakeitem where StockTakeId=:Id and Kind=0");
    TDBParameters params{DBParam(QStringLiteral("Id"), stockTakeId)};
    // an operator limited by a code prefix or a department condition counts only the equipment
    // he may see, whoever opened the stock-take: a scan of any other is told as a code nobody uses
    if (const TDataRights &rights = DataRights(); !rights.CodePrefix.isEmpty() || !rights.DeptRestriction.isEmpty()) {
        const TSqlCriteria visible = EquipmentRightsCriteria();
        // The equipment must also appear among the equipments that pass the rights criteria; their
        // parameters are appended after the stock-take's Id parameter.
        sql += QStringLiteral(" and EqiId in (select Id from equipments ") + visible.Text() + QLatin1Char(')');
        params.insert(params.end(), visible.Params().begin(), visible.Params().end());
    }
    // Ordering by Id returns the snapshot in the order Open inserted it.
    set.OpenQuery(m_db, sql + QStringLiteral(" order by Id"), params);
    std::vector<RStockTakeExpected> list;
    // The result is reserved to the known record count, so a large snapshot is built without
    // reallocation.
    list.reserve(size_t(set.RecordCount()));
    for (int r = 0; r < set.RecordCount(); ++r)
        list.push_back({set.CellValue(r, eqiId).toInt(), set.CellText(r, texts[0]), set.CellText(r, texts[1]), set.CellText(r, texts[2]),
                        set.CellText(r, texts[3]), set.CellText(r, texts[4]), set.CellText(r, texts[5]), set.CellText(r, texts[6]),
                        set.CellValue(r, itemId).toLongLong()});
    return list;
}

int TStockTakeReader::Revision(int id)
{
    auto q = m_db.OpenQuery(QStringLiteral("select Revision from stocktake where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    if (!q->next())
        throw EInformation(QStringLiteral("盘点单已经不存在."));
    // Stores compare this number with the matcher's own to see whether scans were taken back
    // elsewhere.
    return q->value(0).toInt();
}

std::vector<qint64> TStockTakeReader::FileScans(int stockTakeId, int fileNo)
{
    std::vector<qint64> ids;
    // Scans entered one by one are stored with a NULL FileNo, so no fileNo matches them.
    auto q = m_db.OpenQuery(QStringLiteral("select Id from stocktakeitem where StockTakeId=:Take and Kind=1 and FileNo=:FileNo order by Id"),
                            {DBParam(QStringLiteral("Take"), stockTakeId), DBParam(QStringLiteral("FileNo"), fileNo)});
    while (q->next())
        ids.push_back(q->value(0).toLongLong());
    return ids;
}

std::vector<RStockTakeScan> TStockTakeReader::ScansAfter(int stockTakeId, qint64 afterId)
{
    std::vector<RStockTakeScan> list;
    auto q = m_db.OpenQuery(QStringLiteral("select Id, ScanText, ScanTime, ScanDeptId, ScanPlace, Station, Result, EqiId, FileNo from stocktakeitem "
                                           "where StockTakeId=:Take and Kind=1 and Id>:After order by Id"),
                            {DBParam(QStringLiteral("Take"), stockTakeId), DBParam(QStringLiteral("After"), afterId)});
    while (q->next()) {
        RStockTakeScan s;
        s.Id = q->value(0).toLongLong();
        s.Text = q->value(1).toString();
        s.Time = q->value(2).toDateTime();
        s.DeptId = q->value(3).toString();
        s.Place = q->value(4).toString();
        s.Station = q->value(5).toString();
        // The stored integer is cast back to the enum; a NULL EqiId or FileNo reads as 0.
        s.Result = TScanResult(q->value(6).toInt());
        s.EqiId = q->value(7).toInt();
        s.FileNo = q->value(8).toInt();
        list.push_back(s);
    }
    return list;
}
