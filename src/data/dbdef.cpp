#include "dbdef.h"

namespace {

using K = TColumnKind;

TDbColumn key(const QString &name, K kind = K::Integer, int size = 0) { return {name, kind, size, true, {}}; }
TDbColumn autoId(const QString &name) { return {name, K::AutoId, 0, true, {}}; }
TDbColumn col(const QString &name, K kind, int size = 0) { return {name, kind, size, false, {}}; }
TDbColumn text(const QString &name, int size) { return {name, K::Text, size, false, {}}; }
TDbColumn withDefault(const QString &name, K kind, const QVariant &value) { return {name, kind, 0, false, value}; }

// Str1..StrN, Float1..FloatN, Date1..DateN
void spare(std::vector<TDbColumn> &columns, const QString &prefix, K kind, int count, int size = 0)
{
    for (int i = 1; i <= count; ++i)
        columns.push_back(col(prefix + QString::number(i), kind, size));
}

TDbTable equipments()
{
    TDbTable t{QStringLiteral("equipments"), {key(QStringLiteral("Id"))}};
    auto &c = t.Columns;
    c.push_back(text(QStringLiteral("Code"), 30));
    c.push_back(text(QStringLiteral("EqiName"), 50));
    c.push_back(text(QStringLiteral("PartNo"), 50));
    c.push_back(text(QStringLiteral("MainCode"), 50));
    c.push_back(text(QStringLiteral("Manufactory"), 50));
    for (const char *cls : {"ClassA", "ClassB", "ClassC", "ClassD", "ClassE", "ClassF"})
        c.push_back(text(QLatin1String(cls), 30));
    c.push_back(col(QStringLiteral("DurableYears"), K::Integer));
    for (const char *f : {"Weight", "Power", "Jcoefficient", "Dcoefficient", "Rcoefficient"})
        c.push_back(col(QLatin1String(f), K::Float));
    c.push_back(col(QStringLiteral("BuyDate"), K::DateTime));
    c.push_back(text(QStringLiteral("ChkAcpt"), 20));
    c.push_back(text(QStringLiteral("Status"), 20));
    c.push_back(text(QStringLiteral("UseDeptId"), 50));
    c.push_back(text(QStringLiteral("FixPlace"), 50));
    c.push_back(col(QStringLiteral("FactoryDate"), K::DateTime));
    c.push_back(text(QStringLiteral("FactoryCode"), 50));
    c.push_back(col(QStringLiteral("UseDate"), K::DateTime));
    c.push_back(text(QStringLiteral("FundSource"), 50));
    c.push_back(text(QStringLiteral("Functionary"), 20));
    c.push_back(col(QStringLiteral("OriginalValue"), K::Float));
    c.push_back(col(QStringLiteral("Remark"), K::Memo));
    c.push_back(text(QStringLiteral("FinanceType"), 20));
    c.push_back(text(QStringLiteral("DepreciationYears"), 20));
    spare(c, QStringLiteral("Str"), K::Text, 6, 50);
    spare(c, QStringLiteral("Float"), K::Float, 9);
    spare(c, QStringLiteral("Date"), K::DateTime, 3);
    c.push_back(col(QStringLiteral("AddTime"), K::DateTime));
    return t;
}

TSchemaStep base()
{
    TSchemaStep s;
    s.Version = 1;
    s.Description = QStringLiteral("设备管理系统的数据表");
    auto &t = s.Tables;
    // Password holds a hash, or an older plain password that sign-in replaces by its hash;
    // Rights is the text of the granted right numbers, each written ,N,
    t.push_back({QStringLiteral("operator"),
                 {key(QStringLiteral("LoginId"), K::Text, 50), text(QStringLiteral("Password"), 255), text(QStringLiteral("Name"), 50),
                  text(QStringLiteral("Contact"), 100), text(QStringLiteral("Note"), 255), col(QStringLiteral("Rights"), K::Memo)}});
    t.push_back({QStringLiteral("Company"),
                 {key(QStringLiteral("Id")), text(QStringLiteral("CompanyName"), 100), text(QStringLiteral("Manager"), 50),
                  text(QStringLiteral("Tel"), 50), text(QStringLiteral("Fax"), 50), text(QStringLiteral("Address"), 200),
                  text(QStringLiteral("Zip"), 20), col(QStringLiteral("Profile"), K::Memo),
                  withDefault(QStringLiteral("UseCount"), K::Integer, 0), withDefault(QStringLiteral("Updated"), K::Boolean, false)}});
    // option lists and captions addressed by position: the keys run 0, 1, 2 ... without gaps
    t.push_back({QStringLiteral("options"), {key(QStringLiteral("Key")), text(QStringLiteral("Label"), 50), col(QStringLiteral("List"), K::Memo)}});
    t.push_back({QStringLiteral("keyvalue"),
                 {key(QStringLiteral("KeyId")), col(QStringLiteral("Value"), K::Memo), col(QStringLiteral("Vint"), K::Integer),
                  col(QStringLiteral("Vstr"), K::Memo), col(QStringLiteral("Vfloat"), K::Float), col(QStringLiteral("Vbool"), K::Boolean)}});
    t.push_back(equipments());
    // two digits of Code per tree level
    t.push_back({QStringLiteral("department"), {key(QStringLiteral("Code"), K::Text, 50), text(QStringLiteral("Name"), 50), text(QStringLiteral("Note"), 50)}});
    // rows are maintained by hand, so the flags default to what an operator without a row gets
    t.push_back({QStringLiteral("coderight"),
                 {key(QStringLiteral("LoginId"), K::Text, 50), withDefault(QStringLiteral("IsFree"), K::Boolean, false),
                  text(QStringLiteral("Prefix"), 50), text(QStringLiteral("Postfix"), 50), col(QStringLiteral("BeginInt"), K::Integer),
                  col(QStringLiteral("EndInt"), K::Integer), col(QStringLiteral("Digit"), K::Integer), text(QStringLiteral("DeptSql"), 150),
                  withDefault(QStringLiteral("ValueVisible"), K::Boolean, false), withDefault(QStringLiteral("PartnoVisible"), K::Boolean, true),
                  withDefault(QStringLiteral("FactoryVisible"), K::Boolean, true), withDefault(QStringLiteral("DayEdit"), K::Boolean, false),
                  text(QStringLiteral("Notes"), 200)}});
    // the department columns hold full names, as wide as a deep department's can grow
    t.push_back({QStringLiteral("move"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), col(QStringLiteral("MoveDate"), K::DateTime),
                  text(QStringLiteral("MoveReason"), 50), text(QStringLiteral("FormerDept"), 250), text(QStringLiteral("CurrentDept"), 250),
                  text(QStringLiteral("FormerPlace"), 50), text(QStringLiteral("CurrentPlace"), 50), text(QStringLiteral("FormerOpman"), 20),
                  text(QStringLiteral("CurrentOpman"), 20), text(QStringLiteral("Sanctionman"), 20), text(QStringLiteral("Remark"), 250),
                  text(QStringLiteral("FormerStr1"), 50), text(QStringLiteral("CurrentStr1"), 50)}});
    t.push_back({QStringLiteral("repair"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), col(QStringLiteral("SendDate"), K::DateTime),
                  col(QStringLiteral("Trouble"), K::Memo), col(QStringLiteral("RepairDate"), K::DateTime), text(QStringLiteral("RepairClass"), 20),
                  text(QStringLiteral("RepairFactory"), 50), col(QStringLiteral("RepairDetails"), K::Memo), col(QStringLiteral("RepairCost"), K::Float),
                  text(QStringLiteral("Handman"), 20), text(QStringLiteral("Sanctionman"), 20), text(QStringLiteral("Remark"), 250)}});
    // sub-ledgers; the data column of a field is named f followed by the field's Id
    t.push_back({QStringLiteral("accounts"), {key(QStringLiteral("Id")), text(QStringLiteral("AcountName"), 50), col(QStringLiteral("AcountNotes"), K::Memo)}});
    t.push_back({QStringLiteral("accountfields"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("AcountId"), K::Integer), col(QStringLiteral("FldType"), K::Integer),
                  text(QStringLiteral("FldLabel"), 50), col(QStringLiteral("FldIndex"), K::Integer), col(QStringLiteral("FldNote"), K::Memo)}});
    // grid layouts: F02 the layout key (not unique), F06 the layout text
    t.push_back({QStringLiteral("syscols"), {col(QStringLiteral("F02"), K::Integer), col(QStringLiteral("F06"), K::Memo)}});
    t.push_back({QStringLiteral("report"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("GrpId"), K::Integer), text(QStringLiteral("Title"), 100), col(QStringLiteral("Fr3File"), K::Blob)}});
    // one row, never inserted by the program
    t.push_back({QStringLiteral("backup"), {col(QStringLiteral("TypeId"), K::SmallInt), text(QStringLiteral("BackDir"), 255)}});
    t.push_back({QStringLiteral("doc"),
                 {autoId(QStringLiteral("Id")), text(QStringLiteral("Title"), 100), text(QStringLiteral("Source"), 500),
                  text(QStringLiteral("Note"), 255), col(QStringLiteral("DocData"), K::Blob)}});
    t.push_back({QStringLiteral("link"),
                 {autoId(QStringLiteral("Id")), withDefault(QStringLiteral("GroupId"), K::Integer, 0), text(QStringLiteral("Title"), 100),
                  text(QStringLiteral("lpFile"), 500), text(QStringLiteral("lpParameters"), 1000), text(QStringLiteral("Note"), 255)}});
    // the equipment's files, pictures, accessories and acceptance checks, and the spare parts
    t.push_back({QStringLiteral("eqifile"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), text(QStringLiteral("Title"), 100),
                  text(QStringLiteral("Source"), 500), col(QStringLiteral("FileData"), K::Blob), text(QStringLiteral("Note"), 255),
                  col(QStringLiteral("AddTime"), K::DateTime)}});
    t.push_back({QStringLiteral("eqimages"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), text(QStringLiteral("Title"), 100),
                  col(QStringLiteral("ImageData"), K::Blob), text(QStringLiteral("Note"), 255), col(QStringLiteral("AddTime"), K::DateTime)}});
    {
        TDbTable a{QStringLiteral("accessories"),
                   {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), text(QStringLiteral("AccName"), 50),
                    text(QStringLiteral("PartNo"), 50), text(QStringLiteral("AccClass"), 30), col(QStringLiteral("Quantity"), K::Float),
                    text(QStringLiteral("Unit"), 20)}};
        spare(a.Columns, QStringLiteral("Str"), K::Text, 3, 50);
        spare(a.Columns, QStringLiteral("Float"), K::Float, 3);
        a.Columns.push_back(text(QStringLiteral("Remark"), 250));
        t.push_back(a);
    }
    t.push_back({QStringLiteral("checkup"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), col(QStringLiteral("CheckDate"), K::DateTime),
                  text(QStringLiteral("ChkAcpt"), 20), text(QStringLiteral("Checkman"), 20), text(QStringLiteral("Sanctionman"), 20),
                  text(QStringLiteral("Remark"), 250)}});
    {
        TDbTable p{QStringLiteral("parts"),
                   {key(QStringLiteral("Id")), text(QStringLiteral("Code"), 30), text(QStringLiteral("PartName"), 50),
                    text(QStringLiteral("PartNo"), 50), text(QStringLiteral("PartClass"), 30), text(QStringLiteral("Status"), 20),
                    col(QStringLiteral("Quantity"), K::Float), text(QStringLiteral("Unit"), 20)}};
        spare(p.Columns, QStringLiteral("Str"), K::Text, 4, 50);
        spare(p.Columns, QStringLiteral("Float"), K::Float, 5);
        p.Columns.push_back(text(QStringLiteral("Remark"), 250));
        t.push_back(p);
    }
    t.push_back({QStringLiteral("partfixs"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("PartId"), K::Integer), col(QStringLiteral("FixDate"), K::DateTime),
                  col(QStringLiteral("Quantity"), K::Float), text(QStringLiteral("Handman"), 20), text(QStringLiteral("Remark"), 250)}});
    t.push_back({QStringLiteral("partrepairs"),
                 {key(QStringLiteral("Id")), col(QStringLiteral("PartId"), K::Integer), col(QStringLiteral("SendDate"), K::DateTime),
                  col(QStringLiteral("RepairDate"), K::DateTime), text(QStringLiteral("RepairFactory"), 50),
                  col(QStringLiteral("RepairCost"), K::Float), text(QStringLiteral("Remark"), 250)}});
    s.Indexes = {{QStringLiteral("move_EqiId"), QStringLiteral("move"), {QStringLiteral("EqiId")}},
                 {QStringLiteral("repair_EqiId"), QStringLiteral("repair"), {QStringLiteral("EqiId")}}};
    return s;
}

