// engines: sqlite postgres
// The plans' store and lists on a fresh database: a new plan is due from its start, completions
// move it by its rule and are kept as history, one plan goes to many equipment at once, and the
// due list filters by state, kind, department subtree, person and due range under the operator's
// data rights. An old database is upgraded with the plans' tables and option lists, and until
// then the plans say that the upgrade is needed.
#include "databasetest.h"
#include "records.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "data/errors.h"
#include "data/schema.h"
#include "ledger/cleardata.h"
#include "ledger/coderight.h"
#include "ledger/equipmentset.h"
#include "plans/duelist.h"
#include "plans/plan.h"
#include "plans/plansmodule.h"
#include "stocktake/stocktakematcher.h"
#include "stocktake/stocktakemodel.h"
#include "data/recordset.h"

#include <QBuffer>
#include <QTest>
#include <functional>

namespace {

int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

// Deletes the equipment as the ledger does.
void deleteEquipment(int id)
{
    TEquipmentSet set;
    set.OpenById(id);
    QVERIFY(set.DeleteCurrent());
}

QDate d(const char *iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }

RPlan newPlan(int eqiId, const QString &kind, const QDate &start, bool fixed = false)
{
    RPlan p;
    p.EqiId = eqiId;
    p.PlanKind = kind;
    p.Rule = {12, RPlanRule::Months, fixed, start};
    p.WarnDays = 30;
    p.Handman = QStringLiteral("张三");
    return p;
}

RPlanDone done(const QDate &date, const QString &result = QStringLiteral("合格"))
{
    RPlanDone r;
    r.DoneDate = date;
    r.Result = result;
    r.Cost = 120.5;
    r.CertNo = QStringLiteral("JD-001");
    r.DoneBy = QStringLiteral("李四");
    return r;
}

// The equipment codes of the list in its order, with the state of each.
QStringList rows(const TDueListSet &set)
{
    QStringList out;
    TDataSet &q = set.Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        out << q.CellText(row, q.FieldByName(QStringLiteral("EqiCode"))) + QLatin1Char(' ') + q.CellText(row, set.StateFld);
    return out;
}

// The column 提示 of a stock-take's rows, as the stock-take window opens them.
QStringList stockTakeMarks(const TStockTakeMatcher &matcher)
{
    TStockTakeModel model;
    model.SetMatcher(&matcher);
    int column = 0;
    while (column < model.columnCount() && model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString() != QStringLiteral("提示"))
        ++column;
    QStringList marks;
    for (int row = 0; row < model.rowCount(); ++row)
        marks << model.index(row, column).data().toString();
    return marks;
}

} // namespace

