// engines: sqlite postgres
// The list-with-form machinery of the move and repair ledgers, driven through the move ledger
// where both windows behave alike, and the repair ledger's own description lines and cost box.
#include "actioncaptions.h"
#include "widgets/commandroute.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "typing.h"
#include "databasetest.h"

#include "admin/operator.h"
#include "admin/options.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "screens/deptpickfrm.h"
#include "screens/depttree.h"
#include "screens/movelistfrm.h"
#include "screens/repairlistfrm.h"
#include "widgets/zwedit.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <tuple>

namespace {

int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

QString text(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().IsEmpty() ? QString() : set.DataSet().Fields(0)->AsString();
}

int storeEquipment(const QString &code, const QString &name)
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = name;
    TEquipmentCustomSet::StoreRec(rec);
    return rec.Id;
}

void storeMove(int id, int eqiId, const QString &reason)
{
    Database().Execute(QStringLiteral("insert into move(Id, EqiId, MoveReason) values (:Id, :EqiId, :MoveReason)"),
                       {DBParam(QStringLiteral("Id"), id), DBParam(QStringLiteral("EqiId"), eqiId),
                        DBParam(QStringLiteral("MoveReason"), reason)});
}

QStringList reasons(const TMoveSet &set)
{
    QStringList out;
    TDataSet &q = set.Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        out << q.CellText(row, set.MoveReasonFld);
    return out;
}

// The form's commands that are on, by caption.
QStringList enabled(const TRecordEditFra *form)
{
    QStringList out;
    for (QAction *a : {form->NewAction1(), form->DeleteAction1(), form->SaveAction1(), form->CancelAction1(),
                       form->PriorAction1(), form->NextAction1(), form->FindAction1(), form->RefreshAction1()})
        if (a->isEnabled())
            out << a->text();
    return out;
}

template <typename T>
T *field(const QWidget *form, const char *name)
{
    T *found = form->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no field %s", name);
    return found;
}

} // namespace

class TestLedgerListFrm : public DatabaseTest {
    Q_OBJECT
    int m_eqi = 0;

    // Moves 1 to 3 of one equipment, with the reasons 甲, 乙, 丙.
    void threeMoves()
    {
        m_eqi = storeEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        storeMove(1, m_eqi, QStringLiteral("甲"));
        storeMove(2, m_eqi, QStringLiteral("乙"));
        storeMove(3, m_eqi, QStringLiteral("丙"));
    }

    // The form on the list's row of the reason.
    static TMoveEditFra *editRow(TMoveListFrm &window, const QString &reason)
    {
        window.ResultSet().Query().Locate(QStringLiteral("MoveReason"), reason);
        window.EditAction1()->trigger();
        return window.EditForm();
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        Options().Load();
        DeptList().Load();
        LoadAccountDefs();
        CurrentOperator().Load(QStringLiteral("sa"));
    }

    // The window starts on the list of everything; "查找" shows blank criteria without a menu,
    // "查询" lists what they match, and "取消" goes back to the list or the form it came from.
    void facesAndMenus()
    {
        threeMoves();
        TMoveListFrm window;
        QCOMPARE(window.windowTitle(), QStringLiteral("调拨台账"));
        QCOMPARE(reasons(window.ResultSet()), (QStringList{"甲", "乙", "丙"}));
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QCOMPARE(MenuBarCaptions(window.MenuBar()), (QStringList{"编辑(&E)", "查看(&V)"}));
        QVERIFY(window.Grid()->ViewColumnVisible(0));

        window.FindAction1()->trigger();
        QCOMPARE(window.CurrentView(), window.PanelFind1());
        QVERIFY(window.MenuBar()->isHidden());
        auto *reason = field<QLineEdit>(window.PanelFind1(), "edtMoveReason1");
        TypeText(reason, QStringLiteral("乙"));
        window.Button5()->click();
        QCOMPARE(reasons(window.ResultSet()), QStringList{"乙"});
        QCOMPARE(MenuBarCaptions(window.MenuBar()), (QStringList{"编辑(&E)", "查看(&V)"}));

        window.FindAction1()->trigger();
        QVERIFY(reason->text().isEmpty());
        window.Button6()->click();
        QCOMPARE(window.CurrentView(), window.PanelList1());

        TMoveEditFra *form = editRow(window, QStringLiteral("乙"));
        QCOMPARE(window.CurrentView(), form);
        QCOMPARE(MenuBarCaptions(window.MenuBar()), (QStringList{"编辑(&E)", "视图(&V)"}));
        form->FindAction1()->trigger();
        QCOMPARE(window.CurrentView(), window.PanelFind1());
        window.Button6()->click();
        QCOMPARE(window.CurrentView(), form);
        form->FindAction1()->trigger();
        window.Button5()->click();
        QCOMPARE(window.CurrentView(), window.PanelList1());
        QCOMPARE(reasons(window.ResultSet()), (QStringList{"甲", "乙", "丙"}));
    }