// Stock-taking: a stock-take with its scope, and its items: the equipment expected when it
// was opened (a snapshot, so later edits do not move the target) and every scan, each its own
// row with a key the database assigns, so workstations scanning at once never collide.
TSchemaStep stockTake(int version)
{
    TDbTable take{QStringLiteral("stocktake"),
                  {key(QStringLiteral("Id")), text(QStringLiteral("Title"), 100), text(QStringLiteral("ScopeDeptId"), 50),
                   text(QStringLiteral("ScopePlace"), 50), text(QStringLiteral("ScopeStatus"), 20)}};
    for (const char *cls : {"ScopeClassA", "ScopeClassB", "ScopeClassC", "ScopeClassD", "ScopeClassE", "ScopeClassF"})
        take.Columns.push_back(text(QLatin1String(cls), 30));
    for (TDbColumn c : {text(QStringLiteral("Responsible"), 20), col(QStringLiteral("StartDate"), K::DateTime),
                        col(QStringLiteral("EndDate"), K::DateTime), withDefault(QStringLiteral("Closed"), K::Boolean, false),
                        col(QStringLiteral("ClosedTime"), K::DateTime), text(QStringLiteral("Remark"), 250)})
        take.Columns.push_back(c);
    // Kind 0: expected (the snapshot's columns), 1: a scan (its text exactly as read, time,
    // place, workstation, and what it was for the workstation that stored it; the count is made
    // again from every scan in the order of Id)
    TDbTable item{QStringLiteral("stocktakeitem"),
                  {autoId(QStringLiteral("Id")), col(QStringLiteral("StockTakeId"), K::Integer), withDefault(QStringLiteral("Kind"), K::SmallInt, 0),
                   col(QStringLiteral("EqiId"), K::Integer), text(QStringLiteral("Code"), 30), text(QStringLiteral("EqiName"), 50),
                   text(QStringLiteral("UseDeptId"), 50), text(QStringLiteral("FixPlace"), 50), text(QStringLiteral("Status"), 20),
                   text(QStringLiteral("FactoryCode"), 50), text(QStringLiteral("MainCode"), 50), col(QStringLiteral("ScanText"), K::Memo),
                   col(QStringLiteral("ScanTime"), K::DateTime), text(QStringLiteral("ScanDeptId"), 50), text(QStringLiteral("ScanPlace"), 50),
                   text(QStringLiteral("Station"), 50), withDefault(QStringLiteral("Result"), K::SmallInt, 0)}};
    return {version, QStringLiteral("盘点单及其盘点明细"), {take, item}, {},
            {{QStringLiteral("stocktakeitem_StockTakeId"), QStringLiteral("stocktakeitem"), {QStringLiteral("StockTakeId"), QStringLiteral("Id")}}}, {}};
}

