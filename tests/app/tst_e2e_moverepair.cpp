// The move and repair ledgers end to end on a fresh embedded database: each is opened from the
// main window's navigation list and used as a person would, the database checked after each step.
#include "childwidget.h"
#include "widgets/commandroute.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "toolbarclicks.h"
#include "typing.h"
#include "databasetest.h"

#include "admin/operator.h"
#include "admin/options.h"
#include "app/appwindows.h"
#include "app/mainfrm.h"
#include "data/apphome.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "screens/eqifindfra.h"
#include "screens/eqipickfrm.h"
#include "screens/listwindowfrm.h"
#include "screens/movelistfrm.h"
#include "screens/repairlistfrm.h"
#include "widgets/zwedit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// The rows of a table as "Id:column" texts in Id order.
QStringList rows(const QString &table, const QString &column)
{
    // Builds one Id:value string per row with CellText, in Id order. An empty cell gives "2:" with
    // nothing after the colon, and the Remark and SendDate checks rely on that.
    TRecordSet set;
    set.Open(QStringLiteral("select Id, %1 from %2 order by Id").arg(column, table));
    QStringList out;
    const TDataSet &ds = set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << ds.CellText(r, ds.Fields(0)) + QLatin1Char(':') + ds.CellText(r, ds.Fields(1));
    return out;
}

// In the equipment picker: search by the code, then take the first row found.
DialogDriver::Step pick(const QString &code)
{
    // The code is captured by value because the step runs later, when DialogDriver meets the
    // picker. The dialog is cast without a check, so queue this step only for a TEqiPickFrm.
    return [code](QDialog *d) {
        auto *picker = static_cast<TEqiPickFrm *>(d);
        // The code goes into the finder part of the picker, so Button1 searches by it before
        // Button3 takes a row.
        TypeText(Child<QLineEdit>(picker->Finder(), "edtCode1"), code);
        Child<QPushButton>(picker, "Button1")->click();
        Child<QPushButton>(picker, "Button3")->click();
    };
}

// Opens a window from the navigation list by its caption.
template <typename Window>
Window *openFromNavigation(TmainFrm &main, const QString &caption)
{
    // Every item whose text equals the caption is clicked, with no early exit. If none matches,
    // nothing is clicked, and the result is whatever window was already active if it is a Window,
    // or null otherwise.
    TzwListboxNav *nav = main.ListBox1();
    for (int row = 0; row < nav->count(); ++row)
        if (nav->item(row)->text() == caption)
            QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(row)).center());
    // The window active after the click is taken to be the one the click opened, and qobject_cast
    // returns null if it is another kind.
    QMdiSubWindow *sub = main.MdiArea()->activeSubWindow();
    return sub ? qobject_cast<Window *>(sub->widget()) : nullptr;
}

// The captions of the open windows that the "窗口" menu lists.
QStringList windowMenuItems(TmainFrm &main)
{
    // aboutToShow is emitted by hand so the code that fills the menu on opening runs without a
    // popup. Only actions named WindowMenuItem are kept, which leaves out the menu's fixed
    // entries.
    QMenu *menu = main.MenuItem(QStringLiteral("窗口(&W)"))->menu();
    Q_EMIT menu->aboutToShow();
    QStringList out;
    for (QAction *item : menu->actions())
        if (item->objectName() == QLatin1String("WindowMenuItem"))
            out << item->text();
    return out;
}

// A new record of the window's form for the lathe, through "添加" and the picker.
template <typename Window>
void addForLathe(Window *window)
{
    // The driver must exist before the click so it handles the picker that NewAction1 opens. It
    // stays alive until the function returns.
    DialogDriver picker({pick(QStringLiteral("A01"))});
    ClickAction(window->ToolBar1(), window->NewAction1());
}

} // namespace

