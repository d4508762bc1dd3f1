// engines: sqlite postgres
#include "screens/deptpickfrm.h"
#include "screens/depttree.h"
#include "screens/eqifindfra.h"

#include "dialogdriver.h"
#include "admin/options.h"
#include "ledger/equipment.h"
#include "ledger/move.h"
#include "ledger/repair.h"
#include "messagerecorder.h"
#include "databasetest.h"
#include "records.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <memory>

namespace {

// Builds a midnight QDateTime, so fixture dates carry no time part and a bound typed as 2023-01-10
// falls exactly on A1's buy date.
QDateTime at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

// Walks the set's query from First to Eof and collects each code, which leaves the cursor at Eof;
// the list is sorted so results compare the same whatever row order an engine returns.
QStringList codes(TEquipmentSet &set)
{
    QStringList out;
    TDataSet &ds = set.Query();
    for (ds.First(); !ds.Eof(); ds.Next())
        out << set.CodeFld->AsString();
    out.sort();
    return out;
}

// Returns the combo's item texts in their order, so a trailing empty entry would show up as an
// empty string.
QStringList items(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// A missing control stops the whole run with qFatal and its name, instead of handing a null
// pointer to the checks that follow.
template <typename T> T *child(QWidget *parent, const QString &name)
{
    auto *w = parent->findChild<T *>(name);
    if (!w)
        qFatal("no control %s", qPrintable(name));
    return w;
}

// Types into the control as the user would, Chinese characters included.
void type(QWidget *parent, const QString &name, const QString &text)
{
    QWidget *w = child<QWidget>(parent, name);
    if (auto *combo = qobject_cast<QComboBox *>(w))
        w = combo->lineEdit();
    // Each character goes as one key click with Key_unknown and the character as its text, so
    // characters with no key code still arrive; an empty text sends nothing and leaves the control
    // empty.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Picks the department with the code in the department picker.
DialogDriver::Step pickDept(const QString &code)
{
    // The step runs on the dialog the driver catches next: it selects the code in the picker's
    // tree and clicks Button1, which the tests below treat as confirming. A failed QVERIFY returns
    // from this lambda without clicking, and QTest records the failure.
    return [code](QDialog *d) {
        auto *picker = qobject_cast<TDeptPickFrm *>(d);
        QVERIFY(picker);
        QVERIFY(picker->Tree()->SelectCode(code));
        picker->Button1()->click();
    };
}

} // namespace

// Searches a fixture seeded once in initTestCase and shared by every test function; the tests only
// change the finder, never the data, so their order does not matter.
class TestEqiFindFra : public DatabaseTest {
    Q_OBJECT

    static int store(const QString &code, const QString &status, const QString &dept, const QVariant &buyDate)
    {
        // StoreEquipment receives a lambda that fills the record before it is stored; the returned
        // id is what the move and repair rows use as EqiId. A null QVariant leaves the buy date
        // empty, as for B1 and C1.
        return StoreEquipment(code, [&](REquipment &r) {
            r.Status = status;
            r.UseDeptId = dept;
            r.BuyDate = buyDate;
        });
    }

private Q_SLOTS:
    // Option lists are written before Options().Load() so the finder's drop-downs read them: key 1
    // feeds cmbStatus1, key 4 cmbRepairClass1 and key 6 cmbClassA1, as pagesAndLists checks. The
    // list of key 1 ends with a line break, yet the combo holds just its two entries.
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        auto list = [](int key, const QString &text) {
            Database().Execute("update options set List=:List where [Key]=:Key", {DBParam("List", text), DBParam("Key", key)});
        };
        list(1, "在用\r\n停用\r\n");
        list(4, "大修\r\n小修");
        list(6, "机加");
        Options().Load();
        FieldCaptions().SetCaption("ClassA", "类型");
        // 0100 sits under 01, its full name reading \\总厂\车间 in departmentButtons;
        // DeptList().Load() runs after these inserts so the picker and the full names know them.
        for (const auto &[code, name] : {std::pair{"01", "总厂"}, {"0100", "车间"}, {"02", "分厂"}})
            Database().Execute("insert into department(Code,Name) values(:C,:N)", {DBParam("C", code), DBParam("N", name)});
        DeptList().Load();

        // Fixture: A1 is in use in 0100, bought 2023-01-10; A2 is stopped in 01, bought
        // 2023-06-01; B1 is in use in 02 with no buy date. The ids feed the move and repair rows
        // below.
        const int a1 = store("A1", "在用", "0100", at(2023, 1, 10));
        const int a2 = store("A2", "停用", "01", at(2023, 6, 1));
        const int b1 = store("B1", "在用", "02", QVariant());
        // an equipment of a department that is gone
        store("C1", "在用", "0900", QVariant());
        // Moves store departments by full name, the same text the picker writes into the move
        // criteria. A1 moved on 2023-02-01 from 总厂 to 分厂 with reason 报废前调拨; B1 on 2023-05-01 from
        // 分厂 to 总厂\车间.
        Database().Execute("insert into move(Id, EqiId, MoveDate, MoveReason, FormerDept, CurrentDept, Remark) "
                           "values(1, :E, :D, '报废前调拨', '\\\\总厂', '\\\\分厂', '')",
                           {DBParam("E", a1), DBParam("D", at(2023, 2, 1))});
        Database().Execute("insert into move(Id, EqiId, MoveDate, MoveReason, FormerDept, CurrentDept, Remark) "
                           "values(2, :E, :D, '借用', '\\\\分厂', '\\\\总厂\\车间', '')",
                           {DBParam("E", b1), DBParam("D", at(2023, 5, 1))});
        // Repairs: B1 sent 2023-03-20, repaired 2023-04-01, class 大修; A2 sent 2023-07-01, repaired
        // 2023-07-03, class 小修. A1 and C1 have none, so they never appear on the repair page.
        Database().Execute("insert into repair(Id, EqiId, SendDate, RepairDate, Handman, RepairClass, Remark) "
                           "values(1, :E, :S, :R, '张三', '大修', '')",
                           {DBParam("E", b1), DBParam("S", at(2023, 3, 20)), DBParam("R", at(2023, 4, 1))});
        Database().Execute("insert into repair(Id, EqiId, SendDate, RepairDate, Handman, RepairClass, Remark) "
                           "values(2, :E, :S, :R, '李四', '小修', '')",
                           {DBParam("E", a2), DBParam("S", at(2023, 7, 1)), DBParam("R", at(2023, 7, 3))});
    }

    void pagesAndLists()
    {
        TEqiFindFra finder;
        // A new finder opens on the equipment page.
        QCOMPARE(finder.PageIndex(), int(TEqiFindFra::EquipmentPage));
        QTabWidget *pages = finder.PageControl1();
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->tabText(0), QString("设备"));
        QCOMPARE(pages->tabText(1), QString("调拨"));
        QCOMPARE(pages->tabText(2), QString("维修"));
        // drop-downs come from the option lists, the class captions from the equipment captions
        QCOMPARE(items(child<QComboBox>(&finder, "cmbStatus1")), QStringList({"在用", "停用"}));
        QCOMPARE(items(child<QComboBox>(&finder, "cmbRepairClass1")), QStringList({"大修", "小修"}));
        QCOMPARE(items(child<QComboBox>(&finder, "cmbClassA1")), QStringList({"机加"}));
        QCOMPARE(child<QLabel>(&finder, "lblcmbClassA1")->text(), QString("类型"));
        // The use department can only be set through btnUseDept1, as departmentButtons shows.
        QVERIFY(child<QLineEdit>(&finder, "edtUseDept1")->isReadOnly());
        // every caption names its control
        const auto labels = finder.findChildren<QLabel *>();
        // 38 is the number of QLabel children of the finder, on every page; each must have a
        // buddy, and a failure names the label's text.
        QCOMPARE(labels.size(), 38);
        for (const QLabel *label : labels)
            QVERIFY2(label->buddy(), qPrintable(label->text()));
    }

