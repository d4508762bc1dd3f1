/*
 * Stores plans in eqiplan and their completions in eqiplandone. A plan's NextDue, WarnFrom,
 * LastDone and LastResult are always derived from its completions, never taken from the caller.
 * Writes check the schema first; the plan and completion writes also validate their input, and
 * most run in a transaction with an audit trail. The due date a completion fulfils is rebuilt from
 * the completions before it. Only a plan's latest completion may be edited or deleted, and
 * refreshPlan then brings the plan's dates back in line.
 */
#include "plan.h"

#include "assetfile/assetfilestore.h"

#include "data/audittrail.h"
#include "data/batchstatement.h"
#include "data/errors.h"
#include "data/schema.h"
#include "ledger/equipmentlookup.h"
#include "ledger/newid.h"

#include <QSqlQuery>
#include <vector>

namespace {

// The order of these columns fixes the value indexes FindPlan reads, and markers() derives the
// insert placeholders from it.
const QString PlanColumns = QStringLiteral(
    "EqiId, PlanKind, Cycle, CycleUnit, FixedCalendar, StartDate, WarnDays, Handman, NextDue, WarnFrom, LastDone, LastResult, Note");

// An invalid date is stored as NULL.
QVariant day(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }
// A null string is stored as an empty text rather than NULL.
QString text(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// A plan whose last completion failed is pending from that day on, so that the reminder, which
// reads the plans by their first day of warning, lists it.
QDate warnFrom(const RPlan &p)
{
    const QDate warn = TPlanDates::WarnFrom(p.NextDue, p.WarnDays);
    // Takes the earlier of the two, e.g. a failing completion dated before the warning would begin
    // moves WarnFrom back to that completion's day.
    return TPlanDates::IsFailing(p.LastResult) && p.LastDone.isValid() ? qMin(warn, p.LastDone) : warn;
}

TDBParameters planParams(const RPlan &p)
{
    // The parameter names match PlanColumns, so markers(PlanColumns) names exactly these values.
    return {DBParam(QStringLiteral("EqiId"), p.EqiId),
            DBParam(QStringLiteral("PlanKind"), text(p.PlanKind)),
            DBParam(QStringLiteral("Cycle"), p.Rule.Cycle),
            DBParam(QStringLiteral("CycleUnit"), int(p.Rule.Unit)),
            DBParam(QStringLiteral("FixedCalendar"), p.Rule.FixedCalendar ? 1 : 0),
            DBParam(QStringLiteral("StartDate"), day(p.Rule.StartDate)),
            DBParam(QStringLiteral("WarnDays"), p.WarnDays),
            DBParam(QStringLiteral("Handman"), text(p.Handman)),
            DBParam(QStringLiteral("NextDue"), day(p.NextDue)),
            DBParam(QStringLiteral("WarnFrom"), day(warnFrom(p))),
            DBParam(QStringLiteral("LastDone"), day(p.LastDone)),
            DBParam(QStringLiteral("LastResult"), text(p.LastResult)),
            DBParam(QStringLiteral("Note"), text(p.Note))};
}

QString markers(const QString &columns)
{
    // Relies on the exact ", " separator in PlanColumns, turning "EqiId, PlanKind" into ":EqiId,
    // :PlanKind".
    QStringList names = columns.split(QStringLiteral(", "));
    for (QString &n : names)
        n.prepend(QLatin1Char(':'));
    return names.join(QStringLiteral(", "));
}

QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : v.toDateTime().date(); }

// One completion as the plan's dates follow from it.
struct TDoneRow {
    int Id = 0;
    QDate Due;
    QDate Done;
    QString Result;
};

// The completions of a plan, the latest first.
std::vector<TDoneRow> completions(TDatabase &db, int planId)
{
    std::vector<TDoneRow> rows;
    // Latest first, with the higher Id first among completions on the same day; followLatest and
    // pendingAt depend on this order.
    auto q = db.OpenQuery(QStringLiteral("select Id, DueDate, DoneDate, Result from eqiplandone where PlanId=:PlanId "
                                         "order by DoneDate desc, Id desc"),
                          {DBParam(QStringLiteral("PlanId"), planId)});
    while (q->next())
        rows.push_back({q->value(0).toInt(), dateOf(q->value(1)), dateOf(q->value(2)), q->value(3).toString()});
    return rows;
}

// The date a plan is due after a completion: a failing one leaves the date it was for.
QDate dueAfter(const RPlanRule &rule, const TDoneRow &row)
{
    // A failing completion keeps the plan due on the date it was for; a passing one moves it on by
    // the rule.
    return TPlanDates::IsFailing(row.Result) ? row.Due : TPlanDates::NextDue(rule, row.Due, row.Done);
}

// The date the plan was due when a completion on Done came: after the latest completion on or
// before that day (leaving out the completion of Id Skip), else its start.
QDate pendingAt(const RPlanRule &rule, const std::vector<TDoneRow> &rows, const QDate &done, int skip)
{
    for (const TDoneRow &row : rows)
        if (row.Id != skip && row.Done <= done)
            return dueAfter(rule, row);
    return rule.StartDate;
}

// Where the plan stands after its latest completion: its start while never performed.
void followLatest(RPlan &plan, const std::vector<TDoneRow> &rows)
{
    // With no completions the plan is back at its start: no last completion and NextDue equal to
    // StartDate.
    plan.LastDone = rows.empty() ? QDate() : rows.front().Done;
    plan.LastResult = rows.empty() ? QString() : rows.front().Result;
    plan.NextDue = rows.empty() ? plan.Rule.StartDate : dueAfter(plan.Rule, rows.front());
}

// Brings the stored plan's dates and last result in line with its completions, logged.
void refreshPlan(TDatabase &db, RPlan &plan)
{
    // Reads the completions through db, so inside the caller's transaction it sees the write just
    // made.
    followLatest(plan, completions(db, plan.Id));
    TAuditTrail audit(db);
    // The row is read before the update so the audit trail can record what changed.
    const TAuditRow before = audit.Read(QStringLiteral("eqiplan"), plan.Id);
    db.Execute(QStringLiteral("update eqiplan set NextDue=:NextDue, WarnFrom=:WarnFrom, LastDone=:LastDone, LastResult=:LastResult "
                              "where Id=:Id"),
               {DBParam(QStringLiteral("NextDue"), day(plan.NextDue)), DBParam(QStringLiteral("WarnFrom"), day(warnFrom(plan))),
                DBParam(QStringLiteral("LastDone"), day(plan.LastDone)), DBParam(QStringLiteral("LastResult"), text(plan.LastResult)),
                DBParam(QStringLiteral("Id"), plan.Id)});
    audit.Updated(before);
}

void checkDone(const RPlanDone &done)
{
    // The completion needs a done date no later than today and a non-blank result.
    if (!done.DoneDate.isValid())
        throw EInformation(QStringLiteral("请填写完成日期."));
    if (done.DoneDate > QDate::currentDate())
        throw EInformation(QStringLiteral("完成日期 %1 晚于今天: 只能记录已经完成的.").arg(done.DoneDate.toString(QStringLiteral("yyyy-MM-dd"))));
    if (done.Result.trimmed().isEmpty())
        throw EInformation(QStringLiteral("请填写结果."));
}

// The plan of a stored completion, whose latest completion it must be: only that one can be
// corrected without rewriting the dates of the ones after it.
RPlan planOfLatest(TDatabase &db, int doneId, std::vector<TDoneRow> &rows)
{
    RPlanDone stored;
    RPlan plan;
    // A completion or plan that no longer exists gives the same message.
    if (!TPlanStore::FindCompletion(doneId, stored, db) || !TPlanStore::FindPlan(stored.PlanId, plan, db))
        throw EInformation(QStringLiteral("这条完成记录已被删除."));
    rows = completions(db, plan.Id);
    // Refuses anything but the newest completion, since changing an earlier one would shift the
    // due dates every later one was recorded against.
    if (rows.empty() || rows.front().Id != doneId)
        throw EInformation(QStringLiteral("只能修改或删除计划\"%1\"最近一次的完成记录.").arg(plan.PlanKind));
    return plan;
}

} // namespace

