#include "equipmentset.h"

#include "equipmentmap.h"
#include "account.h"
#include "coderight.h"
#include "criteria.h"
#include "data/errors.h"
#include "data/zwlib.h"
#include "equipmentwhere.h"
#include "fieldcaptions.h"
#include "fieldvalues.h"
#include "move.h"
#include "newid.h"
#include "repair.h"
#include "setops.h"

using namespace FieldValues;

namespace {

const QString InsertSql = QStringLiteral(
    "insert into equipments(Id, Code, EqiName, MainCode, BuyDate, ChkAcpt, Status, DurableYears, Weight, Power, FinanceType, "
    "DepreciationYears, Jcoefficient, Dcoefficient, Rcoefficient, ClassA, ClassB, ClassC, ClassD, ClassE, ClassF, UseDeptId, "
    "FixPlace, Manufactory, PartNo, FactoryDate, FactoryCode, UseDate, FundSource, Functionary, OriginalValue, Remark, Str1, "
    "Str2, Str3, Str4, Str5, Str6, Float1, Float2, Float3, [Float4], Float5, Float6, Float7, [Float8], Float9, Date1, Date2, "
    "Date3, AddTime)values(:Id, :Code, :EqiName, :MainCode, :BuyDate, :ChkAcpt, :Status, :DurableYears, :Weight, :Power, "
    ":FinanceType, :DepreciationYears, :Jcoefficient, :Dcoefficient, :Rcoefficient, :ClassA, :ClassB, :ClassC, :ClassD, "
    ":ClassE, :ClassF, :UseDeptId, :FixPlace, :Manufactory, :PartNo, :FactoryDate, :FactoryCode, :UseDate, :FundSource, "
    ":Functionary, :OrgnlVl, :Rmrk, :S1, :S2, :S3, :S4, :S5, :S6, :F1, :F2, :F3, :F4, :F5, :F6, :F7, :F8, :F9, :D1, :D2, "
    ":D3, :AddTime)");

const QString UpdateSql = QStringLiteral(
    "update equipments set Code=:Code, EqiName=:EqiName, MainCode=:MainCode, DurableYears=:DurableYears, Weight=:Weight, "
    "Power=:Power, FinanceType=:FinanceType, DepreciationYears=:DepreciationYears, Jcoefficient=:Jcoefficient, "
    "Dcoefficient=:Dcoefficient, Rcoefficient=:Rcoefficient, ClassA=:ClassA, ClassB=:ClassB, ClassC=:ClassC, ClassD=:ClassD, "
    "ClassE=:ClassE, ClassF=:ClassF, BuyDate=:BuyDate, ChkAcpt=:ChkAcpt, Status=:Status, UseDeptId=:UseDeptId, "
    "FixPlace=:FixPlace, Manufactory=:Manufactory, PartNo=:PartNo, FactoryDate=:FactoryDate, FactoryCode=:FactoryCode, "
    "UseDate=:UseDate, FundSource=:FundSource, Functionary=:Functionary, OriginalValue=:OrgnlVl, Remark=:Rmrk, Str1=:S1, "
    "Str2=:S2, Str3=:S3, Str4=:S4, Str5=:S5, Str6=:S6,Float1=:F1, Float2=:F2, Float3=:F3, [Float4]=:F4, Float5=:F5, "
    "Float6=:F6, Float7=:F7, [Float8]=:F8, Float9=:F9, Date1=:D1, Date2=:D2, Date3=:D3, AddTime=:AddTime where Id=:Id");

bool isEditing(const TDataSet &ds) { return ds.state() == TDataSet::State::Edit || ds.state() == TDataSet::State::Insert; }

} // namespace

