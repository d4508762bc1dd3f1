/*
 * Records the text of every statement the embedded engine receives while the equipment,
 * sub-ledger, move and repair sets store, search and delete, and compares the recorded list with
 * the expected texts, then compares the field descriptions of those sets. Each test prepares its
 * data first and then calls start(), which clears the shared list and installs the engine's trace
 * callback. The test runs its operations, and stop() removes the callback and returns what was
 * collected. init rebuilds the database for each test, so ids restart and the expected texts can
 * name literal ids such as MsrId=1. handle() reads the driver's native handle, so these tests need
 * the embedded engine's Qt driver.
 */
#include "data/audittrail.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/accountable.h"
#include "ledger/accountfields.h"
#include "ledger/coderight.h"
#include "ledger/equipment.h"
#include "ledger/move.h"
#include "ledger/repair.h"
#include "databasetest.h"

#include <QSqlDriver>
#include <QTest>
#include <sqlite3.h>

// The texts of the statements the equipment, sub-ledger, move and repair tables run, as the
// embedded engine receives them, compared character for character: the statements are shared
// with the stored layouts and reports of existing ledgers, so a change of the code that builds
// them must leave every one as it is.
namespace {

// The callback receives no context pointer (start passes nullptr), so the texts are collected in
// this global between start and stop.
QStringList g_seen;

// Receives each prepared statement as the engine starts it. sqlite3_sql gives the text as
// prepared, with named parameters such as :Id not replaced by values, which is why the expected
// texts contain them.
int traceStatement(unsigned, void *, void *statement, void *)
{
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
    // transaction control is not part of a statement's text
    static const QStringList control = {"begin", "commit", "rollback", "savepoint", "release", "pragma", "--"};
    // The comparison ignores case, and statements that begin with a comment are skipped as well.
    for (const QString &word : control)
        if (sql.startsWith(word, Qt::CaseInsensitive))
            return 0;
    g_seen << sql;
    return 0;
}

// Takes the native connection out of the QVariant that QSqlDriver::handle returns. This only holds
// when the connection uses Qt's embedded-engine driver.
sqlite3 *handle()
{
    const QVariant v = Database().Handle().driver()->handle();
    return *static_cast<sqlite3 *const *>(v.data());
}

} // namespace

class TestStatements : public DatabaseTest {
    Q_OBJECT

    static void newAccount(const QString &name)
    {
        TAccountSet accounts;
        // The account set is opened first so SaveRec has an open query to add the row to.
        accounts.OpenAll();
        RAccount acc;
        acc.AcountName = name;
        accounts.SaveRec(acc);
        TAccountfieldsSet fields;
        fields.OpenFields(acc.Id);
        for (int type : {1, 0}) {
            RAccountfield f;
            f.AcountId = acc.Id;
            f.FldType = TAccountFieldType(type);
            f.FldLabel = name + QString::number(type);
            fields.SaveRec(f);
        }
    }

    void start()
    {
        // Clears the list before tracing starts, so only the statements up to stop() are compared.
        g_seen.clear();
        sqlite3_trace_v2(handle(), SQLITE_TRACE_STMT, traceStatement, nullptr);
    }
    QStringList stop()
    {
        // A mask of 0 with no callback removes the trace.
        sqlite3_trace_v2(handle(), 0, nullptr, nullptr);
        return g_seen;
    }

    static void compare(const QStringList &seen, const QStringList &expected)
    {
        // Pairs are compared first so a failure shows the first statement that differs. Counts
        // alone would only show how many differ.
        for (qsizetype i = 0; i < std::min(seen.size(), expected.size()); ++i)
            QCOMPARE(seen[i], expected[i]);
        QCOMPARE(seen.size(), expected.size());
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Rebuilding the database for each test restarts the ids at 1, which the expected texts
        // rely on, for example "where MsrId=1".
        m_db->Recreate();
        // the statements of the log of changes are its own tests' business: without the log
        // the trace holds the ledger's statements alone
        Database().Execute(QStringLiteral("drop table auditlog"));
        TAuditTrail::Forget(Database());
        // No code prefix and no department condition, which the equipment search text below
        // expects.
        DataRights() = TDataRights();
    }

