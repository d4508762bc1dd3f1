/*
 * Reads the due list of plans and the completion history of one equipment. TDueWhere holds the
 * filter fields. TDueListSet turns them into SQL criteria and runs one query that joins the
 * equipment the operator may see with eqiplan. The query works out each plan's DueState in SQL
 * against a given day, and lookup fields computed in memory add overdue days, the cycle unit name,
 * the counting mode and a failed mark. Search and SearchPending build their criteria and hand them
 * to run. run stores the day in m_today, which the overdue lookup reads. TPlanDoneSet lists one
 * equipment's completions with their certificate files.
 */
#include "duelist.h"

#include "plandates.h"
#include "plan.h"

#include "data/errors.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"

namespace {
const QString Failed = QStringLiteral("不合格");

// " in (...)" with the failing results bound as values.
QString failingList(TSqlCriteria &c)
{
    QStringList markers;
    for (const QString &result : TPlanDates::FailingResults())
        markers << c.Bind(result);
    return QStringLiteral(" in (") + markers.join(QStringLiteral(", ")) + QLatin1Char(')');
}
} // namespace

TDueWhere::TDueWhere()
{
    // The empty label keeps this field out of the visible filter; it restricts the list to one
    // equipment when set.
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QString());
    PlanKindFld = AddField(TFieldKind::WideString, QStringLiteral("PlanKind"), QStringLiteral("计划类别"), true, 30);
    UseDeptFld = TDeptFld(DataSet());
    HandmanFld = AddField(TFieldKind::WideString, QStringLiteral("Handman"), QStringLiteral("负责人"), true, 20);
    Due1Fld = AddField(TFieldKind::DateTime, QStringLiteral("Due1"), QString());
    Due2Fld = AddField(TFieldKind::DateTime, QStringLiteral("Due2"), QString());
    StateFld = AddField(TFieldKind::WideString, QStringLiteral("DueState"), QStringLiteral("状态"), true, 20);
    Start();
}

TDueListSet::TDueListSet(TDatabase &db) : TQuerySet(db)
{
    // Adds the equipment columns to the query's fields; run selects them first through
    // TEqiColumnFields::SelectList.
    Eqi.Add(Query());
    auto text = [&](const char *name, const char *label, int size) {
        return AddField(TFieldKind::WideString, QLatin1String(name), QString::fromUtf8(label), true, size);
    };
    IdFld = AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false);
    EqiIdFld = AddField(TFieldKind::Integer, QStringLiteral("EqiId"), QStringLiteral("EqiId"), false);
    PlanKindFld = text("PlanKind", "计划类别", 30);
    StateFld = text("DueState", "状态", 20);
    NextDueFld = AddField(TFieldKind::DateTime, QStringLiteral("NextDue"), QStringLiteral("到期日期"));
    // the days are counted on the day the list was read, so sorting and exporting keep them
    OverdueDaysFld = Query().AddLookupField(TFieldKind::Integer, QStringLiteral("OverdueDays"), QStringLiteral("超期天数"),
                                            QStringLiteral("NextDue"), [this](const QVariant &due) -> QVariant {
                                                const int days = due.isNull() ? 0 : TPlanDates::OverdueDays(due.toDateTime().date(), m_today);
                                                // Only a positive count shows, e.g. due yesterday
                                                // gives 1 while due today or later stays blank.
                                                return days > 0 ? QVariant(days) : QVariant();
                                            });
    CycleFld = AddField(TFieldKind::Integer, QStringLiteral("Cycle"), QStringLiteral("周期"));
    CycleUnitFld = AddField(TFieldKind::Integer, QStringLiteral("CycleUnit"), QStringLiteral("CycleUnit"), false);
    Query().AddLookupField(TFieldKind::WideString, QStringLiteral("CycleUnitName"), QStringLiteral("周期单位"), QStringLiteral("CycleUnit"),
                           [](const QVariant &unit) -> QVariant {
                               // Any stored unit other than Days shows as Months, the same mapping
                               // FindPlan uses.
                               return TPlanDates::UnitText(unit.toInt() == RPlanRule::Days ? RPlanRule::Days : RPlanRule::Months);
                           });
    FixedCalendarFld = AddField(TFieldKind::Integer, QStringLiteral("FixedCalendar"), QStringLiteral("FixedCalendar"), false);
    Query().AddLookupField(TFieldKind::WideString, QStringLiteral("CountedFrom"), QStringLiteral("计算方式"), QStringLiteral("FixedCalendar"),
                           [](const QVariant &fixed) -> QVariant {
                               return fixed.toInt() != 0 ? QStringLiteral("固定日历") : QStringLiteral("按上次完成");
                           });
    StartDateFld = AddField(TFieldKind::DateTime, QStringLiteral("StartDate"), QStringLiteral("开始日期"));
    WarnDaysFld = AddField(TFieldKind::Integer, QStringLiteral("WarnDays"), QStringLiteral("提前提醒天数"));
    HandmanFld = text("Handman", "负责人", 20);
    LastDoneFld = AddField(TFieldKind::DateTime, QStringLiteral("LastDone"), QStringLiteral("上次完成"));
    LastResultFld = text("LastResult", "上次结果", 20);
    FailedFld = Query().AddLookupField(TFieldKind::WideString, QStringLiteral("FailedMark"), QStringLiteral("不合格标记"),
                                       QStringLiteral("LastResult"), [](const QVariant &result) -> QVariant {
                                           // Marks only a result equal to Failed; other failing
                                           // results that the state filter and DueState treat as
                                           // failing get no mark here.
                                           return result.toString() == Failed ? QVariant(QStringLiteral("★不合格")) : QVariant();
                                       });
    NoteFld = text("Note", "备注", 250);
}

