// engines: sqlite postgres
// The window of one sub-ledger: its commands, the rows it lists after the editor's saves, and a
// sub-ledger with many fields.
#include "actioncaptions.h"
#include "messagerecorder.h"
#include "queryrows.h"
#include "records.h"
#include "databasetest.h"

#include "admin/operator.h"
#include "admin/options.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/accountfields.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "screens/accountablefrm.h"
#include "screens/eqieditfra.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

QStringList codes(const TAccountableFrm &window)
{
    QStringList out;
    TDataSet &q = window.ResultSet().Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        out << q.CellText(row, window.ResultSet().CodeFld);
    return out;
}

RAccount newAccount(const QString &name, int fields)
{
    const RAccount acc = StoreSubLedger(name, QStringList(fields, QStringLiteral("项目")));
    LoadAccountDefs();
    return acc;
}

// Stores an equipment, in the sub-ledgers whose Ids are given, with the text Value in every field.
int store(const QString &code, QList<int> accountIds = {}, const QString &value = QString())
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = code;
    TEquipmentCustomSet::StoreRec(rec);
    RAccountDatas datas = TAccountableSet::LoadAccountDatas(AccountDefs(), rec);
    for (RAccountData &d : datas)
        if (accountIds.contains(d.Id)) {
            d.RowId = 0;
            for (TDBParameter &v : d.Values)
                v.Value = value;
        }
    if (!TAccountableSet::SaveAccountDatas(rec, datas))
        qFatal("not stored");
    return rec.Id;
}

} // namespace

