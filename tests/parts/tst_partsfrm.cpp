// engines: sqlite postgres
// The "备件台账" window driven as a storekeeper would on a fresh database: a part added, received,
// issued into an equipment picked with the picker, a movement refused, searched and deleted.
#include "childwidget.h"
#include "databasetest.h"
#include "dialogdriver.h"
#include "typing.h"

#include "ledger/coderight.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "parts/eqipartspage.h"
#include "parts/parteditdlg.h"
#include "parts/partmovedlg.h"
#include "parts/partset.h"
#include "parts/partsreminder.h"
#include "screens/reminderlist.h"
#include "parts/partsfrm.h"
#include "parts/partstore.h"
#include "screens/eqifindfra.h"
#include "screens/eqipickfrm.h"
#include "screens/zwgridcx.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

namespace {

// The part's row in the window: its stock and its mark.
QString row(TPartsFrm &frm, const QString &code)
{
    TDataSet &q = frm.ResultSet().Query();
    if (!q.Locate("Code", code))
        return "(none)";
    return q.FieldByName("Quantity")->AsString() + "|" + q.FieldByName("Low")->AsString();
}

// Triggers one of the window's actions with the dialogs it opens played by the steps.
void drive(QWidget *frm, const char *action, QList<DialogDriver::Step> steps)
{
    DialogDriver driver(std::move(steps));
    frm->findChild<QAction *>(action)->trigger();
    QCOMPARE(driver.remaining(), 0);
    QCOMPARE(driver.unexpected, 0);
}

} // namespace