void TPlanStore::RequireTables(TDatabase &db)
{
    // Throws instead of letting the plan SQL run against a database whose schema needs upgrading.
    if (TSchema::NeedsUpgrade(db))
        throw EInformation(QStringLiteral("数据库需要升级才能使用检定、保养计划.请以有\"操作员及权限管理\"权限的操作员登录并升级数据库."));
}

void TPlanStore::Check(const RPlan &plan)
{
    if (plan.PlanKind.trimmed().isEmpty())
        throw EInformation(QStringLiteral("请填写计划类别."));
    // The cycle must be at least 1 and the start date valid; WarnDays may be 0 but not negative.
    if (plan.Rule.Cycle < 1)
        throw EInformation(QStringLiteral("周期至少为 1 %1.").arg(TPlanDates::UnitText(plan.Rule.Unit)));
    if (!plan.Rule.StartDate.isValid())
        throw EInformation(QStringLiteral("请填写开始日期."));
    if (plan.WarnDays < 0)
        throw EInformation(QStringLiteral("提前提醒天数不能小于 0."));
}

void TPlanStore::SavePlan(RPlan &plan, TDatabase &db)
{
    RequireTables(db);
    Check(plan);
    TTransaction t(db);
    // An existing plan deleted elsewhere in the meantime is reported instead of silently updating
    // nothing.
    if (plan.Id > 0) {
        RPlan stored;
        if (!FindPlan(plan.Id, stored, db))
            throw EInformation(QStringLiteral("这个计划已被删除."));
    }
    // A new plan starts with no completions, so NextDue is its StartDate; an existing one is
    // recomputed from its stored completions, overriding whatever dates the caller set.
    followLatest(plan, plan.Id > 0 ? completions(db, plan.Id) : std::vector<TDoneRow>());
    if (plan.Id > 0) {
        TDBParameters params = planParams(plan);
        params.push_back(DBParam(QStringLiteral("Id"), plan.Id));
        TAuditTrail audit(db);
        const TAuditRow before = audit.Read(QStringLiteral("eqiplan"), plan.Id);
        db.Execute(QStringLiteral("update eqiplan set EqiId=:EqiId, PlanKind=:PlanKind, Cycle=:Cycle, CycleUnit=:CycleUnit, "
                                  "FixedCalendar=:FixedCalendar, StartDate=:StartDate, WarnDays=:WarnDays, Handman=:Handman, "
                                  "NextDue=:NextDue, WarnFrom=:WarnFrom, LastDone=:LastDone, LastResult=:LastResult, Note=:Note "
                                  "where Id=:Id"),
                   params);
        audit.Updated(before);
    } else {
        // InsertWithNewId hands the callback a fresh Id and records it in the plan; the callback
        // returns the number of rows inserted.
        plan.Id = InsertWithNewId(db, QStringLiteral("eqiplan"), [&](int id) {
                      TDBParameters params = planParams(plan);
                      params.push_back(DBParam(QStringLiteral("Id"), id));
                      const int rows = db.Execute(
                          QStringLiteral("insert into eqiplan(Id, %1) values (:Id, %2)").arg(PlanColumns, markers(PlanColumns)), params);
                      TAuditTrail(db).Added(QStringLiteral("eqiplan"), id);
                      return rows;
                  }).Id;
    }
    t.Commit();
}

