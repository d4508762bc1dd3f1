// The plans' figures: the due list of one department subtree with one plan per equipment,
// against the shell running the same statement, and the reminder's work at sign-in.
#include "plans.h"

#include "data/database.h"
#include "ledger/coderight.h"
#include "ledger/criteria.h"
#include "ledger/eqicolumns.h"
#include "plans/duelist.h"
#include "plans/planreminder.h"

#include <QDate>
#include <QSqlQuery>
#include <QWidget>
#include <cstdio>
#include <memory>

namespace {

// One plan for every equipment, due over two years from a month ago: about one in twelve is
// overdue or within its 30 days of warning today. Once per file.
void fillPlans()
{
    auto q = Database().OpenQuery(QStringLiteral("select count(*) from eqiplan"), {});
    if (q->next() && q->value(0).toInt() > 0)
        return;
    q.reset();
    Database().Execute(QStringLiteral(
        "insert into eqiplan(Id, EqiId, PlanKind, Cycle, CycleUnit, FixedCalendar, StartDate, WarnDays, Handman, NextDue, WarnFrom, "
        "LastResult, Note) select Id, Id, '检定', 12, 1, 0, '2024-01-01', 30, '张三', date('now', (Id % 730 - 30) || ' days'), "
        "date('now', (Id % 730 - 60) || ' days'), case when Id % 50 = 0 then '不合格' else '合格' end, '' from equipments"));
}

} // namespace

void BenchPlans(const QString &size, const TBenchTools &tools)
{
    const QByteArray dueList = "due_list_" + size.toUtf8();
    const QByteArray reminder = "signin_reminder_" + size.toUtf8();
    if (!tools.Wanted(dueList) && !tools.Wanted(reminder))
        return;
    fillPlans();
    const QDate today = QDate::currentDate();
    if (tools.Wanted(dueList)) {
        TDueWhere where;
        where.UseDeptFld->SetValue(QStringLiteral("01"));
        where.DataSet().Post();
        TDueListSet set;
        const double ours = tools.TimeMs([&] { set.Search(where, today); });
        const QString t = QLatin1Char('\'') + today.toString(Qt::ISODate) + QLatin1Char('\'');
        const QString shell =
            QStringLiteral("select ") + TEqiColumnFields::SelectList()
            + QStringLiteral(", p.Id, p.EqiId, p.PlanKind, p.NextDue, p.Cycle, p.CycleUnit, p.FixedCalendar, p.StartDate, p.WarnDays, "
                             "p.Handman, p.LastDone, p.LastResult, p.Note, case when p.NextDue<%1 then '已超期' when p.WarnFrom<=%1 "
                             "then '即将到期' else '正常' end as DueState from (select * from equipments where Code like '%' escape '\\') e, "
                             "eqiplan p where e.Id=p.EqiId and e.UseDeptId like '01%' escape '\\' order by p.NextDue, p.Id")
                  .arg(t);
        std::fprintf(stderr, "due list rows: %d\n", set.Query().RecordCount());
        tools.Figure(dueList.constData(), ours, "ms", tools.ShellMs(shell), 1.5);
    }
    if (tools.Wanted(reminder)) {
        // what sign-in adds: the reminder's section read and shown in its grid, against the 50 ms allowed
        const double ours = tools.TimeMs([] { delete PlanReminder::Create(nullptr); });
        tools.Figure(reminder.constData(), ours, "ms", 50, 1.0);
    }
}