// Depreciation: the defaults per finance category, one equipment's own terms (a null takes the
// category's), the months posted and one row per equipment and posted month. A month is the
// number yyyymm; amounts are in yuan.
TSchemaStep depreciation()
{
    TSchemaStep s;
    s.Description = QStringLiteral("折旧: 财务类别的折旧方法, 设备的折旧设置, 计提的月份和折旧明细");
    s.Tables.push_back({QStringLiteral("deprclass"),
                        {key(QStringLiteral("FinanceType"), K::Text, 20), col(QStringLiteral("Method"), K::Integer),
                         col(QStringLiteral("ResidualRate"), K::Float), col(QStringLiteral("LifeMonths"), K::Integer)}});
    s.Tables.push_back({QStringLiteral("eqidepr"),
                        {key(QStringLiteral("EqiId")), col(QStringLiteral("Method"), K::Integer), col(QStringLiteral("ResidualRate"), K::Float),
                         col(QStringLiteral("LifeMonths"), K::Integer), col(QStringLiteral("TotalWork"), K::Float),
                         col(QStringLiteral("OpeningAccum"), K::Float), col(QStringLiteral("OpeningPeriod"), K::Integer),
                         col(QStringLiteral("DisposedPeriod"), K::Integer)}});
    s.Tables.push_back({QStringLiteral("deprperiod"),
                        {key(QStringLiteral("Period")), withDefault(QStringLiteral("Closed"), K::Boolean, false),
                         col(QStringLiteral("PostedAt"), K::DateTime), text(QStringLiteral("LoginId"), 50)}});
    s.Tables.push_back({QStringLiteral("deprdetail"),
                        {col(QStringLiteral("EqiId"), K::Integer), col(QStringLiteral("Period"), K::Integer), col(QStringLiteral("Amount"), K::Float),
                         col(QStringLiteral("Accum"), K::Float), col(QStringLiteral("NetValue"), K::Float), col(QStringLiteral("Work"), K::Float)}});
    s.Indexes = {{QStringLiteral("deprdetail_key"), QStringLiteral("deprdetail"), {QStringLiteral("EqiId"), QStringLiteral("Period")}, true},
                 {QStringLiteral("deprdetail_Period"), QStringLiteral("deprdetail"), {QStringLiteral("Period")}}};
    return s;
}

