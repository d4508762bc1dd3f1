// engines: sqlite postgres
#include "screens/deptpickfrm.h"
#include "screens/depttree.h"
#include "screens/eqifindfra.h"
#include "screens/eqipickfrm.h"
#include "screens/zwgridcx.h"

#include "dialogdriver.h"
#include "admin/operator.h"
#include "admin/options.h"
#include "data/datasetmodel.h"
#include "ledger/equipment.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>

namespace {

void insertDept(const QString &code, const QString &name)
{
    Database().Execute("insert into department(Code,Name) values(:C,:N)", {DBParam("C", code), DBParam("N", name)});
}

// Walks every item of the tree depth-first, collapsed branches included, and returns the first
// whose code matches. When nothing matches, qFatal stops the whole run at once instead of handing
// a null item to the caller.
QTreeWidgetItem *node(TDeptTree *tree, const QString &code)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (TDeptTree::CodeOf(*it) == code)
            return *it;
    qFatal("no node %s", qPrintable(code));
}

// The point is the centre of the item's visual rectangle, so the item must be on screen: callers
// expand the tree first when the node sits under a collapsed parent. A single click comes before
// the double click, as a user's would.
void doubleClick(TDeptTree *tree, QTreeWidgetItem *item)
{
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// The steps played on a picker while it is shown.
using PickerSteps = std::function<void(TDeptPickFrm *)>;

// What one picker run saw. accepted is Execute's result, picked holds every record passed to the
// handler, and the other three fields are read when the dialog appears or right after the steps.
struct DeptPickRun {
    bool accepted = false;
    QList<RDept> picked;
    QString selectedAtStart;
    bool pickEnabled = false;
    bool stillOpen = false;
};

// Runs the department picker with code preset and a handler answering `answer`.
DeptPickRun runDeptPicker(const QString &code, int answer, const PickerSteps &steps, bool withHandler = true)
{
    DeptPickRun run;
    // The driver's callback runs while the modal picker is shown. It reads the starting selection
    // and Button1's state before the steps can change them.
    DialogDriver driver({[&](QDialog *d) {
        auto *picker = static_cast<TDeptPickFrm *>(d);
        run.selectedAtStart = TDeptTree::CodeOf(picker->Tree()->Selected());
        run.pickEnabled = picker->Button1()->isEnabled();
        steps(picker);
        run.stillOpen = picker->isVisible();
        // If the steps left the picker open, Button2 closes it so that Execute returns. In that
        // case accepted is expected to be false.
        if (run.stillOpen)
            picker->Button2()->click();
    }});
    // Without withHandler the handler stays default-constructed, which the tests expect to disable
    // Button1.
    TDeptPickEvent handler;
    if (withHandler)
        handler = [&](const RDept &dept) {
            run.picked << dept;
            return answer;
        };
    run.accepted = TDeptPickFrm::Execute(code, handler);
    return run;
}

} // namespace

// Drives the equipment and department pickers through DialogDriver and checks what each hands to
// its handler.
class TestPickers : public DatabaseTest {
    Q_OBJECT
    int m_a2 = 0;