int TPlanStore::AssignPlan(const RPlan &plan, const QList<int> &eqiIds, TDatabase &db)
{
    RequireTables(db);
    Check(plan);
    // An empty list returns 0 before the equipment rights are checked.
    if (eqiIds.isEmpty())
        return 0;
    TEquipmentLookup(db).CheckAllowed(eqiIds);
    // Each copy starts fresh: no Id, no completion, and due on its start date.
    RPlan fresh = plan;
    fresh.Id = 0;
    fresh.LastDone = QDate();
    fresh.LastResult.clear();
    fresh.NextDue = plan.Rule.StartDate;
    // one statement prepared once for every row, under consecutive new Ids
    return InsertWithNewId(db, QStringLiteral("eqiplan"), [&](int firstId) {
               auto batch = db.CreateBatch(QStringLiteral("insert into eqiplan(Id, %1) values (:Id, %2)").arg(PlanColumns, markers(PlanColumns)));
               for (const TDBParameter &p : planParams(fresh))
                   batch->Bind(batch->Position(p.Name), p.Value);
               const int idAt = batch->Position(QStringLiteral("Id"));
               const int eqiAt = batch->Position(QStringLiteral("EqiId"));
               int id = firstId;
               for (int eqiId : eqiIds) {
                   // Ids run consecutively from firstId, one per equipment, e.g. three equipment
                   // starting at 40 get 40, 41 and 42.
                   batch->BindInteger(idAt, id++);
                   batch->BindInteger(eqiAt, eqiId);
                   batch->Exec();
               }
               TAuditTrail audit(db);
               for (int added = firstId; added < id; ++added)
                   audit.Added(QStringLiteral("eqiplan"), added);
               // This count is what InsertWithNewId reports back as RowsAffected.
               return int(eqiIds.size());
           })
        .RowsAffected;
}