class TestPartsFrm : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        Database().Execute("insert into equipments(Id, Code, EqiName) values (1, 'M1', '铣床')");
        Database().Execute("insert into equipments(Id, Code, EqiName) values (2, 'M2', '磨床')");
    }

    void storekeeping()
    {
        TPartsFrm frm;
        frm.show();
        QCOMPARE(frm.ResultSet().Query().RecordCount(), 0);
        // the list's template is there to print with
        QCOMPARE(ScalarValue(Database(), "select Title from report where GrpId=160").toString(), QString("备件库存表"));

        drive(&frm, "AddAction1", {[](QDialog *d) {
            auto *dlg = static_cast<TPartEditDlg *>(d);
            TypeText(dlg->CodeEdit(), "P1");
            TypeText(dlg->NameEdit(), "轴承");
            dlg->MinQuantityEdit()->setValue(5);
            dlg->OkBtn1()->click();
        }});
        QCOMPARE(row(frm, "P1"), QString("0|低于最低库存"));

        drive(&frm, "ReceiveAction1", {[](QDialog *d) {
            auto *dlg = static_cast<TPartMoveDlg *>(d);
            // the date as dates are written everywhere, and the stock the movement starts from
            QCOMPARE(dlg->DateEdit()->text(), QDate::currentDate().toString("yyyy-MM-dd"));
            QCOMPARE(dlg->StockLabel()->text().trimmed(), QString("0"));
            dlg->QuantityEdit()->setValue(10);
            dlg->PriceEdit()->setValue(8.5);
            TypeText(dlg->SupplierEdit(), "轴承厂");
            dlg->OkBtn1()->click();
        }});
        QCOMPARE(row(frm, "P1"), QString("10|"));

        // issuing a part (领用) picks its equipment with the picker
        drive(&frm, "IssueAction1", {[](QDialog *d) {
                                auto *dlg = static_cast<TPartMoveDlg *>(d);
                                dlg->EquipmentBtn()->click();
                                QCOMPARE(dlg->EquipmentEdit()->text(), QString("M2 磨床"));
                                dlg->QuantityEdit()->setValue(6);
                                TypeText(dlg->HandmanEdit(), "老张");
                                dlg->OkBtn1()->click();
                            },
                            [](QDialog *d) {
                                auto *picker = static_cast<TEqiPickFrm *>(d);
                                QTest::keyClicks(picker->Finder()->findChild<QLineEdit *>("edtCode1"), "M2");
                                picker->findChild<QPushButton *>("Button1")->click();
                                picker->findChild<QPushButton *>("Button3")->click();
                            }});
        QCOMPARE(row(frm, "P1"), QString("4|低于最低库存"));
        QCOMPARE(ScalarValue(Database(), "select EqiId from partfixs where Kind='领用'").toInt(), 2);
        // what is left is worth what it was bought for
        QCOMPARE(frm.ResultSet().Query().FieldByName("StockValue")->AsFloat(), 34.0);

        // a return names the equipment it comes back from: without one it is refused and the
        // dialog stays open
        bool returnOpen = false;
        drive(&frm, "ReturnAction1", {[&](QDialog *d) {
            auto *dlg = static_cast<TPartMoveDlg *>(d);
            QCOMPARE(dlg->StockLabel()->text().trimmed(), QString("4"));
            dlg->QuantityEdit()->setValue(2);
            dlg->OkBtn1()->click();
            returnOpen = dlg->isVisible();
            dlg->reject();
        }});
        QVERIFY(returnOpen);
        QCOMPARE(m_boxes.texts().size(), 1);
        QCOMPARE(m_boxes.texts().first().trimmed(), QString("请选择退回备件的设备."));
        QCOMPARE(row(frm, "P1"), QString("4|低于最低库存"));
        m_boxes.clear();

        // more than the stock: told, and the dialog stays open until cancelled
        bool stillOpen = false;
        drive(&frm, "ScrapAction1", {[&](QDialog *d) {
            auto *dlg = static_cast<TPartMoveDlg *>(d);
            dlg->QuantityEdit()->setValue(7);
            dlg->OkBtn1()->click();
            stillOpen = dlg->isVisible();
            dlg->reject();
        }});
        QVERIFY(stillOpen);
        QCOMPARE(m_boxes.texts().size(), 1);
        QCOMPARE(m_boxes.texts().first().trimmed(), QString("备件\"P1\"的库存只有 4,不能报废 7."));
        QCOMPARE(row(frm, "P1"), QString("4|低于最低库存"));
        QCOMPARE(ScalarValue(Database(), "select count(*) from partfixs").toInt(), 2);
        m_boxes.clear();

        // searched by code, and a part with movements stays
        drive(&frm, "AddAction1", {[](QDialog *d) {
            auto *dlg = static_cast<TPartEditDlg *>(d);
            TypeText(dlg->CodeEdit(), "Q7");
            dlg->OkBtn1()->click();
        }});
        TypeText(Child<QWidget>(&frm, "edtCode1"), "Q");
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        QCOMPARE(frm.ResultSet().Query().RecordCount(), 1);
        QCOMPARE(row(frm, "Q7"), QString("0|"));
        frm.findChild<QAction *>("DeleteAction1")->trigger();
        QCOMPARE(frm.ResultSet().Query().RecordCount(), 0);
        QCOMPARE(ScalarValue(Database(), "select count(*) from parts").toInt(), 1);
        QCOMPARE(m_boxes.texts().size(), 1); // the question before the delete
    }

    // The operator's code prefix limits the parts as it limits the equipment.
    void codePrefixLimitsTheList()
    {
        RPart other;
        other.Code = "Q8";
        TPartStore().SavePart(other);
        DataRights().CodePrefix = "Q";
        TPartsFrm frm;
        DataRights().CodePrefix.clear();
        QCOMPARE(frm.ResultSet().Query().RecordCount(), 1);
        QCOMPARE(frm.ResultSet().CodeFld->AsString(), QString("Q8"));
    }

    // The equipment's "备件" page lists what went into it, and nothing of another equipment.
    void equipmentPage()
    {
        for (const auto &[id, rows] : {std::pair{2, 1}, std::pair{1, 0}}) {
            REquipment eqi;
            QVERIFY(TEquipmentCustomSet::FindRec(id, eqi));
            TEqiPartsPage page;
            page.SetEquipment(eqi);
            page.show();
            QCOMPARE(page.ResultSet().Query().RecordCount(), rows);
        }
        REquipment mill;
        TEquipmentCustomSet::FindRec(2, mill);
        TEqiPartsPage page;
        page.SetEquipment(mill);
        page.show();
        TDataSet &q = page.ResultSet().Query();
        QCOMPARE(q.FieldByName("Code")->AsString() + "|" + q.FieldByName("Kind")->AsString() + "|" + q.FieldByName("Quantity")->AsString(),
                 QString("P1|领用|6"));
    }

    // The reminder after sign-in lists the parts at or under their minimum, and has no section
    // when none is short.
    void reminderListsPartsBelowMinimum()
    {
        for (const char *table : {"partfixs", "partrepairs", "parts"})
            Database().Execute(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        TPartStore store;
        int ids[2] = {};
        for (int i = 0; i < 2; ++i) {
            RPart p;
            p.Code = QStringLiteral("R%1").arg(i + 1);
            p.PartName = QStringLiteral("皮带");
            p.MinQuantity = 2;
            ids[i] = store.SavePart(p);
            RPartMove m;
            m.PartId = ids[i];
            m.FixDate = QDateTime(QDate(2024, 3, 1), QTime());
            m.Quantity = 2 + i;
            store.Receive(m);
        }
        std::unique_ptr<QWidget> section(PartsReminder::Create(nullptr));
        QVERIFY(section);
        TDataSet &rows = static_cast<TReminderList *>(section.get())->ResultSet().Query();
        QCOMPARE(rows.RecordCount(), 1);
        QCOMPARE(rows.FieldByName(QStringLiteral("Code"))->AsString(), QStringLiteral("R1"));
        RPartMove more;
        more.PartId = ids[0];
        more.FixDate = QDateTime(QDate(2024, 3, 2), QTime());
        more.Quantity = 1;
        store.Receive(more);
        QVERIFY(!PartsReminder::Create(nullptr));
    }

    // Another workstation's movement shows its stock here and its new part comes in, while the
    // current row stays where it was.
    void followsOtherWorkstation()
    {
        TPartStore here;
        RPart chain;
        chain.Code = "F1";
        chain.MinQuantity = 3;
        const int chainId = here.SavePart(chain);
        RPart belt;
        belt.Code = "F2";
        const int beltId = here.SavePart(belt);
        TPartsFrm frm;
        frm.show();
        TDataSet &q = frm.ResultSet().Query();
        QVERIFY(q.Locate("Id", beltId));
        auto shown = [&](const QString &code) {
            for (int r = 0; r < q.RecordCount(); ++r)
                if (q.CellText(r, frm.ResultSet().CodeFld) == code)
                    return q.CellText(r, q.FieldByName("Quantity")) + "|" + q.CellText(r, q.FieldByName("Low"));
            return QString("(none)");
        };
        QCOMPARE(shown("F1"), QString("0|低于最低库存"));

        const std::unique_ptr<TDatabase> other = m_db->OpenSecond();
        TPartStore there(*other);
        RPartMove in;
        in.PartId = chainId;
        in.FixDate = QDateTime(QDate(2024, 6, 1), QTime());
        in.Quantity = 5;
        there.Receive(in);
        RPart gear;
        gear.Code = "F3";
        there.SavePart(gear);
        QTRY_COMPARE(shown("F1"), QString("5|"));
        QTRY_COMPARE(shown("F3"), QString("0|"));
        QCOMPARE(frm.ResultSet().IdFld->AsInteger(), beltId);
        QVERIFY(m_boxes.texts().isEmpty());
    }
};

QTEST_MAIN(TestPartsFrm)
#include "tst_partsfrm.moc"