    // Every equipment is stored in department 0100, and the Id given on storing is written back
    // through id.
    static void storeEquipment(const QString &code, const QString &name, int &id)
    {
        REquipment r;
        r.Code = code;
        r.EqiName = name;
        r.UseDeptId = "0100";
        TEquipmentCustomSet::StoreRec(r);
        id = r.Id;
    }

private Q_SLOTS:
    // Two of the three codes start with "A", so a code search for "A" yields exactly two rows.
    // m_a2 keeps A2's Id for checking the picked record.
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        Options().Load();
        int id = 0;
        storeEquipment("A1", "车床", id);
        storeEquipment("A2", "铣床", m_a2);
        storeEquipment("B1", "钻床", id);
        // the picker shares the layout of the equipment list
        Database().Execute("insert into syscols(F02, F06) values(0, :L)", {DBParam("L", "Code=True80\r\nEqiName=True100\r\n")});
        CurrentOperator().Load("sa");
    }
    // Departments are rebuilt before each test, so a test that deletes them does not affect the
    // next. 0100 is the only child, under 01, and 02 has none.
    void init()
    {
        DatabaseTest::init();
        Database().Execute("delete from department");
        for (const auto &[code, name] : {std::pair{"01", "总厂"}, {"0100", "车间"}, {"02", "分厂"}})
            insertDept(code, name);
    }

    // ---- equipment picker

    void equipmentPickedFromTheList()
    {
        QList<REquipment> picked;
        QStringList captions;
        int rows = -1;
        // The search runs with the move page in front and a move reason that matches nothing.
        // Still finding two rows shows that only the equipment page's criteria are applied.
        DialogDriver driver({[&](QDialog *d) {
            auto *picker = static_cast<TEqiPickFrm *>(d);
            captions << picker->windowTitle();
            QCOMPARE(picker->Finder()->PageIndex(), 0);
            // only the equipment page counts, whatever page is in front
            QTest::keyClicks(picker->Finder()->findChild<QLineEdit *>("edtCode1"), "A");
            picker->Finder()->SetPageIndex(TEqiFindFra::MovePage);
            QTest::keyClicks(picker->Finder()->findChild<QLineEdit *>("edtMoveReason1"), "nothing");
            // Button1 searches and switches to the list panel, and the caption changes with it.
            // Button5 goes back to the search panel without losing what was typed.
            picker->findChild<QPushButton *>("Button1")->click();
            captions << picker->windowTitle();
            QVERIFY(picker->PanelList1()->isVisible());
            rows = picker->Grid()->RowCount();
            QVERIFY(!picker->Grid()->isColumnHidden(picker->Grid()->DataSource()->ColumnOf("Code")));
            // back and forth keeps the criteria
            picker->findChild<QPushButton *>("Button5")->click();
            captions << picker->windowTitle();
            QVERIFY(picker->PanelFind1()->isVisible());
            picker->findChild<QPushButton *>("Button1")->click();
            // Locating A2 makes it the current row, and Button3 picks the current row.
            QVERIFY(picker->ResultSet().Query().Locate("Code", "A2"));
            picker->findChild<QPushButton *>("Button3")->click();
        }});
        const bool accepted = TEqiPickFrm::Execute([&](const REquipment &eqi) {
            picked << eqi;
            return 1;
        });
        QVERIFY(accepted);
        QCOMPARE(captions, QStringList({"查找设备", "选择设备", "查找设备"}));
        QCOMPARE(rows, 2);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0].Id, m_a2);
        QCOMPARE(picked[0].Code, QString("A2"));
        QCOMPARE(picked[0].EqiName, QString("铣床"));
        QCOMPARE(picked[0].UseDeptId, QString("0100"));
    }

    void equipmentPickerAnswers()
    {
        // a handler answering 0 keeps the picker open; an empty list hands a blank record
        QList<REquipment> picked;
        bool openAfterPick = false;
        DialogDriver driver({[&](QDialog *d) {
            auto *picker = static_cast<TEqiPickFrm *>(d);
            // "ZZ" matches no code, so the list is empty and Button3 hands over a record with zero
            // Id and empty code. The handler's 0 keeps the picker open, and Button4 then closes it
            // unaccepted.
            QTest::keyClicks(picker->Finder()->findChild<QLineEdit *>("edtCode1"), "ZZ");
            picker->findChild<QPushButton *>("Button1")->click();
            picker->findChild<QPushButton *>("Button3")->click();
            openAfterPick = picker->isVisible();
            picker->findChild<QPushButton *>("Button4")->click();
        }});
        const bool accepted = TEqiPickFrm::Execute([&](const REquipment &eqi) {
            picked << eqi;
            return 0;
        });
        QVERIFY(!accepted);
        QVERIFY(openAfterPick);
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0].Id, 0);
        QCOMPARE(picked[0].Code, QString());
    }

    void equipmentPickerCancelled()
    {
        int calls = 0;
        // Button2 cancels before any search, so the handler must never run. remaining() of zero
        // confirms the dialog did appear and consumed the callback.
        DialogDriver driver({[](QDialog *d) { d->findChild<QPushButton *>("Button2")->click(); }});
        QVERIFY(!TEqiPickFrm::Execute([&](const REquipment &) { return ++calls; }));
        QCOMPARE(calls, 0);
        QCOMPARE(driver.remaining(), 0);
    }

    void gridDoubleClickPicks()
    {
        QList<REquipment> picked;
        DialogDriver driver({[&](QDialog *d) {
            auto *picker = static_cast<TEqiPickFrm *>(d);
            picker->findChild<QPushButton *>("Button1")->click();
            TzwGridcx *grid = picker->Grid();
            // The set's RecNo after Locate is used directly as the model row whose Code cell is
            // double-clicked.
            const int row = [&] {
                TDataSet &rows = picker->ResultSet().Query();
                rows.Locate("Code", "B1");
                return rows.RecNo();
            }();
            const int column = grid->DataSource()->ColumnOf("Code");
            const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        }});
        QVERIFY(TEqiPickFrm::Execute([&](const REquipment &eqi) {
            picked << eqi;
            return 1;
        }));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0].Code, QString("B1"));
    }

    // ---- department picker

    void deptPresetSelection_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("selected");
        // An empty code stands for the root, whose code is empty, and a code missing from the tree
        // falls back to the root as well.
        QTest::newRow("department") << "0100" << "0100";
        QTest::newRow("root") << "" << "";
        QTest::newRow("code not in the tree") << "0900" << "";
    }
    void deptPresetSelection()
    {
        QFETCH(QString, code);
        QFETCH(QString, selected);
        // The steps do nothing, so the runner cancels with Button2. That is why nothing is
        // accepted or picked even though the handler would answer 1.
        const DeptPickRun run = runDeptPicker(code, 1, [](TDeptPickFrm *) {});
        QCOMPARE(run.selectedAtStart, selected);
        QVERIFY(run.pickEnabled);
        QVERIFY(!run.accepted);
        QVERIFY(run.picked.isEmpty());
    }

    void deptPicked()
    {
        DeptPickRun run = runDeptPicker("0100", 1, [](TDeptPickFrm *p) { p->Button1()->click(); });
        QVERIFY(run.accepted);
        QCOMPARE(run.picked.size(), 1);
        QCOMPARE(run.picked[0].Code, QString("0100"));
        // Name joins code and name, and Path chains the ancestors' names after a leading double
        // backslash: 0100 under 01 gives \\总厂\车间.
        QCOMPARE(run.picked[0].Name, QString("0100-车间"));
        QCOMPARE(run.picked[0].Path, QString("\\\\总厂\\车间"));

        // the root stands for no department
        run = runDeptPicker("", 1, [](TDeptPickFrm *p) { p->Button1()->click(); });
        QVERIFY(run.accepted);
        QCOMPARE(run.picked.size(), 1);
        QCOMPARE(run.picked[0].Code, QString());
        QCOMPARE(run.picked[0].Path, QString());

        // a handler answering 0 keeps the picker open
        run = runDeptPicker("02", 0, [](TDeptPickFrm *p) { p->Button1()->click(); });
        QVERIFY(run.stillOpen);
        QVERIFY(!run.accepted);
        QCOMPARE(run.picked.size(), 1);

        // without a handler there is nothing to choose
        run = runDeptPicker("02", 1, [](TDeptPickFrm *) {}, false);
        QVERIFY(!run.pickEnabled);
    }

    void deptDoubleClick()
    {
        // a department without sub-departments is picked
        DeptPickRun run = runDeptPicker("", 1, [](TDeptPickFrm *p) {
            p->Tree()->expandAll();
            doubleClick(p->Tree(), node(p->Tree(), "0100"));
        });
        QVERIFY(run.accepted);
        QCOMPARE(run.picked.size(), 1);
        QCOMPARE(run.picked[0].Code, QString("0100"));

        // one with sub-departments only opens or closes
        bool expanded = false;
        // 01 has a sub-department, so a double click only toggles its expansion and picks nothing.
        run = runDeptPicker("", 1, [&](TDeptPickFrm *p) {
            QTreeWidgetItem *parent = node(p->Tree(), "01");
            const bool before = parent->isExpanded();
            doubleClick(p->Tree(), parent);
            expanded = parent->isExpanded() != before;
        });
        QVERIFY(expanded);
        QVERIFY(run.stillOpen);
        QVERIFY(run.picked.isEmpty());

        // the root counts as a leaf only while there are no departments
        run = runDeptPicker("", 1, [](TDeptPickFrm *p) {
            p->Tree()->collapseAll();
            doubleClick(p->Tree(), p->Tree()->Root());
        });
        QVERIFY(run.picked.isEmpty());
        // With every department deleted the root has no children, so a double click picks it with
        // an empty code. init restores the departments for the next test.
        Database().Execute("delete from department");
        run = runDeptPicker("", 1, [](TDeptPickFrm *p) { doubleClick(p->Tree(), p->Tree()->Root()); });
        QVERIFY(run.accepted);
        QCOMPARE(run.picked.size(), 1);
        QCOMPARE(run.picked[0].Code, QString());
    }

    void deptSetupWindow()
    {
        bool pickEnabled = false;
        QStringList functions;
        QString caption;
        // The setup window is the same form class shown by ShowSetup. Only non-separator popup
        // actions are collected, in menu order.
        DialogDriver driver({[&](QDialog *d) {
            auto *setup = static_cast<TDeptPickFrm *>(d);
            caption = setup->windowTitle();
            pickEnabled = setup->Button1()->isEnabled();
            for (const QAction *a : setup->Tree()->PopupMenu()->actions())
                if (!a->isSeparator())
                    functions << a->text();
            // a double-click maintains, it does not close the window
            setup->Tree()->expandAll();
            // Here a double click on a leaf does not close the window, unlike in the picker, and
            // Button1 is what closes it afterwards.
            doubleClick(setup->Tree(), node(setup->Tree(), "0100"));
            QVERIFY(setup->isVisible());
            setup->Button1()->click();
        }});
        TDeptPickFrm::ShowSetup();
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(caption, QString("选择"));
        QVERIFY(pickEnabled);
        QCOMPARE(functions, QStringList({"刷新", "添加子类", "添加同类", "修改", "删除(包含子级)"}));
    }
};

// The moc include is needed because TestPickers declares Q_OBJECT inside this .cpp file.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"
