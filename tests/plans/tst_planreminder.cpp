// The reminder after sign-in, in the program on a fresh embedded database: nothing due, nothing
// shown; a plan overdue, or one whose check failed, opens the reminder beside the main window;
// switched off on this workstation it stays closed at sign-in, and the menu opens it all the same.
#include "app/mainfrm.h"
#include "childwidget.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "programrun.h"
#include "records.h"

#include "data/dataset.h"
#include "plans/plan.h"
#include "plans/planreminder.h"
#include "screens/reminderfrm.h"
#include "screens/reminderlist.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

class TestPlanReminder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signInShowsWhatIsDue()
    {
        QTemporaryDir home;
        bool shown = true;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) {
            shown = main.findChild<TReminderFrm *>() != nullptr;
            RPlan p;
            p.EqiId = StoreEquipment(QStringLiteral("R1"));
            p.PlanKind = QStringLiteral("检定");
            p.Rule.StartDate = QDate::currentDate().addDays(-3);
            TPlanStore::SavePlan(p);
            // due in a year, but failed its check: reminded of all the same
            RPlan failed = p;
            failed.Id = 0;
            failed.EqiId = StoreEquipment(QStringLiteral("R2"));
            failed.Rule.StartDate = QDate::currentDate().addYears(1);
            TPlanStore::SavePlan(failed);
            RPlanDone check;
            check.DoneDate = QDate::currentDate();
            check.Result = QStringLiteral("停用");
            TPlanStore::Complete(failed, check);
        }));
        QVERIFY(!shown);

        int rows = 0;
        QStringList states;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) {
            auto *frm = main.findChild<TReminderFrm *>();
            QVERIFY(frm);
            QCOMPARE(frm->Tabs()->count(), 1);
            TDataSet &listed = Child<TReminderList>(frm, "PlanReminderView")->ResultSet().Query();
            rows = listed.RecordCount();
            for (int row = 0; row < rows; ++row)
                states << listed.CellText(row, listed.FieldByName(QStringLiteral("DueState")));
            // switched off here, in this workstation's cfg.ini
            frm->ShowAtSignIn()->click();
            frm->close();
        }));
        QCOMPARE(rows, 2);
        QCOMPARE(states, (QStringList{QStringLiteral("已超期"), QStringLiteral("停用")}));

        bool atSignIn = true;
        QString fromMenu;
        QVERIFY(RunSignedIn(home.path(), [&](TmainFrm &main) {
            atSignIn = main.findChild<TReminderFrm *>() != nullptr;
            DialogDriver driver({[&](QDialog *dlg) {
                fromMenu = static_cast<TReminderFrm *>(dlg)->Tabs()->tabText(0);
                QVERIFY(!static_cast<TReminderFrm *>(dlg)->ShowAtSignIn()->isChecked());
                dlg->reject();
            }});
            main.MenuItem(QStringLiteral("提醒..."))->trigger();
        }));
        QVERIFY(!atSignIn);
        QCOMPARE(fromMenu, QStringLiteral("检定、保养计划"));
    }
};

QTEST_MAIN(TestPlanReminder)
#include "tst_planreminder.moc"
