// engines: sqlite postgres
#include "screens/depttree.h"
#include "widgets/commandroute.h"

#include "dialogdriver.h"
#include "admin/operator.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/department.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QInputDialog>
#include <QMenu>
#include <QTest>
#include <memory>

namespace {

// The caption of the tree's top node. Every dump starts with it.
const QString Root = QStringLiteral("部门机构");

// Writes straight into the table and bypasses the tree, so only Fill or RefreshClick can make
// these rows visible.
void insert(const QString &code, const QString &name)
{
    Database().Execute("insert into department(Code,Name) values(:Code,:Name)", {DBParam("Code", code), DBParam("Name", name)});
}

// The tree as text: caption, then the children in brackets.
QString dump(const QTreeWidgetItem *node)
{
    QString text = node->text(0);
    // A leaf gives only its caption, so a node with two leaf children dumps as "a[b,c]", and
    // deeper nodes nest their brackets inside.
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << dump(node->child(i));
    return text + "[" + children.join(",") + "]";
}

// Returns an empty string when the tree has no root yet.
QString dump(const TDeptTree &tree) { return tree.Root() ? dump(tree.Root()) : QString(); }

// Reads the table itself, sorted by Code, as "code-name". A department with an empty name shows as
// "010001-". This lets the tests check the table separately from the tree.
QStringList storedDepartments()
{
    TRecordSet set;
    set.Open("select Code, Name from department order by Code");
    QStringList out;
    TDataSet &ds = set.DataSet();
    for (ds.First(); !ds.Eof(); ds.Next())
        out << ds.Fields(0)->AsString() + "-" + ds.Fields(1)->AsString();
    return out;
}

// A code that is not found stops the whole test program, not just the current test. The empty code
// selects the root.
void select(TDeptTree &tree, const QString &code)
{
    if (!tree.SelectCode(code))
        qFatal("no node %s", qPrintable(code));
}

// Answers the input box with a name; records what it offered.
struct InputAnswer {
    explicit InputAnswer(const QString &name) : answer(name) {}
    QString answer;
    QString title;
    QString prompt;
    QString offered;

    // The lambda captures this, so the InputAnswer must outlive the driver that runs the step. If
    // the cast fails, QVERIFY returns from the lambda only, and the dialog is left unanswered.
    DialogDriver::Step step()
    {
        return [this](QDialog *d) {
            auto *box = qobject_cast<QInputDialog *>(d);
            QVERIFY(box);
            title = box->windowTitle();
            prompt = box->labelText();
            // The offered text is read before setTextValue overwrites it.
            offered = box->textValue();
            box->setTextValue(answer);
            box->accept();
        };
    }
};

using Command = void (TDeptTree::*)();

} // namespace

// Registers the member-function pointer type so QTest can carry it as a data column.
Q_DECLARE_METATYPE(Command)