// Calibration, inspection and maintenance plans of the equipment and their completions. A plan
// keeps its next due date and the first day of its warning, so the due list filters on stored
// dates; the two option lists (plan kinds, completion results) start with the usual entries.
TSchemaStep plans(int version)
{
    TSchemaStep s;
    s.Version = version;
    s.Description = QStringLiteral("设备的检定、校准、保养计划和完成记录");
    s.Tables.push_back({QStringLiteral("eqiplan"),
                        {key(QStringLiteral("Id")), col(QStringLiteral("EqiId"), K::Integer), text(QStringLiteral("PlanKind"), 30),
                         col(QStringLiteral("Cycle"), K::Integer), withDefault(QStringLiteral("CycleUnit"), K::SmallInt, 0),
                         withDefault(QStringLiteral("FixedCalendar"), K::SmallInt, 0), col(QStringLiteral("StartDate"), K::DateTime),
                         withDefault(QStringLiteral("WarnDays"), K::Integer, 0), text(QStringLiteral("Handman"), 20),
                         col(QStringLiteral("NextDue"), K::DateTime), col(QStringLiteral("WarnFrom"), K::DateTime),
                         col(QStringLiteral("LastDone"), K::DateTime), text(QStringLiteral("LastResult"), 20),
                         text(QStringLiteral("Note"), 250)}});
    s.Tables.push_back({QStringLiteral("eqiplandone"),
                        {key(QStringLiteral("Id")), col(QStringLiteral("PlanId"), K::Integer), col(QStringLiteral("EqiId"), K::Integer),
                         text(QStringLiteral("PlanKind"), 30), col(QStringLiteral("DueDate"), K::DateTime),
                         col(QStringLiteral("DoneDate"), K::DateTime), text(QStringLiteral("Result"), 20),
                         col(QStringLiteral("Cost"), K::Float), text(QStringLiteral("CertNo"), 50), text(QStringLiteral("DoneBy"), 20),
                         text(QStringLiteral("Note"), 250)}});
    s.Indexes = {{QStringLiteral("eqiplan_EqiId"), QStringLiteral("eqiplan"), {QStringLiteral("EqiId")}},
                 {QStringLiteral("eqiplan_NextDue"), QStringLiteral("eqiplan"), {QStringLiteral("NextDue")}},
                 {QStringLiteral("eqiplan_WarnFrom"), QStringLiteral("eqiplan"), {QStringLiteral("WarnFrom")}},
                 {QStringLiteral("eqiplandone_PlanId"), QStringLiteral("eqiplandone"), {QStringLiteral("PlanId")}},
                 {QStringLiteral("eqiplandone_EqiId"), QStringLiteral("eqiplandone"), {QStringLiteral("EqiId")}}};
    const QStringList optionColumns = {QStringLiteral("[Key]"), QStringLiteral("[Label]"), QStringLiteral("List")};
    s.Rows = {{QStringLiteral("options"), optionColumns, {65, QStringLiteral("计划.类别"), QStringLiteral("检定\r\n校准\r\n保养\r\n巡检")}},
              {QStringLiteral("options"), optionColumns, {66, QStringLiteral("计划.结果"), QStringLiteral("合格\r\n不合格\r\n限用\r\n停用")}}};
    return s;
}

