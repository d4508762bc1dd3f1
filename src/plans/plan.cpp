#include "plan.h"

#include "assetfile/assetfilestore.h"

#include "data/audittrail.h"
#include "data/batchstatement.h"
#include "data/errors.h"
#include "data/schema.h"
#include "ledger/equipmentlookup.h"
#include "ledger/newid.h"

#include <QSqlQuery>

namespace {

const QString PlanColumns = QStringLiteral(
    "EqiId, PlanKind, Cycle, CycleUnit, FixedCalendar, StartDate, WarnDays, Handman, NextDue, WarnFrom, LastDone, LastResult, Note");

QVariant day(const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); }
QString text(const QString &s) { return s.isNull() ? QString(QLatin1String("")) : s; }

TDBParameters planParams(const RPlan &p)
{
    return {DBParam(QStringLiteral("EqiId"), p.EqiId),
            DBParam(QStringLiteral("PlanKind"), text(p.PlanKind)),
            DBParam(QStringLiteral("Cycle"), p.Rule.Cycle),
            DBParam(QStringLiteral("CycleUnit"), int(p.Rule.Unit)),
            DBParam(QStringLiteral("FixedCalendar"), p.Rule.FixedCalendar ? 1 : 0),
            DBParam(QStringLiteral("StartDate"), day(p.Rule.StartDate)),
            DBParam(QStringLiteral("WarnDays"), p.WarnDays),
            DBParam(QStringLiteral("Handman"), text(p.Handman)),
            DBParam(QStringLiteral("NextDue"), day(p.NextDue)),
            DBParam(QStringLiteral("WarnFrom"), day(TPlanDates::WarnFrom(p.NextDue, p.WarnDays))),
            DBParam(QStringLiteral("LastDone"), day(p.LastDone)),
            DBParam(QStringLiteral("LastResult"), text(p.LastResult)),
            DBParam(QStringLiteral("Note"), text(p.Note))};
}

QString markers(const QString &columns)
{
    QStringList names = columns.split(QStringLiteral(", "));
    for (QString &n : names)
        n.prepend(QLatin1Char(':'));
    return names.join(QStringLiteral(", "));
}

QDate dateOf(const QVariant &v) { return v.isNull() ? QDate() : v.toDateTime().date(); }

// The due date that the last completion of the plan fulfilled; invalid when never performed.
QDate lastFulfilledDue(TDatabase &db, int planId)
{
    auto q = db.OpenQuery(QStringLiteral("select DueDate from eqiplandone where PlanId=:PlanId order by DoneDate desc, Id desc"),
                          {DBParam(QStringLiteral("PlanId"), planId)});
    return q->next() ? dateOf(q->value(0)) : QDate();
}

} // namespace

void TPlanStore::RequireTables(TDatabase &db)
{
    if (TSchema::NeedsUpgrade(db))
        throw EInformation(QStringLiteral("数据库需要升级才能使用检定、保养计划.请以有\"操作员及权限管理\"权限的操作员登录并升级数据库."));
}

void TPlanStore::Check(const RPlan &plan)
{
    if (plan.PlanKind.trimmed().isEmpty())
        throw EInformation(QStringLiteral("请填写计划类别."));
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
    if (plan.Id > 0) {
        RPlan stored;
        if (!FindPlan(plan.Id, stored, db))
            throw EInformation(QStringLiteral("这个计划已被删除."));
        plan.LastDone = stored.LastDone;
        plan.LastResult = stored.LastResult;
    }
    plan.NextDue = plan.LastDone.isValid() ? TPlanDates::NextDue(plan.Rule, lastFulfilledDue(db, plan.Id), plan.LastDone)
                                           : plan.Rule.StartDate;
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
    if (eqiIds.isEmpty())
        return 0;
    TEquipmentLookup(db).CheckAllowed(eqiIds);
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
                   batch->BindInteger(idAt, id++);
                   batch->BindInteger(eqiAt, eqiId);
                   batch->Exec();
               }
               TAuditTrail audit(db);
               for (int added = firstId; added < id; ++added)
                   audit.Added(QStringLiteral("eqiplan"), added);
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
    if (!done.DoneDate.isValid())
        throw EInformation(QStringLiteral("请填写完成日期."));
    if (done.Result.trimmed().isEmpty())
        throw EInformation(QStringLiteral("请填写结果."));
    RPlan stored;
    TTransaction t(db);
    if (!FindPlan(plan.Id, stored, db))
        throw EInformation(QStringLiteral("这个计划已被删除."));
    done.PlanId = stored.Id;
    done.EqiId = stored.EqiId;
    done.PlanKind = stored.PlanKind;
    done.DueDate = stored.NextDue;
    done.CertFileId = 0;
    if (certificate) {
        REqiFile file;
        file.EqiId = done.EqiId;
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
    TAuditTrail audit(db);
    audit.Added(QStringLiteral("eqiplandone"), done.Id);
    const TAuditRow before = audit.Read(QStringLiteral("eqiplan"), stored.Id);
    // a completion entered after a later one keeps the plan where the later one put it
    if (!stored.LastDone.isValid() || done.DoneDate >= stored.LastDone) {
        stored.NextDue = TPlanDates::NextDue(stored.Rule, done.DueDate, done.DoneDate);
        stored.LastDone = done.DoneDate;
        stored.LastResult = done.Result;
        db.Execute(QStringLiteral("update eqiplan set NextDue=:NextDue, WarnFrom=:WarnFrom, LastDone=:LastDone, LastResult=:LastResult "
                                  "where Id=:Id"),
                   {DBParam(QStringLiteral("NextDue"), day(stored.NextDue)),
                    DBParam(QStringLiteral("WarnFrom"), day(TPlanDates::WarnFrom(stored.NextDue, stored.WarnDays))),
                    DBParam(QStringLiteral("LastDone"), day(stored.LastDone)), DBParam(QStringLiteral("LastResult"), text(stored.LastResult)),
                    DBParam(QStringLiteral("Id"), stored.Id)});
        audit.Updated(before);
    }
    t.Commit();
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
    plan.Rule.Unit = q->value(4).toInt() == RPlanRule::Days ? RPlanRule::Days : RPlanRule::Months;
    plan.Rule.FixedCalendar = q->value(5).toInt() != 0;
    plan.Rule.StartDate = dateOf(q->value(6));
    plan.WarnDays = q->value(7).toInt();
    plan.Handman = q->value(8).toString();
    plan.NextDue = dateOf(q->value(9));
    plan.LastDone = dateOf(q->value(11));
    plan.LastResult = q->value(12).toString();
    plan.Note = q->value(13).toString();
    return true;
}

void TPlanStore::DeleteEquipmentRows(TDatabase &db, int eqiId)
{
    if (TSchema::NeedsUpgrade(db))
        return;
    const TDBParameters eqi = {DBParam(QStringLiteral("EqiId"), eqiId)};
    db.Execute(QStringLiteral("delete from eqiplandone where EqiId=:EqiId"), eqi);
    db.Execute(QStringLiteral("delete from eqiplan where EqiId=:EqiId"), eqi);
}

void TPlanStore::DeleteAllRows(TDatabase &db)
{
    if (TSchema::NeedsUpgrade(db))
        return;
    db.Execute(QStringLiteral("delete from eqiplandone"));
    db.Execute(QStringLiteral("delete from eqiplan"));
}
