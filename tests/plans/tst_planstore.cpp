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
#include "data/recordset.h"

#include <QBuffer>
#include <QTest>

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

        RPlanDone late = done(d("2025-07-15"), QStringLiteral("不合格"));
        TPlanStore::Complete(fixed, late);
        QVERIFY(TPlanStore::FindPlan(fixed.Id, stored));
        QCOMPARE(stored.NextDue, d("2026-06-30"));
        QCOMPARE(stored.LastResult, QStringLiteral("不合格"));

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
        // the failed completion moved b a year on from its completion
        TDueWhere w;
        TDueListSet list;
        list.Search(w, today);
        QCOMPARE(rows(list), (QStringList{QStringLiteral("X1 已超期"), QStringLiteral("X2 即将到期"), QStringLiteral("Y1 即将到期"),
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
        QCOMPARE(search([&] { w.StateFld->SetValue(QStringLiteral("即将到期")); }),
                 (QStringList{QStringLiteral("X2 即将到期"), QStringLiteral("Y1 即将到期")}));
        QCOMPARE(search([&] { w.StateFld->SetValue(QStringLiteral("正常")); }), QStringList{QStringLiteral("Y2 正常")});
        QCOMPARE(search([&] { w.PlanKindFld->SetValue(QStringLiteral("保养")); }), QStringList{QStringLiteral("Y1 即将到期")});
        QCOMPARE(search([&] { w.UseDeptFld->SetValue(root); }),
                 (QStringList{QStringLiteral("X1 已超期"), QStringLiteral("X2 即将到期"), QStringLiteral("Y1 即将到期")}));
        QCOMPARE(search([&] { w.UseDeptFld->SetValue(sub); }), (QStringList{QStringLiteral("X2 即将到期"), QStringLiteral("Y1 即将到期")}));
        QCOMPARE(search([&] { w.HandmanFld->SetValue(QStringLiteral("王五")); }), QStringList{QStringLiteral("Y2 正常")});
        QCOMPARE(search([&] {
                     w.Due1Fld->SetValue(QDateTime(today, QTime(0, 0)));
                     w.Due2Fld->SetValue(QDateTime(d("2025-04-01"), QTime(0, 0)));
                 }),
                 (QStringList{QStringLiteral("X2 即将到期"), QStringLiteral("Y1 即将到期")}));

        list.SearchPending(today);
        QCOMPARE(rows(list), (QStringList{QStringLiteral("X1 已超期"), QStringLiteral("X2 即将到期"), QStringLiteral("Y1 即将到期")}));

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