    void equipmentStatements()
    {
        newAccount("账");
        // The account and its definitions are set up before tracing starts, so only the
        // equipment's own statements are recorded. Because the account table exists, deleting the
        // equipment also clears accountable1.
        LoadAccountDefs();
        start();
        REquipment rec;
        rec.Code = "A";
        rec.EqiName = "车床";
        // The first store reads by Id, takes the current time and max(Id), and inserts. The second
        // store, with the Id now set, reads and updates.
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        rec.EqiName = "铣床";
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        REquipment back;
        QVERIFY(TEquipmentCustomSet::FindRec(rec.Id, back));
        TEquipmentSet set;
        TEquipmentWhere where;
        where.EqiNameFld->SetValue("床");
        where.StatusFld->SetValue("在用");
        // Set criteria become numbered parameters p1, p2 in the fields' own order: Status comes
        // before EqiName although EqiName was set first.
        set.Search(where);
        TMoveWhere moveWhere;
        moveWhere.MoveReasonFld->SetValue("调");
        set.SearchByMove(moveWhere);
        TRepairWhere repairWhere;
        repairWhere.HandmanFld->SetValue("王");
        set.SearchByRepair(repairWhere);
        set.OpenById(rec.Id);
        // Deleting the equipment removes its documents, images, accessories, checkups, repairs,
        // moves and sub-ledger rows before the equipment row itself.
        QVERIFY(set.DeleteCurrent());
        compare(stop(), QStringList{
            "select * from equipments where Id=:Id",
            "select datetime('now','localtime')",
            "select max(Id) from equipments",
            "insert into equipments(Id, Code, EqiName, MainCode, BuyDate, ChkAcpt, Status, DurableYears, Weight, "
            "Power, FinanceType, DepreciationYears, Jcoefficient, Dcoefficient, Rcoefficient, ClassA, ClassB, Cla"
            "ssC, ClassD, ClassE, ClassF, UseDeptId, FixPlace, Manufactory, PartNo, FactoryDate, FactoryCode, Use"
            "Date, FundSource, Functionary, OriginalValue, Remark, Str1, Str2, Str3, Str4, Str5, Str6, Float1, Fl"
            "oat2, Float3, [Float4], Float5, Float6, Float7, [Float8], Float9, Date1, Date2, Date3, AddTime)value"
            "s(:Id, :Code, :EqiName, :MainCode, :BuyDate, :ChkAcpt, :Status, :DurableYears, :Weight, :Power, :Fin"
            "anceType, :DepreciationYears, :Jcoefficient, :Dcoefficient, :Rcoefficient, :ClassA, :ClassB, :ClassC"
            ", :ClassD, :ClassE, :ClassF, :UseDeptId, :FixPlace, :Manufactory, :PartNo, :FactoryDate, :FactoryCod"
            "e, :UseDate, :FundSource, :Functionary, :OrgnlVl, :Rmrk, :S1, :S2, :S3, :S4, :S5, :S6, :F1, :F2, :F3"
            ", :F4, :F5, :F6, :F7, :F8, :F9, :D1, :D2, :D3, :AddTime)",
            "select * from equipments where Id=:Id",
            "update equipments set Code=:Code, EqiName=:EqiName, MainCode=:MainCode, DurableYears=:DurableYears, "
            "Weight=:Weight, Power=:Power, FinanceType=:FinanceType, DepreciationYears=:DepreciationYears, Jcoeff"
            "icient=:Jcoefficient, Dcoefficient=:Dcoefficient, Rcoefficient=:Rcoefficient, ClassA=:ClassA, ClassB"
            "=:ClassB, ClassC=:ClassC, ClassD=:ClassD, ClassE=:ClassE, ClassF=:ClassF, BuyDate=:BuyDate, ChkAcpt="
            ":ChkAcpt, Status=:Status, UseDeptId=:UseDeptId, FixPlace=:FixPlace, Manufactory=:Manufactory, PartNo"
            "=:PartNo, FactoryDate=:FactoryDate, FactoryCode=:FactoryCode, UseDate=:UseDate, FundSource=:FundSour"
            "ce, Functionary=:Functionary, OriginalValue=:OrgnlVl, Remark=:Rmrk, Str1=:S1, Str2=:S2, Str3=:S3, St"
            "r4=:S4, Str5=:S5, Str6=:S6,Float1=:F1, Float2=:F2, Float3=:F3, [Float4]=:F4, Float5=:F5, Float6=:F6,"
            " Float7=:F7, [Float8]=:F8, Float9=:F9, Date1=:D1, Date2=:D2, Date3=:D3, AddTime=:AddTime where Id=:I"
            "d",
            "select m.* from equipments m where m.Id=:Id limit 1",
            // no code prefix: the rows with a code, which "Code like '%'" would give
            "select * from equipments where Code is not null  and Status=:p1 and EqiName like :p2 escape '\\'",
            "select * from equipments where Id in (select distinct EqiId from move where 1=1  and MoveReason like"
            " :p1 escape '\\')",
            "select * from equipments where Id in (select distinct EqiId from repair where 1=1  and Handman like "
            ":p1 escape '\\')",
            "select * from equipments where Id=:Id",
            // a document shared with other equipment is handed over first
            "SELECT name FROM sqlite_master WHERE type='table' UNION ALL SELECT name FROM sqlite_temp_master WHERE type='table'",
            "update eqifile set EqiId=(select min(l.EqiId) from eqifilelink l where l.FileId=eqifile.Id and l.EqiId<>:Heir) where "
            "EqiId=:Owner and Id in (select k.FileId from eqifilelink k where k.EqiId<>:Other)",
            "delete from eqifilelink where EqiId=:EqiId",
            "delete from eqifilelink where exists (select 1 from eqifile f where f.Id=eqifilelink.FileId and f.EqiId=eqifilelink.EqiId)",
            "delete from eqifile where EqiId=:EqiId",
            "delete from eqimages where EqiId=:EqiId",
            "delete from accessories where EqiId=:EqiId",
            "delete from checkup where EqiId=:EqiId",
            "delete from repair where EqiId=:EqiId",
            "delete from move where EqiId=:EqiId",
            "delete from accountable1 where MsrId=1",
            "delete from equipments where Id=:Id",
        });
    }

