/*
 * Maps the table and column names the log stores to the captions the user knows, and maps a table
 * caption back to table names for the log window's filter. Table() tries the fixed table list,
 * then the sub-ledger definitions by their table names, and otherwise returns the name unchanged.
 * Field() tries, in order, the captions the customer chose, a sub-ledger's field labels, the
 * options captions for spare columns, and finally a hash built once from FieldCaptionRows.
 * Tables() and TablesNamed() work in the opposite direction: Search binds every name that
 * TablesNamed() returns into "Tbl in (...)".
 */
#include "auditcaptions.h"

#include "ledger/account.h"
#include "ledger/fieldcaptions.h"

#include <QHash>

namespace {

// A stored name paired with its caption, used both for tables and for columns.
struct TCaption {
    const char *Name;
    const char *Caption;
};

// the tables the log names, under the names of their windows
const TCaption TableCaptions[] = {
    {"equipments", "主台账"},       {"move", "调拨台账"},         {"repair", "维修台账"},       {"department", "部门"},
    {"operator", "操作员"},         {"options", "选项"},          {"Company", "公司信息"},      {"accounts", "子台账"},
    {"accountfields", "子台账字段"}, {"doc", "文档"},             {"link", "工具菜单"},         {"report", "报表模板"},
    {"eqifile", "设备文件"},        {"eqifilelink", "共用文件"},  {"eqimages", "设备图片"},     {"accessories", "附件"},
    {"checkup", "验收"},            {"eqiplan", "计划"},          {"eqiplandone", "计划完成记录"}, {"parts", "备件台账"},
    {"partfixs", "备件收发明细"},   {"partrepairs", "备件送修"},  {"stocktake", "盘点"},        {"stocktakeitem", "盘点明细"},
    {"deprclass", "折旧设置"},      {"eqidepr", "设备折旧设置"},  {"deprperiod", "计提折旧"},   {"deprdetail", "折旧明细"},
};

// the columns of the tables whose windows show fixed captions; the equipment's own columns, two
// of the repair's and the spare columns of accessories and parts take the captions the customer
// chose
const struct {
    // The table that owns the column; key() lowercases it together with the column name.
    const char *Table;
    TCaption Caption;
} FieldCaptionRows[] = {
    {"move", {"MoveDate", "调拨日期"}},            {"move", {"MoveReason", "调拨原因"}},      {"move", {"FormerDept", "原使用部门"}},
    {"move", {"CurrentDept", "现使用部门"}},      {"move", {"FormerPlace", "原安装地点"}},   {"move", {"CurrentPlace", "现安装地点"}},
    {"move", {"FormerOpman", "原操作人"}},        {"move", {"CurrentOpman", "现操作人"}},    {"move", {"Sanctionman", "批准人"}},
    {"move", {"Remark", "备注"}},                 {"move", {"FormerStr1", "原使用IP"}},      {"move", {"CurrentStr1", "现使用IP"}},
    {"repair", {"SendDate", "送修日期"}},         {"repair", {"Trouble", "故障描述"}},       {"repair", {"RepairDate", "修复日期"}},
    {"repair", {"RepairClass", "维修级别"}},      {"repair", {"RepairDetails", "维修描述"}}, {"repair", {"Handman", "申请人"}},
    {"repair", {"Sanctionman", "批准人"}},        {"repair", {"Remark", "备注"}},
    {"department", {"Code", "部门编码"}},         {"department", {"Name", "部门名称"}},      {"department", {"Note", "备注"}},
    {"operator", {"LoginId", "登陆名"}},          {"operator", {"Password", "密码"}},        {"operator", {"Name", "姓名"}},
    {"operator", {"Contact", "联系方式"}},        {"operator", {"Note", "备注"}},            {"operator", {"Rights", "权限"}},
    {"options", {"Label", "名称"}},               {"options", {"List", "内容"}},
    {"Company", {"CompanyName", "公司名称"}},     {"Company", {"Manager", "负责人"}},        {"Company", {"Tel", "电话"}},
    {"Company", {"Fax", "传真"}},                 {"Company", {"Address", "地址"}},          {"Company", {"Zip", "邮编"}},
    {"Company", {"Profile", "简介"}},
    {"accounts", {"AcountName", "账套名称"}},     {"accounts", {"AcountNotes", "账套说明"}},
    {"accountfields", {"FldLabel", "项目名称"}},  {"accountfields", {"FldType", "字段类型"}},  {"accountfields", {"FldIndex", "顺序"}},
    {"accountfields", {"FldNote", "备注"}},
    {"doc", {"Title", "标题"}},                   {"doc", {"Source", "来源"}},               {"doc", {"Note", "说明"}},
    {"link", {"Title", "标题"}},                  {"link", {"lpFile", "文件"}},              {"link", {"lpParameters", "参数"}},
    {"link", {"Note", "说明"}},
    {"report", {"Title", "标题"}},                {"report", {"GrpId", "报表分组"}},         {"report", {"Fr3File", "模板"}},
    {"eqifile", {"Title", "标题"}},               {"eqifile", {"Source", "文件"}},           {"eqifile", {"Note", "说明"}},
    {"eqifile", {"EqiId", "设备序号"}},           {"eqifilelink", {"FileId", "文件序号"}},
    {"eqimages", {"Title", "标题"}},              {"eqimages", {"Note", "说明"}},            {"eqimages", {"IsCover", "封面"}},
    {"accessories", {"AccName", "附件名称"}},     {"accessories", {"PartNo", "型号规格"}},   {"accessories", {"AccClass", "分类"}},
    {"accessories", {"Quantity", "数量"}},        {"accessories", {"Unit", "单位"}},         {"accessories", {"Remark", "备注"}},
    {"checkup", {"CheckDate", "验收日期"}},       {"checkup", {"ChkAcpt", "验收结果"}},      {"checkup", {"Checkman", "验收人"}},
    {"checkup", {"Sanctionman", "批准人"}},       {"checkup", {"Remark", "备注"}},
    {"eqiplan", {"PlanKind", "计划类别"}},        {"eqiplan", {"Cycle", "周期"}},            {"eqiplan", {"CycleUnit", "周期单位"}},
    {"eqiplan", {"FixedCalendar", "固定日历"}},   {"eqiplan", {"StartDate", "开始日期"}},    {"eqiplan", {"WarnDays", "提前提醒天数"}},
    {"eqiplan", {"Handman", "负责人"}},           {"eqiplan", {"NextDue", "到期日期"}},      {"eqiplan", {"WarnFrom", "提醒日期"}},
    {"eqiplan", {"LastDone", "上次完成"}},        {"eqiplan", {"LastResult", "上次结果"}},   {"eqiplan", {"Note", "备注"}},
    {"eqiplandone", {"PlanKind", "计划类别"}},    {"eqiplandone", {"DueDate", "应完成日期"}}, {"eqiplandone", {"DoneDate", "完成日期"}},
    {"eqiplandone", {"Result", "结果"}},          {"eqiplandone", {"Cost", "费用"}},         {"eqiplandone", {"CertNo", "证书编号"}},
    {"eqiplandone", {"DoneBy", "完成人"}},        {"eqiplandone", {"Note", "备注"}},         {"eqiplandone", {"CertFileId", "证书文件"}},
    {"parts", {"Code", "备件编号"}},              {"parts", {"PartName", "备件名称"}},       {"parts", {"PartNo", "型号规格"}},
    {"parts", {"PartClass", "分类"}},             {"parts", {"Status", "状态"}},             {"parts", {"Quantity", "库存数量"}},
    {"parts", {"Unit", "单位"}},                  {"parts", {"Place", "存放地点"}},          {"parts", {"MinQuantity", "最低库存"}},
    {"parts", {"Price", "单价"}},                 {"parts", {"Remark", "备注"}},
    {"partfixs", {"Kind", "收发"}},               {"partfixs", {"FixDate", "日期"}},         {"partfixs", {"Quantity", "数量"}},
    {"partfixs", {"Price", "单价"}},              {"partfixs", {"Supplier", "供应商"}},      {"partfixs", {"Handman", "经手人"}},
    {"partfixs", {"EqiId", "设备序号"}},          {"partfixs", {"Remark", "备注"}},
    {"partrepairs", {"SendDate", "送修日期"}},    {"partrepairs", {"RepairDate", "修回日期"}}, {"partrepairs", {"RepairFactory", "维修单位"}},
    {"partrepairs", {"RepairCost", "维修费用"}},  {"partrepairs", {"Quantity", "数量"}},     {"partrepairs", {"Handman", "经手人"}},
    {"partrepairs", {"Remark", "备注"}},
    {"stocktake", {"Title", "标题"}},             {"stocktake", {"Responsible", "负责人"}},  {"stocktake", {"Closed", "已结束"}},
    {"stocktake", {"Remark", "备注"}},            {"stocktakeitem", {"Kind", "盘点设备"}},   {"stocktakeitem", {"ScanText", "扫描内容"}},
    {"deprclass", {"Method", "折旧方法"}},        {"deprclass", {"ResidualRate", "残值率"}}, {"deprclass", {"LifeMonths", "折旧月数"}},
    {"eqidepr", {"Method", "折旧方法"}},          {"eqidepr", {"ResidualRate", "残值率"}},   {"eqidepr", {"LifeMonths", "折旧月数"}},
    {"eqidepr", {"TotalWork", "总工作量"}},       {"eqidepr", {"OpeningAccum", "期初累计折旧"}}, {"eqidepr", {"OpeningPeriod", "期初月份"}},
    {"eqidepr", {"DisposedPeriod", "处置月份"}},  {"deprdetail", {"Work", "工作量"}},
};

// Lowercases both parts so that lookups ignore case: ("Move", "MoveDate") and ("move", "movedate")
// both give "move.movedate".
QString key(const QString &table, const QString &field) { return table.toLower() + QLatin1Char('.') + field.toLower(); }

// Built once, on the first call, from FieldCaptionRows. If two rows ever had the same table and
// column, QHash::insert would keep the later row's caption.
const QHash<QString, QString> &fixedFieldCaptions()
{
    static const QHash<QString, QString> captions = [] {
        QHash<QString, QString> h;
        for (const auto &row : FieldCaptionRows)
            h.insert(key(QLatin1String(row.Table), QLatin1String(row.Caption.Name)), QString::fromUtf8(row.Caption.Caption));
        return h;
    }();
    return captions;
}

// Finds the sub-ledger definition whose table name matches case-insensitively, or nullptr when the
// table is not a sub-ledger.
const RAccountX *subLedger(const QString &table)
{
    for (const RAccountX &def : AccountDefs())
        if (table.compare(AccountTableName(def.Id), Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

// Case-insensitive equality with a Latin-1 name.
bool is(const QString &table, const char *name) { return table.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

} // namespace

// The fixed list is checked before the sub-ledgers, so it wins when both match. For example,
// "MOVE" gives the move window's caption, and an unknown "foo" gives "foo".
QString AuditCaptions::Table(const QString &table)
{
    for (const TCaption &c : TableCaptions)
        if (is(table, c.Name))
            return QString::fromUtf8(c.Caption);
    if (const RAccountX *def = subLedger(table))
        return def->AcountName;
    return table;
}

QString AuditCaptions::Field(const QString &table, const QString &field)
{
    // An empty column name, such as a row that names no column, comes back empty without any
    // lookup.
    if (field.isEmpty())
        return field;
    if (is(table, "equipments"))
        return FieldCaptions().Caption(field);
    // the repair window's two captions the customer chooses
    if (is(table, "repair") && (is(field, "RepairFactory") || is(field, "RepairCost")))
        return FieldCaptions().Caption(field);
    // For a sub-ledger, the search ends here: the field label if it is defined, otherwise the raw
    // name. The spare-column and fixed-hash steps below never apply to a sub-ledger.
    if (const RAccountX *def = subLedger(table)) {
        for (const RAccountfield &f : def->Fields)
            if (field.compare(f.FieldName, Qt::CaseInsensitive) == 0)
                return f.FldLabel;
        return field;
    }
    // the spare columns of accessories and parts carry the captions of the options window
    const bool spare = field.startsWith(QLatin1String("Str"), Qt::CaseInsensitive) || field.startsWith(QLatin1String("Float"), Qt::CaseInsensitive);
    if (spare && is(table, "accessories"))
        return FieldCaptions().Caption(QStringLiteral("Acc") + field);
    if (spare && is(table, "parts"))
        return FieldCaptions().Caption(QStringLiteral("Part") + field);
    // The last resort is the fixed hash, which defaults to the field itself. ("move", "Remark")
    // finds a caption, while ("move", "Foo") returns "Foo".
    return fixedFieldCaptions().value(key(table, field), field);
}

// Fixed captions come first, in table order, followed by each sub-ledger name that is not already
// listed. A sub-ledger named like a fixed caption, or like another sub-ledger, therefore appears
// only once.
QStringList AuditCaptions::Tables()
{
    QStringList captions;
    for (const TCaption &c : TableCaptions)
        captions << QString::fromUtf8(c.Caption);
    for (const RAccountX &def : AccountDefs())
        if (!captions.contains(def.AcountName))
            captions << def.AcountName;
    return captions;
}

// The inverse of Tables(). A caption shared by a fixed table and a sub-ledger, or by several
// sub-ledgers, yields all of their table names, so the filter matches each of them.
QStringList AuditCaptions::TablesNamed(const QString &caption)
{
    QStringList tables;
    for (const TCaption &c : TableCaptions)
        if (caption == QString::fromUtf8(c.Caption))
            tables << QLatin1String(c.Name);
    for (const RAccountX &def : AccountDefs())
        if (caption == def.AcountName)
            tables << AccountTableName(def.Id);
    // Text that names no caption is taken as a table name itself, so typing "auditlog" filters by
    // Tbl = 'auditlog'.
    return tables.isEmpty() ? QStringList{caption} : tables;
}