void TDueListSet::Search(const TDueWhere &w, const QDate &today)
{
    TSqlCriteria c;
    if (!w.EqiIdFld->IsNull())
        c.Equals(QStringLiteral("p.EqiId"), w.EqiIdFld->AsInteger());
    // An empty kind, handman or department sets no criterion; a null EqiId or date does the same.
    if (!w.PlanKindFld->AsString().isEmpty())
        c.Equals(QStringLiteral("p.PlanKind"), w.PlanKindFld->AsString());
    if (!w.UseDeptFld->AsString().isEmpty())
        c.StartsWith(QStringLiteral("e.UseDeptId"), w.UseDeptFld->AsString());
    if (!w.HandmanFld->AsString().isEmpty())
        c.Equals(QStringLiteral("p.Handman"), w.HandmanFld->AsString());
    if (!w.Due1Fld->IsNull())
        c.OnOrAfter(QStringLiteral("p.NextDue"), w.Due1Fld->AsDateTime().date());
    if (!w.Due2Fld->IsNull())
        c.OnOrBefore(QStringLiteral("p.NextDue"), w.Due2Fld->AsDateTime().date());
    const QString state = w.StateFld->AsString();
    // a failed last result is the state until a passing completion; the date states are the
    // others'. Overdue from the day after the due date; the warning runs from WarnFrom through
    // the due date.
    if (TPlanDates::IsFailing(state))
        c.Equals(QStringLiteral("p.LastResult"), state);
    else if (!state.isEmpty())
        c.Append(QStringLiteral(" and coalesce(p.LastResult, '') not") + failingList(c));
    if (state == TPlanDates::StateText(TPlanDates::Overdue)) {
        // Overdue is strictly before today, e.g. a plan due today is not overdue; it is DueSoon
        // when its WarnFrom is on or before today.
        c.Append(QStringLiteral(" and p.NextDue<") + c.Bind(today));
    } else if (state == TPlanDates::StateText(TPlanDates::DueSoon)) {
        c.Append(QStringLiteral(" and p.NextDue>=") + c.Bind(today));
        c.Append(QStringLiteral(" and p.WarnFrom<=") + c.Bind(today));
    } else if (state == TPlanDates::StateText(TPlanDates::Normal)) {
        // Normal means the warning has not begun yet, the CASE's else branch once failing and
        // overdue plans are excluded.
        c.Append(QStringLiteral(" and p.WarnFrom>") + c.Bind(today));
    }
    // Id follows the due date so plans due on the same day keep a stable order.
    run(c.Text(), c.Params(), today, QStringLiteral("p.NextDue, p.Id"));
}

void TDueListSet::SearchPending(const QDate &today)
{
    TSqlCriteria c;
    // One condition covers every pending kind: overdue and warned plans have reached their
    // WarnFrom, and a failed plan's stored WarnFrom is pulled back to its last completion when its
    // dates are saved.
    c.Append(QStringLiteral(" and p.WarnFrom<=") + c.Bind(today));
    // in the order of the warning's index, which finds the few pending plans among many at
    // once; the list then orders them by due date in memory
    run(c.Text(), c.Params(), today, QStringLiteral("p.WarnFrom, p.Id"));
    // The SQL order serves the index; this sort sets the order the user sees.
    Query().SetSort(QStringLiteral("NextDue ASC"));
}

