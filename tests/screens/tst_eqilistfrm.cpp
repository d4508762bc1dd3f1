// engines: sqlite postgres
#include "screens/eqieditfra.h"
#include "screens/eqifindfra.h"
#include "screens/eqilistfrm.h"
#include "screens/equipmentgrid.h"
#include "screens/signinnotice.h"
#include "widgets/inputlimits.h"
#include "widgets/zwmenu.h"

#include "admin/operator.h"
#include "admin/options.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "reports/rep.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "actioncaptions.h"
#include "messagerecorder.h"
#include "databasetest.h"
#include "records.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>

namespace {

// Opens the query in a fresh record set and returns the first field as an integer; meant for
// single-value counts.
int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

// A code and name suffice; the part number stays empty unless given, and deleteAsks uses it in the
// confirmation text.
int store(const QString &code, const QString &name, const QString &partNo = QString())
{
    return StoreEquipment(code, [&](REquipment &r) {
        r.EqiName = name;
        r.PartNo = partNo;
    });
}

// Reads the code of each row by index, in the order the set holds them, without sorting, so checks
// here also pin the list's order.
QStringList codes(const TEquipmentSet &set)
{
    QStringList out;
    TDataSet &q = set.Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        out << q.CellText(row, set.CodeFld);
    return out;
}

} // namespace

// Each test starts on a freshly recreated database, so rows stored by one test never reach the
// next.
class TestEqiListFrm : public DatabaseTest {
    Q_OBJECT

    static void signIn(const QString &login)
    {
        // Operator, then code rights, then the notice: the notice comes last so anything reacting
        // to it finds both already loaded.
        CurrentOperator().Load(login);
        TCodeRightSet::LoadCodeRights(login);
        TSignInNotice::Instance().Notify();
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Running in init rather than initTestCase makes the recreate and session load happen
        // before every test function and every data row.
        m_db->Recreate();
        LoadSession();
    }

    void menus()
    {
        // The title and the three menus of the bar are fixed; the output menu starts with three
        // items and a separator before any template is added.
        TEqiListFrm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("主台账"));
        QCOMPARE(MenuBarCaptions(window.MenuBar()), (QStringList{"编辑(&E)", "视图(&V)", "输出(&U)"}));
        const QList<QAction *> tops = window.MainMenu1()->actions();
        QCOMPARE(ActionCaptions(tops[0]->menu()->actions()),
                 (QStringList{"添加", "-", "修改", "删除", "-", "导出到Excel文档", "导出到Html网页文件", "-", "打印"}));
        QCOMPARE(ActionCaptions(tops[1]->menu()->actions()),
                 (QStringList{"工具栏", "-", "排序", "-", "列选择", "保存表格样式", "-", "刷新"}));
        QCOMPARE(ActionCaptions(window.OutputMenu()->actions()), (QStringList{"导出...", "导入...", "打印设计...", "-"}));
        // one direct preview per template of the equipment list, by title
        TRep::AddReport(QStringLiteral("清单"), 1);
        TRep::AddReport(QStringLiteral("卡片"), 114);
        TRep::AddReport(QStringLiteral("标签"), 1);
        window.BuildOutputMenu();
        QCOMPARE(ActionCaptions(window.OutputMenu()->actions()), (QStringList{"导出...", "导入...", "打印设计...", "-", "标签", "清单"}));
        QCOMPARE(window.OutputMenu()->actions().last()->data().toInt(), 1);
        QCOMPARE(ActionCaptions(window.Grid()->PopupMenuZw()->actions()),
                 (QStringList{"修改", "-", "排序", "-", "列选择", "保存表格样式", "-", "导出到Excel文档", "导出到Html网页文件", "-", "删除"}));