void TPlanStore::DeletePlan(int planId, TDatabase &db)
{
    RequireTables(db);
    TTransaction t(db);
    const TDBParameters id = {DBParam(QStringLiteral("Id"), planId)};
    // the plan's 删除 row stands for its completions
    TAuditTrail(db).Deleting(QStringLiteral("eqiplan"), planId);
    db.Execute(QStringLiteral("delete from eqiplandone where PlanId=:Id"), id);
    db.Execute(QStringLiteral("delete from eqiplan where Id=:Id"), id);
    t.Commit();
}

void TPlanStore::Complete(const RPlan &plan, RPlanDone &done, const RPlanCertificate *certificate, TDatabase &db)
{
    RequireTables(db);
    checkDone(done);
    RPlan stored;
    TTransaction t(db);
    // The plan is reread inside the transaction, and the completion's identity fields come from
    // the stored plan, not from the caller's copy.
    if (!FindPlan(plan.Id, stored, db))
        throw EInformation(QStringLiteral("这个计划已被删除."));
    done.PlanId = stored.Id;
    done.EqiId = stored.EqiId;
    done.PlanKind = stored.PlanKind;
    // a completion entered after a later one is for the date due at its day, not today's
    done.DueDate = TPlanDates::Fulfilled(stored.Rule, pendingAt(stored.Rule, completions(db, stored.Id), done.DoneDate, 0), done.DoneDate);
    done.CertFileId = 0;
    // The certificate file is stored in the same transaction and linked by its new Id; without one
    // CertFileId stays 0 and is written as NULL.
    if (certificate) {
        REqiFile file;
        file.EqiId = done.EqiId;
        // The title uses the certificate number, or the done date when there is none.
        file.Title = QStringLiteral("%1证书 %2").arg(done.PlanKind, done.CertNo.isEmpty() ? done.DoneDate.toString(QStringLiteral("yyyy-MM-dd")) : done.CertNo);
        file.Source = certificate->FileName;
        file.Note = QStringLiteral("%1完成于 %2").arg(done.PlanKind, done.DoneDate.toString(QStringLiteral("yyyy-MM-dd")));
        TAssetFileStore::AddFile(file, *certificate->Source, certificate->Size, certificate->Progress, db);
        done.CertFileId = file.Id;
    }
    done.Id = InsertWithNewId(db, QStringLiteral("eqiplandone"), [&](int id) {
                  return db.Execute(
                      QStringLiteral("insert into eqiplandone(Id, PlanId, EqiId, PlanKind, DueDate, DoneDate, Result, Cost, CertNo, DoneBy, Note, "
                                     "CertFileId) values (:Id, :PlanId, :EqiId, :PlanKind, :DueDate, :DoneDate, :Result, :Cost, :CertNo, "
                                     ":DoneBy, :Note, :CertFileId)"),
                      {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("PlanId"), done.PlanId),
                       DBParam(QStringLiteral("EqiId"), done.EqiId), DBParam(QStringLiteral("PlanKind"), text(done.PlanKind)),
                       DBParam(QStringLiteral("DueDate"), day(done.DueDate)), DBParam(QStringLiteral("DoneDate"), day(done.DoneDate)),
                       DBParam(QStringLiteral("Result"), text(done.Result)), DBParam(QStringLiteral("Cost"), done.Cost),
                       DBParam(QStringLiteral("CertNo"), text(done.CertNo)), DBParam(QStringLiteral("DoneBy"), text(done.DoneBy)),
                       DBParam(QStringLiteral("Note"), text(done.Note)),
                       DBParam(QStringLiteral("CertFileId"), done.CertFileId > 0 ? QVariant(done.CertFileId) : QVariant())});
              }).Id;
    TAuditTrail(db).Added(QStringLiteral("eqiplandone"), done.Id);
    // a completion entered after a later one leaves the plan where the later one put it
    refreshPlan(db, stored);
    t.Commit();
}

