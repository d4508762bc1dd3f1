/*
 * Stores, lists and finds repairs, each joined with the equipment it belongs to. TRepairWhere
 * holds one row of criteria fields. TRepairSet::Search turns the filled ones into SQL conditions
 * and into lines of text that describe them. GetRec and SetRec copy between the set's current row
 * and an RRepair. Saving goes through saveCurrent, which hands the statements and a parameter
 * builder to SaveCurrentById: a new record gets its number there, and a stored one is updated
 * after an optional TStoredCheck. Deleting and finding go by Id.
 */
#include "repair.h"

#include "criteria.h"
#include "fieldcaptions.h"
#include "fieldvalues.h"
#include "setops.h"

using namespace FieldValues;

namespace {

// The named parameters match the DBParam names built in saveCurrent; Id comes last and takes the
// number InsertWithNewId hands out.
const QString InsertSql = QStringLiteral(
    "insert into repair(EqiId, RepairDate, RepairClass, RepairFactory, Handman, RepairCost, Remark, SendDate, Trouble, "
    "Sanctionman, RepairDetails, Id)values(:EqiId, :RepairDate, :RepairClass, :RepairFactory, :Handman, :RepairCost, "
    ":Remark, :SendDate, :Trouble, :Sanctionman, :RepairDetails, :Id)");

// Takes the same parameters as the insert, with Id only in the where clause, so one parameter
// builder serves both statements.
const QString UpdateSql = QStringLiteral(
    "update repair set EqiId=:EqiId, RepairDate=:RepairDate, RepairClass=:RepairClass, RepairFactory=:RepairFactory, "
    "Handman=:Handman, RepairCost=:RepairCost, Remark=:Remark, SendDate=:SendDate, Trouble=:Trouble, "
    "Sanctionman=:Sanctionman, RepairDetails=:RepairDetails where Id=:Id");

// Every description line of Search begins with this word; Search later swaps the first line's one
// for the lead-in, so the lines read as one sentence.
const QString And = QStringLiteral("并且");

// A date as the description shows it: the short date, and the time only when it has one.
QString dateText(const TField *f)
{
    const QDateTime dt = f->AsDateTime();
    // A value whose time is exactly midnight counts as a bare date: 00:00 shows only yyyy-MM-dd,
    // while 14:30 adds the time.
    if (dt.time() == QTime(0, 0))
        return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The equipment's displayed columns and EqiId are filled in. Id stays 0, and SaveCurrentById
// inserts a current row with Id 0 rather than updating it.
RRepair NewRepair(const REquipment &eqi)
{
    RRepair r;
    // Assigning through a reference to the base replaces only the REqiColumns part of r.
    static_cast<REqiColumns &>(r) = EqiColumnsOf(eqi);
    r.EqiId = eqi.Id;
    return r;
}

TRepairWhere::TRepairWhere()
{
    const TFieldCaptions &cap = FieldCaptions();
    auto date = [&](const char *name, const char *label) {
        return AddField(TFieldKind::DateTime, QLatin1String(name), QString::fromUtf8(label));
    };
    auto text = [&](const char *name, const QString &label) { return AddField(TFieldKind::WideString, QLatin1String(name), label, true, 50); };
    // Each date criterion is a pair of bounds with one caption, because Search writes one line per
    // pair from the lower bound's label.
    RepairDate1Fld = date("RepairDate1", "修复日期");
    RepairDate2Fld = date("RepairDate2", "修复日期");
    SendDate1Fld = date("SendDate1", "送修日期");
    SendDate2Fld = date("SendDate2", "送修日期");
    // Search uses this field's value as the department id and its PathFld for the text shown to
    // the user.
    UseDeptIdFld = TDeptFld(DataSet());
    EqiPartNoFld = text("EqiPartNo", QStringLiteral("型号规格"));
    // The captions of the class columns come from FieldCaptions, which the session loads from the
    // option lists of the database.
    EqiClassAFld = text("EqiClassA", cap[QStringLiteral("ClassA")]);
    EqiClassBFld = text("EqiClassB", cap[QStringLiteral("ClassB")]);
    RepairClassFld = text("RepairClass", QStringLiteral("维修级别"));
    RepairFactoryFld = text("RepairFactory", QStringLiteral("维修人员"));
    HandmanFld = text("Handman", QStringLiteral("申请人"));
    SanctionmanFld = text("Sanctionman", QStringLiteral("批准人"));
    // Search matches this field against r.Remark; the r. prefix names the repair's remark within
    // the join.
    RemarkFld = text("Remarks", QStringLiteral("维修备注"));
    Start();
}

TRepairSet::TRepairSet(TDatabase &db) : TQuerySet(db)
{
    const TFieldCaptions &cap = FieldCaptions();
    // The equipment columns are registered on the query first; GetRec and SetRec copy them through
    // Eqi.
    Eqi.Add(Query());
    auto text = [&](const char *name, const QString &label, int size) {
        return AddField(TFieldKind::WideString, QLatin1String(name), label, true, size);
    };
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"));
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    SendDateFld = AddField(TFieldKind::DateTime, QStringLiteral("SendDate"), QStringLiteral("送修日期"));
    TroubleFld = AddField(TFieldKind::Memo, QStringLiteral("Trouble"), QStringLiteral("故障描述"));
    RepairDateFld = AddField(TFieldKind::DateTime, QStringLiteral("RepairDate"), QStringLiteral("修复日期"));
    RepairClassFld = text("RepairClass", QStringLiteral("维修级别"), 20);
    RepairFactoryFld = text("RepairFactory", cap[QStringLiteral("RepairFactory")], 50);
    RepairDetailsFld = AddField(TFieldKind::Memo, QStringLiteral("RepairDetails"), QStringLiteral("维修描述"));
    RepairCostFld = AddField(TFieldKind::Float, QStringLiteral("RepairCost"), cap[QStringLiteral("RepairCost")]);
    HandmanFld = text("Handman", QStringLiteral("申请人"), 20);
    SanctionmanFld = text("Sanctionman", QStringLiteral("批准人"), 20);
    RemarkFld = text("Remark", QStringLiteral("备注"), 250);
}

// Builds the SQL conditions and the description lines side by side. For example, with RepairDate1
// and Handman filled, the first line is the lead-in plus the date line, and the second is And plus
// the Handman line plus the closing words.
void TRepairSet::Search(const TRepairWhere &where, QStringList &lines)
{
    lines.clear();
    TSqlCriteria c;
    // a date range: the lower bound adds a line that the upper bound turns into "between"
    auto dateRange = [&](const TField *from, const TField *to, const QString &column) {
        const QString caption = from->DisplayLabel();
        if (!from->IsNull()) {
            c.OnOrAfter(column, from->AsDateTime().date());
            lines << And + QStringLiteral("\"%1\"在\"%2\"之后").arg(caption, dateText(from));
        }
        if (!to->IsNull()) {
            c.OnOrBefore(column, to->AsDateTime().date());
            // With no lower bound, the upper bound makes its own line; otherwise the two become
            // one "between" line.
            if (from->IsNull())
                lines << And + QStringLiteral("\"%1\"在\"%2\"之前").arg(caption, dateText(to));
            else
                lines.last() = And + QStringLiteral("\"%1\"在\"%2\"和\"%3\"之间").arg(caption, dateText(from), dateText(to));
        }
    };
    dateRange(where.RepairDate1Fld, where.RepairDate2Fld, QStringLiteral("RepairDate"));
    dateRange(where.SendDate1Fld, where.SendDate2Fld, QStringLiteral("SendDate"));
    // StartsWith matches every department id that begins with the chosen one, not only the chosen
    // id itself.
    const QString dept = where.UseDeptIdFld->AsString();
    if (!dept.isEmpty()) {
        c.StartsWith(QStringLiteral("UseDeptId"), dept);
        lines << And + QStringLiteral("\"使用部门\"是\"%1\"").arg(where.UseDeptIdFld.PathFld->AsString());
    }
    struct Criterion {
        const TField *field;
        const char *column;
        bool containsWording;
    };
    // containsWording chooses only the wording of the line; every text criterion goes to the SQL
    // through Contains.
    const Criterion texts[] = {
        {where.EqiPartNoFld, "PartNo", true},      {where.EqiClassAFld, "ClassA", false},
        {where.EqiClassBFld, "ClassB", false},     {where.RepairClassFld, "RepairClass", false},
        {where.RepairFactoryFld, "RepairFactory", false}, {where.HandmanFld, "Handman", false},
        {where.SanctionmanFld, "Sanctionman", false},     {where.RemarkFld, "r.Remark", true},
    };
    for (const Criterion &t : texts) {
        const QString value = t.field->AsString();
        // An empty criterion adds neither a condition nor a line.
        if (value.isEmpty())
            continue;
        c.Contains(QLatin1String(t.column), value);
        const QString wording = t.containsWording ? QStringLiteral("\"%1\"包含\"%2\"") : QStringLiteral("\"%1\"是\"%2\"");
        lines << And + wording.arg(t.field->DisplayLabel(), value);
    }
    // With no criteria, one line says that all records are listed. Otherwise the last line gets
    // the closing words, and the first line's leading And, at index 0, becomes the lead-in; a
    // single criterion gives one line with both.
    if (lines.isEmpty()) {
        lines << QStringLiteral("查找所有记录如下:");
    } else {
        lines.last() += QStringLiteral(" 的记录如下:");
        lines.first().replace(lines.first().indexOf(And), And.size(), QStringLiteral("查找条件为: "));
    }
    // Ids come from the largest Id plus one, so ordering by r.Id mostly follows the order in which
    // repairs were inserted.
    Run(QStringLiteral("select ") + TEqiColumnFields::SelectList()
            + QStringLiteral(", r.* from equipments e, repair r where e.Id=r.EqiId ") + c.Text() + QStringLiteral(" order by r.Id"),
        c.Params());
}

void TRepairSet::GetRec(RRepair &rec) const
{
    // Dates and the cost go through Value, so an empty field stays a null QVariant in the record;
    // the text fields become strings.
    Eqi.Get(rec);
    rec.Id = IdFld->AsInteger();
    rec.EqiId = EqiIdFld->AsInteger();
    rec.SendDate = Value(SendDateFld);
    rec.Trouble = TroubleFld->AsString();
    rec.Handman = HandmanFld->AsString();
    rec.Sanctionman = SanctionmanFld->AsString();
    rec.RepairDate = Value(RepairDateFld);
    rec.RepairClass = RepairClassFld->AsString();
    rec.RepairFactory = RepairFactoryFld->AsString();
    rec.RepairDetails = RepairDetailsFld->AsString();
    rec.RepairCost = Value(RepairCostFld);
    rec.Remark = RemarkFld->AsString();
}

void TRepairSet::SetRec(const RRepair &rec)
{
    // Writes back every field GetRec reads, including Id, which decides whether saveCurrent
    // inserts or updates.
    Eqi.Set(rec);
    IdFld->SetValue(rec.Id);
    EqiIdFld->SetValue(rec.EqiId);
    Set(SendDateFld, rec.SendDate);
    TroubleFld->SetValue(rec.Trouble);
    HandmanFld->SetValue(rec.Handman);
    SanctionmanFld->SetValue(rec.Sanctionman);
    Set(RepairDateFld, rec.RepairDate);
    RepairClassFld->SetValue(rec.RepairClass);
    RepairFactoryFld->SetValue(rec.RepairFactory);
    RepairDetailsFld->SetValue(rec.RepairDetails);
    Set(RepairCostFld, rec.RepairCost);
    RemarkFld->SetValue(rec.Remark);
}

// With no check, the save writes over whatever is stored.
bool TRepairSet::SaveCurrent() { return saveCurrent({}); }

bool TRepairSet::saveCurrent(const TStoredCheck &check)
{
    UpdateRecord();
    // The parameters are built per id because an insert learns its number only inside
    // InsertWithNewId, and a retry there calls this again with the next number.
    auto params = [&](int useId) {
        return TDBParameters{
            DBParam(QStringLiteral("EqiId"), EqiIdFld->AsInteger()),
            DBParam(QStringLiteral("RepairDate"), Value(RepairDateFld)),
            DBParam(QStringLiteral("RepairClass"), Text(RepairClassFld)),
            DBParam(QStringLiteral("RepairFactory"), Text(RepairFactoryFld)),
            DBParam(QStringLiteral("Handman"), Text(HandmanFld)),
            DBParam(QStringLiteral("RepairCost"), Value(RepairCostFld)),
            DBParam(QStringLiteral("Remark"), Text(RemarkFld)),
            DBParam(QStringLiteral("SendDate"), Value(SendDateFld)),
            DBParam(QStringLiteral("Trouble"), Text(TroubleFld)),
            DBParam(QStringLiteral("Sanctionman"), Text(SanctionmanFld)),
            DBParam(QStringLiteral("RepairDetails"), Text(RepairDetailsFld)),
            DBParam(QStringLiteral("Id"), useId),
        };
    };
    // No step runs before the insert or after the write. The check runs only on the update branch,
    // where a stored row exists.
    return SaveCurrentById(*this, IdFld, {TableName, InsertSql, UpdateSql}, params, {}, {}, check);
}

bool TRepairSet::SaveRec(RRepair &rec, const TStoredCheck &check)
{
    // SaveRecThrough gets the save as a closure, so the caller's check travels with it.
    return SaveRecThrough(*this, rec, [&] { return saveCurrent(check); });
}

bool TRepairSet::DeleteCurrent(const TStoredCheck &check) { return DeleteCurrentById(*this, TableName, check); }

bool TRepairSet::DeleteRec(const RRepair &rec, TDatabase &db, const TStoredCheck &check)
{
    // Static, so a record can be deleted without an open set; only rec.Id is used.
    return DeleteById(db, TableName, rec.Id, check);
}

bool TRepairSet::FindRec(int id, RRepair &rec, TDatabase &db)
{
    // The same join as Search, limited to the repair whose r.Id is given.
    return FindRecById<TRepairSet>(QStringLiteral("select top 1 ") + TEqiColumnFields::SelectList()
                                     + QStringLiteral(", r.* from equipments e, repair r where e.Id=r.EqiId and r.Id=:Id"),
                                 id, rec, db);
}