// Each test works on a recreated database that holds one department, two machines and a second
// operator, so saved records get Ids 1 and 2.
class E2eMoveRepair : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_home;
    // Id that AddChild returns for the lathe's department. The forms are compared with its PathOf
    // text.
    QString m_dept;
    // Filled from REquipment::Id after StoreRec, then compared with the EqiId column of the move
    // table.
    int m_lathe = 0;
    int m_mill = 0;

    void screenshot(QWidget *window, const QString &name)
    {
        // Screenshots are saved only when this environment variable names a folder. Otherwise the
        // method does nothing.
        const QString dir = qEnvironmentVariable("TAVLO_SCREENSHOTS");
        if (!dir.isEmpty())
            window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Points the application home at the temporary folder before the base set-up runs.
        AppHome::SetDir(m_home.path());
        DatabaseTest::initTestCase();
        // Runs once, before any test builds a TmainFrm whose navigation list opens these windows.
        RegisterWindows();
    }
    void init()
    {
        DatabaseTest::init();
        // The database is recreated for every test, which is why the first saved move or repair is
        // always checked as Id 1.
        m_db->Recreate();
        LoadSession();
        // An empty parent id makes a top-level department. Load() then refreshes the list so
        // PathOf can find it.
        m_dept = DeptList().AddChild(QString(), QStringLiteral("机修车间"));
        DeptList().Load();
        REquipment lathe;
        lathe.Code = QStringLiteral("A01");
        lathe.EqiName = QStringLiteral("车床");
        lathe.UseDeptId = m_dept;
        lathe.FixPlace = QStringLiteral("一号厂房");
        lathe.Functionary = QStringLiteral("张三");
        // StoreRec fills in lathe.Id. The lathe has a department, place and responsible person for
        // the move form to copy as its former values, while the mill has only a code and a name.
        TEquipmentCustomSet::StoreRec(lathe);
        m_lathe = lathe.Id;
        REquipment mill;
        mill.Code = QStringLiteral("B02");
        mill.EqiName = QStringLiteral("铣床");
        TEquipmentCustomSet::StoreRec(mill);
        m_mill = mill.Id;
        // This operator holds right 103 but not 102, so a move delete is refused. repairs() later
        // changes this to 102 only, so a repair delete is refused.
        Database().Execute(QStringLiteral("insert into operator(LoginId, Name, Rights) values('ann', 'Ann', ',103,')"));
        // Every step runs as sa unless a test loads another operator.
        CurrentOperator().Load(QStringLiteral("sa"));
    }

    void moves()
    {
        // Collects each message box's text, so the checks can compare what would have been shown.
        MessageRecorder boxes;
        TmainFrm main;
        main.show();
        auto *window = openFromNavigation<TMoveListFrm>(main, QStringLiteral("调拨台账"));
        QVERIFY(window);
        // The database is new, so the ledger opens with no rows.
        QVERIFY(window->ResultSet().Query().IsEmpty());
        QToolBar *bar = window->ToolBar1();

        // a move of the lathe starts where the lathe is, and can be saved at once
        {
            // The driver lives only for this click. A remaining count of 0 proves the picker
            // appeared and its step ran.
            DialogDriver picker({pick(QStringLiteral("A01"))});
            ClickAction(bar, window->NewAction1());
            QCOMPARE(picker.remaining(), 0);
        }
        // The list window reuses a single edit form, so this pointer stays valid for every later
        // record in the test.
        TMoveEditFra *form = window->EditForm();
        QCOMPARE(window->CurrentView(), form);
        // The former department, place and responsible person are taken from the picked lathe's
        // own record.
        QCOMPARE(Child<QLineEdit>(form, "edtFormerDept1")->text(), DeptList().PathOf(m_dept));
        QCOMPARE(Child<QComboBox>(form, "cmbFormerPlace1")->currentText(), QStringLiteral("一号厂房"));
        QCOMPARE(Child<QComboBox>(form, "cmbFormerOpman1")->currentText(), QStringLiteral("张三"));
        QCOMPARE(form->EquipmentText("edtEqiCode1"), QStringLiteral("A01"));
        QVERIFY(form->SaveAction1()->isEnabled());

        // the reason is required
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        // Button8 saves. The empty reason is refused with a message, the cursor is put on that
        // field, and nothing reaches the table.
        QCOMPARE(boxes.texts(), QStringList{"\r调拨原因必须填写\t"});
        QCOMPARE(form->focusWidget(), Child<QLineEdit>(form, "edtMoveReason1"));
        QVERIFY(rows(QStringLiteral("move"), QStringLiteral("MoveReason")).isEmpty());

        TypeText(Child<QLineEdit>(form, "edtMoveReason1"), QStringLiteral("检修"));
        // The new place is typed into an editable combo box. Any text is accepted, not just a
        // listed item.
        TypeText(Child<QComboBox>(form, "cmbCurrentPlace1"), QStringLiteral("二号厂房"));
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        // A successful save takes the window back from the form to its list panel.
        QCOMPARE(window->CurrentView(), window->PanelList1());
        // The first saved move on a fresh database gets Id 1.
        QCOMPARE(rows(QStringLiteral("move"), QStringLiteral("CurrentPlace")), QStringList{"1:二号厂房"});
        // The former responsible person was copied from the lathe and saved unchanged.
        QCOMPARE(rows(QStringLiteral("move"), QStringLiteral("FormerOpman")), QStringList{"1:张三"});
        QCOMPARE(window->ResultSet().Query().RecordCount(), 1);

        // a second move, of the mill
        {
            // The mill has no department or place, so only the reason has to be filled before
            // saving.
            DialogDriver picker({pick(QStringLiteral("B02"))});
            ClickAction(bar, window->NewAction1());
        }
        TypeText(Child<QLineEdit>(form, "edtMoveReason1"), QStringLiteral("调剂"));
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        // Each move row's EqiId holds the Id of the equipment picked for it: the lathe first, then
        // the mill.
        QCOMPARE(rows(QStringLiteral("move"), QStringLiteral("EqiId")),
                 (QStringList{QStringLiteral("1:%1").arg(m_lathe), QStringLiteral("2:%1").arg(m_mill)}));
        screenshot(window, QStringLiteral("movelist"));

        // change the first from its row, then step to the second
        window->ResultSet().Query().First();
        // Saving left the list on another row, so First() picks the row that EditAction1 opens.
        ClickAction(bar, window->EditAction1());
        QCOMPARE(form->CurrentRecord().Id, 1);
        // On the first record there is nothing before it to step back to.
        QVERIFY(!form->PriorAction1()->isEnabled());
        TypeText(Child<QLineEdit>(form, "edtRemark1"), QStringLiteral("已批"));
        // Once the form holds an unsaved change, stepping to the next record is disabled, so the
        // change must be saved first.
        QVERIFY(!form->NextAction1()->isEnabled());
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        // Only row 1 changed. Row 2's remark stays empty.
        QCOMPARE(rows(QStringLiteral("move"), QStringLiteral("Remark")), (QStringList{"1:已批", "2:"}));
        window->ResultSet().Query().First();
        // The list is at its first row again, so this edit opens move 1 and Next then moves to
        // move 2.
        ClickAction(bar, window->EditAction1());
        ClickAction(form->ToolBar1(), form->NextAction1());
        QCOMPARE(Child<QLineEdit>(form, "edtMoveReason1")->text(), QStringLiteral("调剂"));
        QCOMPARE(form->EquipmentText("edtEqiCode1"), QStringLiteral("B02"));
        screenshot(window, QStringLiteral("moveform"));
        // ClickTool matches the button caption exactly, blanks included.
        ClickTool(form->ToolBar1(), QStringLiteral("  退出  "));
        QCOMPARE(window->CurrentView(), window->PanelList1());

        // search by the reason
        ClickAction(bar, window->FindAction1());
        // The find panel has its own field with the same object name as the form's. Typing one
        // character finds the single reason that contains it.
        TypeText(Child<QLineEdit>(window->PanelFind1(), "edtMoveReason1"), QStringLiteral("检"));
        QTest::mouseClick(window->Button5(), Qt::LeftButton);
        QCOMPARE(window->ResultSet().Query().RecordCount(), 1);
        QCOMPARE(window->ResultSet().MoveReasonFld->AsString(), QStringLiteral("检修"));

        // without right 102 nothing is deleted; with it the row goes from list and database
        CurrentOperator().Load(QStringLiteral("ann"));
        // Cleared so that the next check sees only the refusal message.
        boxes.clear();
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { window->DeleteAction1Execute(); });
        // The refusal names right 102, and the table still holds both moves.
        QCOMPARE(boxes.texts(), QStringList{"\r\n对不起,您没有该功能的操作权限,请与管理员联系(102).\t"});
        QCOMPARE(rows(QStringLiteral("move"), QStringLiteral("MoveReason")).size(), 2);
        CurrentOperator().Load(QStringLiteral("sa"));
        // Back as sa, the delete removes the row the search found. That was the only row in the
        // result set, so the set is now empty.
        ClickAction(bar, window->DeleteAction1());
        QCOMPARE(rows(QStringLiteral("move"), QStringLiteral("MoveReason")), QStringList{"2:调剂"});
        QVERIFY(window->ResultSet().Query().IsEmpty());
    }

    // "退出" of a list window closes it with its frame: the window below comes to the front and
    // the "窗口" menu lists only the windows still open.
    void exitClosesTheFrame_data()
    {
        // The third caption belongs to an account that the test creates, so the navigation list
        // shows it as a sub-ledger.
        QTest::addColumn<QString>("caption");
        QTest::newRow("moves") << QStringLiteral("调拨台账");
        QTest::newRow("repairs") << QStringLiteral("维修台账");
        QTest::newRow("sub-ledger") << QStringLiteral("计量器具");
    }
    void exitClosesTheFrame()
    {
        QFETCH(QString, caption);
        // The account is saved and LoadAccountDefs runs before the main window is built, so the
        // navigation list already has the sub-ledger entry.
        RAccount account;
        account.AcountName = QStringLiteral("计量器具");
        TAccountSet accounts;
        accounts.OpenAll();
        QVERIFY(accounts.SaveRec(account));
        LoadAccountDefs();
        MessageRecorder boxes;
        TmainFrm main;
        main.show();
        // This window is opened first so that it sits beneath the window under test.
        auto *below = openFromNavigation<TListWindowFrm>(main, QStringLiteral("设备台账"));
        QVERIFY(below);
        auto *window = openFromNavigation<TListWindowFrm>(main, caption);
        QVERIFY(window && window != below);
        // The frame is maximised, so the check also covers closing a maximised window.
        window->parentWidget()->showMaximized();
        // The menu lists the open windows in the order they were opened.
        QCOMPARE(windowMenuItems(main), (QStringList{below->windowTitle(), caption}));

        ClickTool(window->ToolBar1(), QStringLiteral("退出"));
        // QTRY waits, because the frame may close only after the event loop runs again.
        QTRY_COMPARE(main.MdiArea()->subWindowList().size(), 1);
        QCOMPARE(main.MdiArea()->activeSubWindow()->widget(), below);
        QTRY_COMPARE(windowMenuItems(main), QStringList{below->windowTitle()});
        // Closing should not raise any message box.
        QVERIFY(boxes.shown.isEmpty());
    }

    // A new move or repair starts with empty dates that show today behind the unticked box,
    // whatever the record shown before held: ticking the box never takes an old date.
    void newRecordsTakeNoOldDates()
    {
        MessageRecorder boxes;
        TmainFrm main;
        main.show();
        const QDate old(2001, 2, 3);
        auto *moves = openFromNavigation<TMoveListFrm>(main, QStringLiteral("调拨台账"));
        addForLathe(moves);
        auto *moveDate = Child<TzwDateTimePicker>(moves->EditForm(), "edtMoveDate1");
        // The first move is saved with a chosen date, so the picker holds that date before the
        // next new record.
        moveDate->SetAsDate(old);
        TypeText(Child<QLineEdit>(moves->EditForm(), "edtMoveReason1"), QStringLiteral("检修"));
        QTest::mouseClick(Child<QPushButton>(moves->EditForm(), "Button8"), Qt::LeftButton);
        ClickAction(moves->ToolBar1(), moves->EditAction1());
        // Editing shows the saved date again, which proves the same picker widget carries it over
        // between records.
        QCOMPARE(moveDate->AsDate().toDate(), old);
        ClickTool(moves->EditForm()->ToolBar1(), QStringLiteral("  退出  "));
        addForLathe(moves);
        // A new record clears the tick, and the date behind it is not the one from before.
        QVERIFY(!moveDate->Checked());
        QVERIFY(moveDate->date() != old);
        moveDate->SetChecked(true);
        QVERIFY(moveDate->AsDate().isValid());
        // Ticking the box gives a valid date, and it is not the earlier one.
        QVERIFY(moveDate->AsDate().toDate() != old);

        auto *repairs = openFromNavigation<TRepairListFrm>(main, QStringLiteral("维修台账"));
        addForLathe(repairs);
        TRepairEditFra *form = repairs->EditForm();
        // Both repair dates are set, though only the send date is read back after editing.
        for (const char *name : {"edtSendDate1", "edtRepairDate1"})
            Child<TzwDateTimePicker>(form, name)->SetAsDate(old);
        // The fault is set directly on the text box instead of being typed.
        form->findChild<QPlainTextEdit *>(QStringLiteral("edtTrouble1"))->setPlainText(QStringLiteral("漏油"));
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        ClickAction(repairs->ToolBar1(), repairs->EditAction1());
        QCOMPARE(Child<TzwDateTimePicker>(form, "edtSendDate1")->AsDate().toDate(), old);
        ClickTool(form->ToolBar1(), QStringLiteral("  退出  "));
        addForLathe(repairs);
        // Each date picker must come back unticked and not showing the earlier date.
        for (const char *name : {"edtSendDate1", "edtRepairDate1"}) {
            auto *picker = Child<TzwDateTimePicker>(form, name);
            QVERIFY(!picker->Checked());
            QVERIFY(picker->date() != old);
        }
    }

    void repairs()
    {
        MessageRecorder boxes;
        TmainFrm main;
        main.show();
        auto *window = openFromNavigation<TRepairListFrm>(main, QStringLiteral("维修台账"));
        QVERIFY(window);
        // the navigation list follows the window in front
        QVERIFY(openFromNavigation<TMoveListFrm>(main, QStringLiteral("调拨台账")));
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        QCOMPARE(main.ListBox1()->currentItem()->text(), QStringLiteral("维修台账"));
        // Before any search the list header says that all records are shown.
        QCOMPARE(window->ListBox1()->item(0)->text(), QStringLiteral("查找所有记录如下:"));
        QToolBar *bar = window->ToolBar1();

        // a repair of the lathe; the fault is required
        {
            DialogDriver picker({pick(QStringLiteral("A01"))});
            ClickAction(bar, window->NewAction1());
            QCOMPARE(picker.remaining(), 0);
        }
        TRepairEditFra *form = window->EditForm();
        // The use department shown on the form is the lathe department's path.
        QCOMPARE(form->EquipmentText("edtUseDept1"), DeptList().PathOf(m_dept));
        QVERIFY(form->SaveAction1()->isEnabled());
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        // An empty fault is refused with a message, and the cursor goes to the fault text box.
        QCOMPARE(boxes.texts(), QStringList{"\r故障必须填写\t"});
        QCOMPARE(form->focusWidget(), Child<QPlainTextEdit>(form, "edtTrouble1"));
        QVERIFY(rows(QStringLiteral("repair"), QStringLiteral("Trouble")).isEmpty());

        TypeText(Child<QPlainTextEdit>(form, "edtTrouble1"), QStringLiteral("主轴异响"));
        TypeText(Child<QComboBox>(form, "cmbRepairClass1"), QStringLiteral("中修"));
        // The cost is typed as text and comes back from the table as 3.5.
        TypeText(Child<QLineEdit>(form, "edtRepairCost1"), QStringLiteral("3.5"));
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        QCOMPARE(window->CurrentView(), window->PanelList1());
        QCOMPARE(rows(QStringLiteral("repair"), QStringLiteral("Trouble")), QStringList{"1:主轴异响"});
        QCOMPARE(rows(QStringLiteral("repair"), QStringLiteral("RepairCost")), QStringList{"1:3.5"});
        // The send date was never ticked, so it is stored empty.
        QCOMPARE(rows(QStringLiteral("repair"), QStringLiteral("SendDate")), QStringList{"1:"});

        {
            DialogDriver picker({pick(QStringLiteral("B02"))});
            ClickAction(bar, window->NewAction1());
        }
        TypeText(Child<QPlainTextEdit>(form, "edtTrouble1"), QStringLiteral("漏油"));
        QTest::mouseClick(Child<QPushButton>(form, "Button8"), Qt::LeftButton);
        QCOMPARE(rows(QStringLiteral("repair"), QStringLiteral("Trouble")), (QStringList{"1:主轴异响", "2:漏油"}));
        screenshot(window, QStringLiteral("repairlist"));

        // step from the second back to the first
        ClickAction(bar, window->EditAction1());
        // The list is on the repair saved last, so editing opens Id 2 and Prior steps back to Id
        // 1.
        QCOMPARE(form->CurrentRecord().Id, 2);
        ClickAction(form->ToolBar1(), form->PriorAction1());
        QCOMPARE(Child<QPlainTextEdit>(form, "edtTrouble1")->toPlainText(), QStringLiteral("主轴异响"));
        // Prior is disabled once the first record is reached.
        QVERIFY(!form->PriorAction1()->isEnabled());
        screenshot(window, QStringLiteral("repairform"));

        // search by the repair level from the form; the description follows
        ClickAction(form->ToolBar1(), form->FindAction1());
        // Typing one character of the repair level into the find combo finds only the repair saved
        // with that level.
        TypeText(Child<QComboBox>(window->PanelFind1(), "cmbRepairClass1"), QStringLiteral("中"));
        screenshot(window, QStringLiteral("repairfind"));
        QTest::mouseClick(window->Button5(), Qt::LeftButton);
        QCOMPARE(window->CurrentView(), window->PanelList1());
        QCOMPARE(window->ResultSet().Query().RecordCount(), 1);
        // After a search the header describes the condition that was searched for.
        QCOMPARE(window->ListBox1()->item(0)->text(), QStringLiteral("查找条件为: \"维修级别\"是\"中\" 的记录如下:"));

        // deleting from the form needs right 103; then the form goes blank
        ClickAction(bar, window->EditAction1());
        // The rights become 102 only, so the operator lacks 103, which the form's delete needs.
        Database().Execute(QStringLiteral("update operator set Rights=',102,' where LoginId='ann'"));
        CurrentOperator().Load(QStringLiteral("ann"));
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { form->DeleteClick(); });
        // The refused delete leaves both repairs in place.
        QCOMPARE(rows(QStringLiteral("repair"), QStringLiteral("Trouble")).size(), 2);
        CurrentOperator().Load(QStringLiteral("sa"));
        ClickAction(form->ToolBar1(), form->DeleteAction1());
        QCOMPARE(rows(QStringLiteral("repair"), QStringLiteral("Trouble")), QStringList{"2:漏油"});
        // After the delete the form shows no record: its Id is 0 and the fault field is disabled.
        QCOMPARE(form->CurrentRecord().Id, 0);
        QVERIFY(!Child<QPlainTextEdit>(form, "edtTrouble1")->isEnabled());
    }
};

QTEST_MAIN(E2eMoveRepair)
#include "tst_e2e_moverepair.moc"