TEquipmentCustomSet::TEquipmentCustomSet(TDatabase &db) : TQuerySet(db)
{
    const TFieldCaptions &cap = FieldCaptions();
    const TDataRights &rights = DataRights();
    auto text = [&](const char *name, int size, bool visible = true) {
        const QString n = QLatin1String(name);
        return AddField(TFieldKind::WideString, n, cap[n], visible, size);
    };
    auto typed = [&](TFieldKind kind, const QString &n, bool visible = true) { return AddField(kind, n, cap[n], visible); };
    IdFld = typed(TFieldKind::Integer, QStringLiteral("Id"));
    CodeFld = text("Code", 30);
    EqiNameFld = text("EqiName", 50);
    PartNoFld = text("PartNo", 50, rights.PartnoVisible);
    MainCodeFld = text("MainCode", 50);
    ManufactoryFld = text("Manufactory", 50, rights.FactoryVisible);
    ClassAFld = text("ClassA", 30);
    ClassBFld = text("ClassB", 30);
    ClassCFld = text("ClassC", 30);
    ClassDFld = text("ClassD", 30);
    ClassEFld = text("ClassE", 30);
    ClassFFld = text("ClassF", 30);
    DurableYearsFld = typed(TFieldKind::Integer, QStringLiteral("DurableYears"));
    WeightFld = typed(TFieldKind::Float, QStringLiteral("Weight"));
    PowerFld = typed(TFieldKind::Float, QStringLiteral("Power"));
    JcoefficientFld = typed(TFieldKind::Float, QStringLiteral("Jcoefficient"));
    DcoefficientFld = typed(TFieldKind::Float, QStringLiteral("Dcoefficient"));
    RcoefficientFld = typed(TFieldKind::Float, QStringLiteral("Rcoefficient"));
    BuyDateFld = typed(TFieldKind::DateTime, QStringLiteral("BuyDate"));
    ChkAcptFld = text("ChkAcpt", 20);
    StatusFld = text("Status", 20);
    UseDeptFld = TDeptFld(Query());
    FixPlaceFld = text("FixPlace", 50);
    FactoryDateFld = typed(TFieldKind::DateTime, QStringLiteral("FactoryDate"));
    FactoryCodeFld = text("FactoryCode", 50);
    UseDateFld = typed(TFieldKind::DateTime, QStringLiteral("UseDate"));
    FundSourceFld = text("FundSource", 50);
    FunctionaryFld = text("Functionary", 20);
    OriginalValueFld = typed(TFieldKind::Float, QStringLiteral("OriginalValue"), rights.ValueVisible);
    RemarkFld = typed(TFieldKind::Memo, QStringLiteral("Remark"), false);
    FinanceTypeFld = text("FinanceType", 20);
    DepreciationYearsFld = text("DepreciationYears", 20);
    TField **strs[] = {&Str1Fld, &Str2Fld, &Str3Fld, &Str4Fld, &Str5Fld, &Str6Fld};
    for (int i = 0; i < 6; ++i)
        *strs[i] = AddField(TFieldKind::WideString, QStringLiteral("Str%1").arg(i + 1), cap[QStringLiteral("Str%1").arg(i + 1)], true, 50);
    TField **floats[] = {&Float1Fld, &Float2Fld, &Float3Fld, &Float4Fld, &Float5Fld, &Float6Fld, &Float7Fld, &Float8Fld, &Float9Fld};
    for (int i = 0; i < 9; ++i)
        *floats[i] = typed(TFieldKind::Float, QStringLiteral("Float%1").arg(i + 1));
    TField **dates[] = {&Date1Fld, &Date2Fld, &Date3Fld};
    for (int i = 0; i < 3; ++i)
        *dates[i] = typed(TFieldKind::DateTime, QStringLiteral("Date%1").arg(i + 1));
    AddTimeFld = typed(TFieldKind::DateTime, QStringLiteral("AddTime"));
}

