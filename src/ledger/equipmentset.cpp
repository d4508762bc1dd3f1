/*
 * Wraps the equipments table in a cached query set. The constructor builds the Id field and every
 * equipment column, and rows move to and from REquipment through ReadEquipment and WriteEquipment.
 * Saves go through SaveCurrentById with the statements below, and the sub-ledger save runs as its
 * follow-up step. Deleting runs in one transaction that hands shared documents on, then clears the
 * dependent tables, the sub-ledger tables and other modules' rows, and only then the equipment
 * row.
 */
#include "equipmentset.h"

#include "equipmentcriteria.h"

#include "eqicolumns.h"
#include "equipmentrows.h"
#include "account.h"
#include "accountable.h"
#include "criteria.h"
#include "equipmentcriteria.h"
#include "data/errors.h"
#include "data/schema.h"
#include "equipmentwhere.h"
#include "fieldcaptions.h"
#include "fieldvalues.h"
#include "setops.h"

using namespace FieldValues;

namespace {

// OriginalValue, Remark and the spare columns are bound under short names (:OrgnlVl, :Rmrk, :S1…,
// :F1…, :D1…), so the parameters built for a save must use these names and not the column names.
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

// Uses the same parameter names as the insert, so one parameter set serves both; Id appears only
// in the where clause.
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
    // Captions are read from FieldCaptions when the set is created, so customised captions need
    // LoadFieldCaptions to have run first.
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), FieldCaptions()[QStringLiteral("Id")]);
    AddEqiFields(Query(), [](const TEqiColumn &) { return true; });
    const TDataSet &q = Query();
    CodeFld = q.FieldByName(QStringLiteral("Code"));
    EqiNameFld = q.FieldByName(QStringLiteral("EqiName"));
    PartNoFld = q.FieldByName(QStringLiteral("PartNo"));
    StatusFld = q.FieldByName(QStringLiteral("Status"));
    OriginalValueFld = q.FieldByName(QStringLiteral("OriginalValue"));
    UseDeptFld = DeptFieldsOf(q);
    AddTimeFld = q.FieldByName(QStringLiteral("AddTime"));
}

