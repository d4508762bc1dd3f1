// The equipment ledger end to end: the program starts on a fresh embedded database, "sa" signs
// in through the sign-in window, and the ledger opened from the navigation list adds, finds,
// changes, steps through and deletes equipment, each step checked in the database.
#include "dialogdriver.h"
#include "app/mainfrm.h"
#include "data/database.h"
#include "data/datasetmodel.h"
#include "data/recordset.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "childwidget.h"
#include "messagerecorder.h"
#include "programrun.h"
#include "toolbarclicks.h"
#include "typing.h"
#include "screens/deptpickfrm.h"
#include "screens/depttree.h"
#include "screens/eqieditfra.h"
#include "screens/eqifindfra.h"
#include "screens/eqilistfrm.h"
#include "screens/equipmentgrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// One equipment row as the database holds it, by its code; empty when there is none.
QVariantMap row(const QString &code)
{
    TRecordSet set;
    set.Open(QStringLiteral("select Id, Code, EqiName, PartNo, UseDeptId, OriginalValue, Status, FixPlace from equipments where Code=:Code"),
             {DBParam(QStringLiteral("Code"), code)});
    QVariantMap out;
    const TDataSet &ds = set.DataSet();
    if (ds.IsEmpty())
        return out;
    for (int i = 0; i < ds.FieldCount(); ++i)
        out.insert(ds.Fields(i)->FieldName().toLower(), ds.Fields(i)->Value());
    return out;
}

int equipmentCount()
{
    TRecordSet set;
    set.Open(QStringLiteral("select count(*) from equipments"));
    return set.DataSet().Fields(0)->AsInteger();
}

template <typename T>
T *child(const QWidget *parent, const char *name)
{
    return Child<T>(parent, name);
}

QStringList listedCodes(const TEqiListFrm &window)
{
    QStringList out;
    const TDataSet &q = window.ResultSet().Query();
    for (int r = 0; r < q.RecordCount(); ++r)
        out << q.CellText(r, window.ResultSet().CodeFld);
    return out;
}

// Clicks (or double-clicks) the grid row of an equipment code.
void clickRow(TEqiListFrm &window, const QString &code, bool twice = false)
{
    TEquipmentGrid *grid = window.Grid();
    const int r = int(listedCodes(window).indexOf(code));
    QVERIFY(r >= 0);
    const QRect cell = grid->visualRect(grid->model()->index(r, grid->DataSource()->ColumnOf(QStringLiteral("Code"))));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    if (twice)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QStringList captions(const QList<QAction *> &actions)
{
    QStringList out;
    for (const QAction *a : actions)
        out << a->text();
    return out;
}

// The active list window's menus stand in the main menu bar right after the first menu, and
// the window does not show them itself.
void checkMergedMenus(TmainFrm &main, TEqiListFrm &window)
{
    const QStringList merged = captions(window.MenuActions());
    QVERIFY(!merged.isEmpty());
    QCOMPARE(captions(main.menuBar()->actions()).mid(1, merged.size()), merged);
    QVERIFY(window.MenuBar()->isHidden());
}

} // namespace