void TPlanStore::EditCompletion(RPlanDone &done, TDatabase &db)
{
    RequireTables(db);
    checkDone(done);
    TTransaction t(db);
    std::vector<TDoneRow> rows;
    RPlan plan = planOfLatest(db, done.Id, rows);
    // The new date may not go before the previous completion, so the edited one stays the latest.
    if (rows.size() > 1 && done.DoneDate < rows[1].Done)
        throw EInformation(QStringLiteral("完成日期不能早于上一次完成的日期 %1.").arg(rows[1].Done.toString(QStringLiteral("yyyy-MM-dd"))));
    done.PlanId = plan.Id;
    done.EqiId = plan.EqiId;
    done.PlanKind = plan.PlanKind;
    // Skips its own row, so the due date comes from the completion before it rather than from
    // itself.
    done.DueDate = TPlanDates::Fulfilled(plan.Rule, pendingAt(plan.Rule, rows, done.DoneDate, done.Id), done.DoneDate);
    TAuditTrail audit(db);
    const TAuditRow before = audit.Read(QStringLiteral("eqiplandone"), done.Id);
    db.Execute(QStringLiteral("update eqiplandone set DueDate=:DueDate, DoneDate=:DoneDate, Result=:Result, Cost=:Cost, CertNo=:CertNo, "
                              "DoneBy=:DoneBy, Note=:Note where Id=:Id"),
               {DBParam(QStringLiteral("DueDate"), day(done.DueDate)), DBParam(QStringLiteral("DoneDate"), day(done.DoneDate)),
                DBParam(QStringLiteral("Result"), text(done.Result)), DBParam(QStringLiteral("Cost"), done.Cost),
                DBParam(QStringLiteral("CertNo"), text(done.CertNo)), DBParam(QStringLiteral("DoneBy"), text(done.DoneBy)),
                DBParam(QStringLiteral("Note"), text(done.Note)), DBParam(QStringLiteral("Id"), done.Id)});
    audit.Updated(before);
    refreshPlan(db, plan);
    t.Commit();
}

void TPlanStore::DeleteCompletion(int doneId, TDatabase &db)
{
    RequireTables(db);
    TTransaction t(db);
    std::vector<TDoneRow> rows;
    RPlan plan = planOfLatest(db, doneId, rows);
    TAuditTrail(db).Deleting(QStringLiteral("eqiplandone"), doneId);
    db.Execute(QStringLiteral("delete from eqiplandone where Id=:Id"), {DBParam(QStringLiteral("Id"), doneId)});
    // Recomputes from the remaining completions; deleting the only one puts the plan back on its
    // start date.
    refreshPlan(db, plan);
    t.Commit();
}

