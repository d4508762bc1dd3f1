// engines: sqlite postgres
// Two workstations on one ledger: a second connection in the test plays the other one.
#include "assetfile/assetfilemodule.h"
#include "assetfile/assetfilestore.h"
#include "screens/eqieditfra.h"
#include "screens/eqilistfrm.h"
#include "screens/movelistfrm.h"

#include "admin/operator.h"
#include "app/errorhandler.h"
#include "admin/options.h"
#include "data/commitwatch.h"
#include "data/pgreader.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/cleardata.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "ledger/move.h"
#include "ledger/setops.h"
#include "childwidget.h"
#include "databasetest.h"
#include "records.h"
#include "typing.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <libpq-fe.h>

namespace {

QString scalar(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().IsEmpty() ? QString() : set.DataSet().Fields(0)->AsString();
}

QString stored(int id, const char *column)
{
    return scalar(QStringLiteral("select %1 from equipments where Id=%2").arg(QLatin1String(column)).arg(id));
}

// The other workstation changes one equipment through its own connection.
void changeElsewhere(TDatabase &db, int id, const std::function<void(REquipment &)> &change)
{
    REquipment rec;
    QVERIFY(TEquipmentCustomSet::FindRec(id, rec, db));
    change(rec);
    QVERIFY(TEquipmentCustomSet::StoreRec(rec, db));
}

// The list's rows as "code name", in the grid's order.
QStringList listed(const TEquipmentSet &set)
{
    QStringList out;
    TDataSet &q = set.Query();
    for (int row = 0; row < q.RecordCount(); ++row)
        out << q.CellText(row, set.CodeFld) + QLatin1Char(' ') + q.CellText(row, set.EqiNameFld);
    return out;
}

} // namespace

