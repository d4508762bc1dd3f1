// engines: sqlite postgres
#include "screens/eqieditfra.h"
#include "screens/eqipage.h"
#include "screens/scrollboxx.h"
#include "widgets/zwedit.h"

#include "admin/operator.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/accountable.h"
#include "ledger/accountfields.h"
#include "ledger/equipmentset.h"
#include "messagerecorder.h"
#include "childwidget.h"
#include "databasetest.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Returns the first column of the first row as an integer, meant for count(*) queries.
int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

// Sets Weight, Power, Jcoefficient and FactoryCode, which the save test expects to come through a
// save unchanged. If the record is not stored, an exception stops the test.
REquipment storedEquipment(const QString &code, const QString &name)
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = name;
    rec.Weight = 7.5;
    rec.Power = 3.0;
    rec.Jcoefficient = 1.5;
    rec.FactoryCode = QStringLiteral("F-9");
    if (!TEquipmentCustomSet::StoreRec(rec))
        throw Exception(QStringLiteral("equipment not stored"));
    return rec;
}

// A sub-ledger "保养" with a text field and a number field.
RAccountX upkeepLedger()
{
    TAccountSet accounts;
    accounts.OpenAll();
    RAccount account;
    account.AcountName = QStringLiteral("保养");
    accounts.SaveRec(account);
    // Two fields are saved to this ledger in order. The sub-ledger tests read control 0 as 保养人, a
    // line edit, and value 1 as 费用.
    TAccountfieldsSet fields;
    fields.OpenFields(account.Id);
    for (const auto &[type, label] : {std::pair{1, "保养人"}, std::pair{0, "费用"}}) {
        RAccountfield f;
        f.AcountId = account.Id;
        f.FldType = TAccountFieldType(type);
        f.FldLabel = QString::fromUtf8(label);
        fields.SaveRec(f);
    }
    // The definitions are reloaded so AccountDefs holds the new ledger. Because init recreates the
    // database, it is the only definition, and constFirst returns it.
    LoadAccountDefs();
    return AccountDefs().constFirst();
}

template <typename T>
T *child(const QWidget &parent, const char *name)
{
    // Looks a child widget up by its object name.
    return Child<T>(&parent, name);
}

// Lists the captions of the enabled actions in this fixed order, so each expected list must use
// the same order.
QStringList enabledCommands(const TEqiEditFra &editor)
{
    QStringList out;
    for (QAction *a : {editor.NewAction1(), editor.DeleteAction1(), editor.SaveAction1(), editor.CancelAction1(), editor.PriorAction1(),
                       editor.NextAction1(), editor.FindAction1(), editor.RefreshAction1(), editor.PrintAction1(),
                       editor.ExitAction1()})
        if (a->isEnabled())
            out << a->text();
    return out;
}

// A module's page that counts the equipment it was asked to read.
class CountingPage : public TEqiPage {
public:
    using TEqiPage::TEqiPage;
    QList<int> Loaded;

protected:
    // Records the Id of each equipment passed in, in place of reading it.
    void LoadEquipment(const REquipment &rec) override { Loaded.append(rec.Id); }
};

} // namespace

