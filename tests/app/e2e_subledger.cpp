// A sub-ledger end to end on a fresh embedded database: defined through "子台账设置" with two
// fields, opened from the navigation list, an equipment added with its values and found with
// the finder, a field moved, and the sub-ledger dropped; each step checked in the database.
#include "records.h"
#include "app/mainfrm.h"
#include "childwidget.h"
#include "data/database.h"
#include "data/recordset.h"
#include "dialogdriver.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "messagerecorder.h"
#include "queryrows.h"
#include "programrun.h"
#include "screens/accountablefrm.h"
#include "screens/accountdlgs.h"
#include "screens/accountfieldlistfrm.h"
#include "screens/accountlistfrm.h"
#include "screens/deptpickfrm.h"
#include "screens/depttree.h"
#include "screens/eqieditfra.h"
#include "screens/eqilistfrm.h"
#include "screens/scrollboxx.h"
#include "widgets/zwedit.h"
#include "screens/zwgridcx.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// The rows of a query as lines of their values joined by "|".
bool tableExists(const QString &table) { return Database().Handle().tables().contains(table, Qt::CaseInsensitive); }

// Collects the text of every navigation entry in display order, so the sub-ledgers' position and
// their removal can be checked.
QStringList navCaptions(const TzwListboxNav *nav)
{
    QStringList out;
    for (int i = 0; i < nav->count(); ++i)
        out << nav->item(i)->text();
    return out;
}

// Reads the code column of each record in the window's result set by row index, so the order is
// the query's as loaded, taken from the data and not from the grid cells.
QStringList listedCodes(const TAccountableFrm &window)
{
    QStringList out;
    const TDataSet &q = window.ResultSet().Query();
    for (int r = 0; r < q.RecordCount(); ++r)
        out << q.CellText(r, window.ResultSet().CodeFld);
    return out;
}

// Runs "子台账设置" with the steps played on the settings dialog and the dialogs it opens.
void settings(TmainFrm &main, QList<DialogDriver::Step> steps)
{
    // The driver is created before the menu action fires, because the settings dialog runs modally
    // inside trigger(); each dialog opened from inside a step is handled by the next step in the
    // list.
    DialogDriver driver(std::move(steps));
    main.MenuItem(QStringLiteral("子台账设置"))->trigger();
    // Every step must have run, and no dialog may have appeared that the driver counted as
    // unexpected.
    QCOMPARE(driver.remaining(), 0);
    QCOMPARE(driver.unexpected, 0);
}

void selectItem(QListWidget *list, const QString &caption)
{
    // An exact match that must be unique, so a missing or duplicated caption fails here instead of
    // clicking the wrong entry.
    const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    // A real mouse click on the item's centre goes through the list's own selection handling,
    // which is what enables actions such as FieldListAction1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

// A field dialog step: label and type, then "确定".
DialogDriver::Step fieldDialog(const QString &label, int type)
{
    // Label and type are captured by value because the step runs later, when the field dialog
    // opens, after fieldDialog has returned.
    return [label, type](QDialog *dlg) {
        auto *frm = static_cast<TAccountFieldEditFrm *>(dlg);
        TypeText(frm->edtFieldLabel1(), label);
        // The type is the combo's index; the stored FldType later equals it, so index 1 gives
        // FldType 1 and index 2 gives FldType 2.
        frm->edtFieldType1()->setCurrentIndex(type);
        frm->Button1()->click();
    };
}

// The middle of a row's first shown cell.
QPoint rowCenter(TzwGridcx *grid, int row)
{
    QHeaderView *header = grid->horizontalHeader();
    int column = 0;
    // Visual position 0 may be a hidden section, whose rect would be empty. The loop walks visual
    // positions until the first shown one and maps it back to a logical column; it assumes at
    // least one column is shown.
    while (header->isSectionHidden(header->logicalIndex(column)))
        ++column;
    return grid->visualRect(grid->model()->index(row, header->logicalIndex(column))).center();
}

} // namespace