class E2eLedger : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

    static TEqiListFrm *ledger(TmainFrm &main)
    {
        QMdiSubWindow *sub = main.MdiArea()->activeSubWindow();
        return sub ? qobject_cast<TEqiListFrm *>(sub->widget()) : nullptr;
    }

    // Everything after the sign-in and the first-run prompts, in the main window's event loop.
    void scenario(TmainFrm &main)
    {
        MessageRecorder boxes;

        // the ledger opened at start-up was listed only after the sign-in
        TEqiListFrm *first = ledger(main);
        QVERIFY(first);
        QVERIFY(first->ResultSet().Query().Active());
        QCOMPARE(first->ResultSet().Query().RecordCount(), 0);
        checkMergedMenus(main, *first);
        const int ownMenus = int(main.menuBar()->actions().size()) - int(first->MenuActions().size());
        first->close();
        QTRY_VERIFY(!ledger(main));
        QCOMPARE(main.menuBar()->actions().size(), ownMenus);

        // reference data: a department and an equipment that the search must leave out
        const QString dept = DeptList().AddChild(QString(), QStringLiteral("机修车间"));
        DeptList().Load();
        REquipment other;
        other.Code = QStringLiteral("X-900");
        other.EqiName = QStringLiteral("行车");
        QVERIFY(TEquipmentCustomSet::StoreRec(other));

        // open the ledger from the navigation list
        TzwListboxNav *nav = main.ListBox1();
        QCOMPARE(nav->item(0)->text(), QStringLiteral("设备台账"));
        QTest::mouseClick(nav->viewport(), Qt::LeftButton, {}, nav->visualItemRect(nav->item(0)).center());
        TEqiListFrm *window = ledger(main);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("主台账"));
        QCOMPARE(listedCodes(*window), QStringList{"X-900"});
        checkMergedMenus(main, *window);
        QToolBar *bar = window->ToolBar1();

        // add two equipment, the first with a department chosen in the department picker
        ClickAction(bar, window->NewAction1());
        TEqiEditFra *editor = window->Editor();
        QCOMPARE(window->CurrentView(), editor);
        checkMergedMenus(main, *window);
        TypeText(child<QWidget>(editor, "edtCode1"), QStringLiteral("E2E-001"));
        TypeText(child<QComboBox>(editor, "edtEqiName1"), QStringLiteral("车床"));
        TypeText(child<QComboBox>(editor, "edtPartNo1"), QStringLiteral("C6140"));
        TypeText(child<QWidget>(editor, "edtOriginalValue1"), QStringLiteral("12500.5"));
        {
            DialogDriver picker({[&dept](QDialog *dlg) {
                auto *frm = static_cast<TDeptPickFrm *>(dlg);
                frm->Tree()->SelectCode(dept);
                frm->Button1()->click();
            }});
            QTest::mouseClick(child<QPushButton>(editor, "btnUseDept1"), Qt::LeftButton);
            QCOMPARE(picker.remaining(), 0);
        }
        QCOMPARE(child<QLineEdit>(editor, "edtUseDept1")->text(), DeptList().PathOf(dept));
        QTest::mouseClick(child<QPushButton>(editor, "Button8"), Qt::LeftButton);
        QCOMPARE(window->CurrentView(), window->PanelList1());
        QVariantMap added = row(QStringLiteral("E2E-001"));
        QCOMPARE(added.value("eqiname").toString(), QStringLiteral("车床"));
        QCOMPARE(added.value("partno").toString(), QStringLiteral("C6140"));
        QCOMPARE(added.value("usedeptid").toString(), dept);
        QCOMPARE(added.value("originalvalue").toDouble(), 12500.5);

        ClickAction(bar, window->NewAction1());
        TypeText(child<QWidget>(editor, "edtCode1"), QStringLiteral("E2E-002"));
        TypeText(child<QComboBox>(editor, "edtEqiName1"), QStringLiteral("铣床"));
        QTest::mouseClick(child<QPushButton>(editor, "Button8"), Qt::LeftButton);
        QVERIFY(!row(QStringLiteral("E2E-002")).isEmpty());
        QCOMPARE(equipmentCount(), 3);
        QCOMPARE(listedCodes(*window), (QStringList{"X-900", "E2E-001", "E2E-002"}));

        // find them by a part of their code
        ClickAction(bar, window->FindAction1());
        QCOMPARE(window->CurrentView(), window->PanelFind1());
        TypeText(child<QLineEdit>(window->Finder(), "edtCode1"), QStringLiteral("E2E"));
        QTest::mouseClick(window->Button5(), Qt::LeftButton);
        QCOMPARE(window->CurrentView(), window->PanelList1());
        QCOMPARE(listedCodes(*window), (QStringList{"E2E-001", "E2E-002"}));

        // change the first one from its row
        clickRow(*window, QStringLiteral("E2E-001"), true);
        QCOMPARE(window->CurrentView(), editor);
        QCOMPARE(editor->CurrentRecord().Id, added.value("id").toInt());
        TypeText(child<QComboBox>(editor, "cmbStatus1"), QStringLiteral("完好"));
        TypeText(child<QComboBox>(editor, "edtFixPlace1"), QStringLiteral("一号厂房"));
        QTest::mouseClick(child<QPushButton>(editor, "Button8"), Qt::LeftButton);
        const QVariantMap changed = row(QStringLiteral("E2E-001"));
        QCOMPARE(changed.value("status").toString(), QStringLiteral("完好"));
        QCOMPARE(changed.value("fixplace").toString(), QStringLiteral("一号厂房"));
        QCOMPARE(changed.value("usedeptid").toString(), dept);
        QCOMPARE(window->ResultSet().StatusFld->AsString(), QStringLiteral("完好"));

        // step from it to the next one
        clickRow(*window, QStringLiteral("E2E-001"), true);
        QToolBar *editorBar = editor->ToolBar1();
        ClickAction(editorBar, editor->NextAction1());
        const QVariantMap next = row(QStringLiteral("E2E-002"));
        QCOMPARE(editor->CurrentRecord().Id, next.value("id").toInt());
        QCOMPARE(child<QLineEdit>(editor, "edtCode1")->text(), QStringLiteral("E2E-002"));
        QCOMPARE(child<QComboBox>(editor, "edtEqiName1")->currentText(), next.value("eqiname").toString());
        ClickTool(editorBar, QStringLiteral("  退出  "));
        QCOMPARE(window->CurrentView(), window->PanelList1());

        // delete it
        clickRow(*window, QStringLiteral("E2E-002"));
        ClickAction(bar, window->DeleteAction1());
        QCOMPARE(boxes.texts().value(0), QStringLiteral("\r\n确定要删除 E2E-002铣床 吗?\t"));
        QVERIFY(row(QStringLiteral("E2E-002")).isEmpty());
        QCOMPARE(equipmentCount(), 2);
        QCOMPARE(listedCodes(*window), QStringList{"E2E-001"});
        QCOMPARE(boxes.shown.size(), 1);
    }

private Q_SLOTS:
    void ledger()
    {
        // sign in as "sa" with the empty password, then pass the first-run prompts (company
        // profile, daily tip); the ledger's own steps follow in the main window's event loop
        QVERIFY(RunSignedIn(m_home.path(), [this](TmainFrm &main) { scenario(main); }));
    }
};

QTEST_MAIN(E2eLedger)
#include "e2e_ledger.moc"