class TestAccountableFrm : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        Options().Load();
        DeptList().Load();
        CurrentOperator().Load(QStringLiteral("sa"));
        TCodeRightSet::LoadCodeRights(QStringLiteral("sa"));
    }

    void commandsAndColumns()
    {
        const RAccount acc = newAccount(QStringLiteral("计量器具"), 2);
        TAccountableFrm window(acc);
        QCOMPARE(window.windowTitle(), QStringLiteral("计量器具"));
        const QList<QAction *> tops = window.MainMenu1()->actions();
        QCOMPARE(ActionCaptions(tops), (QStringList{"编辑(&E)", "视图(&V)"}));
        QCOMPARE(ActionCaptions(tops[0]->menu()->actions()),
                 (QStringList{"添加", "-", "修改", "删除", "-", "导出到Excel文档", "导出到Html网页文件", "-", "打印"}));
        QCOMPARE(ActionCaptions(tops[1]->menu()->actions()), (QStringList{"排序", "-", "列选择", "保存表格样式", "-", "刷新"}));
        QCOMPARE(window.ToolBar1()->findChild<QToolButton *>(QStringLiteral("tbLock1"))->defaultAction(), window.FindAction1());
        QCOMPARE(ActionCaptions(window.ToolBar1()->findChild<QToolButton *>(QStringLiteral("tbConfig1"))->menu()->actions()),
                 (QStringList{"列选择", "保存表格样式"}));

        // nobody has laid this list out yet: the main columns and the sub-ledger's fields
        const TGrid *grid = window.Grid();
        QCOMPARE(grid->Tag(), 10000 + acc.Id);
        QVERIFY(!grid->ColumnSorting());
        QStringList shown;
        for (int position = 0; position < grid->ViewColumnCount(); ++position)
            if (grid->ViewColumnVisible(position))
                shown << grid->ViewColumnField(position);
        QCOMPARE(shown, (QStringList{"Code", "EqiName", "PartNo", "UseDeptName", "Status", "FixPlace", "f1", "f2"}));
    }

    // A saved equipment stays listed until the list is read again, attached or not; both
    // "添加" commands attach a new one to the window's sub-ledger; "删除" takes an equipment
    // out of the sub-ledger without deleting it.
    void theListFollowsTheSubLedger()
    {
        MessageRecorder boxes;
        const RAccount acc = newAccount(QStringLiteral("计量器具"), 1);
        const int first = store(QStringLiteral("A-1"), {acc.Id}, QStringLiteral("甲"));
        store(QStringLiteral("B-2"));
        const int third = store(QStringLiteral("C-3"), {acc.Id}, QStringLiteral("丙"));
        TAccountableFrm window(acc);
        QCOMPARE(codes(window), (QStringList{"A-1", "C-3"}));

        // stepping follows the window's list
        REquipment rec;
        rec.Id = first;
        RAccountDatas datas;
        QVERIFY(window.ViewNext(rec, datas));
        QCOMPARE(rec.Id, third);
        QCOMPARE(datas.first().Values.front().Value.toString(), QStringLiteral("丙"));
        QVERIFY(window.ViewPrior(rec, datas));
        QCOMPARE(rec.Code, QStringLiteral("A-1"));

        // both "添加" commands start a record attached to this sub-ledger
        window.NewAction1Execute();
        TEqiEditFra *editor = window.Editor();
        QVERIFY(editor->AccountPanel(acc.Id));
        editor->ToggleAccount(acc.Id);
        QVERIFY(!editor->AccountPanel(acc.Id));
        editor->NewClick();
        QVERIFY(editor->AccountPanel(acc.Id));

        // detached in the editor: it stays listed; saved with its row: the row shows the values
        datas = TAccountableSet::LoadAccountDatas(AccountDefs(), rec);
        datas[0].RowId = -1;
        QVERIFY(window.PostEquipment(rec, datas, {}));
        QCOMPARE(codes(window), (QStringList{"A-1", "C-3"}));
        QCOMPARE(QueryRows("select MsrId from accountable1"), QStringList{QString::number(third)});
        datas[0].RowId = 0;
        datas[0].Values.front().Value = QStringLiteral("乙");
        QVERIFY(window.PostEquipment(rec, datas, {}));
        QCOMPARE(codes(window), (QStringList{"A-1", "C-3"}));
        QCOMPARE(window.ResultSet().Query().FieldByName(QStringLiteral("f1"))->AsString(), QStringLiteral("乙"));
        QCOMPARE(window.ResultSet().IdFld->AsInteger(), datas[0].RowId);
        // a new equipment saved outside the sub-ledger is listed too, until the list is read again
        REquipment outside;
        outside.Code = QStringLiteral("D-4");
        outside.EqiName = QStringLiteral("D-4");
        RAccountDatas none = TAccountableSet::LoadAccountDatas(AccountDefs(), outside);
        QVERIFY(window.PostEquipment(outside, none, {}));
        QCOMPARE(codes(window), (QStringList{"A-1", "C-3", "D-4"}));
        window.RefreshAction1Execute();
        // A-1 came back into the sub-ledger with a new row
        QCOMPARE(codes(window), (QStringList{"C-3", "A-1"}));

        window.ResultSet().Query().Locate(QStringLiteral("Code"), QStringLiteral("C-3"));
        boxes.answer = false;
        window.DeleteAction1Execute();
        QCOMPARE(codes(window).size(), 2);
        boxes.answer = true;
        window.DeleteAction1Execute();
        QCOMPARE(boxes.texts(), (QStringList(2, QStringLiteral("\r\n确定要将 C-3 C-3 从台账\"计量器具\"中移出吗? 设备本身不会被删除.\t"))));
        QCOMPARE(codes(window), QStringList{"A-1"});
        QCOMPARE(QueryRows("select MsrId from accountable1"), QStringList{QString::number(first)});
        QCOMPARE(QueryRows("select count(*) from equipments"), QStringList{"4"});
    }

    // A new caption, as a rename gives, is the name the window's messages use.
    void aRenamedSubLedgerKeepsItsWindow()
    {
        MessageRecorder boxes;
        boxes.answer = false;
        const RAccount acc = newAccount(QStringLiteral("旧名"), 1);
        store(QStringLiteral("E-5"), {acc.Id}, QStringLiteral("戊"));
        TAccountableFrm window(acc);
        window.setWindowTitle(QStringLiteral("新名"));
        QCOMPARE(window.Account().AcountName, QStringLiteral("新名"));
        window.DeleteAction1Execute();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r\n确定要将 E-5 E-5 从台账\"新名\"中移出吗? 设备本身不会被删除.\t")});
        QCOMPARE(codes(window), QStringList{"E-5"});
    }

    void aHundredFields()
    {
        const RAccount acc = newAccount(QStringLiteral("大表"), 100);
        const int id = store(QStringLiteral("D-4"), {acc.Id}, QStringLiteral("值"));
        TAccountableFrm window(acc);
        QCOMPARE(codes(window), QStringList{"D-4"});
        QCOMPARE(window.ResultSet().Query().FieldByName(QStringLiteral("f100"))->AsString(), QStringLiteral("值"));
        REquipment rec;
        window.ResultSet().GetRec(rec);
        QCOMPARE(rec.Id, id);
        window.EditAction1Execute();
        QCOMPARE(window.Editor()->CurrentData().first().Values.size(), size_t(100));
    }

    // A field whose column is missing from the sub-ledger's table is named plainly: a damaged
    // table is no fault of the program to report.
    void aMissingColumnIsNamed()
    {
        const RAccount acc = newAccount(QStringLiteral("计量器具"), 2);
        const RAccountX def = AccountDefs().last();
        Database().Execute(QStringLiteral("alter table accountable%1 drop column f%2").arg(acc.Id).arg(def.Fields.last().Id));
        try {
            TAccountableFrm window(acc);
            QFAIL("the window opened");
        } catch (const EPlainError &e) {
            QCOMPARE(e.message(), TAccountableSet::TableProblem(def));
            QVERIFY(e.message().contains(QStringLiteral("f%1").arg(def.Fields.last().Id)));
        }
    }
};

QTEST_MAIN(TestAccountableFrm)
#include "tst_accountablefrm.moc"
