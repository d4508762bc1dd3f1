// engines: sqlite postgres
// The plans' windows on a fresh database as a person uses them: the due list with its filter,
// completing a plan from it and printing it with the shipped template; the equipment editor's
// page adding a plan and completing it; assigning one plan to the equipment the ledger found.
#include "childwidget.h"
#include "databasetest.h"
#include "dialogdriver.h"
#include "records.h"
#include "shellrecorder.h"

#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "plans/duelistfrm.h"
#include "plans/planassign.h"
#include "plans/plandlgs.h"
#include "plans/planpage.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "reports/preparedreport.h"
#include "reports/reporterfrm.h"
#include "screens/eqifindfra.h"
#include "screens/eqilistfrm.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Parses an ISO "yyyy-MM-dd" string; a malformed one gives an invalid QDate, and comparisons
// against it then fail.
QDate d(const char *iso) { return QDate::fromString(QLatin1String(iso), Qt::ISODate); }

// Returns the first field of the query's current row as an integer, so the SQL must give at least
// one row; the end-to-end test also uses it to fetch a report Id, not only counts.
int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

// Stores a new equipment with the given code and using department, then saves a plan of that kind
// starting on start, leaving every other rule field at RPlan's defaults; the end-to-end test
// expects those defaults to put the due date twelve months after a completion.
RPlan storePlan(const QString &code, const QString &kind, const QDate &start, const QString &dept = QString())
{
    RPlan p;
    p.EqiId = StoreEquipment(code, [&](REquipment &r) { r.UseDeptId = dept; });
    p.PlanKind = kind;
    p.Rule.StartDate = start;
    TPlanStore::SavePlan(p);
    return p;
}

// Fills the completion window and presses OK.
DialogDriver::Step complete(const QDate &date, const QString &result, const QString &cert)
{
    // Captured by value because the step runs later, when the dialog opens, after this function
    // has returned; the cost is always 80.5, which the end-to-end test looks up in eqiplandone.
    return [=](QDialog *dlg) {
        Child<QDateEdit>(dlg, "edtDoneDate")->setDate(date);
        Child<QComboBox>(dlg, "cbxResult")->setCurrentText(result);
        Child<QLineEdit>(dlg, "edtCost")->setText(QStringLiteral("80.5"));
        Child<QLineEdit>(dlg, "edtCertNo")->setText(cert);
        Child<QPushButton>(dlg, "OkBtn1")->click();
    };
}

} // namespace