class TestEqiEditFra : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Every test starts from empty tables. The definitions are reloaded so that a ledger from
        // an earlier test is gone.
        m_db->Recreate();
        LoadAccountDefs();
        CurrentOperator().Load(QStringLiteral("sa"));
    }

    void commandAvailability_data()
    {
        QTest::addColumn<bool>("newRecord");
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QStringList>("enabled");
        // A new or changed record enables only save, cancel and exit.
        const QStringList editing{"保存", "取消", "退出"};
        QTest::newRow("new record") << true << 0 << false << editing;
        // Id 0 counts as no stored record, so delete and print are off. Id 1 turns on delete and
        // print but not previous, and Id 2 turns on previous as well.
        QTest::newRow("blank record shown") << false << 0 << false << QStringList{"添加", "下一个", "查找", "刷新", "退出"};
        QTest::newRow("first Id") << false << 1 << false << QStringList{"添加", "删除", "下一个", "查找", "刷新", "打印", "退出"};
        QTest::newRow("later Id") << false << 2 << false << QStringList{"添加", "删除", "上一个", "下一个", "查找", "刷新", "打印", "退出"};
        QTest::newRow("stored record changed") << false << 2 << true << editing;
    }
    void commandAvailability()
    {
        QFETCH(bool, newRecord);
        QFETCH(int, id);
        QFETCH(bool, typed);
        QFETCH(QStringList, enabled);
        TEqiEditFra editor;
        if (newRecord) {
            editor.NewRecord();
        } else {
            REquipment rec;
            rec.Id = id;
            rec.EqiName = QStringLiteral("车床");
            // The empty braces show the record with no sub-ledger data.
            editor.ShowRecord(rec, {});
        }
        if (typed)
            child<TzwEdit>(editor, "edtMainCode1")->setText(QStringLiteral("M1"));
        QCOMPARE(enabledCommands(editor), enabled);
        QCOMPARE(editor.Modified(), newRecord || typed);
        // Button8 follows the save action's enabled state.
        QCOMPARE(child<QPushButton>(editor, "Button8")->isEnabled(), editor.SaveAction1()->isEnabled());
    }

    void saveRequiresName()
    {
        MessageRecorder boxes;
        TEqiEditFra editor;
        int posts = 0;
        editor.OnPost = [&posts](REquipment &, RAccountDatas &, const TStoredCheck &) { return ++posts, true; };
        // The editor is shown and made active so the focus check below is meaningful.
        editor.show();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.NewRecord();
        child<TzwEdit>(editor, "edtCode1")->setText(QStringLiteral("A01"));
        // A code without a name is refused before OnPost runs. The record stays modified, and
        // focus moves to the name box.
        editor.SaveAction1()->trigger();
        QCOMPARE(boxes.texts(), QStringList{"\r设备名称必须填写\t"});
        QCOMPARE(posts, 0);
        QVERIFY(editor.Modified());
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(editor, "edtEqiName1"));
    }

    // The stored record keeps the columns the editor does not show; numbers and dates are
    // converted, empty ones are null; after the store the editor shows the stored record and
    // leaves through the host.
    void saveStoresShownFields()
    {
        const REquipment stored = storedEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        TEqiEditFra editor;
        REquipment posted;
        int closes = 0;
        // The host changes Code, and the last check shows the editor displays the record as the
        // host left it.
        editor.OnPost = [&posted](REquipment &rec, RAccountDatas &, const TStoredCheck &) {
            rec.Code = QStringLiteral("A01-stored");
            posted = rec;
            return true;
        };
        editor.OnClose = [&closes] { ++closes; };
        editor.ShowRecord(stored, {});
        child<TzwEdit>(editor, "edtOriginalValue1")->setText(QStringLiteral("1234.5"));
        child<TzwEdit>(editor, "edtDate2")->setText(QStringLiteral("2021-03-04"));
        child<TzwDateTimePicker>(editor, "edtBuyDate1")->SetAsDate(QDate(2020, 1, 2));
        child<QComboBox>(editor, "cmbStatus1")->setEditText(QStringLiteral("完好"));
        editor.SaveAction1()->trigger();

        // The Id is kept. The typed number and dates are converted, FactoryDate and Float1, left
        // empty, are null, and the columns the editor does not show come through unchanged.
        QCOMPARE(posted.Id, stored.Id);
        QCOMPARE(posted.Status, QStringLiteral("完好"));
        QCOMPARE(posted.OriginalValue.toDouble(), 1234.5);
        QCOMPARE(posted.Date2.toDate(), QDate(2021, 3, 4));
        QCOMPARE(posted.BuyDate.toDate(), QDate(2020, 1, 2));
        QVERIFY(posted.FactoryDate.isNull());
        QVERIFY(posted.Float1.isNull());
        QCOMPARE(posted.Weight, stored.Weight);
        QCOMPARE(posted.Power, stored.Power);
        QCOMPARE(posted.Jcoefficient, stored.Jcoefficient);
        QCOMPARE(posted.FactoryCode, stored.FactoryCode);
        QCOMPARE(posted.AddTime, stored.AddTime);
        // A successful store closes the editor through OnClose exactly once.
        QCOMPARE(closes, 1);
        QVERIFY(!editor.Modified());
        QCOMPARE(child<TzwEdit>(editor, "edtCode1")->text(), QStringLiteral("A01-stored"));
    }

    void saveFailures()
    {
        MessageRecorder boxes;
        TEqiEditFra editor;
        int posts = 0;
        // The comma expression counts the call, then refuses the store.
        editor.OnPost = [&posts](REquipment &, RAccountDatas &, const TStoredCheck &) { return ++posts, false; };
        editor.NewRecord();
        child<QComboBox>(editor, "edtEqiName1")->setEditText(QStringLiteral("车床"));

        // a number that does not convert stops before anything is stored
        child<TzwEdit>(editor, "edtFloat3")->setText(QStringLiteral("12a"));
        // The conversion error leaves SaveClick as an exception rather than a message box, so it
        // is caught here.
        try {
            editor.SaveClick();
            QFAIL("no conversion error");
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QStringLiteral("\"12a\" 不是有效的数字."));
        }
        QCOMPARE(posts, 0);

        // the host refuses the store: the editor keeps the entries
        child<TzwEdit>(editor, "edtFloat3")->setText(QStringLiteral("12"));
        // Now OnPost runs once and refuses. A message box reports it, and the entries and the
        // modified state stay.
        editor.SaveClick();
        QCOMPARE(posts, 1);
        QCOMPARE(boxes.texts(), QStringList{"保存失败, 记录不存在或被删除"});
        QVERIFY(editor.Modified());
        QCOMPARE(child<TzwEdit>(editor, "edtFloat3")->text(), QStringLiteral("12"));
    }

    void cancel()
    {
        MessageRecorder boxes;
        TEqiEditFra editor;
        int closes = 0;
        editor.OnClose = [&closes] { ++closes; };

        // a new record goes back to the host's list
        editor.NewRecord();
        // The confirmation is answered yes, so the new record is dropped and OnClose runs.
        editor.CancelAction1()->trigger();
        QCOMPARE(boxes.texts(), QStringList{"\r确定要放弃所做的修改吗?\t"});
        QCOMPARE(closes, 1);

        // a stored record gets its values back and stays
        REquipment rec;
        rec.Id = 4;
        rec.EqiName = QStringLiteral("车床");
        editor.ShowRecord(rec, {});
        auto *name = child<QComboBox>(editor, "edtEqiName1");
        name->setEditText(QStringLiteral("铣床"));
        // Refusing the confirmation keeps the typed name.
        boxes.answer = false;
        editor.CancelAction1()->trigger();
        QCOMPARE(name->currentText(), QStringLiteral("铣床"));
        boxes.answer = true;
        // Accepting it restores the shown record. The editor stays open, so the close count is
        // still 1.
        editor.CancelAction1()->trigger();
        QCOMPARE(name->currentText(), QStringLiteral("车床"));
        QVERIFY(!editor.Modified());
        QVERIFY(name->isEnabled());
        QCOMPARE(closes, 1);
    }

    void leaveModified_data()
    {
        QTest::addColumn<MessageBoxes::Answer>("choice");
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("closes");
        // Yes stores and closes, No closes without storing, and Cancel does neither.
        QTest::newRow("yes saves") << MessageBoxes::Answer::Yes << 1 << 1;
        QTest::newRow("no drops the edits") << MessageBoxes::Answer::No << 0 << 1;
        QTest::newRow("cancel stays") << MessageBoxes::Answer::Cancel << 0 << 0;
    }
    void leaveModified()
    {
        QFETCH(MessageBoxes::Answer, choice);
        QFETCH(int, posts);
        QFETCH(int, closes);
        TEqiEditFra editor;
        int posted = 0, closed = 0;
        editor.OnPost = [&posted](REquipment &, RAccountDatas &, const TStoredCheck &) { return ++posted, true; };
        editor.OnClose = [&closed] { ++closed; };
        REquipment rec;
        rec.Id = 3;
        rec.EqiName = QStringLiteral("车床");
        editor.ShowRecord(rec, {});
        child<TzwEdit>(editor, "edtCode1")->setText(QStringLiteral("B2"));
        // The recorder is created only now, so it holds just the exit prompt.
        MessageRecorder boxes;
        boxes.answers = {choice};
        editor.ExitAction1()->trigger();
        QCOMPARE(boxes.texts(), QStringList{"\r信息已修改, 是否保存?\t\t"});
        // The prompt offers Yes, No and Cancel.
        QCOMPARE(boxes.shown[0].buttons, MessageBoxes::Buttons::YesNoCancel);
        QCOMPARE(posted, posts);
        QCOMPARE(closed, closes);
        // "否" leaves the edits in the controls until the next record is shown
        QCOMPARE(editor.Modified(), choice != MessageBoxes::Answer::Yes);
    }

    void deleteWithoutHostDeletion()
    {
        MessageRecorder boxes;
        TEqiEditFra editor;
        REquipment rec;
        rec.Id = 3;
        rec.EqiName = QStringLiteral("车床");
        editor.ShowRecord(rec, {});
        // Without any host hook for deleting, confirming still ends in a failure message, and the
        // editor keeps record 3.
        editor.DeleteAction1()->trigger();
        QCOMPARE(boxes.texts(), (QStringList{"\r您确定要删除 当前记录 吗?\t\t", "没有成功撤消该记录"}));
        QCOMPARE(editor.CurrentRecord().Id, 3);
    }

    // Attaching a sub-ledger and saving inserts its row even with every value empty;
    // detaching it and saving deletes that row.
    void attachAndDetachSubLedger()
    {
        const RAccountX upkeep = upkeepLedger();
        REquipment rec = storedEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        // A ledger's rows live in accountable followed by the ledger's Id, keyed by the equipment
        // Id in MsrId.
        const QString rows = QStringLiteral("select count(*) from accountable%1 where MsrId=%2").arg(upkeep.Id).arg(rec.Id);
        TEqiEditFra editor;
        editor.SetAccounts(AccountDefs());
        editor.OnPost = [](REquipment &r, RAccountDatas &datas, const TStoredCheck &) {
            return TEquipmentCustomSet::StoreRec(r) && TAccountableSet::SaveAccountDatas(r, datas);
        };
        // The popup menu has one action per ledger definition, here only 保养.
        QCOMPARE(editor.PopupMenu1()->actions().size(), 1);
        QCOMPARE(editor.PopupMenu1()->actions().constFirst()->text(), QStringLiteral("保养"));
        editor.ShowRecord(rec, TAccountableSet::LoadAccountDatas(AccountDefs(), rec));
        // Before attaching, the record shows two tabs, and attaching adds the ledger's tab as the
        // third.
        QCOMPARE(editor.TabControl1()->count(), 2);

        editor.ToggleAccount(upkeep.Id);
        QCOMPARE(editor.TabControl1()->count(), 3);
        QCOMPARE(editor.TabControl1()->tabText(2), QStringLiteral("保养"));
        QVERIFY(!editor.Modified());
        // Toggling does not mark the record modified, so a main field is changed before each save.
        child<TzwEdit>(editor, "edtMainCode1")->setText(QStringLiteral("M1"));
        editor.SaveClick();
        QCOMPARE(count(rows), 1);
        // the stored row is the panel's now, so another save updates it
        QVERIFY(editor.AccountPanel(upkeep.Id)->RowId() > 0);

        editor.ToggleAccount(upkeep.Id);
        // Toggling again removes the panel, and the next save deletes the row.
        QVERIFY(!editor.AccountPanel(upkeep.Id));
        child<TzwEdit>(editor, "edtMainCode1")->setText(QStringLiteral("M2"));
        editor.SaveClick();
        QCOMPARE(count(rows), 0);
    }

    // The values typed into a sub-ledger panel mark the record modified and are stored.
    void subLedgerValuesAreStored()
    {
        const RAccountX upkeep = upkeepLedger();
        REquipment rec = storedEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        TEqiEditFra editor;
        editor.SetAccounts(AccountDefs());
        editor.OnPost = [](REquipment &r, RAccountDatas &datas, const TStoredCheck &) {
            return TEquipmentCustomSet::StoreRec(r) && TAccountableSet::SaveAccountDatas(r, datas);
        };
        editor.ShowRecord(rec, TAccountableSet::LoadAccountDatas(AccountDefs(), rec));
        editor.ToggleAccount(upkeep.Id);
        // Control 0 is the 保养人 line edit, and typing into it marks the record modified.
        auto *who = qobject_cast<QLineEdit *>(editor.AccountPanel(upkeep.Id)->Control(0));
        who->setText(QStringLiteral("张三"));
        QVERIFY(editor.Modified());
        editor.SaveClick();
        const RAccountData data = TAccountableSet::LoadAccountData(upkeep, rec);
        QVERIFY(data.RowId > 0);
        QCOMPARE(data.Values[0].Value.toString(), QStringLiteral("张三"));
        // 费用 was left empty and is stored as null.
        QVERIFY(data.Values[1].Value.isNull());

        // shown again, the record brings its tab back; a record without a row has none
        editor.ShowRecord(rec, TAccountableSet::LoadAccountDatas(AccountDefs(), rec));
        QVERIFY(editor.AccountPanel(upkeep.Id));
        editor.NewRecord();
        QVERIFY(!editor.AccountPanel(upkeep.Id));
    }

    // A module's page reads only when it is in front, once per equipment shown, and is
    // disabled for an equipment not stored yet.
    void modulePageReadsWhenInFront()
    {
        CountingPage *page = nullptr;
        // The factory keeps a pointer to the page it creates. Clearing right after the editor is
        // built stops the registration from reaching editors built later.
        EqiPages::Register(QStringLiteral("图片"), [&page](QWidget *parent) { return page = new CountingPage(parent); });
        TEqiEditFra editor;
        EqiPages::Clear();
        editor.show();
        QVERIFY(page);
        REquipment first = storedEquipment(QStringLiteral("A01"), QStringLiteral("车床"));
        REquipment second = storedEquipment(QStringLiteral("A02"), QStringLiteral("铣床"));
        editor.ShowRecord(first, {});
        editor.ShowRecord(second, {});
        // Neither record is read while the page is behind.
        QVERIFY(page->Loaded.isEmpty());
        editor.TabControl1()->setCurrentWidget(page);
        // Bringing the page to the front reads only the record shown now, once.
        QCOMPARE(page->Loaded, QList<int>{second.Id});
        editor.ShowRecord(first, {});
        // While the page is in front, showing a record reads it at once.
        QCOMPARE(page->Loaded, (QList<int>{second.Id, first.Id}));
        QVERIFY(page->isEnabled());
        editor.NewRecord();
        // A new record is not stored yet, so the page is disabled.
        QVERIFY(!page->isEnabled());
    }
};

QTEST_MAIN(TestEqiEditFra)
#include "tst_eqieditfra.moc"