class TestWorkstations : public DatabaseTest {
    Q_OBJECT
    std::unique_ptr<TDatabase> m_other;

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        LoadSession();
        m_other = m_db->OpenSecond();
    }

    void cleanup() { m_other.reset(); }

    // The editor's save finds the equipment changed by the other workstation and says which
    // field changed to what; the user's answer decides what is stored and shown.
    void saveChangedEquipment_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedPlace");
        QTest::addColumn<QString>("shownName");
        QTest::addColumn<bool>("modified");
        QTest::newRow("重新读取") << 0 << "车床" << "二车间" << "车床" << false;
        QTest::newRow("覆盖保存") << 1 << "铣床" << "一车间" << "铣床" << false;
        QTest::newRow("返回编辑") << 2 << "车床" << "二车间" << "铣床" << true;
    }
    void saveChangedEquipment()
    {
        QFETCH(int, choice);
        const int id = StoreEquipment(QStringLiteral("0001"), [](REquipment &r) {
            r.EqiName = QStringLiteral("车床");
            r.FixPlace = QStringLiteral("一车间");
        });
        TEqiListFrm window;
        window.EditAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        auto *name = Child<QComboBox>(editor, "edtEqiName1");
        name->setEditText(QStringLiteral("铣床"));
        changeElsewhere(*m_other, id, [](REquipment &r) { r.FixPlace = QStringLiteral("二车间"); });

        m_boxes.choices = {choice};
        editor->SaveClick();
        QCOMPARE(m_boxes.shown.size(), 1);
        const QString text = m_boxes.shown.first().text;
        QVERIFY2(text.contains(QStringLiteral("安装地点: \"一车间\" → \"二车间\"")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("设备名称")), qPrintable(text));
        QFETCH(QString, storedName);
        QCOMPARE(stored(id, "EqiName"), storedName);
        QFETCH(QString, storedPlace);
        QCOMPARE(stored(id, "FixPlace"), storedPlace);
        QFETCH(QString, shownName);
        QCOMPARE(name->currentText(), shownName);
        QFETCH(bool, modified);
        QCOMPARE(editor->Modified(), modified);
    }

    // The list under the editor dropped the row (it follows the other workstation, and the row
    // left its condition or the ledger): the save still checks the stored row, and a row saved
    // outside the list's condition is said to have left the list.
    void saveRowTheListDropped_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("myPlace");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("storedPlace");
        QTest::addColumn<bool>("listed");
        QTest::newRow("deleted") << true << "" << -1 << "在您读取之后已被删除" << "" << false;
        QTest::newRow("changed, 重新读取") << false << "" << 0 << "安装地点: \"一车间\" → \"二车间\"" << "二车间" << false;
        QTest::newRow("changed, 覆盖保存 back into the list") << false << "" << 1 << "安装地点: \"一车间\" → \"二车间\"" << "一车间" << true;
        QTest::newRow("changed, 覆盖保存 outside the list") << false << "三车间" << 1 << "不再显示在这个列表中" << "三车间" << false;
    }
    void saveRowTheListDropped()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, myPlace);
        const int id = StoreEquipment(QStringLiteral("0001"), [](REquipment &r) {
            r.EqiName = QStringLiteral("车床");
            r.FixPlace = QStringLiteral("一车间");
        });
        TEqiListFrm window;
        window.ShowSelection([](TEquipmentSet &set) {
            TEquipmentWhere where;
            where.FixPlaceFld->SetValue(QStringLiteral("一车间"));
            set.Search(where);
        });
        window.EditAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        Child<QComboBox>(editor, "edtEqiName1")->setEditText(QStringLiteral("铣床"));
        if (!myPlace.isEmpty())
            Child<QComboBox>(editor, "edtFixPlace1")->setEditText(myPlace);
        if (deleted)
            QVERIFY(DeleteById(*m_other, QStringLiteral("equipments"), id));
        else
            changeElsewhere(*m_other, id, [](REquipment &r) { r.FixPlace = QStringLiteral("二车间"); });
        QTRY_COMPARE(window.ResultSet().Query().RecordCount(), 0);

        QFETCH(int, choice);
        m_boxes.choices = {choice};
        editor->SaveClick();
        QFETCH(QString, told);
        const QString texts = m_boxes.texts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(told), qPrintable(texts));
        QVERIFY2(!texts.contains(QStringLiteral("没有定位到")), qPrintable(texts));
        QFETCH(QString, storedPlace);
        QCOMPARE(stored(id, "FixPlace"), storedPlace);
        QCOMPARE(stored(id, "EqiName"), choice == 1 ? QStringLiteral("铣床") : deleted ? QString() : QStringLiteral("车床"));
        QFETCH(bool, listed);
        QCOMPARE(window.ResultSet().Query().Locate(QStringLiteral("Id"), id), listed);
    }

    // The database can no longer be written while the editor is open (the medium or the server
    // went read-only): the save says so plainly, without the error report's offer, and stores
    // nothing.
    void saveOnUnwritableDatabase()
    {
        const int id = StoreEquipment(QStringLiteral("0001"));
        TEqiListFrm window;
        window.EditAction1()->trigger();
        Child<QComboBox>(window.Editor(), "edtEqiName1")->setEditText(QStringLiteral("铣床"));
        const bool pg = TestDatabase::IsPostgres();
        Database().Execute(pg ? QStringLiteral("set default_transaction_read_only = on") : QStringLiteral("pragma query_only = 1"));
        TCommandRoute::SetFailureHandler([] { TErrorHandler::HandleCurrent(); });
        TCommandRoute::RunCommand([&] { window.Editor()->SaveClick(); });
        TCommandRoute::SetFailureHandler({});
        Database().Execute(pg ? QStringLiteral("set default_transaction_read_only = off") : QStringLiteral("pragma query_only = 0"));
        const QString texts = m_boxes.texts().join(QLatin1Char('\n'));
        QVERIFY2(texts.contains(QStringLiteral("数据库已不能写入")), qPrintable(texts));
        QVERIFY2(!texts.contains(QStringLiteral("非常抱歉")), qPrintable(texts));
        QCOMPARE(stored(id, "EqiName"), QStringLiteral("0001名"));
    }

    // Saving again after "返回编辑" asks again; an unchanged record saves without a word.
    void saveUnchangedAsksNothing()
    {
        StoreEquipment(QStringLiteral("0001"));
        TEqiListFrm window;
        window.EditAction1()->trigger();
        Child<QComboBox>(window.Editor(), "edtEqiName1")->setEditText(QStringLiteral("铣床"));
        window.Editor()->SaveClick();
        QVERIFY(m_boxes.shown.isEmpty());
        QCOMPARE(window.CurrentView(), window.PanelList1());
    }

    // Deleting from the list: a record the other workstation changed is named with its change
    // and goes only on "仍然删除"; one it deleted is told and leaves the list.
    void deleteChangedOrDeleted()
    {
        const int changed = StoreEquipment(QStringLiteral("0001"));
        const int gone = StoreEquipment(QStringLiteral("0002"));
        TEqiListFrm window;
        TEquipmentSet &set = window.ResultSet();
        changeElsewhere(*m_other, changed, [](REquipment &r) { r.Status = QStringLiteral("报废"); });
        QVERIFY(DeleteById(*m_other, QStringLiteral("equipments"), gone));

        set.Query().Locate(QStringLiteral("Id"), changed);
        m_boxes.choices = {2};
        window.DeleteAction1()->trigger();
        QCOMPARE(stored(changed, "Status"), QStringLiteral("报废"));
        QVERIFY2(m_boxes.texts().last().contains(QStringLiteral("设备状况: (空) → \"报废\"")), qPrintable(m_boxes.texts().last()));
        m_boxes.choices = {1};
        window.DeleteAction1()->trigger();
        QCOMPARE(stored(changed, "Id"), QString());

        set.Query().Locate(QStringLiteral("Id"), gone);
        m_boxes.clear();
        window.DeleteAction1()->trigger();
        QVERIFY2(m_boxes.texts().last().contains(QStringLiteral("已被删除")), qPrintable(m_boxes.texts().last()));
        QCOMPARE(set.Query().RecordCount(), 0);
    }

    // The move form compares the move's own fields; "重新读取" shows the stored move.
    void saveChangedMove()
    {
        Options().Load();
        DeptList().Load();
        LoadAccountDefs();
        const int eqi = StoreEquipment(QStringLiteral("0001"));
        Database().Execute(QStringLiteral("insert into move(Id, EqiId, MoveReason) values (1, :EqiId, '调出')"),
                           {DBParam(QStringLiteral("EqiId"), eqi)});
        TMoveListFrm window;
        window.EditAction1()->trigger();
        auto *remark = Child<QLineEdit>(window.EditForm(), "edtRemark1");
        TypeText(remark, QStringLiteral("我的"));
        m_other->Execute(QStringLiteral("update move set MoveReason='报废' where Id=1"));

        m_boxes.choices = {0};
        window.EditForm()->SaveClick();
        QVERIFY2(m_boxes.texts().join(QString()).contains(QStringLiteral("调拨原因: \"调出\" → \"报废\"")), qPrintable(m_boxes.texts().join(QString())));
        QCOMPARE(Child<QLineEdit>(window.EditForm(), "edtMoveReason1")->text(), QStringLiteral("报废"));
        QCOMPARE(remark->text(), QString());
        QCOMPARE(scalar(QStringLiteral("select Remark from move where Id=1")), QString());
    }

    // The other workstation's commits reach the open list without a search: a changed row
    // shows its new values, a deleted one goes, a new one comes; the current row and the sort
    // stay.
    void listFollowsOtherWorkstation()
    {
        const int a = StoreEquipment(QStringLiteral("A"), [](REquipment &r) { r.EqiName = QStringLiteral("甲"); });
        const int b = StoreEquipment(QStringLiteral("B"), [](REquipment &r) { r.EqiName = QStringLiteral("乙"); });
        const int c = StoreEquipment(QStringLiteral("C"), [](REquipment &r) { r.EqiName = QStringLiteral("丙"); });
        TEqiListFrm window;
        TDataSet &q = window.ResultSet().Query();
        q.SetSort(QStringLiteral("Code DESC"));
        QVERIFY(q.Locate(QStringLiteral("Id"), b));

        changeElsewhere(*m_other, c, [](REquipment &r) { r.EqiName = QStringLiteral("丙二"); });
        QVERIFY(DeleteById(*m_other, QStringLiteral("equipments"), a));
        REquipment added;
        added.Code = QStringLiteral("D");
        added.EqiName = QStringLiteral("丁");
        QVERIFY(TEquipmentCustomSet::StoreRec(added, *m_other));

        const QStringList expected = {QStringLiteral("D 丁"), QStringLiteral("C 丙二"), QStringLiteral("B 乙")};
        QTRY_COMPARE(listed(window.ResultSet()), expected);
        QCOMPARE(window.ResultSet().IdFld->AsInteger(), b);
        QVERIFY(m_boxes.shown.isEmpty());
    }

    // An equipment changed elsewhere shows its new name in the moves of it, and an editor
    // with unsaved edits keeps them.
    void moveListFollowsEquipment()
    {
        Options().Load();
        DeptList().Load();
        LoadAccountDefs();
        const int eqi = StoreEquipment(QStringLiteral("0001"), [](REquipment &r) { r.EqiName = QStringLiteral("车床"); });
        Database().Execute(QStringLiteral("insert into move(Id, EqiId, MoveReason) values (1, :EqiId, '调出')"),
                           {DBParam(QStringLiteral("EqiId"), eqi)});
        TMoveListFrm moves;
        TEqiListFrm ledger;
        ledger.EditAction1()->trigger();
        auto *name = Child<QComboBox>(ledger.Editor(), "edtEqiName1");
        name->setEditText(QStringLiteral("我的"));

        changeElsewhere(*m_other, eqi, [](REquipment &r) { r.EqiName = QStringLiteral("铣床"); });
        QTRY_COMPARE(moves.ResultSet().Query().CellText(0, moves.ResultSet().Query().FieldByName(QStringLiteral("EqiName"))),
                     QStringLiteral("铣床"));
        QTRY_COMPARE(listed(ledger.ResultSet()), QStringList{QStringLiteral("0001 铣床")});
        QCOMPARE(name->currentText(), QStringLiteral("我的"));
        QVERIFY(ledger.Editor()->Modified());
    }

    // A note of the other workstation that comes in while this one runs a statement of its own
    // through the client library arrives with that statement's result, and the driver, which
    // hears only notes arriving while the connection is idle, never learns of it: it is still
    // told.
    void noteArrivingWithAResultIsHeard()
    {
        PGconn *conn = PostgresHandle(Database().Handle());
        if (!conn)
            QSKIP("only the server's notes come with results");
        const int a = StoreEquipment(QStringLiteral("A"));
        QStringList heard;
        QObject context;
        QObject::connect(&CommitWatch(), &TCommitWatch::committed, &context,
                         [&](const QString &table, const QList<qint64> &ids) { heard << table + QString::number(ids.value(0)); });
        CommitWatch().Watch();
        changeElsewhere(*m_other, a, [](REquipment &r) { r.EqiName = QStringLiteral("甲二"); });
        QThread::msleep(50);
        PQclear(PQexec(conn, "select 1"));
        QTRY_COMPARE(heard, QStringList{QStringLiteral("equipments") + QString::number(a)});
    }

    // Clearing everything on the other workstation empties the lists open here, the ledger and
    // the moves (on the server by one note a table, not one a row).
    void clearingEmptiesOpenLists()
    {
        Options().Load();
        DeptList().Load();
        LoadAccountDefs();
        const int eqi = StoreEquipment(QStringLiteral("0001"));
        StoreEquipment(QStringLiteral("0002"));
        Database().Execute(QStringLiteral("insert into move(Id, EqiId, MoveReason) values (1, :EqiId, '调出')"),
                           {DBParam(QStringLiteral("EqiId"), eqi)});
        TEqiListFrm ledger;
        TMoveListFrm moves;
        QCOMPARE(ledger.ResultSet().Query().RecordCount(), 2);
        QCOMPARE(moves.ResultSet().Query().RecordCount(), 1);

        TClearData::Clear(TClearData::Scope::All, AccountDefs(), *m_other);
        QTRY_COMPARE(ledger.ResultSet().Query().RecordCount(), 0);
        QTRY_COMPARE(moves.ResultSet().Query().RecordCount(), 0);
        QVERIFY(m_boxes.shown.isEmpty());
    }

    // The acceptance state follows the acceptance checks: an overwrite leaves it as the newest
    // check made it, and the question says so.
    // (last: it registers the module for the rest of the run)
    void overwriteKeepsTheAcceptanceState()
    {
        RegisterAssetFileModule();
        const int id = StoreEquipment(QStringLiteral("0001"), [](REquipment &r) { r.ChkAcpt = QStringLiteral("未验收"); });
        TEqiListFrm window;
        window.EditAction1()->trigger();
        TEqiEditFra *editor = window.Editor();
        Child<QComboBox>(editor, "edtEqiName1")->setEditText(QStringLiteral("铣床"));
        RCheckup check;
        check.EqiId = id;
        check.CheckDate = QDate(2026, 1, 5);
        check.ChkAcpt = QStringLiteral("合格");
        TAssetFileStore::SaveCheckup(check);

        m_boxes.choices = {1};
        editor->SaveClick();
        QCOMPARE(m_boxes.shown.size(), 1);
        const QString text = m_boxes.shown.first().text;
        QVERIFY2(text.contains(QStringLiteral("验收情况 (由验收记录决定) 保留保存的内容")), qPrintable(text));
        QCOMPARE(stored(id, "EqiName"), QStringLiteral("铣床"));
        QCOMPARE(stored(id, "ChkAcpt"), QStringLiteral("合格"));
    }
};

QTEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
