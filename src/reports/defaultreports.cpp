#include "defaultreports.h"

#include "admin/keyvalue.h"
#include "data/keyvaluekeys.h"
#include "data/database.h"
#include "data/errors.h"
#include "ledger/newid.h"
#include "reportgroup.h"

#include <QBuffer>
#include <QFile>

static void initReportsResource() { Q_INIT_RESOURCE(reports); }

namespace {

struct ShippedTemplate {
    int group;
    const char *title;
    const char *file;
};

const ShippedTemplate shipped[] = {
    {ReportGroup::EquipmentList, "设备台账清单", "equipment-list.fr3"},
    {ReportGroup::EquipmentList, "设备标签", "equipment-labels.fr3"},
    {ReportGroup::MoveList, "设备调拨清单", "move-list.fr3"},
    {ReportGroup::RepairList, "设备维修清单", "repair-list.fr3"},
    {ReportGroup::EquipmentCard, "设备卡片", "equipment-card.fr3"},
    {ReportGroup::EquipmentCard, "设备档案", "equipment-file.fr3"},
    {ReportGroup::RepairForm, "设备维修单", "repair-form.fr3"},
    {ReportGroup::MoveForm, "设备调拨单", "move-form.fr3"},
    {ReportGroup::AuditLog, "操作日志清单", "audit-log.fr3"},
    {ReportGroup::DeprDetail, "折旧明细表", "depreciation-detail.fr3"},
    {ReportGroup::DeprSummary, "折旧汇总表", "depreciation-summary.fr3"},
    {ReportGroup::DeprNetValues, "固定资产净值表", "depreciation-netvalues.fr3"},
    {ReportGroup::Statistics, "设备统计表", "statistics.fr3"},
    {ReportGroup::StockTakeSheet, "盘点表", "stocktake-sheet.fr3"},
    {ReportGroup::StockTakeDifferences, "盘点差异表", "stocktake-differences.fr3"},
    {ReportGroup::StockTakeSummary, "盘点汇总", "stocktake-summary.fr3"},
    {ReportGroup::DueList, "设备到期提醒清单", "due-list.fr3"},
    {ReportGroup::PartStock, "备件库存表", "parts-stock.fr3"},
    {ReportGroup::PartMoves, "备件收发明细", "parts-moves.fr3"},
};

QByteArray templateBytes(const char *file)
{
    initReportsResource();
    QFile f(QStringLiteral(":/reports/templates/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法读取报表模板 %1.").arg(f.fileName()));
    return f.readAll();
}

} // namespace

int TDefaultReports::EnsureGroup(int groupId, TDatabase &db)
{
    if (ScalarValue(db, QStringLiteral("select count(*) from report where GrpId=:GroupId"), {DBParam(QStringLiteral("GroupId"), groupId)}).toInt() > 0)
        return 0;
    int stored = 0;
    for (const ShippedTemplate &s : shipped) {
        if (s.group != groupId)
            continue;
        QByteArray bytes = templateBytes(s.file);
        InsertWithNewId(db, QStringLiteral("report"), [&](int id) {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            return db.Execute(QStringLiteral("insert into report(Id,GrpId,Title,Fr3File)values(:Id,:GroupId,:Title,:Fr3File)"),
                              {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GroupId"), groupId),
                               DBParam(QStringLiteral("Title"), QString::fromUtf8(s.title))},
                              {{QStringLiteral("Fr3File"), &buffer}});
        });
        ++stored;
    }
    return stored;
}

QByteArray TDefaultReports::Shipped(int groupId, const QString &title)
{
    for (const ShippedTemplate &s : shipped)
        if (s.group == groupId && QString::fromUtf8(s.title) == title)
            return templateBytes(s.file);
    return QByteArray();
}

int TDefaultReports::EnsureAll(TDatabase &db)
{
    int stored = 0;
    for (int group : {ReportGroup::EquipmentList, ReportGroup::MoveList, ReportGroup::RepairList, ReportGroup::EquipmentCard,
                      ReportGroup::RepairForm, ReportGroup::MoveForm, ReportGroup::Statistics, ReportGroup::StockTakeSheet,
                      ReportGroup::StockTakeDifferences, ReportGroup::StockTakeSummary})
        stored += EnsureGroup(group, db);
    return stored;
}

int TDefaultReports::ShipGroupOnce(int groupId, int key, TDatabase &db) { return ShipGroupsOnce({groupId}, key, db); }

int TDefaultReports::ShipGroupsOnce(const QList<int> &groupIds, int key, TDatabase &db)
{
    TKeyValue keys(db);
    if (db.IsReadOnly() || keys.GetBool(key))
        return 0;
    int stored = 0;
    for (int group : groupIds)
        stored += EnsureGroup(group, db);
    keys.SetValue(key, true);
    return stored;
}

int TDefaultReports::ShipOnce(TDatabase &db)
{
    TKeyValue keys(db);
    if (db.IsReadOnly() || keys.GetBool(KeyValueKey::ShippedTemplates))
        return 0;
    const int stored = EnsureAll(db);
    keys.SetValue(KeyValueKey::ShippedTemplates, true);
    return stored;
}