bool TPlanStore::FindCompletion(int doneId, RPlanDone &done, TDatabase &db)
{
    auto q = db.OpenQuery(QStringLiteral("select Id, PlanId, EqiId, PlanKind, DueDate, DoneDate, Result, Cost, CertNo, DoneBy, Note, CertFileId "
                                         "from eqiplandone where Id=:Id"),
                          {DBParam(QStringLiteral("Id"), doneId)});
    if (!q->next())
        return false;
    // Resetting first leaves no values from an earlier record in the output.
    done = RPlanDone();
    done.Id = q->value(0).toInt();
    done.PlanId = q->value(1).toInt();
    done.EqiId = q->value(2).toInt();
    done.PlanKind = q->value(3).toString();
    done.DueDate = dateOf(q->value(4));
    done.DoneDate = dateOf(q->value(5));
    done.Result = q->value(6).toString();
    // Cost is taken as the raw value, so a NULL cost stays null.
    done.Cost = q->value(7);
    done.CertNo = q->value(8).toString();
    done.DoneBy = q->value(9).toString();
    done.Note = q->value(10).toString();
    done.CertFileId = q->value(11).toInt();
    return true;
}

bool TPlanStore::FindPlan(int planId, RPlan &plan, TDatabase &db)
{
    auto q = db.OpenQuery(QStringLiteral("select Id, %1 from eqiplan where Id=:Id").arg(PlanColumns), {DBParam(QStringLiteral("Id"), planId)});
    if (!q->next())
        return false;
    plan = RPlan();
    plan.Id = q->value(0).toInt();
    plan.EqiId = q->value(1).toInt();
    plan.PlanKind = q->value(2).toString();
    plan.Rule.Cycle = q->value(3).toInt();
    // Any stored unit other than Days reads as Months.
    plan.Rule.Unit = q->value(4).toInt() == RPlanRule::Days ? RPlanRule::Days : RPlanRule::Months;
    plan.Rule.FixedCalendar = q->value(5).toInt() != 0;
    plan.Rule.StartDate = dateOf(q->value(6));
    plan.WarnDays = q->value(7).toInt();
    plan.Handman = q->value(8).toString();
    // Index 10, WarnFrom, is not read, because it is derived from the other dates whenever they
    // are saved.
    plan.NextDue = dateOf(q->value(9));
    plan.LastDone = dateOf(q->value(11));
    plan.LastResult = q->value(12).toString();
    plan.Note = q->value(13).toString();
    return true;
}

void TPlanStore::DeleteEquipmentRows(TDatabase &db, int eqiId)
{
    // On a schema that needs upgrading it returns without deleting or throwing, unlike the writes
    // guarded by RequireTables.
    if (TSchema::NeedsUpgrade(db))
        return;
    const TDBParameters eqi = {DBParam(QStringLiteral("EqiId"), eqiId)};
    db.Execute(QStringLiteral("delete from eqiplandone where EqiId=:EqiId"), eqi);
    db.Execute(QStringLiteral("delete from eqiplan where EqiId=:EqiId"), eqi);
}

QHash<int, QString> TPlanStore::FailedMarks(TDatabase &db)
{
    QHash<int, QString> marks;
    if (TSchema::NeedsUpgrade(db))
        return marks;
    const QStringList &failing = TPlanDates::FailingResults();
    TDBParameters params;
    QStringList markers;
    for (int i = 0; i < failing.size(); ++i) {
        params.push_back(DBParam(QStringLiteral("R%1").arg(i), failing[i]));
        markers << QStringLiteral(":R%1").arg(i);
    }
    // Failing results are bound as :R0, :R1 and so on; the order by makes the marks come out in
    // plan Id order.
    auto q = db.OpenQuery(QStringLiteral("select EqiId, PlanKind, LastResult from eqiplan where LastResult in (%1) order by EqiId, Id")
                              .arg(markers.join(QStringLiteral(", "))),
                          params);
    while (q->next()) {
        QString &mark = marks[q->value(0).toInt()];
        // Joins each equipment's failing plans as kind followed by result, separated by ", ", e.g.
        // two failing plans give "kindAresultA, kindBresultB".
        mark += (mark.isEmpty() ? QString() : QStringLiteral(", ")) + q->value(1).toString() + q->value(2).toString();
    }
    return marks;
}

void TPlanStore::DeleteAllRows(TDatabase &db)
{
    if (TSchema::NeedsUpgrade(db))
        return;
    // Completions go before plans, the same order DeletePlan uses.
    db.Execute(QStringLiteral("delete from eqiplandone"));
    db.Execute(QStringLiteral("delete from eqiplan"));
}