void TDueListSet::run(const QString &criteria, const TDBParameters &params, const QDate &today, const QString &order)
{
    TPlanStore::RequireTables(Db());
    // Set before the query runs, because the overdue lookup reads it while rows are fetched.
    m_today = today;
    const TDataRights &rights = DataRights();
    TSqlCriteria c;
    for (const TDBParameter &p : params)
        c.Bind(p.Value);
    // the operator's code prefix and department condition choose the equipment first; the
    // condition names the columns of equipments as they are
    const QString prefix = c.StartsWithClause(QStringLiteral("Code"), rights.CodePrefix);
    // The failing list and the two copies of today are bound here in the order of the %1, %2 and
    // %3 slots of the CASE.
    const QString failing = failingList(c);
    const QString overdue = c.Bind(today);
    const QString warned = c.Bind(today);
    // The CASE checks in order: a failing last result, then NextDue before today, then WarnFrom on
    // or before today, else normal. Equipment is narrowed in the inner select by code prefix and
    // the raw DeptRestriction text before the join.
    const QString sql =
        QStringLiteral("select ") + TEqiColumnFields::SelectList()
        + QStringLiteral(", p.Id, p.EqiId, p.PlanKind, p.NextDue, p.Cycle, p.CycleUnit, p.FixedCalendar, p.StartDate, p.WarnDays, "
                         "p.Handman, p.LastDone, p.LastResult, p.Note, case when p.LastResult%1 then p.LastResult when p.NextDue<%2 "
                         "then '已超期' when p.WarnFrom<=%3 then '即将到期' else '正常' end as DueState from (select * from equipments "
                         "where %4 ")
              .arg(failing, overdue, warned, prefix)
        + rights.DeptRestriction
        + QStringLiteral(") e, eqiplan p where e.Id=p.EqiId") + criteria + QStringLiteral(" order by ") + order;
    try {
        Run(sql, c.Params());
        // Fetches every row, so the in-memory sort and the lookup fields work on the whole list.
        Query().FetchAll();
    } catch (const EAbort &) {
        // A user's abort passes through unchanged.
        throw;
    } catch (const Exception &e) {
        // Any other database error is shown with the hint about the department viewing rights,
        // whose condition text is placed into the SQL as it stands.
        throw EInformation(QStringLiteral("sql语句出错, 请检查部门查阅权限的设置. 原文如下:") + e.message());
    }
}

TPlanDoneSet::TPlanDoneSet(TDatabase &db) : TQuerySet(db)
{
    auto text = [&](const char *name, const char *label, int size) {
        return AddField(TFieldKind::WideString, QLatin1String(name), QString::fromUtf8(label), true, size);
    };
    // No field pointers are kept; the grid and reports find these fields by the column names the
    // query returns.
    AddField(TFieldKind::Integer, QStringLiteral("Id"), QStringLiteral("Id"), false);
    AddField(TFieldKind::Integer, QStringLiteral("PlanId"), QStringLiteral("PlanId"), false);
    text("PlanKind", "计划类别", 30);
    AddField(TFieldKind::DateTime, QStringLiteral("DueDate"), QStringLiteral("应完成日期"));
    AddField(TFieldKind::DateTime, QStringLiteral("DoneDate"), QStringLiteral("完成日期"));
    text("Result", "结果", 20);
    AddField(TFieldKind::Float, QStringLiteral("Cost"), QStringLiteral("费用"));
    text("CertNo", "证书编号", 50);
    text("DoneBy", "执行人", 20);
    text("Note", "备注", 250);
    AddField(TFieldKind::Integer, QStringLiteral("CertFileId"), QStringLiteral("CertFileId"), false);
    text("CertTitle", "证书文件", 100);
}

void TPlanDoneSet::SearchEquipment(int eqiId)
{
    TPlanStore::RequireTables(Db());
    // The left join keeps completions without a certificate, whose CertTitle is null; ties on
    // DoneDate show the higher Id first.
    Run(QStringLiteral("select d.Id, d.PlanId, d.PlanKind, d.DueDate, d.DoneDate, d.Result, d.Cost, d.CertNo, d.DoneBy, d.Note, "
                       "d.CertFileId, f.Title as CertTitle from eqiplandone d left join eqifile f on f.Id=d.CertFileId "
                       "where d.EqiId=:EqiId order by d.DoneDate desc, d.Id desc"),
        {DBParam(QStringLiteral("EqiId"), eqiId)});
    Query().FetchAll();
}
