/*
 * Puts the shipped report templates from the Qt resources into the report table, at most once per
 * database through flags in TKeyValue. ShipOnce is the entry point: it fills the groups that are
 * still empty, applies each renewal whose flag is not yet set, and then ships the depreciation and
 * statistics groups under their own flags. Templates are matched to their group by group and
 * title.
 */
#include "defaultreports.h"

#include "admin/keyvalue.h"
#include "data/audittrail.h"
#include "data/keyvaluekeys.h"
#include "data/database.h"
#include "data/errors.h"
#include "ledger/newid.h"
#include "reportgroup.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped in a function at file scope.
static void initReportsResource() { Q_INIT_RESOURCE(reports); }

namespace {

struct ShippedTemplate {
    int group;
    const char *title;
    const char *file;
};

// Each entry gives a group, the title stored in the database and the file under
// :/reports/templates/; Shipped looks up bytes by group and title here.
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
    {ReportGroup::PartUse, "备件领用(按设备)", "parts-use-equipment.fr3"},
    {ReportGroup::PartUse, "备件领用(按部门)", "parts-use-dept.fr3"},
};

// A shipped template that a later version ships changed. The versions shipped before are known by
// the SHA-256 of their bytes: a copy still holding one of them was left as shipped and takes the
// new version in its place; a copy the user changed is his and stays, and the new one goes in
// beside it. Done once per database (key).
struct RenewedTemplate {
    int group;
    const char *title;
    int key;
    std::initializer_list<const char *> earlier;
};

// The same template may appear more than once under different keys; once the first renewal writes
// the fresh bytes, a later one finds them present and writes nothing.
const RenewedTemplate renewed[] = {
    // the equipment file gained the plans with their completions and the spare parts
    {ReportGroup::EquipmentCard, "设备档案", KeyValueKey::EquipmentFileTemplate,
     {"6c6bbc04fe33094a2f9078f32ceab51b7776eba98f95a58bb98349e8909ff390"}},
    // the spare parts list gained the stock's value and its total
    {ReportGroup::PartStock, "备件库存表", KeyValueKey::PartStockTemplate,
     {"7c02b6f6922ec9210514cdb0db02b9373479b23c62d2190a9319b3a539722026"}},
    // the headings stay with their first rows; parts issued and returned in columns of their own
    {ReportGroup::EquipmentCard, "设备档案", KeyValueKey::EquipmentFileHeadings,
     {"6c6bbc04fe33094a2f9078f32ceab51b7776eba98f95a58bb98349e8909ff390", "9d984f7efe7c293f6b337b75bb46df1e8a9571f1a462c5e8a6c9c1b799263ed1"}},
    // a long name wraps within its box instead of running under the code
    {ReportGroup::EquipmentList, "设备标签", KeyValueKey::EquipmentLabelsWrap, {"302f1cd4fc9e6910e214e0b5c4800d1176f0949561331ba1f5ec3a1f3f9ba24d"}},
};

QByteArray templateBytes(const char *file)
{
    initReportsResource();
    QFile f(QStringLiteral(":/reports/templates/") + QLatin1String(file));
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("无法读取报表模板 %1.").arg(f.fileName()));
    return f.readAll();
}

// Inserts under a new Id from InsertWithNewId, passing the bytes as a read-only buffer for the
// Fr3File blob, and returns that Id.
int insertTemplate(TDatabase &db, int groupId, const QString &title, QByteArray bytes)
{
    return InsertWithNewId(db, QStringLiteral("report"), [&](int id) {
               QBuffer buffer(&bytes);
               buffer.open(QIODevice::ReadOnly);
               return db.Execute(QStringLiteral("insert into report(Id,GrpId,Title,Fr3File)values(:Id,:GroupId,:Title,:Fr3File)"),
                                 {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("GroupId"), groupId),
                                  DBParam(QStringLiteral("Title"), title)},
                                 {{QStringLiteral("Fr3File"), &buffer}});
           })
        .Id;
}

QString sha256(const QByteArray &bytes) { return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()); }

