/*
 * Keeps the log of equipment moves: each row of the move table is read joined with its equipment's
 * columns, edited through one field per column, and saved back by its Id. A move starts from
 * NewMove, which copies where the equipment is now into the Former columns. TMoveWhere holds the
 * search criteria that TMoveSet::Search turns into SQL. GetRec and SetRec copy between the fields
 * and an RMove, and saveCurrent writes the fields back through the two statements below.
 */
#include "move.h"

#include "criteria.h"
#include "fieldvalues.h"
#include "setops.h"

using namespace FieldValues;

namespace {

// Every column of move is a named parameter here; the same params list serves both statements, so
// a column added to one must also be added to the other and to that list.
const QString InsertSql = QStringLiteral(
    "insert into move(Id, EqiId, MoveDate, FormerDept, CurrentDept, FormerPlace, CurrentPlace, FormerOpman, CurrentOpman, "
    "Sanctionman, MoveReason, Remark, FormerStr1, CurrentStr1)values(:Id, :EqiId, :MoveDate, :FormerDept, :CurrentDept, "
    ":FormerPlace, :CurrentPlace, :FormerOpman, :CurrentOpman, :Sanctionman, :MoveReason, :Remark, :FormerStr1, :CurrentStr1)");

const QString UpdateSql = QStringLiteral(
    "update move set EqiId=:EqiId, MoveDate=:MoveDate, FormerDept=:FormerDept, CurrentDept=:CurrentDept, "
    "FormerPlace=:FormerPlace, CurrentPlace=:CurrentPlace, FormerOpman=:FormerOpman, CurrentOpman=:CurrentOpman, "
    "MoveReason=:MoveReason, Sanctionman=:Sanctionman, FormerStr1=:FormerStr1, CurrentStr1=:CurrentStr1, Remark=:Remark "
    "where Id=:Id");

} // namespace

// Only the Former side is filled in; the Current side, the date and the reason stay empty for the
// user to give.
RMove NewMove(const REquipment &eqi)
{
    RMove m;
    // Assigning through the base reference copies only the equipment columns into the move.
    static_cast<REqiColumns &>(m) = EqiColumnsOf(eqi);
    m.EqiId = eqi.Id;
    m.FormerDept = eqi.UseDeptPath;
    m.FormerPlace = eqi.FixPlace;
    m.FormerOpman = eqi.Functionary;
    return m;
}

TMoveWhere::TMoveWhere()
{
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QString());
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QString());
    MoveDate1Fld = AddField(TFieldKind::DateTime, QStringLiteral("MoveDate1"), QString());
    MoveDate2Fld = AddField(TFieldKind::DateTime, QStringLiteral("MoveDate2"), QString());
    // texts and names are parallel arrays of nine entries each: the field at index i gets the name
    // at i, and that name must be a column of move, since Search prefixes it with "m.".
    TField **texts[] = {&MoveReasonFld, &FormerDeptFld, &CurrentDeptFld, &FormerPlaceFld, &CurrentPlaceFld,
                        &FormerOpmanFld, &CurrentOpmanFld, &SanctionmanFld, &RemarkFld};
    const char *names[] = {"MoveReason", "FormerDept", "CurrentDept", "FormerPlace", "CurrentPlace",
                           "FormerOpman", "CurrentOpman", "Sanctionman", "Remark"};
    for (size_t i = 0; i < std::size(texts); ++i) {
        *texts[i] = AddField(TFieldKind::WideString, QLatin1String(names[i]), QString(), true, 50);
        // m_texts keeps the array order, which is the order TextCriteria returns.
        m_texts.push_back(*texts[i]);
    }
    // Called once every criterion field has been added.
    Start();
}

TMoveSet::TMoveSet(TDatabase &db) : TQuerySet(db)
{
    // The equipment columns are added to the query before the move's own fields.
    Eqi.Add(Query());
    auto text = [&](const char *name, const char *label, int size) {
        // The labels are UTF-8 literals, hence fromUtf8.
        return AddField(TFieldKind::WideString, QLatin1String(name), QString::fromUtf8(label), true, size);
    };
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"));
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    MoveDateFld = AddField(TFieldKind::DateTime, QStringLiteral("MoveDate"), QStringLiteral("调拨日期"));
    MoveReasonFld = text("MoveReason", "调拨原因", 50);
    FormerDeptFld = text("FormerDept", "原使用部门", 250);
    CurrentDeptFld = text("CurrentDept", "现使用部门", 250);
    FormerPlaceFld = text("FormerPlace", "原安装地点", 50);
    CurrentPlaceFld = text("CurrentPlace", "现安装地点", 50);
    FormerOpmanFld = text("FormerOpman", "原操作人", 20);
    CurrentOpmanFld = text("CurrentOpman", "现操作人", 20);
    SanctionmanFld = text("Sanctionman", "批准人", 20);
    RemarkFld = text("Remark", "备注", 250);
    FormerStr1Fld = text("FormerStr1", "原使用IP", 50);
    CurrentStr1Fld = text("CurrentStr1", "现使用IP", 50);
}