    // "修改" on an empty list does nothing: there is no equipment for a record to belong to.
    void editOnEmptyList()
    {
        TMoveListFrm window;
        window.EditAction1()->trigger();
        QVERIFY(!window.EditForm());
        QCOMPARE(window.CurrentView(), window.PanelList1());
        MessageRecorder boxes;
        window.DeleteAction1()->trigger();
        QVERIFY(boxes.shown.isEmpty());
    }

    void formCommands_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("modify");
        QTest::addColumn<QStringList>("on");
        QTest::newRow("Id 1") << "甲" << false << QStringList{"添加", "删除", "后一条", "查找", "刷新"};
        QTest::newRow("Id 2") << "乙" << false << QStringList{"添加", "删除", "前一条", "后一条", "查找", "刷新"};
        QTest::newRow("modified") << "乙" << true << QStringList{"保存", "取消"};
    }
    // The form's commands follow the record's Id and whether it is modified.
    void formCommands()
    {
        QFETCH(QString, reason);
        QFETCH(bool, modify);
        threeMoves();
        TMoveListFrm window;
        // "前一条" goes by the Id, not by the place in the grid
        window.Grid()->horizontalHeader()->setSortIndicator(window.Grid()->DataSource()->ColumnOf(QStringLiteral("Id")),
                                                            Qt::DescendingOrder);
        TMoveEditFra *form = editRow(window, reason);
        if (modify)
            TypeText(field<QLineEdit>(form, "edtRemark1"), QStringLiteral("x"));
        QTEST(enabled(form), "on");
    }

    // "前一条" and "后一条" follow the grid's order, sorted by a header too; at either end the
    // form keeps its record.
    void stepping()
    {
        threeMoves();
        TMoveListFrm window;
        window.Grid()->horizontalHeader()->setSortIndicator(window.Grid()->DataSource()->ColumnOf(QStringLiteral("Id")),
                                                            Qt::DescendingOrder);
        QCOMPARE(reasons(window.ResultSet()), (QStringList{"丙", "乙", "甲"}));
        TMoveEditFra *form = editRow(window, QStringLiteral("丙"));
        form->NextAction1()->trigger();
        QCOMPARE(form->CurrentRecord().MoveReason, QStringLiteral("乙"));
        form->NextAction1()->trigger();
        QCOMPARE(form->CurrentRecord().MoveReason, QStringLiteral("甲"));
        form->NextAction1()->trigger();
        QCOMPARE(form->CurrentRecord().MoveReason, QStringLiteral("甲"));
        QCOMPARE(field<QLineEdit>(form, "edtMoveReason1")->text(), QStringLiteral("甲"));
        form->PriorClick();
        form->PriorClick();
        form->PriorClick();
        QCOMPARE(form->CurrentRecord().MoveReason, QStringLiteral("丙"));
    }

    // Deleting from the form removes the row from the database only, then shows the list's row
    // after it, else the one before, else a blank form with its inputs off.
    void deleteFromForm()
    {
        m_eqi = storeEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        storeMove(1, m_eqi, QStringLiteral("甲"));
        storeMove(2, m_eqi, QStringLiteral("乙"));
        MessageRecorder boxes;
        TMoveListFrm window;
        TMoveEditFra *form = editRow(window, QStringLiteral("甲"));
        form->DeleteAction1()->trigger();
        QCOMPARE(boxes.texts(), QStringList{"\r您确定要删除 当前记录 吗?\t\t"});
        QCOMPARE(count(QStringLiteral("select count(*) from move")), 1);
        QCOMPARE(form->CurrentRecord().MoveReason, QStringLiteral("乙"));
        QCOMPARE(window.ResultSet().Query().RecordCount(), 2);

        // the list still holds 甲, so the row before 乙 is found there
        form->DeleteClick();
        QCOMPARE(count(QStringLiteral("select count(*) from move")), 0);
        QCOMPARE(form->CurrentRecord().MoveReason, QStringLiteral("甲"));

        // nothing left to delete: the record is told gone, and by whom the log says deleted it
        boxes.clear();
        form->DeleteClick();
        QVERIFY2(boxes.texts().value(1).startsWith(QStringLiteral("调拨记录 1 (设备 A01 车床) 在您读取之后已被删除(sa, ")),
                 qPrintable(boxes.texts().value(1)));

        window.RefreshAction1()->trigger();
        QVERIFY(window.ResultSet().Query().IsEmpty());
        storeMove(5, m_eqi, QStringLiteral("丁"));
        window.RefreshAction1()->trigger();
        form = editRow(window, QStringLiteral("丁"));
        form->DeleteClick();
        QCOMPARE(form->CurrentRecord().Id, 0);
        QVERIFY(field<QLineEdit>(form, "edtMoveReason1")->text().isEmpty());
        QVERIFY(!field<QLineEdit>(form, "edtMoveReason1")->isEnabled());
        QVERIFY(!form->Modified());
    }

    // Without the deletion right nothing is deleted, from the list or from the form.
    void deleteNeedsRight()
    {
        threeMoves();
        Database().Execute(QStringLiteral("insert into operator(LoginId, Name, Rights) values('ann', 'Ann', ',103,')"));
        CurrentOperator().Load(QStringLiteral("ann"));
        MessageRecorder boxes;
        TMoveListFrm window;
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { window.DeleteAction1Execute(); });
        TMoveEditFra *form = editRow(window, QStringLiteral("乙"));
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { form->DeleteClick(); });
        const QString denied = QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(102).\t");
        QCOMPARE(boxes.texts(), (QStringList{denied, denied}));
        QCOMPARE(count(QStringLiteral("select count(*) from move")), 3);
        QCOMPARE(window.ResultSet().Query().RecordCount(), 3);
    }

    // "取消" goes back to the record as last shown; a new record stays, with its inputs off.
    void cancel()
    {
        threeMoves();
        MessageRecorder boxes;
        TMoveListFrm window;
        TMoveEditFra *form = editRow(window, QStringLiteral("乙"));
        auto *reason = field<QLineEdit>(form, "edtMoveReason1");
        reason->clear();
        TypeText(reason, QStringLiteral("改"));
        form->SaveClick(); // stored, back to the list
        QCOMPARE(text(QStringLiteral("select MoveReason from move where Id=2")), QStringLiteral("改"));
        form = editRow(window, QStringLiteral("改"));
        TypeText(reason, QStringLiteral("了"));
        boxes.answer = false;
        form->CancelAction1()->trigger();
        QCOMPARE(reason->text(), QStringLiteral("改了"));
        boxes.answer = true;
        form->CancelAction1()->trigger();
        QCOMPARE(boxes.texts().last(), QStringLiteral("\r确定要放弃所做的修改吗?\t"));
        QCOMPARE(reason->text(), QStringLiteral("改"));
        QVERIFY(!form->Modified());
        QVERIFY(reason->isEnabled());

        REquipment eqi;
        TEquipmentCustomSet::FindRec(m_eqi, eqi);
        form->NewFor(eqi);
        QVERIFY(form->Modified());
        form->CancelClick();
        QCOMPARE(window.CurrentView(), form);
        QCOMPARE(form->CurrentRecord().Id, 0);
        QVERIFY(!reason->isEnabled());
        QCOMPARE(count(QStringLiteral("select count(*) from move")), 3);
    }

    // Leaving an unchanged form asks nothing; a modified one asks Yes/No/Cancel: Cancel stays,
    // No leaves without storing, Yes stores and leaves. Closing the window asks the same.
    void leaveForm()
    {
        threeMoves();
        MessageRecorder boxes;
        TMoveListFrm window;
        TMoveEditFra *form = editRow(window, QStringLiteral("乙"));
        form->ExitAction1()->trigger();
        QVERIFY(boxes.shown.isEmpty());
        QCOMPARE(window.CurrentView(), window.PanelList1());

        using A = MessageBoxes::Answer;
        auto *remark = field<QLineEdit>(form, "edtRemark1");
        for (const auto &[choice, stays, stored] :
             {std::tuple{A::Cancel, true, ""}, std::tuple{A::No, false, ""}, std::tuple{A::Yes, false, "备注"}}) {
            form = editRow(window, QStringLiteral("乙"));
            remark->setText(QStringLiteral("备注"));
            boxes.clear();
            boxes.answers = {choice};
            form->ExitAction1()->trigger();
            QCOMPARE(boxes.texts(), QStringList{"\r信息已修改, 是否保存?\t\t"});
            QCOMPARE(boxes.shown[0].buttons, MessageBoxes::Buttons::YesNoCancel);
            QCOMPARE(window.CurrentView() == form, stays);
            QCOMPARE(text(QStringLiteral("select Remark from move where Id=2")), QString::fromUtf8(stored));
            if (stays)
                form->ShowRecord(form->CurrentRecord());
        }

        form = editRow(window, QStringLiteral("甲"));
        remark->setText(QStringLiteral("x"));
        boxes.answers = {A::Cancel};
        window.show();
        QVERIFY(!window.close());
    }

    // A record deleted elsewhere is not saved: the message, and the form stays modified.
    void saveDeletedElsewhere()
    {
        threeMoves();
        MessageRecorder boxes;
        TMoveListFrm window;
        TMoveEditFra *form = editRow(window, QStringLiteral("乙"));
        Database().Execute(QStringLiteral("delete from move where Id=2"));
        TypeText(field<QLineEdit>(form, "edtRemark1"), QStringLiteral("x"));
        form->SaveAction1()->trigger();
        QCOMPARE(boxes.texts(), QStringList{"调拨记录 2 (设备 A01 车床) 在您读取之后已被删除.\r\n\r\n您的修改还没有保存."});
        QVERIFY(form->Modified());
        QCOMPARE(window.CurrentView(), form);
        QCOMPARE(count(QStringLiteral("select count(*) from move")), 2);
    }

    // A text longer than its column never reaches the table.
    void inputLimits()
    {
        threeMoves();
        MessageRecorder boxes;
        TMoveListFrm moves;
        TMoveEditFra *move = editRow(moves, QStringLiteral("甲"));
        field<QLineEdit>(move, "edtRemark1")->setText(QString(300, QLatin1Char('x')));
        try {
            move->SaveClick();
        } catch (const Exception &) {
        }
        QCOMPARE(text(QStringLiteral("select Remark from move where Id=1")).size(), qsizetype(0));
    }

    // A cost that is no number stops the save with the conversion message; an empty cost and
    // empty dates are stored empty.
    void repairCostAndDates()
    {
        m_eqi = storeEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        Database().Execute(QStringLiteral("insert into repair(Id, EqiId, Trouble, RepairCost) values (1, %1, 'x', 2)").arg(m_eqi));
        TRepairListFrm window;
        window.EditAction1()->trigger();
        TRepairEditFra *form = window.EditForm();
        auto *cost = field<QLineEdit>(form, "edtRepairCost1");
        QCOMPARE(cost->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        cost->setText(QStringLiteral("-"));
        QVERIFY_THROWS_EXCEPTION(Exception, form->SaveClick());
        QVERIFY(form->Modified());
        QCOMPARE(count(QStringLiteral("select count(*) from repair where RepairCost=2")), 1);
        cost->clear();
        form->SaveClick();
        QVERIFY(!form->Modified());
        QCOMPARE(count(QStringLiteral("select count(*) from repair where RepairCost is null and RepairDate is null and SendDate is null")), 1);
    }

    // The description lines above the repair list, for blank criteria and for a department
    // chosen in the department picker; the box is as high as its lines.
    void repairDescription()
    {
        const QString dept = DeptList().AddChild(QString(), QStringLiteral("机修车间"));
        DeptList().Load();
        TRepairListFrm window;
        window.show();
        QListWidget *lines = window.ListBox1();
        QCOMPARE(lines->count(), 1);
        QCOMPARE(lines->item(0)->text(), QStringLiteral("查找所有记录如下:"));
        QCOMPARE(lines->height(), lines->sizeHintForRow(0) + 5);

        window.FindAction1()->trigger();
        DialogDriver picker({[&dept](QDialog *d) {
            auto *frm = static_cast<TDeptPickFrm *>(d);
            frm->Tree()->SelectCode(dept);
            frm->Button1()->click();
        }});
        field<QPushButton>(window.PanelFind1(), "btnUseDept1")->click();
        QCOMPARE(window.Criteria().UseDeptIdFld->AsString(), dept);
        TypeText(field<QLineEdit>(window.PanelFind1(), "edtEqiPartNo1"), QStringLiteral("C61"));
        window.Button5()->click();
        QCOMPARE(lines->count(), 2);
        QCOMPARE(lines->item(0)->text(), QStringLiteral("查找条件为: \"使用部门\"是\"%1\"").arg(DeptList().PathOf(dept)));
        QCOMPARE(lines->item(1)->text(), QStringLiteral("并且\"型号规格\"包含\"C61\" 的记录如下:"));
        QCOMPARE(lines->height(), 2 * lines->sizeHintForRow(0) + 5);
    }
};

QTEST_MAIN(TestLedgerListFrm)
#include "tst_ledgerlistfrm.moc"