void TEquipmentCustomSet::OpenById(int id)
{
    Open(QStringLiteral("select * from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
}

void TEquipmentCustomSet::GetRec(REquipment &rec) const
{
    ReadEquipment(Query(), rec);
    rec.Id = IdFld->AsInteger();
}

REquipment TEquipmentCustomSet::AsData() const
{
    REquipment rec;
    GetRec(rec);
    return rec;
}

void TEquipmentCustomSet::SetRec(const REquipment &rec)
{
    if (!isEditing(Query()))
        throw Exception(QStringLiteral("数据集不在编辑或插入状态."));
    IdFld->SetValue(rec.Id);
    WriteEquipment(Query(), rec);
}

TDBParameters TEquipmentCustomSet::saveParams(int id) const
{
    auto p = [](const char *name, const QVariant &v) { return DBParam(QLatin1String(name), v); };
    return {
        p("Id", id),
        p("Code", Text(CodeFld)),
        p("ClassA", Text(ClassAFld)),
        p("ClassB", Text(ClassBFld)),
        p("ClassC", Text(ClassCFld)),
        p("ClassD", Text(ClassDFld)),
        p("ClassE", Text(ClassEFld)),
        p("ClassF", Text(ClassFFld)),
        p("EqiName", Text(EqiNameFld)),
        p("MainCode", Text(MainCodeFld)),
        p("DurableYears", Value(DurableYearsFld)),
        p("Weight", Value(WeightFld)),
        p("Power", Value(PowerFld)),
        p("Jcoefficient", Value(JcoefficientFld)),
        p("Dcoefficient", Value(DcoefficientFld)),
        p("Rcoefficient", Value(RcoefficientFld)),
        p("BuyDate", Value(BuyDateFld)),
        p("ChkAcpt", Text(ChkAcptFld)),
        p("Status", Text(StatusFld)),
        p("UseDeptId", Text(UseDeptFld.Field)),
        p("FixPlace", Text(FixPlaceFld)),
        p("Manufactory", Text(ManufactoryFld)),
        p("PartNo", Text(PartNoFld)),
        p("FactoryDate", Value(FactoryDateFld)),
        p("FactoryCode", Text(FactoryCodeFld)),
        p("UseDate", Value(UseDateFld)),
        p("FundSource", Text(FundSourceFld)),
        p("Functionary", Text(FunctionaryFld)),
        p("OrgnlVl", Value(OriginalValueFld)),
        p("FinanceType", Text(FinanceTypeFld)),
        p("DepreciationYears", Text(DepreciationYearsFld)),
        p("Rmrk", Text(RemarkFld)),
        p("S1", Text(Str1Fld)),
        p("S2", Text(Str2Fld)),
        p("S3", Text(Str3Fld)),
        p("S4", Text(Str4Fld)),
        p("S5", Text(Str5Fld)),
        p("S6", Text(Str6Fld)),
        p("F1", Value(Float1Fld)),
        p("F2", Value(Float2Fld)),
        p("F3", Value(Float3Fld)),
        p("F4", Value(Float4Fld)),
        p("F5", Value(Float5Fld)),
        p("F6", Value(Float6Fld)),
        p("F7", Value(Float7Fld)),
        p("F8", Value(Float8Fld)),
        p("F9", Value(Float9Fld)),
        p("D1", Value(Date1Fld)),
        p("D2", Value(Date2Fld)),
        p("D3", Value(Date3Fld)),
        p("AddTime", Value(AddTimeFld)),
    };
}

bool TEquipmentCustomSet::SaveCurrent()
{
    TDataSet &q = Query();
    if (!isEditing(q))
        q.Edit();
    else
        UpdateRecord();
    int id = IdFld->IsNull() ? 0 : IdFld->AsInteger();
    int rows;
    if (id != 0) {
        rows = Db().ExecSQL(UpdateSql, saveParams(id));
    } else {
        AddTimeFld->SetValue(Db().ServerNow());
        const TNewIdResult r = InsertWithNewId(Db(), QStringLiteral("equipments"),
                                               [&](int newId) { return Db().ExecSQL(InsertSql, saveParams(newId)); });
        id = r.Id;
        rows = r.RowsAffected;
    }
    IdFld->SetValue(id);
    return rows == 1;
}

bool TEquipmentCustomSet::SaveRec(REquipment &rec) { return SaveRecThrough(*this, rec); }

bool TEquipmentCustomSet::StoreRec(REquipment &rec, TDatabase &db)
{
    TEquipmentCustomSet set(db);
    set.OpenById(rec.Id);
    return set.SaveRec(rec);
}

bool TEquipmentCustomSet::FindRec(int id, REquipment &rec, TDatabase &db)
{
    TEquipmentCustomSet set(db);
    set.Open(QStringLiteral("select top 1 m.* from equipments m where %1").arg(QStringLiteral("m.Id=:Id")),
             {DBParam(QStringLiteral("Id"), id)});
    if (set.Query().IsEmpty() || set.IdFld->AsInteger() < 1)
        return false;
    set.GetRec(rec);
    return true;
}

void TEquipmentCustomSet::Search(const TEquipmentWhere &where)
{
    const TDataRights &rights = DataRights();
    TSqlCriteria c;
    // the prefix clause comes first and also leaves out equipment without a code
    const QString prefix = c.Bind(TSqlCriteria::EscapeLike(rights.CodePrefix) + QLatin1Char('%'));
    c.Append(QStringLiteral("where Code like ") + prefix + TSqlCriteria::LikeEscape + QLatin1Char(' ') + rights.DeptRestriction);
    auto text = [](const TField *f) { return f->AsString(); };
    for (const TField *f : {where.ClassAFld, where.ClassBFld, where.ClassCFld, where.ClassDFld, where.ClassEFld, where.ClassFFld})
        if (!text(f).isEmpty())
            c.Equals(f->FieldName(), text(f));
    if (!text(where.UseDeptFld.Field).isEmpty())
        c.StartsWith(QStringLiteral("UseDeptId"), text(where.UseDeptFld.Field));
    if (!text(where.StatusFld).isEmpty())
        c.Equals(QStringLiteral("Status"), text(where.StatusFld));
    if (!where.BuyDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("BuyDate"), where.BuyDate1Fld->AsDateTime().date());
    if (!where.BuyDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("BuyDate"), where.BuyDate2Fld->AsDateTime().date());
    const std::pair<const TField *, const char *> containsCriteria[] = {
        {where.CodeFld, "Code"}, {where.MainCodeFld, "Maincode"}, {where.PartNoFld, "Partno"},
        {where.EqiNameFld, "EqiName"}, {where.ManufactoryFld, "Manufactory"}};
    for (const auto &[f, column] : containsCriteria)
        if (!text(f).isEmpty())
            c.Contains(QLatin1String(column), text(f));
    if (!text(where.ChkAcptFld).isEmpty())
        c.Equals(QStringLiteral("ChkAcpt"), text(where.ChkAcptFld));
    if (!text(where.FundSourceFld).isEmpty())
        c.Equals(QStringLiteral("FundSource"), text(where.FundSourceFld));
    if (!text(where.FixPlaceFld).isEmpty())
        c.Contains(QStringLiteral("FixPlace"), text(where.FixPlaceFld));
    try {
        Open(QStringLiteral("select * from equipments ") + c.Text(), c.Params());
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        InfoBox(QStringLiteral("sql语句出错, 请检查部门查阅权限的设置. 原文如下:") + e.message() + c.Text());
    }
}

bool TEquipmentSet::DeleteCurrent()
{
    TDataSet &q = Query();
    if (!q.Active() || q.RecNo() < 0)
        return false;
    const int id = IdFld->AsInteger();
    try {
        TTransaction t(Db());
        const TDBParameters eqi = {DBParam(QStringLiteral("EqiId"), id)};
        for (const char *table : {"eqifile", "eqimages", "accessories", "checkup", "repair", "move"})
            Db().ExecSQL(QStringLiteral("delete from %1 where EqiId=:EqiId").arg(QLatin1String(table)), eqi);
        for (const RAccountX &def : AccountDefs())
            Db().ExecSQL(QStringLiteral("delete from accountable%1 where MsrId=%2").arg(def.Id).arg(id));
        if (Db().ExecSQL(QStringLiteral("delete from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), id)}) != 1)
            return false;
        t.Commit();
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        InfoBox(e.message());
        return false;
    }
    q.Delete();
    return true;
}

void TEquipmentSet::SearchByMove(const TMoveWhere &where)
{
    TSqlCriteria c;
    if (!where.MoveDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("MoveDate"), where.MoveDate1Fld->AsDateTime().date());
    if (!where.MoveDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("MoveDate"), where.MoveDate2Fld->AsDateTime().date());
    for (const TField *f : where.TextCriteria())
        if (!f->AsString().isEmpty())
            c.Contains(f->FieldName(), f->AsString());
    Open(QStringLiteral("select * from equipments where Id in (select distinct EqiId from move where 1=1 ") + c.Text()
             + QLatin1Char(')'),
         c.Params());
}

void TEquipmentSet::SearchByRepair(const TRepairWhere &where)
{
    TSqlCriteria c;
    if (!where.RepairDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("RepairDate"), where.RepairDate1Fld->AsDateTime().date());
    if (!where.RepairDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("RepairDate"), where.RepairDate2Fld->AsDateTime().date());
    if (!where.SendDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("SendDate"), where.SendDate1Fld->AsDateTime().date());
    if (!where.SendDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("SendDate"), where.SendDate2Fld->AsDateTime().date());
    const std::pair<const TField *, const char *> texts[] = {{where.RepairClassFld, "RepairClass"},
                                                            {where.RepairFactoryFld, "RepairFactory"},
                                                            {where.HandmanFld, "Handman"},
                                                            {where.SanctionmanFld, "Sanctionman"},
                                                            {where.RemarkFld, "Remark"}};
    for (const auto &[f, column] : texts)
        if (!f->AsString().isEmpty())
            c.Contains(QLatin1String(column), f->AsString());
    Open(QStringLiteral("select * from equipments where Id in (select distinct EqiId from repair where 1=1 ") + c.Text()
             + QLatin1Char(')'),
         c.Params());
}