class TestDeptTree : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // Ann's rights include 107 but not 108, which the maintenance test relies on.
        Database().Execute("insert into operator(LoginId, Name, Rights) values('ann', 'Ann', ',107,')");
    }
    void init()
    {
        DatabaseTest::init();
        Database().Execute("delete from department");
        // Each test starts from five departments. Codes grow by two digits per level, as in 01,
        // 0100, 010000.
        for (const auto &[code, name] : {std::pair{"01", "总厂"}, {"0100", "车间"}, {"010000", "班组"}, {"0101", "仓库"}, {"02", "分厂"}})
            insert(code, name);
        CurrentOperator().Load("sa");
        m_boxes.answer = true;
    }

    void fillShowsTheDepartmentTree()
    {
        // levels missing in the table: a department goes under its nearest existing ancestor
        insert("0205", "缺上级");
        insert("020500", "配电");
        insert("0300", "孤立");
        TDeptTree tree;
        tree.Fill();
        // Here 020500 sits under 0205, its nearest existing ancestor. 0300 has no 03, so it goes
        // directly under the root.
        QCOMPARE(dump(tree), Root + "[01-总厂[0100-车间[010000-班组],0101-仓库],02-分厂[0205-缺上级[020500-配电]],0300-孤立]");
        // After Fill, the root is selected and expanded with an empty code and path, while its
        // children stay collapsed.
        QCOMPARE(tree.Selected(), tree.Root());
        QCOMPARE(TDeptTree::CodeOf(tree.Root()), QString());
        QVERIFY(tree.Root()->isExpanded());
        QVERIFY(!tree.Root()->child(0)->isExpanded());
        QCOMPARE(tree.SelectedPath(), QString());

        select(tree, "010000");
        // The path is two backslashes followed by the names, without codes, each preceded by a
        // backslash.
        QCOMPARE(tree.SelectedPath(), QString("\\\\总厂\\车间\\班组"));
        QCOMPARE(tree.property("SelectedPath").toString(), tree.SelectedPath());
        // An unknown code returns false and leaves the selection on 010000, as the next check
        // shows.
        QVERIFY(!tree.SelectCode("99"));
        QCOMPARE(TDeptTree::CodeOf(tree.Selected()), QString("010000"));

        QStringList menu;
        for (const QAction *a : tree.PopupMenu()->actions())
            menu << a->text();
        // The empty entries are menu separators.
        QCOMPARE(menu, QStringList({"刷新", "", "添加子类", "添加同类", "", "修改", "删除(包含子级)"}));

        // refreshing needs no right and shows what others stored meanwhile
        CurrentOperator().Load("ann");
        insert("03", "新厂");
        // After the refresh, 03 exists, so 0300 moves under it. The absent box shows that Ann,
        // with only 107, may refresh.
        tree.RefreshClick();
        QVERIFY(dump(tree).endsWith(",03-新厂[0300-孤立]]"));
        QVERIFY(m_boxes.shown.isEmpty());
    }

    void maintenanceNeedsRight108_data()
    {
        // Each row passes one of the four maintenance commands as a member-function pointer.
        QTest::addColumn<Command>("command");
        QTest::newRow("添加子类") << &TDeptTree::AddChildClick;
        QTest::newRow("添加同类") << &TDeptTree::AddSiblingClick;
        QTest::newRow("修改") << &TDeptTree::RenameClick;
        QTest::newRow("删除") << &TDeptTree::DeleteClick;
    }
    void maintenanceNeedsRight108()
    {
        QFETCH(Command, command);
        CurrentOperator().Load("ann");
        TDeptTree tree;
        tree.Fill();
        select(tree, "0100");
        const QString before = dump(tree);
        // A driver with no steps counts every dialog it sees as unexpected. The check below proves
        // no input box opened.
        DialogDriver driver({});
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { (tree.*command)(); });
        // The route turned the refused command into exactly one message box. Both the tree and the
        // table still hold the five departments.
        QCOMPARE(m_boxes.texts(), QStringList({"\r\n对不起,您没有该功能的操作权限,请与管理员联系(108).\t"}));
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(dump(tree), before);
        QCOMPARE(storedDepartments().size(), 5);
    }

    void addingDepartments()
    {
        // Ann is given right 108 so the commands below get past the check.
        Database().Execute("update operator set Rights=',108,' where LoginId='ann'");
        CurrentOperator().Load("ann");
        TDeptTree tree;
        tree.Fill();

        // a child of a department gets the next free code under it
        select(tree, "01");
        // 01 already has 0100 and 0101, so the new child gets 0102.
        InputAnswer child("质检");
        {
            DialogDriver driver({child.step()});
            tree.AddChildClick();
            // A remaining count of 0 means the input box was shown and its one step ran.
            QCOMPARE(driver.remaining(), 0);
        }
        // The title names the selected node as code-name. The prompt ends in two tabs, and a new
        // department is offered an empty name.
        QCOMPARE(child.title, QString("添加 01-总厂 的子类"));
        QCOMPARE(child.prompt, QString("子类名称\t\t"));
        QCOMPARE(child.offered, QString());
        QVERIFY(tree.Selected()->isExpanded());

        // a sibling goes under the same parent; an empty name is accepted
        select(tree, "010000");
        // The sibling of 010000 goes under 0100 as 010001, stored with an empty name.
        InputAnswer sibling("");
        {
            DialogDriver driver({sibling.step()});
            tree.AddSiblingClick();
        }
        QCOMPARE(sibling.title, QString("添加 010000-班组 的同级类"));
        QCOMPARE(sibling.prompt, QString("类别名称\t\t"));

        // the root takes children (top-level departments) but no siblings
        select(tree, "");
        // With 01 and 02 taken, a new top-level department gets 03.
        InputAnswer top("新厂");
        {
            DialogDriver driver({top.step()});
            tree.AddChildClick();
        }
        DialogDriver noBox({});
        // A sibling of the root is refused with a message box before any input box opens.
        tree.AddSiblingClick();
        QCOMPARE(noBox.unexpected, 0);
        QCOMPARE(m_boxes.texts(), QStringList({"\r\n不能添加根类的同级别类,该类别只能添加子类\t"}));

        // a cancelled input box adds nothing
        select(tree, "02");
        // Rejecting the box adds nothing, so 02 stays a leaf in the dump below.
        DialogDriver cancel({[](QDialog *d) { d->reject(); }});
        tree.AddChildClick();

        QCOMPARE(dump(tree), Root + "[01-总厂[0100-车间[010000-班组,010001-],0101-仓库,0102-质检],02-分厂,03-新厂]");
        QCOMPARE(storedDepartments(),
                 QStringList({"01-总厂", "0100-车间", "010000-班组", "010001-", "0101-仓库", "0102-质检", "02-分厂", "03-新厂"}));
        // the tree built afresh looks the same
        TDeptTree again;
        // A tree built afresh from the table matches the one updated in place, node order
        // included.
        again.Fill();
        QCOMPARE(dump(again), dump(tree));
    }

    void renaming()
    {
        TDeptTree tree;
        tree.Fill();
        select(tree, "0100");
        InputAnswer rename("机加车间");
        {
            DialogDriver driver({rename.step()});
            tree.RenameClick();
        }
        QCOMPARE(rename.title, QString("修改"));
        QCOMPARE(rename.prompt, QString("类别名称\t\t"));
        // The box offers the current name without its code.
        QCOMPARE(rename.offered, QString("车间"));
        QCOMPARE(tree.Selected()->text(0), QString("0100-机加车间"));
        // The path is rebuilt from the new name.
        QCOMPARE(tree.SelectedPath(), QString("\\\\总厂\\机加车间"));
        QVERIFY(storedDepartments().contains("0100-机加车间"));

        // confirming the offered name changes nothing
        select(tree, "02");
        // Accepting the offered name unchanged leaves both the caption and the stored row as they
        // were.
        InputAnswer same("分厂");
        {
            DialogDriver driver({same.step()});
            tree.RenameClick();
        }
        QCOMPARE(same.offered, QString("分厂"));
        QCOMPARE(tree.Selected()->text(0), QString("02-分厂"));
        QVERIFY(storedDepartments().contains("02-分厂"));

        // the root is no department
        select(tree, "");
        DialogDriver noBox({});
        // For the root, no input box opens, and a message box says the root cannot be changed.
        tree.RenameClick();
        QCOMPARE(noBox.unexpected, 0);
        QCOMPARE(tree.Root()->text(0), Root);
        QCOMPARE(m_boxes.texts(), QStringList({"\r\n不能操作，因为没有选中项目或者项目为根项.\t"}));
    }

    void deletingBranches()
    {
        TDeptTree tree;
        tree.Fill();

        select(tree, "");
        tree.DeleteClick();
        QCOMPARE(m_boxes.texts(), QStringList({"\r\n不能操作，因为没有选中项目或者项目为根项.\t"}));

        m_boxes.clear();
        // The confirmation is refused, so nothing is deleted, and the table still holds five rows.
        m_boxes.answer = false;
        select(tree, "0100");
        tree.DeleteClick();
        // This message starts with \r alone, not \r\n.
        QCOMPARE(m_boxes.texts(), QStringList({"\r您确定要删除 0100-车间 吗?\t\t"}));
        QCOMPARE(storedDepartments().size(), 5);

        // the selection moves to the node before: the last one below the previous sibling
        m_boxes.answer = true;
        select(tree, "0101");
        // 0101's previous sibling is 0100, and its last descendant is 010000.
        tree.DeleteClick();
        QCOMPARE(TDeptTree::CodeOf(tree.Selected()), QString("010000"));
        QCOMPARE(dump(tree), Root + "[01-总厂[0100-车间[010000-班组]],02-分厂]");

        // a branch goes with everything below it; a first child leaves its parent selected
        select(tree, "01");
        // 01 is the root's first child, so the selection goes to the root.
        tree.DeleteClick();
        QCOMPARE(tree.Selected(), tree.Root());
        QCOMPARE(dump(tree), Root + "[02-分厂]");
        // The children of 01 left the table along with it.
        QCOMPARE(storedDepartments(), QStringList({"02-分厂"}));
    }

    void failedDeletionKeepsTheTree()
    {
        TDeptTree tree;
        tree.Fill();
        select(tree, "01");
        const QString before = dump(tree);
        // Renaming the table makes the delete statement fail inside DeleteClick.
        Database().Execute("alter table department rename to department_away");
        // If an exception leaves the check, the catch renames the table back before rethrowing, so
        // the department table is still there for later tests.
        try {
            QVERIFY_THROWS_EXCEPTION(EAbort, tree.DeleteClick());
        } catch (...) {
            Database().Execute("alter table department_away rename to department");
            throw;
        }
        Database().Execute("alter table department_away rename to department");
        // The first box is the confirmation, answered yes by init's default. The second box
        // reports the failure.
        QCOMPARE(m_boxes.shown.size(), 2);
        const QString message = m_boxes.shown[1].text;
        const QString lead = "\r\n删除类别失败，可能的原因是该类别下已有货品资料，这种情况是不能被删除的.\r\n"
                             "如果是初始使用，请选择“文件”菜单里的初始数据功能来清除. 系统描述如下:\r\n";
        QVERIFY2(message.startsWith(lead), qPrintable(message));
        // the engine's own text follows
        QVERIFY2(message.mid(lead.size()).contains("department"), qPrintable(message));
        QVERIFY(message.endsWith("\t"));
        // The failure leaves the tree, the selection and the five stored rows untouched.
        QCOMPARE(dump(tree), before);
        QCOMPARE(TDeptTree::CodeOf(tree.Selected()), QString("01"));
        QCOMPARE(storedDepartments().size(), 5);
    }
};

QTEST_MAIN(TestDeptTree)
#include "tst_depttree.moc"