std::vector<TSchemaStep> upgrades()
{
    std::vector<TSchemaStep> steps;
    // an equipment is looked up by its code (labels, scans, imports), and the records that
    // belong to an equipment or a spare part by its Id
    steps.push_back({2, QStringLiteral("按设备编号和所属设备查找的索引"), {}, {},
                     {{QStringLiteral("equipments_Code"), QStringLiteral("equipments"), {QStringLiteral("Code")}},
                      {QStringLiteral("eqifile_EqiId"), QStringLiteral("eqifile"), {QStringLiteral("EqiId")}},
                      {QStringLiteral("eqimages_EqiId"), QStringLiteral("eqimages"), {QStringLiteral("EqiId")}},
                      {QStringLiteral("accessories_EqiId"), QStringLiteral("accessories"), {QStringLiteral("EqiId")}},
                      {QStringLiteral("checkup_EqiId"), QStringLiteral("checkup"), {QStringLiteral("EqiId")}},
                      {QStringLiteral("partfixs_PartId"), QStringLiteral("partfixs"), {QStringLiteral("PartId")}},
                      {QStringLiteral("partrepairs_PartId"), QStringLiteral("partrepairs"), {QStringLiteral("PartId")}}}, {}});
    // who changed what: one row per change, written in the change's transaction and never
    // changed afterwards; At is the server's clock, Host the workstation
    {
        TSchemaStep s{int(steps.size()) + 2, QStringLiteral("操作日志"), {}, {}, {}, {}};
        s.Tables.push_back({QStringLiteral("auditlog"),
                            {autoId(QStringLiteral("Id")), col(QStringLiteral("At"), K::DateTime), text(QStringLiteral("LoginId"), 50),
                             text(QStringLiteral("Host"), 100), text(QStringLiteral("Tbl"), 50), col(QStringLiteral("RecId"), K::Integer),
                             text(QStringLiteral("RecCode"), 100), text(QStringLiteral("Action"), 20), text(QStringLiteral("Field"), 50),
                             col(QStringLiteral("OldValue"), K::Memo), col(QStringLiteral("NewValue"), K::Memo)}});
        s.Indexes = {{QStringLiteral("auditlog_Tbl_RecId"), QStringLiteral("auditlog"), {QStringLiteral("Tbl"), QStringLiteral("RecId")}},
                     {QStringLiteral("auditlog_RecCode"), QStringLiteral("auditlog"), {QStringLiteral("RecCode")}},
                     {QStringLiteral("auditlog_At"), QStringLiteral("auditlog"), {QStringLiteral("At")}},
                     {QStringLiteral("auditlog_LoginId"), QStringLiteral("auditlog"), {QStringLiteral("LoginId")}}};
        steps.push_back(s);
    }
    steps.push_back(stockTake(int(steps.size()) + 2));
    // the equipment file: one picture of an equipment is its cover, each picture keeps a small
    // copy for lists, and a stored file may belong to further equipment besides its own
    steps.push_back({int(steps.size()) + 2, QStringLiteral("设备图片的封面与缩略图, 多台设备共用的文件"),
                     {{QStringLiteral("eqifilelink"), {col(QStringLiteral("FileId"), K::Integer), col(QStringLiteral("EqiId"), K::Integer)}}},
                     {{QStringLiteral("eqimages"), withDefault(QStringLiteral("IsCover"), K::Boolean, false)},
                      {QStringLiteral("eqimages"), col(QStringLiteral("Thumb"), K::Blob)}},
                     {{QStringLiteral("eqifilelink_EqiId"), QStringLiteral("eqifilelink"), {QStringLiteral("EqiId")}},
                      {QStringLiteral("eqifilelink_FileId"), QStringLiteral("eqifilelink"), {QStringLiteral("FileId")}}}, {}});
    steps.push_back(depreciation());
    steps.back().Version = int(steps.size()) + 1;
    steps.push_back(plans(int(steps.size()) + 2));
    // spare parts: where a part is kept, its minimum stock and price; every movement of stock
    // is one row of partfixs (Quantity the signed change, so the stock is their sum), naming
    // its kind, the equipment a part went into and the repair it belongs to
    {
        TSchemaStep s{int(steps.size()) + 2, QStringLiteral("备件收发"), {}, {}, {}, {}};
        s.Columns = {{QStringLiteral("parts"), text(QStringLiteral("Place"), 50)},
                     {QStringLiteral("parts"), withDefault(QStringLiteral("MinQuantity"), K::Float, 0)},
                     {QStringLiteral("parts"), withDefault(QStringLiteral("Price"), K::Float, 0)},
                     {QStringLiteral("partfixs"), text(QStringLiteral("Kind"), 10)},
                     {QStringLiteral("partfixs"), withDefault(QStringLiteral("Price"), K::Float, 0)},
                     {QStringLiteral("partfixs"), text(QStringLiteral("Supplier"), 50)},
                     {QStringLiteral("partfixs"), col(QStringLiteral("EqiId"), K::Integer)},
                     {QStringLiteral("partfixs"), col(QStringLiteral("RepairId"), K::Integer)},
                     {QStringLiteral("partrepairs"), withDefault(QStringLiteral("Quantity"), K::Float, 0)},
                     {QStringLiteral("partrepairs"), text(QStringLiteral("Handman"), 20)}};
        s.Indexes = {{QStringLiteral("parts_Code"), QStringLiteral("parts"), {QStringLiteral("Code")}},
                     {QStringLiteral("partfixs_EqiId"), QStringLiteral("partfixs"), {QStringLiteral("EqiId")}}};
        steps.push_back(s);
    }
    // a completion of a plan keeps the scanned certificate stored with it as a file of the
    // equipment (eqifile)
    steps.push_back({int(steps.size()) + 2, QStringLiteral("计划完成记录的证书文件"), {},
                     {{QStringLiteral("eqiplandone"), col(QStringLiteral("CertFileId"), K::Integer)}}, {}, {}});
    // A picture's small copy in a table of its own: the copy an earlier step added to the
    // picture's row lies behind the picture, and the embedded engine reads through all of a
    // picture's pages to reach it (a thousand for a photograph of 4 MB). ImageSize is the
    // picture's size when the copy was made: a picture another program replaced, or stored
    // under the Id of one it deleted, does not take the old copy.
    steps.push_back({int(steps.size()) + 2, QStringLiteral("图片的缩略图单独存放"),
                     {{QStringLiteral("eqithumb"),
                       {key(QStringLiteral("ImageId")), col(QStringLiteral("EqiId"), K::Integer), col(QStringLiteral("ImageSize"), K::Integer),
                        col(QStringLiteral("Thumb"), K::Blob)}}},
                     {},
                     {{QStringLiteral("eqithumb_EqiId"), QStringLiteral("eqithumb"), {QStringLiteral("EqiId")}}},
                     {}});
    // A stock-take keeps which further codes of an equipment its scans are matched by, so that
    // every workstation and the closing count alike, and how often scans were taken back (the
    // workstations then count again from the scans left); a terminal's file numbers its scans,
    // so that the file can be taken back as a whole. A row of the log names the equipment it is
    // about, by its Id: an equipment's history is its own rows and those of the tables that
    // point to it, whatever codes the rows carry.
    steps.push_back({int(steps.size()) + 2, QStringLiteral("盘点单的匹配选项和撤销扫描, 操作日志记录所属的设备"), {},
                     {{QStringLiteral("stocktake"), withDefault(QStringLiteral("ByFactoryCode"), K::Boolean, false)},
                      {QStringLiteral("stocktake"), withDefault(QStringLiteral("ByMainCode"), K::Boolean, false)},
                      {QStringLiteral("stocktake"), withDefault(QStringLiteral("Revision"), K::Integer, 0)},
                      {QStringLiteral("stocktakeitem"), col(QStringLiteral("FileNo"), K::Integer)},
                      {QStringLiteral("auditlog"), col(QStringLiteral("EqiId"), K::Integer)}},
                     {{QStringLiteral("auditlog_EqiId"), QStringLiteral("auditlog"), {QStringLiteral("EqiId")}}},
                     {}});
    return steps;
}

} // namespace

const TSchemaStep &TDbDef::Base()
{
    static const TSchemaStep b = base();
    return b;
}

const std::vector<TSchemaStep> &TDbDef::Upgrades()
{
    static const std::vector<TSchemaStep> steps = upgrades();
    return steps;
}

int TDbDef::NewestVersion() { return int(Upgrades().size()) + 1; }

QStringList TDbDef::TableNames()
{
    QStringList names;
    for (const TDbTable &t : Base().Tables)
        names << t.Name;
    for (const TSchemaStep &step : Upgrades())
        for (const TDbTable &t : step.Tables)
            names << t.Name;
    return names;
}