// Each slot runs against a database built for it by init; the old-database slot rebuilds its own
// with the first schema.
class TestPlanFrms : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Recreated before the session is loaded, so the session reads from the new empty database
        // and no slot sees another slot's rows.
        m_db->Recreate();
        LoadSession();
    }

    void dueListEndToEnd()
    {
        const QDate today = QDate::currentDate();
        // E1 in department 01 started five days ago, so it is overdue by 5 and comes first; E2 in
        // department 02 is due in 100 days.
        const RPlan overdue = storePlan(QStringLiteral("E1"), QStringLiteral("检定"), today.addDays(-5), QStringLiteral("01"));
        storePlan(QStringLiteral("E2"), QStringLiteral("保养"), today.addDays(100), QStringLiteral("02"));
        TDueListFrm window;
        window.show();
        // A reference to the window's own query, so each count read below reflects the window's
        // latest search, including the ones it runs itself after an action.
        TDataSet &q = window.ResultSet().Query();
        QCOMPARE(q.RecordCount(), 2);
        QCOMPARE(q.CellText(0, window.ResultSet().StateFld), QStringLiteral("已超期"));
        QCOMPARE(q.CellValue(0, window.ResultSet().OverdueDaysFld).toInt(), 5);

        // Filtering on the overdue state leaves only E1.
        window.Criteria().StateFld->SetValue(QStringLiteral("已超期"));
        window.SearchAction()->trigger();
        QCOMPARE(q.RecordCount(), 1);

        // completed today: a year from today, and no longer overdue
        DialogDriver driver({complete(today, QStringLiteral("合格"), QStringLiteral("C-9"))});
        // The driver fills and confirms the completion window; remaining() of 0 shows that its
        // step was used.
        window.CompleteAction()->trigger();
        QCOMPARE(driver.remaining(), 0);
        RPlan stored;
        QVERIFY(TPlanStore::FindPlan(overdue.Id, stored));
        QCOMPARE(stored.NextDue, today.addMonths(12));
        // The window searches again after the completion: E1, now due a year ahead, no longer
        // passes the overdue filter.
        QCOMPARE(q.RecordCount(), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplandone where CertNo='C-9' and Cost=80.5")), 1);

        // Department 02 with the overdue filter still set finds nothing; clearing the state then
        // leaves E2 alone.
        window.Criteria().UseDeptFld->SetValue(QStringLiteral("02"));
        window.SearchAction()->trigger();
        QCOMPARE(q.RecordCount(), 0);
        window.Criteria().StateFld->SetValue(QString());
        window.SearchAction()->trigger();
        QCOMPARE(q.RecordCount(), 1);
        QCOMPARE(q.CellText(0, q.FieldByName(QStringLiteral("EqiCode"))), QStringLiteral("E2"));

        // printed with the template shipped the first time the list opened
        QCOMPARE(count(QStringLiteral("select count(*) from report where GrpId=130")), 1);
        // The print window is only read for its first template name and then rejected, so nothing
        // is printed from it.
        QString listed;
        DialogDriver print({[&](QDialog *dlg) {
            listed = Child<QListWidget>(dlg, "ListBox1")->item(0)->text();
            dlg->reject();
        }});
        window.PrintAction()->trigger();
        QCOMPARE(listed, QStringLiteral("设备到期提醒清单"));
        // The report is loaded by the Id that count returns, which is the single GrpId 130 row
        // checked above, and is fed the list and the criteria as its data.
        TProjRep rep;
        rep.AddDataSets({ReportData(q), ReportData(window.Criteria().DataSet())});
        rep.LoadFromDatabase(count(QStringLiteral("select Id from report where GrpId=130")));
        const auto pages = rep.Prepare();
        // At this point the list holds E2 only, so one page is expected and it must contain that
        // code.
        QCOMPARE(pages->PageCount(), 1);
        QVERIFY(pages->Texts().contains(QStringLiteral("E2")));
    }

    // an old database: the list says that the upgrade is needed, the page says so and offers nothing
    void oldDatabaseSaysItNeedsTheUpgrade()
    {
        // The session is loaded again because init loaded it from the current schema.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        LoadSession();
        // The window's constructor is expected to throw EInformation; constructing it at all fails
        // the test.
        try {
            TDueListFrm window;
            QFAIL("opened");
        } catch (const EInformation &e) {
            QVERIFY2(e.message().contains(QStringLiteral("数据库需要升级")), qPrintable(e.message()));
        }
        // On the first schema the page shows its notice and keeps Add disabled even for a stored
        // equipment.
        REquipment rec;
        rec.Code = QStringLiteral("O1");
        TEquipmentCustomSet::StoreRec(rec);
        TPlanPage page;
        page.SetEquipment(rec);
        page.show();
        QVERIFY(Child<QLabel>(&page, "lblNotice")->isVisible());
        QVERIFY(!page.AddButton()->isEnabled());
    }

    void equipmentPageAddsAndCompletes()
    {
        REquipment rec;
        rec.Code = QStringLiteral("P1");
        rec.EqiName = QStringLiteral("压力表");
        TEquipmentCustomSet::StoreRec(rec);
        TPlanPage page;
        page.SetEquipment(rec);
        page.show();

        // The driver's steps are used in order: the new-plan window, the completion window, then
        // the edit window.
        DialogDriver driver({[](QDialog *dlg) {
                                 Child<QComboBox>(dlg, "cbxPlanKind")->setCurrentText(QStringLiteral("校准"));
                                 Child<QComboBox>(dlg, "cbxPreset")->setCurrentText(QStringLiteral("每月"));
                                 Child<QComboBox>(dlg, "cbxCountedFrom")->setCurrentIndex(1);
                                 Child<QDateEdit>(dlg, "edtStartDate")->setDate(d("2025-01-31"));
                                 Child<QPushButton>(dlg, "OkBtn1")->click();
                             },
                             complete(d("2025-02-03"), QStringLiteral("不合格"), QStringLiteral("X-1")),
                             // the result corrected; the certificate is not offered again
                             [](QDialog *dlg) {
                                 QCOMPARE(Child<QLineEdit>(dlg, "edtCertNo")->text(), QStringLiteral("X-1"));
                                 QVERIFY(!Child<QLineEdit>(dlg, "edtCertFile")->isVisibleTo(dlg));
                                 Child<QComboBox>(dlg, "cbxResult")->setCurrentText(QStringLiteral("合格"));
                                 Child<QPushButton>(dlg, "OkBtn1")->click();
                             }});
        page.AddButton()->click();
        TDueListSet &plans = page.Plans();
        QCOMPARE(plans.Query().RecordCount(), 1);
        // A new plan is due on its start date; the monthly preset gives a cycle of 1.
        QCOMPARE(plans.NextDueFld->AsDateTime().date(), d("2025-01-31"));
        QCOMPARE(plans.CycleFld->AsInteger(), 1);
        page.CompleteButton()->click();
        // One step remains, the edit window, which is used only when EditDoneButton is pressed.
        QCOMPARE(driver.remaining(), 1);
        // failed: still due on 31 January, in that state
        QCOMPARE(plans.NextDueFld->AsDateTime().date(), d("2025-01-31"));
        QCOMPARE(plans.StateFld->AsString(), QStringLiteral("不合格"));
        QCOMPARE(plans.FailedFld->AsString(), QStringLiteral("★不合格"));
        QCOMPARE(page.History().Query().RecordCount(), 1);
        QCOMPARE(page.History().Query().FieldByName(QStringLiteral("CertNo"))->AsString(), QStringLiteral("X-1"));

        // corrected to a pass: a fixed monthly calendar from 31 January keeps its month ends
        m_boxes.clear();
        page.EditDoneButton()->click();
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(m_boxes.texts(), QStringList());
        // Counted from the due date of 31 January, not the done date of 3 February: one month on,
        // clamped to the end of February 2025, is 28 February.
        QCOMPARE(plans.NextDueFld->AsDateTime().date(), d("2025-02-28"));
        QCOMPARE(page.History().Query().FieldByName(QStringLiteral("Result"))->AsString(), QStringLiteral("合格"));
        // deleted: due from the start again
        m_boxes.answer = true;
        page.DeleteDoneButton()->click();
        QCOMPARE(page.History().Query().RecordCount(), 0);
        QCOMPARE(plans.NextDueFld->AsDateTime().date(), d("2025-01-31"));
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='eqiplandone' and Action='删除'")), 1);

        // A second yes, for deleting the plan itself; its history goes with it.
        m_boxes.answer = true;
        page.DeleteButton()->click();
        QCOMPARE(plans.Query().RecordCount(), 0);
        QCOMPARE(page.History().Query().RecordCount(), 0);
    }

    // The completion window takes a scanned certificate, which becomes a file of the equipment
    // that the history opens; a completion without one says so.
    void completionWithACertificate()
    {
        REquipment rec;
        rec.Code = QStringLiteral("P2");
        TEquipmentCustomSet::StoreRec(rec);
        RPlan plan;
        plan.EqiId = rec.Id;
        plan.PlanKind = QStringLiteral("检定");
        plan.Rule.StartDate = d("2025-03-01");
        TPlanStore::SavePlan(plan);
        QTemporaryDir dir;
        const QString scan = dir.filePath(QStringLiteral("证书扫描.pdf"));
        // A PDF header and 100000 filler bytes; the copy opened from the history must match them
        // byte for byte.
        const QByteArray bytes = QByteArray("%PDF-1.4 ") + QByteArray(100000, 'c');
        {
            // Scoped so the file is closed and its bytes written out before the completion window
            // reads it.
            QFile f(scan);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        TPlanPage page;
        page.SetEquipment(rec);
        page.show();
        // The first step tries a missing file, checks that OK leaves the window open, then gives
        // the real scan and completes through the complete step on the same window; the second
        // step completes without a certificate.
        DialogDriver driver({[&](QDialog *dlg) {
                                 // a file that is not there is refused and the entries stay
                                 Child<QLineEdit>(dlg, "edtCertFile")->setText(dir.filePath(QStringLiteral("none.pdf")));
                                 Child<QPushButton>(dlg, "OkBtn1")->click();
                                 QVERIFY(dlg->isVisible());
                                 Child<QLineEdit>(dlg, "edtCertFile")->setText(scan);
                                 complete(d("2025-03-03"), QStringLiteral("合格"), QStringLiteral("JD-9"))(dlg);
                             },
                             complete(d("2025-03-04"), QStringLiteral("合格"), QString())});
        page.CompleteButton()->click();
        // Only the refusal of the missing file raised a message box.
        QCOMPARE(m_boxes.texts().size(), 1);
        QCOMPARE(m_boxes.texts().constFirst().trimmed(), QStringLiteral("证书文件 %1 不存在.").arg(dir.filePath(QStringLiteral("none.pdf"))));
        TDataSet &history = page.History().Query();
        QCOMPARE(history.RecordCount(), 1);
        QCOMPARE(history.FieldByName(QStringLiteral("CertTitle"))->AsString(), QStringLiteral("检定证书 JD-9"));
        QCOMPARE(count(QStringLiteral("select count(*) from eqifile")), 1);
        {
            // The test reads the first entry of shell.opened back as a local file and expects the
            // scan's bytes.
            ShellRecorder shell;
            page.OpenCertButton()->click();
            QCOMPARE(shell.opened.size(), 1);
            QFile opened(shell.opened.constFirst().toLocalFile());
            QVERIFY(opened.open(QIODevice::ReadOnly));
            QCOMPARE(opened.readAll(), bytes);
        }
        // Uses the driver's second step, the completion with no certificate number or file.
        page.CompleteButton()->click();
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(history.RecordCount(), 2);
        // The message below is expected for the first row, so the newest completion is listed
        // first.
        history.First();
        m_boxes.clear();
        page.OpenCertButton()->click();
        QCOMPARE(m_boxes.texts().size(), 1);
        QCOMPARE(m_boxes.texts().constFirst().trimmed(), QStringLiteral("这次完成没有附证书文件."));
    }

    void assignToTheFoundSet()
    {
        for (const char *code : {"A01", "A02", "B01"})
            StoreEquipment(QLatin1String(code));
        TEqiListFrm ledger;
        ledger.show();
        // The code filter "A" leaves A01 and A02 in the ledger's found set.
        ledger.FindAction1()->trigger();
        ledger.Finder()->EquipmentWhere().CodeFld->SetValue(QStringLiteral("A"));
        ledger.Button5()->click();
        QCOMPARE(ledger.ResultSet().Query().RecordCount(), 2);

        auto fillPlan = [](QDialog *dlg) {
            Child<QComboBox>(dlg, "cbxPlanKind")->setCurrentText(QStringLiteral("巡检"));
            Child<QPushButton>(dlg, "OkBtn1")->click();
        };
        // One choice per AssignToLedger call below, in order; those calls return 2, 1 and 0, which
        // the later comment reads as the found set, the current equipment alone and a cancelled
        // question.
        m_boxes.choices = {1, 0, 2};
        // Two plan windows only: the cancelled call opens none, and unexpected of 0 at the end
        // shows no extra window appeared.
        DialogDriver driver({fillPlan, fillPlan});
        QCOMPARE(PlanAssign::AssignToLedger(ledger, &ledger), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplan p, equipments e where e.Id=p.EqiId and e.Code like 'A%' "
                                      "and p.PlanKind='巡检'")),
                 2);
        QVERIFY(m_boxes.texts().contains(QStringLiteral("已为 2 台设备指定计划\"巡检\".")));
        // the current equipment alone, then nothing when the question is cancelled
        QCOMPARE(PlanAssign::AssignToLedger(ledger, &ledger), 1);
        QCOMPARE(PlanAssign::AssignToLedger(ledger, &ledger), 0);
        // Two plans for the found set plus one for the current equipment.
        QCOMPARE(count(QStringLiteral("select count(*) from eqiplan")), 3);
        QCOMPARE(driver.unexpected, 0);
    }
};

// The .moc include after it is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPlanFrms)
#include "tst_planfrms.moc"
