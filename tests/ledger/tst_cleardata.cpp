// engines: sqlite postgres
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/accountable.h"
#include "screens/cleardatafrm.h"
#include "ledger/equipment.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QApplication>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

int count(const QString &table)
{
    // Counts every row of the named table.
    TRecordSet set;
    set.Open("select count(*) from " + table);
    return set.DataSet().Fields(0)->AsInteger();
}

// Business scope empties only these tables; All empties these, the attachments, the equipment and
// the sub-ledger table, keeping departments, operators and sub-ledger definitions.
const QStringList Business = {"move", "repair", "checkup", "partfixs", "partrepairs"};
const QStringList Attachments = {"accessories", "eqimages", "eqifile", "parts"};

} // namespace

class TestClearData : public DatabaseTest {
    Q_OBJECT
    QString m_subLedger;

    // Puts one row into each table that Clear can touch, linked to one stored equipment; parts row
    // 1 is what the part fix and repair rows point to.
    void populate()
    {
        REquipment e;
        e.EqiName = "车床";
        TEquipmentCustomSet::StoreRec(e);
        const QString id = QString::number(e.Id);
        for (const char *table : {"move", "repair", "checkup", "accessories", "eqimages", "eqifile"})
            Database().Execute(QString("insert into %1(Id, EqiId) values(1, %2)").arg(QLatin1String(table), id));
        Database().Execute("insert into parts(Id) values(1)");
        Database().Execute("insert into partfixs(Id, PartId) values(1, 1)");
        Database().Execute("insert into partrepairs(Id, PartId) values(1, 1)");
        Database().Execute(QString("insert into %1(Id, MsrId) values(1, %2)").arg(m_subLedger, id));
        // A department row shows that neither scope touches the department table.
        Database().Execute("insert into department(Code, Name) values('01', '总厂')");
    }

private Q_SLOTS:
    // A fieldless sub-ledger is created first, so its table exists for populate to fill; its name
    // is kept for the checks.
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        TAccountSet accounts;
        accounts.OpenAll();
        RAccount acc;
        acc.AcountName = "台账";
        accounts.SaveRec(acc);
        m_subLedger = AccountTableName(acc.Id);
        LoadAccountDefs();
        populate();
    }

    void clearingEmptiesTheChosenTables()
    {
        TClearData::Clear(TClearData::Scope::Business);
        for (const QString &t : Business)
            QCOMPARE(count(t), 0);
        for (const QString &t : Attachments + QStringList{"equipments", m_subLedger, "department"})
            QCOMPARE(count(t), 1);

        // Running All after Business also empties the attachments, the equipment and the
        // sub-ledger rows.
        TClearData::Clear(TClearData::Scope::All);
        for (const QString &t : Business + Attachments + QStringList{"equipments", m_subLedger})
            QCOMPARE(count(t), 0);
        QCOMPARE(count("department"), 1);
        QCOMPARE(count("operator"), 1);
        QCOMPARE(count("accounts"), 1);
    }

    void aMissingTableRollsEverythingBack()
    {
        // With partfixs gone the All scope fails part way; the error must undo the deletes already
        // made and close the transaction.
        Database().Execute("drop table partfixs");
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, TClearData::Clear(TClearData::Scope::All));
        QVERIFY(!Database().InTransaction());
        for (const QString &t : QStringList{"move", "repair", "checkup", "equipments", m_subLedger})
            QCOMPARE(count(t), 1);
    }

    // The dialog starts with no scope chosen; it stays open until a scope is chosen and the
    // question answered yes, then clears and accepts.
    void theDialogAsksBeforeClearing()
    {
        TClearDataFrm form;
        QCOMPARE(form.windowTitle(), QString("数据清理"));
        QVERIFY(!form.BusinessRadio1()->isChecked() && !form.AllRadio1()->isChecked());
        form.show();
        // OK without a choice
        form.OkBtn1()->click();
        QVERIFY(form.isVisible());
        QCOMPARE(m_boxes.texts(), QStringList({"\r\n必须选择要清除的数据范围!\t"}));
        // the question answered with No
        form.BusinessRadio1()->setChecked(true);
        // Clears the recorded boxes so the next check sees only the question.
        m_boxes.clear();
        m_boxes.answer = false;
        form.OkBtn1()->click();
        QVERIFY(form.isVisible());
        QCOMPARE(m_boxes.texts(), QStringList({"\r您确定要删除 所选中的数据 吗?\t\t"}));
        QCOMPARE(count("move"), 1);
        // and with OK
        m_boxes.clear();
        m_boxes.answer = true;
        form.OkBtn1()->click();
        // After a yes the dialog closes accepted, and the Business scope emptied move while
        // keeping equipments.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(m_boxes.texts().last(), QString("\r\n操作已完成,软件将需要重新启动!\t"));
        QCOMPARE(count("move"), 0);
        QCOMPARE(count("equipments"), 1);
    }

    void restartAskedOnlyAfterClearing_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("all data") << true;
    }
    void restartAskedOnlyAfterClearing()
    {
        QFETCH(bool, ok);
        TClearDataFrm dialog;
        QSignalSpy restarts(&dialog, &TClearDataFrm::RestartNeeded);
        // exec blocks in its own loop, so the zero timer runs inside it and drives the dialog
        // found as the active modal widget.
        QTimer::singleShot(0, [ok] {
            auto *form = qobject_cast<TClearDataFrm *>(QApplication::activeModalWidget());
            QVERIFY(form);
            if (ok) {
                form->AllRadio1()->setChecked(true);
                form->OkBtn1()->click();
            } else {
                form->CancelBtn1()->click();
            }
        });
        dialog.exec();
        // RestartNeeded is emitted only when data was cleared, and then once.
        QCOMPARE(restarts.count(), ok ? 1 : 0);
        QCOMPARE(count("equipments"), ok ? 0 : 1);
        QCOMPARE(count("move"), ok ? 0 : 1);
    }
};

QTEST_MAIN(TestClearData)
#include "tst_cleardata.moc"