// Clicks the navigation entry of that caption.
void openFromNavigation(TmainFrm &main, const QString &caption)
{
    // Same click-by-caption as selectItem, but on the main window's navigation list; a unique
    // exact match is required.
    TzwListboxNav *nav = main.ListBox1();
    const QList<QListWidgetItem *> found = nav->findItems(caption, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(found.first()).center());
}

class E2eSubledger : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;
    // Each test signs in with its own home directory, so the second test starts without the first
    // one's sub-ledgers, rows or tables.
    QTemporaryDir m_otherHome;

    static TAccountableFrm *activeWindow(TmainFrm &main)
    {
        QMdiSubWindow *sub = main.MdiArea()->activeSubWindow();
        // Null when no subwindow is active or when the active one is not a sub-ledger window, for
        // example the equipment ledger.
        return sub ? qobject_cast<TAccountableFrm *>(sub->widget()) : nullptr;
    }

    void scenario(TmainFrm &main)
    {
        // Records every message box shown during the scenario; it must stay empty until the drop,
        // whose confirmation is the only text expected.
        MessageRecorder boxes;
        // A department is added at the top level (empty parent), and its code is kept for the
        // department pickers. The list is reloaded so the pickers' trees show it.
        const QString dept = DeptList().AddChild(QString(), QStringLiteral("计量室"));
        DeptList().Load();

        // define the sub-ledger with two fields
        settings(main, {[](QDialog *dlg) {
                            // Step 1, the settings list. Rename is disabled while nothing is
                            // selected. NewAction1 opens the edit dialog (step 2), and when it
                            // returns the account row with Id 1 and its table accountable1 already
                            // exist. FieldListAction1 opens the field list (step 3). Button1 then
                            // closes the settings dialog.
                            auto *frm = static_cast<TAccountListFrm *>(dlg);
                            QVERIFY(!frm->RenameAction1()->isEnabled());
                            frm->NewAction1()->trigger();
                            QCOMPARE(QueryRows("select Id, AcountName, AcountNotes from accounts"), QStringList{"1|计量器具|强检"});
                            QVERIFY(tableExists("accountable1"));
                            selectItem(frm->ListView1(), QStringLiteral("计量器具"));
                            QVERIFY(frm->FieldListAction1()->isEnabled());
                            frm->FieldListAction1()->trigger();
                            frm->Button1()->click();
                        },
                        [](QDialog *dlg) {
                            auto *frm = static_cast<TAccountEditFrm *>(dlg);
                            QCOMPARE(frm->windowTitle(), QStringLiteral("台账"));
                            TypeText(frm->edtAcountName1(), QStringLiteral("计量器具"));
                            frm->edtAcountNotes1()->setPlainText(QStringLiteral("强检"));
                            frm->Button1()->click();
                        },
                        [](QDialog *dlg) {
                            // Step 3: each NewAction1 opens a field dialog, played by steps 4 and
                            // 5 in order, so FldIndex follows the order the fields were added:
                            // 证书编号 gets 1 and 检定日期 gets 2.
                            auto *frm = static_cast<TAccountFieldListFrm *>(dlg);
                            QCOMPARE(frm->windowTitle(), QStringLiteral("计量器具"));
                            frm->NewAction1()->trigger();
                            frm->NewAction1()->trigger();
                            QCOMPARE(QueryRows("select Id, AcountId, FldType, FldLabel, FldIndex from accountfields order by Id"),
                                     (QStringList{"1|1|1|证书编号|1", "2|1|2|检定日期|2"}));
                            QCOMPARE(frm->Grid()->RowCount(), 2);
                            // The field list is closed with reject; the fields are already stored,
                            // as the query above shows.
                            frm->reject();
                        },
                        fieldDialog(QStringLiteral("证书编号"), 1), fieldDialog(QStringLiteral("检定日期"), 2)});
        // the sub-ledgers stand right after the equipment ledger
        QCOMPARE(navCaptions(main.ListBox1()).mid(0, 2), (QStringList{"设备台账", "计量器具"}));
        QVERIFY(boxes.shown.isEmpty());

        // open its window from the navigation list
        TzwListboxNav *nav = main.ListBox1();
        // Entry 1 is the new sub-ledger, as the caption check just above shows.
        QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(1)).center());
        // A QPointer, so that later checks can see the window become null once it is closed and
        // deleted.
        QPointer<TAccountableFrm> window = activeWindow(main);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("计量器具"));
        QCOMPARE(window->Grid()->Tag(), 10001);
        QCOMPARE(window->Grid()->RowCount(), 0);
        QToolBar *bar = window->ToolBar1();

        // an equipment outside the sub-ledger, with columns the sub-ledger's rows do not carry
        REquipment other;
        other.Code = QStringLiteral("G-01");
        other.EqiName = QStringLiteral("压力表");
        QVERIFY(TEquipmentCustomSet::StoreRec(other));

        // add an equipment with its values; it belongs to this sub-ledger at once
        ClickToolButton(bar, window->NewAction1());
        TEqiEditFra *editor = window->Editor();
        QCOMPARE(window->CurrentView(), editor);
        TypeText(Child<QWidget>(editor, "edtCode1"), QStringLiteral("JL-001"));
        TypeText(Child<QComboBox>(editor, "edtEqiName1"), QStringLiteral("千分尺"));
        TypeText(Child<QComboBox>(editor, "cmbStatus1"), QStringLiteral("完好"));
        {
            // The block confines this picker driver to the department dialog that btnUseDept1
            // opens.
            DialogDriver picker({[&dept](QDialog *dlg) {
                auto *frm = static_cast<TDeptPickFrm *>(dlg);
                frm->Tree()->SelectCode(dept);
                frm->Button1()->click();
            }});
            QTest::mouseClick(Child<QPushButton>(editor, "btnUseDept1"), Qt::LeftButton);
        }
        // The panel keyed by account Id 1; its widget "f1" edits the first field, 证书编号.
        QVERIFY(editor->AccountPanel(1));
        TypeText(Child<QWidget>(editor->AccountPanel(1), "f1"), QStringLiteral("ZS-2024-07"));
        // Button8 stores the equipment and its sub-ledger values and returns the window to its
        // list.
        QTest::mouseClick(Child<QPushButton>(editor, "Button8"), Qt::LeftButton);
        QCOMPARE(window->CurrentView(), window->PanelList1());
        const QStringList added = QueryRows("select Id, Code, Status, UseDeptId from equipments where Code='JL-001'");
        QCOMPARE(added.size(), 1);
        // Section 0 of "Id|Code|Status|UseDeptId" is the new Id. section(1) keeps everything from
        // section 1 to the end, giving "JL-001|完好|<dept>".
        const QString eqiId = added.first().section(QLatin1Char('|'), 0, 0);
        QCOMPARE(added.first().section(QLatin1Char('|'), 1), QStringLiteral("JL-001|完好|") + dept);
        // MsrId ties the sub-ledger row to the equipment's Id.
        QCOMPARE(QueryRows("select MsrId, f1 from accountable1"), QStringList{eqiId + QStringLiteral("|ZS-2024-07")});
        QCOMPARE(listedCodes(*window), QStringList{"JL-001"});

        // changing it here keeps the columns this list does not show
        Database().Execute(QStringLiteral("update equipments set Weight=12.5, Power=3, Jcoefficient=1.5 where Code='JL-001'"));
        // The single click selects row 0, and the double click then opens it in the editor.
        QTest::mouseClick(window->Grid()->viewport(), Qt::LeftButton, {}, rowCenter(window->Grid(), 0));
        QTest::mouseDClick(window->Grid()->viewport(), Qt::LeftButton, {}, rowCenter(window->Grid(), 0));
        QCOMPARE(window->CurrentView(), editor);
        QCOMPARE(editor->CurrentRecord().Code, QStringLiteral("JL-001"));
        // Typing adds to the text already in the field: "ZS-2024-07" plus "-A" gives
        // "ZS-2024-07-A".
        TypeText(Child<QWidget>(editor->AccountPanel(1), "f1"), QStringLiteral("-A"));
        QTest::mouseClick(Child<QPushButton>(editor, "Button8"), Qt::LeftButton);
        QCOMPARE(QueryRows("select Weight, Power, Jcoefficient from equipments where Code='JL-001'"), QStringList{"12.5|3|1.5"});
        QCOMPARE(QueryRows("select f1 from accountable1"), QStringList{"ZS-2024-07-A"});
        // The window's own result set shows the saved value without a refresh.
        QCOMPARE(window->ResultSet().Query().FieldByName(QStringLiteral("f1"))->AsString(), QStringLiteral("ZS-2024-07-A"));

        // a second one in the sub-ledger, then find the first by its status and department
        RAccountDatas datas = TAccountableSet::LoadAccountDatas(AccountDefs(), other);
        datas[0].RowId = 0;
        QVERIFY(TAccountableSet::SaveAccountDatas(other, datas));
        // G-01 was added outside the window, so a refresh is needed before it is listed.
        ClickToolButton(bar, window->RefreshAction1());
        QCOMPARE(listedCodes(*window), (QStringList{"JL-001", "G-01"}));
        ClickToolButton(bar, window->FindAction1());
        QCOMPARE(window->CurrentView(), window->PanelFind1());
        {
            // Same department picker as before, opened this time from the find panel.
            DialogDriver picker({[&dept](QDialog *dlg) {
                auto *frm = static_cast<TDeptPickFrm *>(dlg);
                frm->Tree()->SelectCode(dept);
                frm->Button1()->click();
            }});
            QTest::mouseClick(Child<QPushButton>(window->PanelFind1(), "btnDept1"), Qt::LeftButton);
        }
        QCOMPARE(Child<QLineEdit>(window->PanelFind1(), "edtUseDept1")->text(), DeptList().PathOf(dept));
        // The status text "完" and the department both match JL-001. G-01 was stored with neither,
        // so it drops out. Button5 runs the search and returns to the list.
        TypeText(Child<QComboBox>(window->PanelFind1(), "Status"), QStringLiteral("完"));
        QTest::mouseClick(window->Button5(), Qt::LeftButton);
        QCOMPARE(window->CurrentView(), window->PanelList1());
        QCOMPARE(listedCodes(*window), QStringList{"JL-001"});

        // move the second field up (the moved field stays current), and rename the sub-ledger
        settings(main, {[](QDialog *dlg) {
                            // Step 1: FieldListAction1 opens the field list (step 2), and after it
                            // closes, RenameAction1 opens the edit dialog (step 3). By the time
                            // trigger returns, "(强检)" has been appended to the name.
                            auto *frm = static_cast<TAccountListFrm *>(dlg);
                            selectItem(frm->ListView1(), QStringLiteral("计量器具"));
                            frm->FieldListAction1()->trigger();
                            frm->RenameAction1()->trigger();
                            QCOMPARE(QueryRows("select AcountName from accounts"), QStringList{"计量器具(强检)"});
                            frm->Button1()->click();
                        },
                        [](QDialog *dlg) {
                            auto *frm = static_cast<TAccountFieldListFrm *>(dlg);
                            // Row 1 is 检定日期; moving it up swaps the two FldIndex values.
                            QTest::mouseClick(frm->Grid()->viewport(), Qt::LeftButton, {}, rowCenter(frm->Grid(), 1));
                            frm->UpAction1()->trigger();
                            QCOMPARE(QueryRows("select FldLabel from accountfields order by FldIndex"), (QStringList{"检定日期", "证书编号"}));
                            QCOMPARE(frm->Fields().FldLabelFld->AsString(), QStringLiteral("检定日期"));
                            frm->Button1()->click();
                        },
                        [](QDialog *dlg) {
                            auto *frm = static_cast<TAccountEditFrm *>(dlg);
                            TypeText(frm->edtAcountName1(), QStringLiteral("(强检)"));
                            frm->Button1()->click();
                        }});
        // The navigation entry takes the new name without being reopened.
        QCOMPARE(nav->item(1)->text(), QStringLiteral("计量器具(强检)"));
        // the open window stays the sub-ledger's window, with the fields it was opened with
        QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(1)).center());
        QCOMPARE(activeWindow(main), window.data());
        int subLedgerWindows = 0;
        for (QMdiSubWindow *sub : main.MdiArea()->subWindowList())
            subLedgerWindows += qobject_cast<TAccountableFrm *>(sub->widget()) ? 1 : 0;
        QCOMPARE(subLedgerWindows, 1);
        // a window opened afresh has the new name, the new order and the values as they were
        window->close();
        QTRY_VERIFY(!window);
        QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(1)).center());
        window = activeWindow(main);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("计量器具(强检)"));
        QStringList fieldColumns;
        // Sub-ledger field columns are the ones whose field name starts with 'f'; reading their
        // captions in view order shows the moved field first.
        for (int position = 0; position < window->Grid()->ViewColumnCount(); ++position)
            if (window->Grid()->ViewColumnField(position).startsWith(QLatin1Char('f')))
                fieldColumns << window->Grid()->ViewColumnCaption(position);
        QCOMPARE(fieldColumns, (QStringList{"检定日期", "证书编号"}));
        QCOMPARE(window->ResultSet().Query().FieldByName(QStringLiteral("f1"))->AsString(), QStringLiteral("ZS-2024-07-A"));

        // drop it: its table goes, and so do its entry and its open window
        settings(main, {[](QDialog *dlg) {
            auto *frm = static_cast<TAccountListFrm *>(dlg);
            selectItem(frm->ListView1(), QStringLiteral("计量器具(强检)"));
            frm->DropAction1()->trigger();
            // With the only sub-ledger dropped the list is empty, and Drop is disabled again
            // because nothing is selected.
            QCOMPARE(frm->ListView1()->count(), 0);
            QVERIFY(!frm->DropAction1()->isEnabled());
            frm->Button1()->click();
        }});
        QCOMPARE(boxes.texts(), QStringList{"\r\n确定要删除选中的台账吗? 数据将被永久删除!\t\t"});
        QVERIFY(!tableExists("accountable1"));
        QVERIFY(QueryRows("select Id from accounts").isEmpty());
        QVERIFY(QueryRows("select Id from accountfields").isEmpty());
        // The drop removes only the sub-ledger's definition and table; both equipments (JL-001 and
        // G-01) stay.
        QCOMPARE(QueryRows("select count(*) from equipments"), QStringList{"2"});
        QVERIFY(!navCaptions(nav).contains(QStringLiteral("计量器具(强检)")));
        // The drop also closes the sub-ledger's open window; it is deleted later, hence the wait.
        QTRY_VERIFY(!window);
    }

    // Another sub-ledger is dropped while an equipment is open in a sub-ledger window and,
    // with unsaved edits, in the equipment ledger: the edits are asked about first, and both
    // editors go on with the definitions that are left.
    void dropAnother(TmainFrm &main)
    {
        MessageRecorder boxes;
        // Two sub-ledgers, each with one field. The in-memory definitions and the navigation list
        // are reloaded so both appear.
        const RAccount kept = StoreSubLedger(QStringLiteral("计量器具"), {QStringLiteral("证书编号")});
        const RAccount dropped = StoreSubLedger(QStringLiteral("压力容器"), {QStringLiteral("证书编号")});
        LoadAccountDefs();
        main.LoadNavigation();
        REquipment eqi;
        eqi.Code = QStringLiteral("JL-001");
        eqi.EqiName = QStringLiteral("千分尺");
        QVERIFY(TEquipmentCustomSet::StoreRec(eqi));
        // One row per sub-ledger, each with RowId 0 so it is saved as a new row for JL-001.
        RAccountDatas datas = TAccountableSet::LoadAccountDatas(AccountDefs(), eqi);
        for (RAccountData &data : datas)
            data.RowId = 0;
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));

        openFromNavigation(main, QStringLiteral("计量器具"));
        QPointer<TAccountableFrm> window = activeWindow(main);
        QVERIFY(window);
        // Opens JL-001 in this window's editor, which then carries a panel for both sub-ledgers,
        // including the one about to be dropped.
        QTest::mouseClick(window->Grid()->viewport(), Qt::LeftButton, {}, rowCenter(window->Grid(), 0));
        QTest::mouseDClick(window->Grid()->viewport(), Qt::LeftButton, {}, rowCenter(window->Grid(), 0));
        TEqiEditFra *editor = window->Editor();
        QVERIFY(editor->AccountPanel(dropped.Id));

        openFromNavigation(main, QStringLiteral("设备台账"));
        auto *ledger = qobject_cast<TEqiListFrm *>(main.MdiArea()->activeSubWindow()->widget());
        QVERIFY(ledger);
        // it was open before the equipment was stored
        ClickToolButton(ledger->ToolBar1(), ledger->RefreshAction1());
        // After the refresh JL-001 is a row of the ledger, so EditAction1 opens it.
        ClickToolButton(ledger->ToolBar1(), ledger->EditAction1());
        TEqiEditFra *ledgerEditor = ledger->Editor();
        QCOMPARE(ledgerEditor->CurrentRecord().Code, QStringLiteral("JL-001"));
        // The text is appended, giving "千分尺(外径)", which is left unsaved.
        TypeText(Child<QComboBox>(ledgerEditor, "edtEqiName1"), QStringLiteral("(外径)"));
        QVERIFY(ledgerEditor->Modified());

        settings(main, {[](QDialog *dlg) {
            auto *frm = static_cast<TAccountListFrm *>(dlg);
            selectItem(frm->ListView1(), QStringLiteral("压力容器"));
            frm->DropAction1()->trigger();
            frm->Button1()->click();
        }});
        // The save question for the unsaved edit comes before the drop confirmation, and the
        // stored name shows that the edit was saved.
        QCOMPARE(boxes.texts(), (QStringList{"\r信息已修改, 是否保存?\t\t", "\r\n确定要删除选中的台账吗? 数据将被永久删除!\t\t"}));
        QCOMPARE(QueryRows("select EqiName from equipments"), QStringList{"千分尺(外径)"});
        QVERIFY(!tableExists(AccountTableName(dropped.Id)));

        // both editors show the equipment as stored, without the dropped sub-ledger
        for (TEqiEditFra *open : {editor, ledgerEditor}) {
            QVERIFY(!open->Modified());
            QCOMPARE(open->CurrentRecord().EqiName, QStringLiteral("千分尺(外径)"));
            QVERIFY(!open->AccountPanel(dropped.Id));
            QVERIFY(open->AccountPanel(kept.Id));
        }
        // and store again
        boxes.clear();
        // The equipment ledger window is active, so the sub-ledger window is brought back before
        // its editor is used.
        main.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(window->parentWidget()));
        TypeText(Child<QWidget>(editor->AccountPanel(kept.Id), "f1"), QStringLiteral("ZS-1"));
        QTest::mouseClick(Child<QPushButton>(editor, "Button8"), Qt::LeftButton);
        // Storing with the remaining sub-ledger raises no message box.
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(QueryRows(QStringLiteral("select f1 from %1").arg(AccountTableName(kept.Id))), QStringList{"ZS-1"});
        QCOMPARE(window->CurrentView(), window->PanelList1());
        // Editing again opens the same record, so the editor still holds JL-001 after the store.
        ClickToolButton(window->ToolBar1(), window->EditAction1());
        QCOMPARE(editor->CurrentRecord().Code, QStringLiteral("JL-001"));
    }

private Q_SLOTS:
    void subledger()
    {
        // Runs the scenario signed in on a fresh database in its own home folder; RunSignedIn's
        // result must be true.
        QVERIFY(RunSignedIn(m_home.path(), [this](TmainFrm &main) { scenario(main); }));
    }
    void droppedSubLedgerWithOtherWindowsOpen()
    {
        QVERIFY(RunSignedIn(m_otherHome.path(), [this](TmainFrm &main) { dropAnother(main); }));
    }
};

QTEST_MAIN(E2eSubledger)
#include "e2e_subledger.moc"