class TestPlanStore : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        LoadSession();
        DataRights() = TDataRights();
    }

    void completionsMoveTheDueDateByTheRule()
    {
        const int eqi = StoreEquipment(QStringLiteral("A1"));
        RPlan fromDone = newPlan(eqi, QStringLiteral("检定"), d("2025-01-31"));
        fromDone.Rule.Cycle = 1;
        TPlanStore::SavePlan(fromDone);
        QCOMPARE(fromDone.NextDue, d("2025-01-31"));
        RPlan fixed = newPlan(eqi, QStringLiteral("校准"), d("2025-06-30"), true);
        TPlanStore::SavePlan(fixed);

        RPlanDone early = done(d("2025-01-20"));
        TPlanStore::Complete(fromDone, early);
        QCOMPARE(early.DueDate, d("2025-01-31"));
        RPlan stored;
        QVERIFY(TPlanStore::FindPlan(fromDone.Id, stored));
        QCOMPARE(stored.NextDue, d("2025-02-20"));
        QCOMPARE(stored.LastResult, QStringLiteral("合格"));

        RPlanDone late = done(d("2025-07-15"));
        TPlanStore::Complete(fixed, late);
        QVERIFY(TPlanStore::FindPlan(fixed.Id, stored));
        QCOMPARE(stored.NextDue, d("2026-06-30"));

        // a completion entered afterwards for an earlier day is history only
        RPlanDone older = done(d("2025-01-05"), QStringLiteral("限用"));
        TPlanStore::Complete(fromDone, older);
        QVERIFY(TPlanStore::FindPlan(fromDone.Id, stored));
        QCOMPARE(stored.NextDue, d("2025-02-20"));
        QCOMPARE(stored.LastResult, QStringLiteral("合格"));

        // changing the rule recounts from the last completion
        stored.Rule.Cycle = 3;
        TPlanStore::SavePlan(stored);
        QCOMPARE(stored.NextDue, d("2025-04-20"));

        TPlanDoneSet history;
        history.SearchEquipment(eqi);
        QCOMPARE(history.Query().RecordCount(), 3);
        QCOMPARE(history.Query().FieldByName(QStringLiteral("CertNo"))->AsString(), QStringLiteral("JD-001"));
        QCOMPARE(history.Query().FieldByName(QStringLiteral("DoneDate"))->AsDateTime().date(), d("2025-07-15"));

        TPlanStore::DeletePlan(fromDone.Id);
        history.SearchEquipment(eqi);
        QCOMPARE(history.Query().RecordCount(), 1);
    }

    // Completions are corrected as they were meant: a day to come is refused; a completion
    // entered after a later one is stored with the date due on its own day; only the latest one
    // of a plan can be changed or deleted, logged, and the plan's due date follows.
    void completionsAreCorrected()
    {
        const int eqi = StoreEquipment(QStringLiteral("K1"));
        RPlan plan = newPlan(eqi, QStringLiteral("检定"), d("2024-03-01"));
        TPlanStore::SavePlan(plan);
        auto refused = [](const std::function<void()> &store) {
            try {
                store();
            } catch (const EInformation &e) {
                return e.message();
            }
            return QString();
        };
        const QDate tomorrow = QDate::currentDate().addDays(1);
        RPlanDone future = done(tomorrow);
        QCOMPARE(refused([&] { TPlanStore::Complete(plan, future); }),
                 QStringLiteral("完成日期 %1 晚于今天: 只能记录已经完成的.").arg(tomorrow.toString(QStringLiteral("yyyy-MM-dd"))));
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone")), 0);

        RPlanDone first = done(d("2024-03-10"));
        TPlanStore::Complete(plan, first);
        RPlanDone second = done(d("2025-03-05"));
        TPlanStore::Complete(plan, second);
        QCOMPARE(second.DueDate, d("2025-03-10"));
        // entered late for a day between the two: it was for the date due then, 2025-03-10
        RPlanDone between = done(d("2024-09-01"));
        TPlanStore::Complete(plan, between);
        QCOMPARE(between.DueDate, d("2025-03-10"));
        RPlan stored;
        QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
        QCOMPARE(stored.NextDue, d("2026-03-05"));

        // only the latest can be changed, not into the future nor before the one before it
        RPlanDone older;
        QVERIFY(TPlanStore::FindCompletion(first.Id, older));
        older.Result = QStringLiteral("限用");
        QCOMPARE(refused([&] { TPlanStore::EditCompletion(older); }), QStringLiteral("只能修改或删除计划\"检定\"最近一次的完成记录."));
        QCOMPARE(refused([&] { TPlanStore::DeleteCompletion(first.Id); }), QStringLiteral("只能修改或删除计划\"检定\"最近一次的完成记录."));
        RPlanDone latest;
        QVERIFY(TPlanStore::FindCompletion(second.Id, latest));
        latest.DoneDate = tomorrow;
        QVERIFY(!refused([&] { TPlanStore::EditCompletion(latest); }).isEmpty());
        latest.DoneDate = d("2024-08-31");
        QCOMPARE(refused([&] { TPlanStore::EditCompletion(latest); }), QStringLiteral("完成日期不能早于上一次完成的日期 2024-09-01."));

        latest.DoneDate = d("2025-04-01");
        latest.CertNo = QStringLiteral("JD-002");
        TPlanStore::EditCompletion(latest);
        // the day before it now is the one of 2024-09-01: due a year after it
        QCOMPARE(latest.DueDate, d("2025-09-01"));
        QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
        QCOMPARE(stored.NextDue, d("2026-04-01"));
        QCOMPARE(stored.LastDone, d("2025-04-01"));
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='eqiplandone' and Action='修改' and Field='CertNo' "
                                      "and NewValue='JD-002'")),
                 1);

        TPlanStore::DeleteCompletion(latest.Id);
        QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
        QCOMPARE(stored.LastDone, d("2024-09-01"));
        QCOMPARE(stored.NextDue, d("2025-09-01"));
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='eqiplandone' and Action='删除'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone")), 2);
        TPlanStore::DeleteCompletion(between.Id);
        TPlanStore::DeleteCompletion(first.Id);
        QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
        QCOMPARE(stored.NextDue, d("2024-03-01"));
        QVERIFY(!stored.LastDone.isValid());
        QCOMPARE(refused([&] { TPlanStore::DeleteCompletion(first.Id); }), QStringLiteral("这条完成记录已被删除."));
    }

    // On a fixed calendar a second completion before the same date, early or late, is for that
    // date again: the plan does not skip a period.
    void twoCompletionsInOnePeriod()
    {
        RPlan plan = newPlan(StoreEquipment(QStringLiteral("F1")), QStringLiteral("校准"), d("2024-01-01"), true);
        TPlanStore::SavePlan(plan);
        RPlan stored;
        for (const char *day : {"2023-12-20", "2023-12-28", "2024-01-01"}) {
            RPlanDone r = done(d(day));
            TPlanStore::Complete(plan, r);
            QCOMPARE(r.DueDate, d("2024-01-01"));
            QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
            QCOMPARE(stored.NextDue, d("2025-01-01"));
        }
        // late for 2025, then again a month later: the second is early for 2026
        RPlanDone late = done(d("2025-03-01"));
        TPlanStore::Complete(plan, late);
        QCOMPARE(late.DueDate, d("2025-01-01"));
        RPlanDone again = done(d("2025-04-01"));
        TPlanStore::Complete(plan, again);
        QCOMPARE(again.DueDate, d("2026-01-01"));
        QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
        QCOMPARE(stored.NextDue, d("2027-01-01"));
    }

    // A failing result leaves the plan due for the date it was for, shows the result as its
    // state in the lists and the reminder, whatever the date, until a passing completion.
    void failedCompletionKeepsThePlanPending_data()
    {
        QTest::addColumn<QString>("result");
        QTest::newRow("不合格") << QStringLiteral("不合格");
        QTest::newRow("限用") << QStringLiteral("限用");
        QTest::newRow("停用") << QStringLiteral("停用");
    }

    void failedCompletionKeepsThePlanPending()
    {
        QFETCH(QString, result);
        const QDate today = QDate::currentDate();
        RPlan failing = newPlan(StoreEquipment(QStringLiteral("G1")), QStringLiteral("检定"), today.addDays(200));
        TPlanStore::SavePlan(failing);
        RPlan fine = newPlan(StoreEquipment(QStringLiteral("G2")), QStringLiteral("检定"), today.addDays(200));
        TPlanStore::SavePlan(fine);
        RPlanDone r = done(today.addDays(-2), result);
        TPlanStore::Complete(failing, r);
        RPlan stored;
        QVERIFY(TPlanStore::FindPlan(failing.Id, stored));
        QCOMPARE(stored.NextDue, today.addDays(200));

        TDueListSet list;
        TDueWhere where;
        list.Search(where, today);
        QCOMPARE(rows(list), (QStringList{QStringLiteral("G1 ") + result, QStringLiteral("G2 正常")}));
        where.StateFld->SetValue(result);
        where.DataSet().Post();
        list.Search(where, today);
        QCOMPARE(rows(list), QStringList{QStringLiteral("G1 ") + result});
        where.Clear();
        where.StateFld->SetValue(QStringLiteral("正常"));
        where.DataSet().Post();
        list.Search(where, today);
        QCOMPARE(rows(list), QStringList{QStringLiteral("G2 正常")});
        list.SearchPending(today);
        QCOMPARE(rows(list), QStringList{QStringLiteral("G1 ") + result});
        // a stock-take shows it beside the equipment
        RegisterPlansModule();
        std::vector<RStockTakeExpected> expected(2);
        expected[0].EqiId = failing.EqiId;
        expected[1].EqiId = fine.EqiId;
        const TStockTakeMatcher matcher(expected);
        QCOMPARE(stockTakeMarks(matcher), (QStringList{QStringLiteral("检定") + result, QString()}));

        // the passing completion after it fulfils the same date and moves the plan on
        RPlanDone pass = done(today);
        TPlanStore::Complete(failing, pass);
        QCOMPARE(pass.DueDate, today.addDays(200));
        list.SearchPending(today);
        QCOMPARE(list.Query().RecordCount(), 0);
        QVERIFY(TPlanStore::FindPlan(failing.Id, stored));
        QCOMPARE(stored.NextDue, today.addMonths(12));
        QCOMPARE(stockTakeMarks(matcher), (QStringList{QString(), QString()}));
    }

    // A certificate goes in with its completion as a file of the equipment, titled with the kind
    // and the number, linked from the completion and logged; cancelled while it is read in,
    // neither the file nor the completion is stored and the plan stays due as it was.
    void certificateIsStoredWithTheCompletion()
    {
        const int eqi = StoreEquipment(QStringLiteral("C1"));
        RPlan plan = newPlan(eqi, QStringLiteral("检定"), d("2025-03-01"));
        TPlanStore::SavePlan(plan);
        QByteArray scan(300 * 1024, 'x');
        scan.prepend("%PDF-1.4 ");
        QBuffer source(&scan);
        source.open(QIODevice::ReadOnly);
        int steps = 0;
        RPlanCertificate certificate{&source, scan.size(), QStringLiteral("/scans/jd-001.pdf"), [&](qint64, qint64) { return ++steps < 2; }};
        RPlanDone cancelled = done(d("2025-03-02"));
        QVERIFY_THROWS_EXCEPTION(EAbort, TPlanStore::Complete(plan, cancelled, &certificate));
        QCOMPARE(count(QStringLiteral("select count(*) from eqifile")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone")), 0);
        RPlan stored;
        QVERIFY(TPlanStore::FindPlan(plan.Id, stored));
        QCOMPARE(stored.NextDue, d("2025-03-01"));

        source.seek(0);
        certificate.Progress = {};
        RPlanDone r = done(d("2025-03-02"));
        TPlanStore::Complete(plan, r, &certificate);
        QVERIFY(r.CertFileId > 0);
        TRecordSet file;
        file.Open(QStringLiteral("select EqiId, Title, Source, FileData from eqifile where Id=:Id"), {DBParam(QStringLiteral("Id"), r.CertFileId)});
        const TDataSet &f = file.DataSet();
        QCOMPARE(f.RecordCount(), 1);
        QCOMPARE(f.Fields(0)->AsInteger(), eqi);
        QCOMPARE(f.Fields(1)->AsString(), QStringLiteral("检定证书 JD-001"));
        QCOMPARE(f.Fields(2)->AsString(), QStringLiteral("/scans/jd-001.pdf"));
        QCOMPARE(f.Fields(3)->AsBytes(), scan);
        TPlanDoneSet history;
        history.SearchEquipment(eqi);
        QCOMPARE(history.Query().FieldByName(QStringLiteral("CertFileId"))->AsInteger(), r.CertFileId);
        QCOMPARE(history.Query().FieldByName(QStringLiteral("CertTitle"))->AsString(), QStringLiteral("检定证书 JD-001"));
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='eqifile' and Action='添加'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='eqiplandone' and Action='添加'")), 1);
    }

    void wrongEntriesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("warnDays");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << QString() << 12 << d("2025-01-01") << 30 << QStringLiteral("请填写计划类别.");
        QTest::newRow("no cycle") << QStringLiteral("检定") << 0 << d("2025-01-01") << 30 << QStringLiteral("周期至少为 1 月.");
        QTest::newRow("no start") << QStringLiteral("检定") << 12 << QDate() << 30 << QStringLiteral("请填写开始日期.");
        QTest::newRow("negative warning") << QStringLiteral("检定") << 12 << d("2025-01-01") << -1 << QStringLiteral("提前提醒天数不能小于 0.");
    }

    void wrongEntriesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(int, cycle);
        QFETCH(QDate, start);
        QFETCH(int, warnDays);
        QFETCH(QString, message);
        RPlan p = newPlan(StoreEquipment(QStringLiteral("B1")), kind, start);
        p.Rule.Cycle = cycle;
        p.WarnDays = warnDays;
        try {
            TPlanStore::SavePlan(p);
            QFAIL("stored");
        } catch (const EInformation &e) {
            QCOMPARE(e.message(), message);
        }
    }

    void assignGoesToEveryEquipmentOrNone()
    {
        QList<int> ids;
        for (const char *code : {"C1", "C2", "C3"})
            ids << StoreEquipment(QLatin1String(code));
        RPlan p = newPlan(0, QStringLiteral("保养"), d("2025-05-01"));
        QCOMPARE(TPlanStore::AssignPlan(p, ids), 3);
        TDueWhere where;
        TDueListSet list;
        list.Search(where, d("2025-01-01"));
        QCOMPARE(rows(list), (QStringList{QStringLiteral("C1 正常"), QStringLiteral("C2 正常"), QStringLiteral("C3 正常")}));
        QCOMPARE(list.NextDueFld->AsDateTime().date(), d("2025-05-01"));
    }

    void dueListFiltersUnderTheDataRights()
    {
        const QString root = QStringLiteral("01"), sub = QStringLiteral("0101"), other = QStringLiteral("02");
        auto eqi = [](const char *code, const QString &dept) {
            return StoreEquipment(QLatin1String(code), [&](REquipment &r) { r.UseDeptId = dept; });
        };
        const QDate today = d("2025-03-10");
        // overdue by 2 days, due today (within its warning), due soon, not yet
        RPlan a = newPlan(eqi("X1", root), QStringLiteral("检定"), d("2025-03-08"));
        RPlan b = newPlan(eqi("X2", sub), QStringLiteral("检定"), today);
        RPlan c = newPlan(eqi("Y1", sub), QStringLiteral("保养"), d("2025-04-01"));
        RPlan e = newPlan(eqi("Y2", other), QStringLiteral("检定"), d("2025-06-01"));
        e.Handman = QStringLiteral("王五");
        for (RPlan *p : {&a, &b, &c, &e})
            TPlanStore::SavePlan(*p);
        RPlanDone failed = done(d("2024-03-20"), QStringLiteral("不合格"));
        TPlanStore::Complete(b, failed);
        // b failed its check: still due today, in that state
        TDueWhere w;
        TDueListSet list;
        list.Search(w, today);
        QCOMPARE(rows(list), (QStringList{QStringLiteral("X1 已超期"), QStringLiteral("X2 不合格"), QStringLiteral("Y1 即将到期"),
                                          QStringLiteral("Y2 正常")}));
        QCOMPARE(list.Query().CellValue(0, list.OverdueDaysFld).toInt(), 2);
        QVERIFY(list.Query().CellValue(1, list.OverdueDaysFld).isNull());
        QCOMPARE(list.Query().CellText(1, list.FailedFld), QStringLiteral("★不合格"));
        QCOMPARE(list.Query().CellText(2, list.FailedFld), QString());

        auto search = [&](const std::function<void()> &set) {
            w.Clear();
            set();
            w.DataSet().Post();
            list.Search(w, today);
            return rows(list);
        };
        QCOMPARE(search([&] { w.StateFld->SetValue(QStringLiteral("已超期")); }), QStringList{QStringLiteral("X1 已超期")});
        QCOMPARE(search([&] { w.StateFld->SetValue(QStringLiteral("即将到期")); }), QStringList{QStringLiteral("Y1 即将到期")});
        QCOMPARE(search([&] { w.StateFld->SetValue(QStringLiteral("不合格")); }), QStringList{QStringLiteral("X2 不合格")});
        QCOMPARE(search([&] { w.StateFld->SetValue(QStringLiteral("正常")); }), QStringList{QStringLiteral("Y2 正常")});
        QCOMPARE(search([&] { w.PlanKindFld->SetValue(QStringLiteral("保养")); }), QStringList{QStringLiteral("Y1 即将到期")});
        QCOMPARE(search([&] { w.UseDeptFld->SetValue(root); }),
                 (QStringList{QStringLiteral("X1 已超期"), QStringLiteral("X2 不合格"), QStringLiteral("Y1 即将到期")}));
        QCOMPARE(search([&] { w.UseDeptFld->SetValue(sub); }), (QStringList{QStringLiteral("X2 不合格"), QStringLiteral("Y1 即将到期")}));
        QCOMPARE(search([&] { w.HandmanFld->SetValue(QStringLiteral("王五")); }), QStringList{QStringLiteral("Y2 正常")});
        QCOMPARE(search([&] {
                     w.Due1Fld->SetValue(QDateTime(today, QTime(0, 0)));
                     w.Due2Fld->SetValue(QDateTime(d("2025-04-01"), QTime(0, 0)));
                 }),
                 (QStringList{QStringLiteral("X2 不合格"), QStringLiteral("Y1 即将到期")}));

        list.SearchPending(today);
        QCOMPARE(rows(list), (QStringList{QStringLiteral("X1 已超期"), QStringLiteral("X2 不合格"), QStringLiteral("Y1 即将到期")}));

        // an operator limited to codes starting with "Y" and to department 02 sees only Y2
        DataRights().CodePrefix = QStringLiteral("Y");
        DataRights().DeptRestriction = QStringLiteral(" and UseDeptId like '02%'");
        QCOMPARE(search([] {}), QStringList{QStringLiteral("Y2 正常")});
        list.SearchPending(today);
        QCOMPARE(rows(list), QStringList());
    }

    void plansGoWithTheirEquipment()
    {
        RegisterPlansModule();
        RPlan kept = newPlan(StoreEquipment(QStringLiteral("K1")), QStringLiteral("检定"), d("2025-01-01"));
        RPlan gone = newPlan(StoreEquipment(QStringLiteral("G1")), QStringLiteral("检定"), d("2025-01-01"));
        TPlanStore::SavePlan(kept);
        TPlanStore::SavePlan(gone);
        for (const RPlan &p : {kept, gone}) {
            RPlanDone r = done(d("2025-01-02"));
            TPlanStore::Complete(p, r);
        }
        deleteEquipment(gone.EqiId);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplan")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone where EqiId=%1").arg(kept.EqiId)), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone")), 1);
        TClearData::Clear(TClearData::Scope::Business);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone")), 1);
        TClearData::Clear(TClearData::Scope::All);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplan")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone")), 0);
    }

    void oldDatabaseNeedsTheUpgrade()
    {
        RegisterPlansModule();
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        LoadSession();
        // the ledger goes on as before without the plans' tables
        deleteEquipment(StoreEquipment(QStringLiteral("O1")));
        TDueWhere w;
        TDueListSet list;
        try {
            list.Search(w, d("2025-01-01"));
            QFAIL("searched");
        } catch (const EInformation &e) {
            QVERIFY2(e.message().contains(QStringLiteral("数据库需要升级")), qPrintable(e.message()));
        }
        TSchema::Upgrade(Database());
        Options().Load();
        QCOMPARE(PickLists().GetList(OptionList::PlanKinds), QStringLiteral("检定\r\n校准\r\n保养\r\n巡检"));
        QCOMPARE(PickLists().GetList(OptionList::PlanResults), QStringLiteral("合格\r\n不合格\r\n限用\r\n停用"));
        RPlan p = newPlan(StoreEquipment(QStringLiteral("U1")), QStringLiteral("巡检"), d("2025-01-01"));
        TPlanStore::SavePlan(p);
        list.Search(w, d("2025-01-01"));
        QCOMPARE(rows(list), QStringList{QStringLiteral("U1 即将到期")});
    }
};

QTEST_MAIN(TestPlanStore)
#include "tst_planstore.moc"