void TEquipmentCustomSet::OpenById(int id)
{
    Open(QStringLiteral("select * from equipments where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
}

void TEquipmentCustomSet::GetRec(REquipment &rec) const
{
    // ReadEquipment leaves Id to the caller, so it is taken from the Id field afterwards.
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
    // Refuses before touching any field, so a set in browse state keeps its row unchanged.
    if (!isEditing(Query()))
        throw Exception(QStringLiteral("数据集不在编辑或插入状态."));
    IdFld->SetValue(rec.Id);
    WriteEquipment(Query(), rec);
}

bool TEquipmentCustomSet::SaveCurrent() { return saveCurrent({}); }

bool TEquipmentCustomSet::saveCurrent(const TSaveStep &then, const TStoredCheck &check)
{
    TDataSet &q = Query();
    if (!isEditing(q))
        q.Edit();
    else
        UpdateRecord();
    // The AddTime step stamps the database server's time, not the workstation's; parameters come
    // from the query's current values under the Id the save chose.
    return SaveCurrentById(*this, IdFld, {QStringLiteral("equipments"), InsertSql, UpdateSql},
                           [&](int id) { return EquipmentParams(q, id); },
                           [&] { AddTimeFld->SetValue(Db().ServerNow()); }, then, check);
}

bool TEquipmentCustomSet::SaveRec(REquipment &rec) { return SaveRecThrough(*this, rec); }

bool TEquipmentCustomSet::SaveRec(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check)
{
    RAccountDatas stored;
    // The sub-ledger entries are saved as the follow-up step of the equipment save, given a record
    // that carries only the saved Id.
    const bool saved = SaveRecThrough(*this, rec, [&] {
        return saveCurrent([&](int id) {
            // a retry under another Id starts again from the entries as given
            stored = datas;
            REquipment eqi;
            eqi.Id = id;
            return TAccountableSet::SaveAccountDatas(eqi, stored, Db());
        }, check);
    });
    // The caller's entries are replaced only on success, so after a failure they are as given and
    // can be saved again.
    if (saved)
        datas = stored;
    return saved;
}

bool TEquipmentCustomSet::StoreRec(REquipment &rec, TDatabase &db)
{
    TEquipmentCustomSet set(db);
    set.OpenById(rec.Id);
    return set.SaveRec(rec);
}

const QString &TEquipmentCustomSet::InsertStatement() { return InsertSql; }

bool TEquipmentCustomSet::FindRec(int id, REquipment &rec, TDatabase &db)
{
    return FindRecById<TEquipmentCustomSet>(QStringLiteral("select top 1 m.* from equipments m where m.Id=:Id"), id, rec, db);
}

void TEquipmentCustomSet::Search(const TEquipmentWhere &where)
{
    const TSqlCriteria c = EquipmentCriteria(where);
    // An abort passes through untouched; any other failure is reported with the generated SQL text
    // appended.
    try {
        RunWhere(QStringLiteral("equipments"), c.Text(), c.Params());
    } catch (const EAbort &) {
        throw;
    } catch (const Exception &e) {
        throw EInformation(QStringLiteral("sql语句出错, 请检查部门查阅权限的设置. 原文如下:") + e.message() + c.Text());
    }
}

namespace {
// A document the equipment shares with other equipment stays with one of them; the links of
// the equipment go with it. Databases before the upgrade have no shared documents.
void handOverSharedFiles(TDatabase &db, int id)
{
    // Without the link table there is nothing shared to hand over.
    if (!TSchema::ExistingTables(db).contains(QStringLiteral("eqifilelink"), Qt::CaseInsensitive))
        return;
    // Example: file 7 owned by equipment 5 and linked to 9 and 3 gets owner 3, the lowest other
    // linked Id; the link to 3 is then dropped below, leaving the one to 9. Files linked nowhere
    // else keep owner 5 and go with the delete. The same Id is bound under three names, one per
    // place.
    db.Execute(QStringLiteral("update eqifile set EqiId=(select min(l.EqiId) from eqifilelink l where l.FileId=eqifile.Id and l.EqiId<>:Heir) "
                              "where EqiId=:Owner and Id in (select k.FileId from eqifilelink k where k.EqiId<>:Other)"),
               {DBParam(QStringLiteral("Heir"), id), DBParam(QStringLiteral("Owner"), id), DBParam(QStringLiteral("Other"), id)});
    db.Execute(QStringLiteral("delete from eqifilelink where EqiId=:EqiId"), {DBParam(QStringLiteral("EqiId"), id)});
    // the equipment that took a document over holds it now as its own
    db.Execute(QStringLiteral("delete from eqifilelink where exists (select 1 from eqifile f where f.Id=eqifilelink.FileId and "
                              "f.EqiId=eqifilelink.EqiId)"));
}
} // namespace

// With no open query or no current row it returns false without touching the database.
bool TEquipmentSet::DeleteCurrent(const TStoredCheck &check)
{
    TDataSet &q = Query();
    if (!q.Active() || q.RecNo() < 0)
        return false;
    const int id = IdFld->AsInteger();
    try {
        TTransaction t(Db());
        // The check runs inside the transaction before any delete, so a conflict it throws leaves
        // nothing written.
        if (check)
            check(Db());
        const TDBParameters eqi = {DBParam(QStringLiteral("EqiId"), id)};
        // Must run before the eqifile rows of this Id are deleted, or documents still linked to
        // other equipment would be deleted with it.
        handOverSharedFiles(Db(), id);
        for (const char *table : {"eqifile", "eqimages", "accessories", "checkup", "repair", "move"})
            Db().Execute(QStringLiteral("delete from %1 where EqiId=:EqiId").arg(QLatin1String(table)), eqi);
        // Each account definition has its own table accountable<Id>, tied to the equipment by
        // MsrId.
        for (const RAccountX &def : AccountDefs())
            Db().Execute(QStringLiteral("delete from accountable%1 where MsrId=%2").arg(def.Id).arg(id));
        EquipmentRows::DeleteOf(Db(), id);
        // Returning here skips Commit, so the dependent deletes above are not committed either.
        if (!DeleteById(Db(), QStringLiteral("equipments"), id))
            return false;
        t.Commit();
    } catch (const EAbort &) {
        throw;
    } catch (const ERowConflict &) {
        throw;
    } catch (const Exception &e) {
        throw EInformation(e.message());
    }
    // The cached row is removed only after the commit, so a failed delete leaves the list as it
    // was.
    q.Delete();
    return true;
}

void TEquipmentSet::SearchByMove(const TMoveWhere &where)
{
    TSqlCriteria c;
    AppendMoveCriteria(c, where);
    // The subquery keeps the equipment Ids found in move under the criteria; 1=1 lets the criteria
    // text follow as it stands.
    RunWhere(QStringLiteral("equipments"),
             QStringLiteral("where Id in (select distinct EqiId from move where 1=1 ") + c.Text() + QLatin1Char(')'), c.Params());
}

void TEquipmentSet::SearchByRepair(const TRepairWhere &where)
{
    TSqlCriteria c;
    AppendRepairCriteria(c, where);
    RunWhere(QStringLiteral("equipments"),
             QStringLiteral("where Id in (select distinct EqiId from repair where 1=1 ") + c.Text() + QLatin1Char(')'), c.Params());
}