    void subLedgerStatements()
    {
        newAccount("账");
        LoadAccountDefs();
        REquipment eqi;
        eqi.EqiName = "车床";
        QVERIFY(TEquipmentCustomSet::StoreRec(eqi));
        start();
        // The sub-ledger set is built from the account definition, which here maps to table
        // accountable1.
        TAccountableSet set(AccountDefs().first());
        set.Where().StatusFld->SetValue("在用");
        set.Search();
        RAccountDatas datas = TAccountableSet::LoadAccountDatas(AccountDefs(), eqi);
        // With RowId 0 the first save inserts a row. The second save with the same datas updates
        // row 1, so the insert wrote the new row's id back. RowId -1 then deletes the equipment's
        // rows.
        datas[0].RowId = 0;
        datas[0].Values[0].Value = "文";
        datas[0].Values[1].Value = 2.5;
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));
        datas[0].RowId = -1;
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));
        compare(stop(), QStringList{
            "select f.* from accountfields f, accounts a where f.AcountId=a.Id and f.AcountId=:AcountId order by "
            "f.FldIndex",
            "select * from accountable1 where 1=0",
            "select a.*,  m.Code, m.EqiName, m.PartNo, m.MainCode, m.Manufactory, m.ClassA, m.ClassB, m.ClassC, m"
            ".ClassD, m.ClassE, m.ClassF, m.DurableYears, m.BuyDate, m.ChkAcpt, m.Status, m.UseDeptId, m.FixPlace"
            ", m.FactoryDate, m.FactoryCode, m.useDate, m.FundSource, m.Functionary, m.OriginalValue, m.Remark, m"
            ".FinanceType, m.DepreciationYears, m.Str1, m.Str2, m.Str3, m.Str4, m.Str5, m.Str6, m.Float1, m.Float"
            "2, m.Float3, m.Float4, m.Float5, m.Float6, m.Float7, m.Float8, m.Float9, m.Date1, m.Date2, m.Date3, "
            "m.AddTime from accountable1 a, equipments m where a.MsrId=m.Id  and m.Status like :p1 escape '\\'",
            "select * from accountable1 where MsrId=1",
            "select max(Id) from accountable1",
            "insert into accountable1 (Id, MsrId, f1, f2)values(1, 1, :f1, :f2)",
            "update accountable1 set  f1=:f1, f2=:f2 where Id=1",
            "delete from accountable1 where MsrId=1",
        });
    }

    void moveAndRepairStatements()
    {
        REquipment eqi;
        eqi.EqiName = "车床";
        QVERIFY(TEquipmentCustomSet::StoreRec(eqi));
        start();
        TMoveSet moves;
        TMoveWhere moveWhere;
        moveWhere.MoveReasonFld->SetValue("调");
        moves.Search(moveWhere);
        RMove move = NewMove(eqi);
        move.MoveReason = "调入";
        QVERIFY(moves.SaveRec(move));
        // The first save assigned the move's Id, so the second save is an update.
        QVERIFY(moves.SaveRec(move));
        QVERIFY(TMoveSet::FindRec(move.Id, move));
        QVERIFY(moves.DeleteCurrent());
        // The move is already gone: DeleteRec still sends the delete but returns false.
        QVERIFY(!TMoveSet::DeleteRec(move));
        TRepairSet repairs;
        TRepairWhere repairWhere;
        repairWhere.HandmanFld->SetValue("王");
        QStringList lines;
        repairs.Search(repairWhere, lines);
        RRepair repair = NewRepair(eqi);
        repair.Trouble = "坏";
        QVERIFY(repairs.SaveRec(repair));
        // As with moves, the first save inserts and the second, with the Id set, updates. Repair's
        // insert lists Id last.
        QVERIFY(repairs.SaveRec(repair));
        QVERIFY(TRepairSet::FindRec(repair.Id, repair));
        QVERIFY(repairs.DeleteCurrent());
        QVERIFY(!TRepairSet::DeleteRec(repair));
        compare(stop(), QStringList{
            "select e.Code as EqiCode, e.EqiName, e.PartNo as EqiPartNo, e.Manufactory, e.BuyDate, e.Status, e.Us"
            "eDeptId, e.FixPlace, e.FactoryDate, e.UseDate, e.Functionary, m.* from equipments e, move m where e."
            "Id=m.EqiId  and m.MoveReason like :p1 escape '\\' order by m.Id",
            "select max(Id) from move",
            "insert into move(Id, EqiId, MoveDate, FormerDept, CurrentDept, FormerPlace, CurrentPlace, FormerOpma"
            "n, CurrentOpman, Sanctionman, MoveReason, Remark, FormerStr1, CurrentStr1)values(:Id, :EqiId, :MoveD"
            "ate, :FormerDept, :CurrentDept, :FormerPlace, :CurrentPlace, :FormerOpman, :CurrentOpman, :Sanctionm"
            "an, :MoveReason, :Remark, :FormerStr1, :CurrentStr1)",
            "update move set EqiId=:EqiId, MoveDate=:MoveDate, FormerDept=:FormerDept, CurrentDept=:CurrentDept, "
            "FormerPlace=:FormerPlace, CurrentPlace=:CurrentPlace, FormerOpman=:FormerOpman, CurrentOpman=:Curren"
            "tOpman, MoveReason=:MoveReason, Sanctionman=:Sanctionman, FormerStr1=:FormerStr1, CurrentStr1=:Curre"
            "ntStr1, Remark=:Remark where Id=:Id",
            "select e.Code as EqiCode, e.EqiName, e.PartNo as EqiPartNo, e.Manufactory, e.BuyDate, e.Status, e.Us"
            "eDeptId, e.FixPlace, e.FactoryDate, e.UseDate, e.Functionary, r.* from equipments e, move r where e."
            "Id=r.EqiId and r.Id=:Id limit 1",
            "delete from move where Id=:Id",
            "delete from move where Id=:Id",
            "select e.Code as EqiCode, e.EqiName, e.PartNo as EqiPartNo, e.Manufactory, e.BuyDate, e.Status, e.Us"
            "eDeptId, e.FixPlace, e.FactoryDate, e.UseDate, e.Functionary, r.* from equipments e, repair r where "
            "e.Id=r.EqiId  and Handman like :p1 escape '\\' order by r.Id",
            "select max(Id) from repair",
            "insert into repair(EqiId, RepairDate, RepairClass, RepairFactory, Handman, RepairCost, Remark, SendD"
            "ate, Trouble, Sanctionman, RepairDetails, Id)values(:EqiId, :RepairDate, :RepairClass, :RepairFactor"
            "y, :Handman, :RepairCost, :Remark, :SendDate, :Trouble, :Sanctionman, :RepairDetails, :Id)",
            "update repair set EqiId=:EqiId, RepairDate=:RepairDate, RepairClass=:RepairClass, RepairFactory=:Rep"
            "airFactory, Handman=:Handman, RepairCost=:RepairCost, Remark=:Remark, SendDate=:SendDate, Trouble=:T"
            "rouble, Sanctionman=:Sanctionman, RepairDetails=:RepairDetails where Id=:Id",
            "select e.Code as EqiCode, e.EqiName, e.PartNo as EqiPartNo, e.Manufactory, e.BuyDate, e.Status, e.Us"
            "eDeptId, e.FixPlace, e.FactoryDate, e.UseDate, e.Functionary, r.* from equipments e, repair r where "
            "e.Id=r.EqiId and r.Id=:Id limit 1",
            "delete from repair where Id=:Id",
            "delete from repair where Id=:Id",
        });
    }

    // The fields of every set that shows equipment columns: name, caption, kind, size and
    // whether an operator without the rights to see part numbers, manufacturers and values
    // sees them.
    void setFields()
    {
        newAccount("账");
        LoadAccountDefs();
        // With all three visibility rights off, part number, manufacturer and original value
        // appear with a visible flag of 0 in every set that shows them.
        DataRights().PartnoVisible = false;
        DataRights().FactoryVisible = false;
        DataRights().ValueVisible = false;
        auto describe = [](const TDataSet &ds) {
            QStringList out;
            for (int i = 0; i < ds.FieldCount(); ++i) {
                const TField *f = ds.Fields(i);
                // Each field is written as name, caption, kind as an integer, size and visible
                // flag, separated by vertical bars.
                out << QString("%1|%2|%3|%4|%5").arg(f->FieldName(), f->DisplayLabel()).arg(int(f->Kind())).arg(f->Size()).arg(f->Visible());
            }
            return out.join(' ');
        };
        TEquipmentSet equipment;
        TAccountableSet accountable(AccountDefs().first());
        TMoveSet moves;
        TRepairSet repairs;
        // Each set's fields are joined into one string, so compare checks the four sets in the
        // order equipment, sub-ledger, move, repair.
        compare({describe(equipment.Query()), describe(accountable.Query()), describe(moves.Query()), describe(repairs.Query())},
                QStringList{
            "Id|ID|0|0|1 Code|设备编号|3|30|1 EqiName|设备名称|3|50|1 PartNo|型号规格|3|50|0 MainCode|主机编号|3|50|1 Manufactory"
            "|制造厂家|3|50|0 ClassA|类别一|3|30|1 ClassB|类别二|3|30|1 ClassC|类别三|3|30|1 ClassD|类别四|3|30|1 ClassE|类别五|3|30"
            "|1 ClassF|类别六|3|30|1 DurableYears|耐用年限|0|0|1 Weight|重量(kg)|1|0|1 Power|总功率(kw)|1|0|1 Jcoefficient|机系"
            "数|1|0|1 Dcoefficient|电系数|1|0|1 Rcoefficient|热系数|1|0|1 BuyDate|购置日期|6|0|1 ChkAcpt|验收情况|3|20|1 Status|"
            "设备状况|3|20|1 UseDeptId|部门编码|3|50|1 UseDeptName|使用部门|3|30|1 UseDeptPath|使用部门全称|3|250|1 FixPlace|安装地点|3"
            "|50|1 FactoryDate|出厂日期|6|0|1 FactoryCode|出厂编号|3|50|1 UseDate|启用日期|6|0|1 FundSource|资金来源|3|50|1 Funct"
            "ionary|操作员|3|20|1 OriginalValue|设备原值|1|0|0 Remark|备注|4|0|0 FinanceType|财务类别|3|20|1 DepreciationYears"
            "|折旧年限|3|20|1 Str1|字符型1|3|50|1 Str2|字符型2|3|50|1 Str3|字符型3|3|50|1 Str4|字符型4|3|50|1 Str5|字符型5|3|50|1 St"
            "r6|字符型6|3|50|1 Float1|数字型1|1|0|1 Float2|数字型2|1|0|1 Float3|数字型3|1|0|1 Float4|数字型4|1|0|1 Float5|数字型5|1"
            "|0|1 Float6|数字型6|1|0|1 Float7|数字型7|1|0|1 Float8|数字型8|1|0|1 Float9|数字型9|1|0|1 Date1|日期型1|6|0|1 Date2|"
            "日期型2|6|0|1 Date3|日期型3|6|0|1 AddTime|添加时间|6|0|1",
            "Id|Id|0|0|1 MsrId|MsrId|0|0|0 Code|设备编号|3|30|1 EqiName|设备名称|3|50|1 PartNo|型号规格|3|50|0 MainCode|主机编号|"
            "3|50|1 Manufactory|制造厂家|3|50|0 ClassA|类别一|3|30|1 ClassB|类别二|3|30|1 ClassC|类别三|3|30|1 ClassD|类别四|3|30"
            "|1 ClassE|类别五|3|30|1 ClassF|类别六|3|30|1 DurableYears|耐用年限|0|0|1 BuyDate|购置日期|6|0|1 ChkAcpt|验收情况|3|20|"
            "1 Status|设备状况|3|20|1 UseDeptId|部门编码|3|50|1 UseDeptName|使用部门|3|30|1 UseDeptPath|使用部门全称|3|250|1 FixPla"
            "ce|安装地点|3|50|1 FactoryDate|出厂日期|6|0|1 FactoryCode|出厂编号|3|50|1 UseDate|启用日期|6|0|1 FundSource|资金来源|3|5"
            "0|1 Functionary|操作员|3|20|1 OriginalValue|设备原值|1|0|0 Remark|备注|4|0|0 FinanceType|财务类别|3|20|1 Deprecia"
            "tionYears|折旧年限|3|20|1 Str1|字符型1|3|50|1 Str2|字符型2|3|50|1 Str3|字符型3|3|50|1 Str4|字符型4|3|50|1 Str5|字符型5|"
            "3|50|1 Str6|字符型6|3|50|1 Float1|数字型1|1|0|1 Float2|数字型2|1|0|1 Float3|数字型3|1|0|1 Float4|数字型4|1|0|1 Floa"
            "t5|数字型5|1|0|1 Float6|数字型6|1|0|1 Float7|数字型7|1|0|1 Float8|数字型8|1|0|1 Float9|数字型9|1|0|1 Date1|日期型1|6|0"
            "|1 Date2|日期型2|6|0|1 Date3|日期型3|6|0|1 AddTime|添加时间|6|0|1 f1|账1|3|50|1 f2|账0|1|0|1",
            "EqiCode|设备编号|3|30|1 EqiName|设备名称|3|50|1 EqiPartNo|型号规格|3|50|0 Manufactory|制造厂家|3|50|0 BuyDate|购置日期|6"
            "|0|1 Status|设备状况|3|20|1 UseDeptId|部门编码|3|50|1 UseDeptName|使用部门|3|30|1 UseDeptPath|使用部门全称|3|250|1 Fix"
            "Place|安装地点|3|50|1 FactoryDate|出厂日期|6|0|1 UseDate|启用日期|6|0|1 Functionary|操作员|3|20|1 Id|Id|0|0|1 EqiId"
            "|EqiId|0|0|0 MoveDate|调拨日期|6|0|1 MoveReason|调拨原因|3|50|1 FormerDept|原使用部门|3|250|1 CurrentDept|现使用部门|3|"
            "250|1 FormerPlace|原安装地点|3|50|1 CurrentPlace|现安装地点|3|50|1 FormerOpman|原操作人|3|20|1 CurrentOpman|现操作人|3|"
            "20|1 Sanctionman|批准人|3|20|1 Remark|备注|3|250|1 FormerStr1|原使用IP|3|50|1 CurrentStr1|现使用IP|3|50|1",
            "EqiCode|设备编号|3|30|1 EqiName|设备名称|3|50|1 EqiPartNo|型号规格|3|50|0 Manufactory|制造厂家|3|50|0 BuyDate|购置日期|6"
            "|0|1 Status|设备状况|3|20|1 UseDeptId|部门编码|3|50|1 UseDeptName|使用部门|3|30|1 UseDeptPath|使用部门全称|3|250|1 Fix"
            "Place|安装地点|3|50|1 FactoryDate|出厂日期|6|0|1 UseDate|启用日期|6|0|1 Functionary|操作员|3|20|1 Id|Id|0|0|1 EqiId"
            "|EqiId|0|0|0 SendDate|送修日期|6|0|1 Trouble|故障描述|4|0|1 RepairDate|修复日期|6|0|1 RepairClass|维修级别|3|20|1 Re"
            "pairFactory|维修人员|3|50|1 RepairDetails|维修描述|4|0|1 RepairCost|维修工时|1|0|1 Handman|申请人|3|20|1 Sanctionma"
            "n|批准人|3|20|1 Remark|备注|3|250|1",
        });
    }
};

QTEST_MAIN(TestStatements)
#include "tst_statements.moc"