// Puts the new version of one renewed template in; returns how many entries it wrote.
int renew(const RenewedTemplate &r, TDatabase &db)
{
    QByteArray fresh = TDefaultReports::Shipped(r.group, QString::fromUtf8(r.title));
    const QString freshHash = sha256(fresh);
    struct Entry {
        int id;
        QString title;
        QString hash;
    };
    std::vector<Entry> entries;
    {
        auto q = db.OpenQuery(QStringLiteral("select Id, Title, Fr3File from report where GrpId=:GroupId order by Id"),
                              {DBParam(QStringLiteral("GroupId"), r.group)});
        while (q->next())
            entries.push_back({q->value(0).toInt(), q->value(1).toString(), sha256(q->value(2).toByteArray())});
    }
    bool present = false;
    QSet<QString> titles;
    // The pointers stay valid because entries gets no more elements after this.
    std::vector<const Entry *> asShipped;
    for (const Entry &e : entries) {
        titles.insert(e.title);
        present = present || e.hash == freshHash;
        if (std::find_if(r.earlier.begin(), r.earlier.end(), [&](const char *h) { return e.hash == QLatin1String(h); }) != r.earlier.end())
            asShipped.push_back(&e);
    }
    TTransaction t(db);
    TAuditTrail audit(db);
    // Copies still matching an earlier shipped hash are overwritten in place, and each overwrite
    // is audited.
    for (const Entry *e : asShipped) {
        QBuffer buffer(&fresh);
        buffer.open(QIODevice::ReadOnly);
        db.Execute(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"), {DBParam(QStringLiteral("Id"), e->id)},
                   {{QStringLiteral("Fr3File"), &buffer}});
        audit.Log(QStringLiteral("report"), e->id, e->title, AuditAction::TemplateSaved, QStringLiteral("Fr3File"), QString(),
                  TAuditTrail::Text(fresh));
    }
    int written = int(asShipped.size());
    // With nothing overwritten and no copy equal to the new bytes, the new version goes in beside
    // the user's. Its title gets "(新版)" when the title is already taken. On a fresh database,
    // where EnsureAll has just inserted the current bytes, present is true and nothing is written.
    if (written == 0 && !present) {
        const QString title = QString::fromUtf8(r.title);
        const int id = insertTemplate(db, r.group, titles.contains(title) ? title + QStringLiteral("(新版)") : title, fresh);
        audit.Added(QStringLiteral("report"), id);
        written = 1;
    }
    // The flag is set inside the transaction, so a failed renewal is tried again on the next
    // connection.
    TKeyValue(db).SetValue(r.key, true);
    t.Commit();
    return written;
}

} // namespace

// Does nothing when the group already has any template, so user templates are never supplemented;
// otherwise inserts every shipped entry of the group and returns how many.
int TDefaultReports::EnsureGroup(int groupId, TDatabase &db)
{
    if (ScalarValue(db, QStringLiteral("select count(*) from report where GrpId=:GroupId"), {DBParam(QStringLiteral("GroupId"), groupId)}).toInt() > 0)
        return 0;
    int stored = 0;
    for (const ShippedTemplate &s : shipped) {
        if (s.group != groupId)
            continue;
        insertTemplate(db, groupId, QString::fromUtf8(s.title), templateBytes(s.file));
        ++stored;
    }
    return stored;
}

// An empty array when no shipped entry matches group and title.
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
    // A read-only database, or a key already set, ships nothing and leaves the flag alone.
    if (db.IsReadOnly() || keys.GetBool(key))
        return 0;
    int stored = 0;
    for (int group : groupIds)
        stored += EnsureGroup(group, db);
    keys.SetValue(key, true);
    return stored;
}

// Read-only databases get no templates. The initial ship runs before the renewals, so they see the
// freshly inserted templates.
int TDefaultReports::ShipOnce(TDatabase &db)
{
    TKeyValue keys(db);
    if (db.IsReadOnly())
        return 0;
    int stored = 0;
    if (!keys.GetBool(KeyValueKey::ShippedTemplates)) {
        stored = EnsureAll(db);
        keys.SetValue(KeyValueKey::ShippedTemplates, true);
    }
    for (const RenewedTemplate &r : renewed)
        if (!keys.GetBool(r.key))
            stored += renew(r, db);
    // the depreciation's and the statistics' reports print without their window (the command
    // line, an operator who may read them only): their templates come with the connection
    stored += ShipGroupsOnce({ReportGroup::DeprDetail, ReportGroup::DeprSummary, ReportGroup::DeprNetValues}, KeyValueKey::DeprTemplates, db);
    stored += ShipGroupOnce(ReportGroup::Statistics, KeyValueKey::StatisticsTemplates, db);
    return stored;
}