    // Each row puts one page in front, types one text into one control and lists the codes found.
    // C1 comes back when nothing is typed, so equipment whose department row is gone is not
    // dropped.
    void pageInFrontDecidesTheSearch_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        const QStringList all = {"A1", "A2", "B1", "C1"};
        QTest::newRow("equipment: nothing typed") << 0 << "edtCode1" << "" << all;
        QTest::newRow("equipment: code") << 0 << "edtCode1" << "A" << QStringList{"A1", "A2"};
        QTest::newRow("equipment: status") << 0 << "cmbStatus1" << "停用" << QStringList{"A2"};
        // A1 was bought a day before this bound and B1, C1 have no date, so only A2 remains; the
        // next row shows that an until bound includes its own day.
        QTest::newRow("equipment: bought from") << 0 << "edtBuyDate1" << "2023-01-11" << QStringList{"A2"};
        QTest::newRow("equipment: bought until") << 0 << "edtBuyDate2" << "2023-01-10" << QStringList{"A1"};
        // With nothing typed the move page finds each equipment that has a move, once: A1 and B1;
        // the repair page likewise finds A2 and B1.
        QTest::newRow("moves: nothing typed") << 1 << "edtMoveReason1" << "" << QStringList{"A1", "B1"};
        QTest::newRow("moves: reason") << 1 << "edtMoveReason1" << "报废" << QStringList{"A1"};
        // 分厂 is only part of B1's stored former department \\分厂, while A1's is \\总厂; 车间 below
        // matches the end of \\总厂\车间, so department texts match on a part anywhere in them.
        QTest::newRow("moves: from department") << 1 << "edtFormerDept1" << "分厂" << QStringList{"B1"};
        QTest::newRow("moves: to department") << 1 << "edtCurrentDept1" << "车间" << QStringList{"B1"};
        // A1 moved 2023-02-01 and B1 2023-05-01, so only A1 lies before this bound.
        QTest::newRow("moves: moved until") << 1 << "edtMoveDate2" << "2023-03-01" << QStringList{"A1"};
        QTest::newRow("repairs: nothing typed") << 2 << "cmbHandman1" << "" << QStringList{"A2", "B1"};
        QTest::newRow("repairs: applicant") << 2 << "cmbHandman1" << "张三" << QStringList{"B1"};
        QTest::newRow("repairs: class") << 2 << "cmbRepairClass1" << "小修" << QStringList{"A2"};
        // Sent from 2023-05-01 drops B1, sent 2023-03-20; repaired until 2023-04-30 keeps B1,
        // repaired 2023-04-01, and drops A2, repaired 2023-07-03.
        QTest::newRow("repairs: sent from") << 2 << "edtSendDate1" << "2023-05-01" << QStringList{"A2"};
        QTest::newRow("repairs: repaired until") << 2 << "edtRepairDate2" << "2023-04-30" << QStringList{"B1"};
    }
    void pageInFrontDecidesTheSearch()
    {
        QFETCH(int, page);
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TEqiFindFra finder;
        // The page number follows the tab order checked in pagesAndLists: 0 equipment, 1 moves, 2
        // repairs.
        finder.SetPageIndex(page);
        type(&finder, control, text);
        TEquipmentSet set;
        finder.Search(set);
        QCOMPARE(codes(set), expected);
        // The search must run without showing any message box.
        QVERIFY(m_boxes.shown.isEmpty());
    }

    // All three pages hold a criterion at once, and each search uses only the page in front: code
    // A gives A1 and A2, reason 借用 gives B1, and the typed handman gives A2, whose repair has that
    // handman.
    void criteriaOfOtherPagesDoNotCount()
    {
        TEqiFindFra finder;
        type(&finder, "edtCode1", "A");
        type(&finder, "edtMoveReason1", "借用");
        type(&finder, "cmbHandman1", "李四");
        TEquipmentSet set;
        finder.Search(set);
        QCOMPARE(codes(set), QStringList({"A1", "A2"}));
        finder.SetPageIndex(TEqiFindFra::MovePage);
        finder.Search(set);
        QCOMPARE(codes(set), QStringList({"B1"}));
        finder.SetPageIndex(TEqiFindFra::RepairPage);
        finder.Search(set);
        QCOMPARE(codes(set), QStringList({"A2"}));

        // cleared criteria show empty and find everything again
        finder.Clear();
        QCOMPARE(child<QLineEdit>(&finder, "edtCode1")->text(), QString());
        QCOMPARE(child<QLineEdit>(&finder, "edtMoveReason1")->text(), QString());
        QCOMPARE(child<QComboBox>(&finder, "cmbHandman1")->currentText(), QString());
        // Clear leaves the repair page in front, so this search returns every equipment with a
        // repair, A2 and B1, not all four.
        finder.Search(set);
        QCOMPARE(codes(set), QStringList({"A2", "B1"}));
    }

    // The use department keeps the code in the where field and the full name in the edit; picking
    // 0100 finds A1 only, so A2 of the parent 01 is not included.
    void departmentButtons()
    {
        TEqiFindFra finder;
        auto *useDept = child<QLineEdit>(&finder, "edtUseDept1");
        TField *code = finder.EquipmentWhere().UseDeptFld.Field;
        {
            // Each driver sits in its own block so it goes out of scope before the next click;
            // remaining() of 0 shows the click opened the picker and the step ran.
            DialogDriver driver({pickDept("0100")});
            child<QPushButton>(&finder, "btnUseDept1")->click();
            QCOMPARE(driver.remaining(), 0);
        }
        QCOMPARE(code->AsString(), QString("0100"));
        QCOMPARE(useDept->text(), QString("\\\\总厂\\车间"));
        TEquipmentSet set;
        finder.Search(set);
        QCOMPARE(codes(set), QStringList({"A1"}));

        // the picker opens on the department held; cancelling it changes nothing
        QString preselected;
        {
            DialogDriver driver({[&](QDialog *d) {
                // The step records the code of the tree's selection as the picker opens, then
                // closes it with Button2.
                preselected = TDeptTree::CodeOf(static_cast<TDeptPickFrm *>(d)->Tree()->Selected());
                static_cast<TDeptPickFrm *>(d)->Button2()->click();
            }});
            child<QPushButton>(&finder, "btnUseDept1")->click();
        }
        QCOMPARE(preselected, QString("0100"));
        QCOMPARE(code->AsString(), QString("0100"));
        QCOMPARE(useDept->text(), QString("\\\\总厂\\车间"));

        // choosing the root clears the department
        {
            // An empty code selects the tree's root in the picker.
            DialogDriver driver({pickDept("")});
            child<QPushButton>(&finder, "btnUseDept1")->click();
        }
        QCOMPARE(code->AsString(), QString());
        QCOMPARE(useDept->text(), QString());

        // the move departments take the full name
        finder.SetPageIndex(TEqiFindFra::MovePage);
        {
            // Picking 01 writes \\总厂 into FormerDeptFld, not the code; the search then finds A1,
            // whose move left \\总厂.
            DialogDriver driver({pickDept("01")});
            child<QPushButton>(&finder, "btnFormerDept1")->click();
        }
        QCOMPARE(finder.MoveWhere().FormerDeptFld->AsString(), QString("\\\\总厂"));
        finder.Search(set);
        QCOMPARE(codes(set), QStringList({"A1"}));
        {
            DialogDriver driver({pickDept("0100")});
            child<QPushButton>(&finder, "btnCurrentDept1")->click();
        }
        QCOMPARE(child<QLineEdit>(&finder, "edtCurrentDept1")->text(), QString("\\\\总厂\\车间"));
        // Former \\总厂 and current \\总厂\车间 must both hold on one move; A1 went to \\分厂 and B1 came
        // from \\分厂, so nothing is found.
        finder.Search(set);
        QCOMPARE(codes(set), QStringList());
    }
};

QTEST_MAIN(TestEqiFindFra)
#include "tst_eqifindfra.moc"