        // The first view item toggles the toolbar; the window is shown first so the toolbar is
        // visible and the item starts checked.
        QAction *toolBarItem = tops[1]->menu()->actions().constFirst();
        window.show();
        QVERIFY(toolBarItem->isChecked());
        toolBarItem->trigger();
        QVERIFY(window.ToolBar1()->isHidden());
        QVERIFY(!toolBarItem->isChecked());
    }

    // Until someone saves a layout, the list shows the shipped main columns, in their order.
    void shippedLayout()
    {
        TEqiListFrm window;
        const TzwGridcx *grid = window.Grid();
        QStringList shown;
        for (int position = 0; position < grid->ViewColumnCount(); ++position)
            if (grid->ViewColumnVisible(position))
                shown << grid->ViewColumnField(position) + QString::number(grid->ViewColumnWidth(position));
        // Each entry is the field name followed by its width, for visible columns only, in view
        // order.
        QCOMPARE(shown, (QStringList{"Code80", "EqiName120", "PartNo100", "Manufactory120", "Status70", "UseDeptName100",
                                     "FixPlace100", "BuyDate80", "OriginalValue80", "Functionary70"}));
        // The shipped layout is also in syscols, in the row with F02 = 0, as lines of name=True
        // and width in the same order.
        ScratchSet().Open(QStringLiteral("select F06 from syscols where F02=0"));
        QVERIFY(ScratchSet().DataSet().Fields(0)->AsString().startsWith(QStringLiteral("Code=True80\r\nEqiName=True120\r\n")));
    }

    // list -> finder -> list, list -> editor -> finder -> editor, and "确定" always ends in the
    // list; the menu bar follows the view in front, and the finder always starts empty.
    void views()
    {
        store(QStringLiteral("A01"), QStringLiteral("车床"));
        store(QStringLiteral("A02"), QStringLiteral("铣床"));
        MessageRecorder boxes;
        TEqiListFrm window;
        window.show();
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QVERIFY(!window.Editor());

        window.FindAction1()->trigger();
        QCOMPARE(window.CurrentView(), window.PanelFind1());
        // While the finder is in front the menu bar is hidden.
        QVERIFY(window.MenuBar()->isHidden());
        // The criterion is set on the where field directly; Button5 runs the search and returns to
        // the list with A02 only.
        window.Finder()->EquipmentWhere().CodeFld->SetValue(QStringLiteral("A02"));
        window.Button5()->click();
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QCOMPARE(codes(window.ResultSet()), QStringList{"A02"});
        QCOMPARE(MenuBarCaptions(window.MenuBar()), (QStringList{"编辑(&E)", "视图(&V)", "输出(&U)"}));

        window.FindAction1()->trigger();
        // Opening the finder again shows it empty though A02 was searched before; Button6 closes
        // it without searching.
        QVERIFY(window.Finder()->EquipmentWhere().CodeFld->AsString().isEmpty());
        window.Button6()->click();
        QCOMPARE(window.CurrentView(), window.PanelList1());

        window.EditAction1()->trigger();
        // EditAction1 makes the editor on first use; before it Editor() was null.
        TEqiEditFra *editor = window.Editor();
        QVERIFY(editor);
        QCOMPARE(window.CurrentView(), editor);
        // The editor opens on the list's current row, A02, and its menu bar drops the output menu.
        QCOMPARE(editor->CurrentRecord().Code, QStringLiteral("A02"));
        QCOMPARE(MenuBarCaptions(window.MenuBar()), (QStringList{"编辑(&E)", "视图(&V)"}));
        editor->FindAction1()->trigger();
        QCOMPARE(window.CurrentView(), window.PanelFind1());
        // Button6 from a finder opened out of the editor returns to the editor; Button5 returns to
        // the list instead, here with both rows since the finder was empty.
        window.Button6()->click();
        QCOMPARE(window.CurrentView(), editor);
        editor->FindAction1()->trigger();
        window.Button5()->click();
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QCOMPARE(codes(window.ResultSet()), (QStringList{"A01", "A02"}));

        // the editor is made once and kept
        window.NewAction1()->trigger();
        // NewAction1 reuses the same editor on a new record, which counts as modified at once,
        // with no question asked.
        QCOMPARE(window.Editor(), editor);
        QVERIFY(editor->Modified());
        QVERIFY(boxes.texts().isEmpty());
    }

    // Nothing is read before sign-in; every sign-in reads the list again with the rights of
    // the operator who signed in, in rows and in columns.
    void searchFollowsSignIn()
    {
        store(QStringLiteral("A01"), QStringLiteral("车床"));
        store(QStringLiteral("B01"), QStringLiteral("钻床"));
        TOperatorSet operators;
        operators.Insert(QStringLiteral("clerk"), QStringLiteral("pw"), QString(), QString(), QString(), QString());
        // clerk sees only the B01 row and neither original value nor part number, as the checks
        // below confirm.
        Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix, ValueVisible, PartnoVisible, FactoryVisible) "
                                          "values ('clerk', :No, 'B', :No, :No, :Yes)"),
                           {DBParam(QStringLiteral("No"), false), DBParam(QStringLiteral("Yes"), true)});
        // Clearing the operator makes the window open signed out; its query stays inactive until a
        // sign-in.
        CurrentOperator().Clear();
        TEqiListFrm window;
        QVERIFY(!window.ResultSet().Query().Active());

        signIn(QStringLiteral("sa"));
        // sa sees both rows with part number and original value visible.
        QCOMPARE(codes(window.ResultSet()), (QStringList{"A01", "B01"}));
        QVERIFY(window.ResultSet().PartNoFld->Visible());
        QVERIFY(window.ResultSet().OriginalValueFld->Visible());

        signIn(QStringLiteral("clerk"));
        // The clerk's sign-in reads the list again: only B01, with part number and original value
        // hidden.
        QCOMPARE(codes(window.ResultSet()), QStringList{"B01"});
        QVERIFY(!window.ResultSet().PartNoFld->Visible());
        QVERIFY(!window.ResultSet().OriginalValueFld->Visible());
        // The grid still shows the set's own query after the re-read.
        QCOMPARE(window.Grid()->DataSet(), &window.ResultSet().Query());
    }

    void refreshKeepsRow()
    {
        store(QStringLiteral("A01"), QStringLiteral("车床"));
        const int second = store(QStringLiteral("A02"), QStringLiteral("铣床"));
        store(QStringLiteral("A03"), QStringLiteral("刨床"));
        TEqiListFrm window;
        TDataSet &q = window.ResultSet().Query();
        // Puts the cursor on the row the later checks expect back, A02 with Id second; its name
        // then changes behind the list's back before the refresh.
        q.SetRecNo(1);
        Database().Execute(QStringLiteral("update equipments set EqiName='数控铣床' where Id=:Id"), {DBParam(QStringLiteral("Id"), second)});
        window.RefreshAction1()->trigger();
        // the server may hand the changed row back at another place
        QCOMPARE(window.ResultSet().IdFld->AsInteger(), second);
        QCOMPARE(window.ResultSet().EqiNameFld->AsString(), QStringLiteral("数控铣床"));
        // All three rows are read again; only the current row is kept, by Id.
        QCOMPARE(q.RecordCount(), 3);
    }

    void deleteAsks_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed") << true;
    }
    void deleteAsks()
    {
        QFETCH(bool, confirmed);
        MessageRecorder boxes;
        // answer decides the reply to the warning: false cancels the delete, true confirms it.
        boxes.answer = confirmed;
        const int id = store(QStringLiteral("A01"), QStringLiteral("车床"), QStringLiteral("C6140"));
        // A move row of the equipment shows that a confirmed delete removes its moves too, and a
        // cancelled one keeps them.
        Database().Execute(QStringLiteral("insert into move(Id, EqiId) values (1, :Id)"), {DBParam(QStringLiteral("Id"), id)});
        TEqiListFrm window;
        window.DeleteAction1()->trigger();
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(boxes.shown[0].kind, MessageBoxes::Kind::Warning);
        // The text joins code, name and part number with no spaces: A01, 车床, C6140.
        QCOMPARE(boxes.shown[0].text, QStringLiteral("\r\n确定要删除 A01车床C6140 吗?\t"));
        QCOMPARE(window.ResultSet().Query().RecordCount(), confirmed ? 0 : 1);
        QCOMPARE(count(QStringLiteral("select count(*) from equipments")), confirmed ? 0 : 1);
        QCOMPARE(count(QStringLiteral("select count(*) from move")), confirmed ? 0 : 1);

        // with an empty list nothing is asked
        boxes.clear();
        if (confirmed) {
            window.DeleteAction1()->trigger();
            QVERIFY(boxes.shown.isEmpty());
        }
    }

    // "修改" on an empty list edits a blank record, whose save adds a row to the list; the
    // added row stays in the list even though it does not match the list's criteria.
    void addToList()
    {
        MessageRecorder boxes;
        TEqiListFrm window;
        // On an empty list the edit action opens a blank record with Id 0.
        window.EditAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        QCOMPARE(editor->CurrentRecord().Id, 0);
        editor->findChild<QComboBox *>(QStringLiteral("edtEqiName1"))->setEditText(QStringLiteral("车床"));
        // Saving a new record returns to the list, which now holds the saved row.
        editor->SaveClick();
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QCOMPARE(window.ResultSet().Query().RecordCount(), 1);

        window.FindAction1()->trigger();
        // The list is narrowed to name 车床; the next record, 磨床, does not match, yet after its save
        // the list holds two rows with the new one current and a real Id.
        window.Finder()->EquipmentWhere().EqiNameFld->SetValue(QStringLiteral("车床"));
        window.Button5()->click();
        window.NewAction1()->trigger();
        editor->findChild<QComboBox *>(QStringLiteral("edtEqiName1"))->setEditText(QStringLiteral("磨床"));
        editor->SaveClick();
        QCOMPARE(window.ResultSet().Query().RecordCount(), 2);
        QCOMPARE(window.ResultSet().EqiNameFld->AsString(), QStringLiteral("磨床"));
        QVERIFY(window.ResultSet().IdFld->AsInteger() > 0);
        QCOMPARE(count(QStringLiteral("select count(*) from equipments")), 2);
        QVERIFY(boxes.texts().isEmpty());
    }

    // A save whose sub-ledger step fails stores nothing, however often it is tried; once the
    // fault is mended the next save stores the equipment once.
    void failedSubLedgerStepStoresNothing()
    {
        // a table without its equipment column fails every statement of the step
        Database().Execute(QStringLiteral("insert into accounts(Id,AcountName) values (5,'缺列')"));
        // accountable5 lacks MsrId, the column the mended table adds below; LoadAccountDefs reads
        // the new account 5 in.
        Database().Execute(QStringLiteral("create table accountable5(Id int primary key)"));
        LoadAccountDefs();
        MessageRecorder boxes;
        TEqiListFrm window;
        window.NewAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        editor->findChild<QComboBox *>(QStringLiteral("edtEqiName1"))->setEditText(QStringLiteral("车床"));
        // Three tries: each throws EDatabaseError, leaves no equipment row, keeps Id 0, the editor
        // in front and its edits, so no try leaves a half-stored record behind.
        for (int attempt = 0; attempt < 3; ++attempt) {
            QVERIFY_THROWS_EXCEPTION(EDatabaseError, editor->SaveClick());
            QCOMPARE(count(QStringLiteral("select count(*) from equipments")), 0);
            QCOMPARE(editor->CurrentRecord().Id, 0);
            QCOMPARE(window.CurrentView(), static_cast<QWidget *>(editor));
            QVERIFY(editor->Modified());
        }
        // The list gains no row from a failed save.
        QCOMPARE(window.ResultSet().Query().RecordCount(), 0);

        // With MsrId added, the same editor's next save succeeds once and returns to the list.
        Database().Execute(QStringLiteral("drop table accountable5"));
        Database().Execute(QStringLiteral("create table accountable5(Id int primary key, MsrId int)"));
        editor->SaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from equipments where EqiName='车床'")), 1);
        QCOMPARE(window.ResultSet().Query().RecordCount(), 1);
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QVERIFY(boxes.texts().isEmpty());
    }

    // No input takes more characters than its column holds; a longer text that reaches the
    // editor (stored before the limit was kept) is shown whole and refused at save, naming the
    // field and its limit, on every engine alike.
    void textsLongerThanTheirColumn()
    {
        MessageRecorder boxes;
        TEqiListFrm window;
        window.NewAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        auto *name = editor->findChild<QComboBox *>(QStringLiteral("edtEqiName1"));
        auto *code = editor->findChild<QLineEdit *>(QStringLiteral("edtCode1"));
        // 51 typed characters stop at 50, the length limit of the name; the code's limit is 30.
        QTest::keyClicks(name->lineEdit(), QString(51, QLatin1Char('x')));
        QCOMPARE(name->currentText(), QString(50, QLatin1Char('x')));
        // a pasted text is refused whole, not cut
        code->insert(QString(31, QLatin1Char('1')));
        // 31 characters are one too many for the code, so nothing is inserted; 30 fit.
        QCOMPARE(code->text(), QString());
        code->insert(QString(30, QLatin1Char('1')));
        QCOMPARE(code->text(), QString(30, QLatin1Char('1')));
        // Pending events run before the check, so refusal messages raised through the event loop
        // are recorded; one message for each refusal, name first.
        QCoreApplication::processEvents();
        QCOMPARE(boxes.texts(), (QStringList{EntryRefusedMessage(QStringLiteral("设备名称"), 50),
                                             EntryRefusedMessage(QStringLiteral("设备编号"), 30)}));
        boxes.clear();

        REquipment longer;
        longer.EqiName = QString(51, QChar(u'床'));
        // A 51-character name reaches the editor through ShowRecord and is shown whole; the limit
        // acts on input, not on display.
        editor->ShowRecord(longer, {});
        QCOMPARE(name->currentText(), longer.EqiName);
        editor->SaveClick();
        // Save refuses with the field and its limit, stores nothing and keeps the editor in front.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\"设备名称\"最多只能有 50 个字符, 请缩短后再保存.")});
        QCOMPARE(count(QStringLiteral("select count(*) from equipments")), 0);
        QCOMPARE(window.CurrentView(), static_cast<QWidget *>(editor));
        // the table wrapper refuses it before any statement runs
        QVERIFY_THROWS_EXCEPTION(Exception, TEquipmentCustomSet::StoreRec(longer));
        QCOMPARE(count(QStringLiteral("select count(*) from equipments")), 0);

        // Exactly 50 characters save as one row.
        name->setEditText(QString(50, QChar(u'床')));
        editor->SaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from equipments where EqiName='%1'").arg(QString(50, QChar(u'床')))), 1);
    }

    // A sub-ledger whose table is missing is reported once, by name and table, when the editor
    // opens; the editor shows, steps and saves the equipment without it.
    void subLedgerWithoutItsTable()
    {
        const int first = store(QStringLiteral("A01"), QStringLiteral("车床"));
        const int second = store(QStringLiteral("A02"), QStringLiteral("铣床"));
        // Account 4 has its table with one row for A01; account 5 has none.
        Database().Execute(QStringLiteral("insert into accounts(Id,AcountName) values (4,'保养')"));
        Database().Execute(QStringLiteral("create table accountable4(Id int primary key, MsrId int)"));
        Database().Execute(QStringLiteral("insert into accountable4(Id,MsrId) values (1,%1)").arg(first));
        Database().Execute(QStringLiteral("insert into accounts(Id,AcountName) values (5,'无表')"));
        LoadAccountDefs();
        MessageRecorder boxes;
        TEqiListFrm window;
        window.EditAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        // The missing table is reported once, when the editor opens, naming the account and its
        // table.
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("子台账 \"无表\" 的数据表 accountable5 不存在, 这个子台账的数据不能读取和保存, "
                                                           "编辑设备时不显示这个子台账.\r\n请从备份恢复数据库, 或者请管理员重建数据表 accountable5.")});
        boxes.clear();
        QCOMPARE(window.CurrentView(), static_cast<QWidget *>(editor));
        QCOMPARE(editor->CurrentRecord().Id, first);
        QStringList tabs;
        for (int i = 0; i < editor->TabControl1()->count(); ++i)
            tabs << editor->TabControl1()->tabText(i);
        QVERIFY(tabs.contains(QStringLiteral("保养")));
        QVERIFY(!tabs.contains(QStringLiteral("无表")));
        // Any action captioned 无表 is disabled.
        for (const QAction *item : editor->findChildren<QAction *>())
            if (item->text() == QStringLiteral("无表"))
                QVERIFY(!item->isEnabled());

        // Stepping to A02 and saving updates its row; the count stays 2, and account 4's row of
        // A01 is untouched.
        editor->NextAction1()->trigger();
        QCOMPARE(editor->CurrentRecord().Id, second);
        editor->findChild<QComboBox *>(QStringLiteral("edtEqiName1"))->setEditText(QStringLiteral("数控铣床"));
        editor->SaveClick();
        QCOMPARE(count(QStringLiteral("select count(*) from equipments where EqiName='数控铣床'")), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from equipments")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from accountable4")), 1);
        QVERIFY(boxes.texts().isEmpty());
    }

    // Closing the window while the editor holds unsaved edits offers to save them first.
    void closingWithUnsavedEdits()
    {
        store(QStringLiteral("A01"), QStringLiteral("车床"));
        // The window is held by a QPointer because a completed close deletes it later, which
        // QTRY_VERIFY waits for.
        QPointer<TEqiListFrm> window = new TEqiListFrm;
        window->EditAction1()->trigger();
        window->Editor()->findChild<QLineEdit *>(QStringLiteral("edtMainCode1"))->setText(QStringLiteral("M1"));
        MessageRecorder boxes;
        // The first close is answered Cancel and refused, leaving the window alive; the second is
        // answered Yes, saves M1 and closes. Both questions have the same text and every answer is
        // used.
        boxes.answers = {MessageBoxes::Answer::Cancel, MessageBoxes::Answer::Yes};
        QVERIFY(!window->close());
        QVERIFY(window);
        QVERIFY(window->close());
        QCOMPARE(boxes.texts(), (QStringList{"\r信息已修改, 是否保存?\t\t", "\r信息已修改, 是否保存?\t\t"}));
        QVERIFY(boxes.answers.isEmpty());
        QTRY_VERIFY(!window);
        // The saved main code is read back from the table.
        ScratchSet().Open(QStringLiteral("select MainCode from equipments"));
        QCOMPARE(ScratchSet().DataSet().Fields(0)->AsString(), QStringLiteral("M1"));
    }

    // "上一个" on the first row and "下一个" on the last row deliver the same equipment again.
    void stepping()
    {
        const int first = store(QStringLiteral("A01"), QStringLiteral("车床"));
        const int second = store(QStringLiteral("A02"), QStringLiteral("铣床"));
        TEqiListFrm window;
        window.EditAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        QCOMPARE(editor->CurrentRecord().Id, first);
        // PriorClick on the first row keeps A01; the second next on the last row keeps A02; prior
        // then returns to A01.
        editor->PriorClick();
        QCOMPARE(editor->CurrentRecord().Id, first);
        editor->NextAction1()->trigger();
        QCOMPARE(editor->CurrentRecord().Id, second);
        editor->NextAction1()->trigger();
        QCOMPARE(editor->CurrentRecord().Id, second);
        editor->PriorAction1()->trigger();
        QCOMPARE(editor->CurrentRecord().Id, first);
    }
};

QTEST_MAIN(TestEqiListFrm)
#include "tst_eqilistfrm.moc"