// Each criterion is added only when set: Id and EqiId when not null, the dates as bounds, each
// text when not empty.
void TMoveSet::Search(const TMoveWhere &where)
{
    TSqlCriteria c;
    if (!where.IdFld->IsNull())
        c.Equals(QStringLiteral("m.Id"), where.IdFld->AsInteger());
    if (!where.EqiIdFld->IsNull())
        c.Equals(QStringLiteral("m.EqiId"), where.EqiIdFld->AsInteger());
    if (!where.MoveDate1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("m.MoveDate"), where.MoveDate1Fld->AsDateTime().date());
    if (!where.MoveDate2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("m.MoveDate"), where.MoveDate2Fld->AsDateTime().date());
    for (const TField *f : where.TextCriteria())
        if (!f->AsString().isEmpty())
            c.Contains(QStringLiteral("m.") + f->FieldName(), f->AsString());
    // e.Id=m.EqiId joins each move with its equipment; ordering by m.Id gives the moves in the
    // order they were added.
    Run(QStringLiteral("select ") + TEqiColumnFields::SelectList() + QStringLiteral(", m.* from equipments e, move m where e.Id=m.EqiId ")
            + c.Text() + QStringLiteral(" order by m.Id"),
        c.Params());
}

void TMoveSet::GetRec(RMove &rec) const
{
    // Fills the equipment part of the record before the move's own columns.
    Eqi.Get(rec);
    rec.Id = IdFld->AsInteger();
    rec.EqiId = EqiIdFld->AsInteger();
    rec.MoveDate = Value(MoveDateFld);
    rec.MoveReason = MoveReasonFld->AsString();
    rec.FormerDept = FormerDeptFld->AsString();
    rec.CurrentDept = CurrentDeptFld->AsString();
    rec.FormerPlace = FormerPlaceFld->AsString();
    rec.CurrentPlace = CurrentPlaceFld->AsString();
    rec.FormerOpman = FormerOpmanFld->AsString();
    rec.CurrentOpman = CurrentOpmanFld->AsString();
    rec.Sanctionman = SanctionmanFld->AsString();
    rec.Remark = RemarkFld->AsString();
}

// FormerStr1 and CurrentStr1 are not members of RMove, so neither this nor GetRec touches them;
// they travel only through their fields.
void TMoveSet::SetRec(const RMove &rec)
{
    Eqi.Set(rec);
    IdFld->SetValue(rec.Id);
    EqiIdFld->SetValue(rec.EqiId);
    Set(MoveDateFld, rec.MoveDate);
    MoveReasonFld->SetValue(rec.MoveReason);
    FormerDeptFld->SetValue(rec.FormerDept);
    CurrentDeptFld->SetValue(rec.CurrentDept);
    FormerPlaceFld->SetValue(rec.FormerPlace);
    CurrentPlaceFld->SetValue(rec.CurrentPlace);
    FormerOpmanFld->SetValue(rec.FormerOpman);
    CurrentOpmanFld->SetValue(rec.CurrentOpman);
    SanctionmanFld->SetValue(rec.Sanctionman);
    RemarkFld->SetValue(rec.Remark);
}

bool TMoveSet::SaveCurrent() { return saveCurrent({}); }

bool TMoveSet::saveCurrent(const TStoredCheck &check)
{
    // UpdateRecord runs before any field is read into the parameters.
    UpdateRecord();
    // The Id comes in as useId from SaveCurrentById rather than from IdFld, so the helper decides
    // which id the statement gets.
    auto params = [&](int useId) {
        return TDBParameters{
            DBParam(QStringLiteral("Id"), useId),
            DBParam(QStringLiteral("EqiId"), EqiIdFld->AsInteger()),
            DBParam(QStringLiteral("MoveDate"), Value(MoveDateFld)),
            DBParam(QStringLiteral("MoveReason"), Text(MoveReasonFld)),
            DBParam(QStringLiteral("FormerDept"), Text(FormerDeptFld)),
            DBParam(QStringLiteral("CurrentDept"), Text(CurrentDeptFld)),
            DBParam(QStringLiteral("FormerPlace"), Text(FormerPlaceFld)),
            DBParam(QStringLiteral("CurrentPlace"), Text(CurrentPlaceFld)),
            DBParam(QStringLiteral("FormerOpman"), Text(FormerOpmanFld)),
            DBParam(QStringLiteral("CurrentOpman"), Text(CurrentOpmanFld)),
            DBParam(QStringLiteral("Sanctionman"), Text(SanctionmanFld)),
            DBParam(QStringLiteral("FormerStr1"), Text(FormerStr1Fld)),
            DBParam(QStringLiteral("CurrentStr1"), Text(CurrentStr1Fld)),
            DBParam(QStringLiteral("Remark"), Text(RemarkFld)),
        };
    };
    return SaveCurrentById(*this, IdFld, {TableName, InsertSql, UpdateSql}, params, {}, {}, check);
}

bool TMoveSet::SaveRec(RMove &rec, const TStoredCheck &check)
{
    // The record goes through SaveRecThrough, with the check passed on to saveCurrent.
    return SaveRecThrough(*this, rec, [&] { return saveCurrent(check); });
}

bool TMoveSet::DeleteCurrent(const TStoredCheck &check) { return DeleteCurrentById(*this, TableName, check); }

// Only rec.Id is used; the rest of the record plays no part in the delete.
bool TMoveSet::DeleteRec(const RMove &rec, TDatabase &db, const TStoredCheck &check)
{
    return DeleteById(db, TableName, rec.Id, check);
}

bool TMoveSet::FindRec(int id, RMove &rec, TDatabase &db)
{
    // The alias here is r, not m as in Search; top 1 keeps at most one row for the given Id.
    return FindRecById<TMoveSet>(QStringLiteral("select top 1 ") + TEqiColumnFields::SelectList()
                                     + QStringLiteral(", r.* from equipments e, move r where e.Id=r.EqiId and r.Id=:Id"),
                                 id, rec, db);
}
