// engines: sqlite postgres
// The sub-ledger settings dialogs: defining sub-ledgers and their fields with the data tables
// that follow them, on every engine.
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "queryrows.h"
#include "programrun.h"
#include "databasetest.h"

#include "data/errors.h"
#include "data/recordset.h"
#include "screens/accountdlgs.h"
#include "screens/accountfieldlistfrm.h"
#include "screens/accountlistfrm.h"
#include "widgets/zwedit.h"
#include "screens/zwgridcx.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QSqlRecord>
#include <QTest>

namespace {

// Lowercases the names so engines that report them in different case compare alike; a table that
// does not exist gives an empty record and so an empty list, which the drop checks rely on.
QStringList columnsOf(const QString &table)
{
    const QSqlRecord rec = Database().Handle().record(table);
    QStringList out;
    for (int i = 0; i < rec.count(); ++i)
        out << rec.fieldName(i).toLower();
    return out;
}

// Item texts in the order the list widget shows them.
QStringList captions(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Builds a step that fills name and notes in the sub-ledger dialog and presses Button1.
DialogDriver::Step nameDialog(const QString &name, const QString &notes = QString())
{
    return [name, notes](QDialog *dlg) {
        auto *frm = static_cast<TAccountEditFrm *>(dlg);
        frm->edtAcountName1()->setText(name);
        frm->edtAcountNotes1()->setPlainText(notes);
        frm->Button1()->click();
        // a refused entry must not leave the test waiting; the database checks tell
        if (frm->isVisible())
            frm->reject();
    };
}

// Fills the field dialog; a type below 0 leaves the list as it is.
DialogDriver::Step fieldDialog(const QString &label, int type, std::function<void(TAccountFieldEditFrm *)> check = {})
{
    // The optional check runs first, so it sees the dialog as it opened, before label and type are
    // filled.
    return [label, type, check](QDialog *dlg) {
        auto *frm = static_cast<TAccountFieldEditFrm *>(dlg);
        if (check)
            check(frm);
        frm->edtFieldLabel1()->setText(label);
        // A negative type skips the combo box and leaves its current index as it is.
        if (type >= 0)
            frm->edtFieldType1()->setCurrentIndex(type);
        frm->Button1()->click();
        if (frm->isVisible())
            frm->reject();
    };
}

} // namespace

class TestAccountListFrm : public DatabaseTest {
    Q_OBJECT

    static RAccount newAccount(const QString &name)
    {
        // Stores the sub-ledger through TAccountSet directly, without any dialog; a failed save
        // stops the whole run with qFatal.
        RAccount rec;
        rec.AcountName = name;
        TAccountSet set;
        set.OpenAll();
        if (!set.SaveRec(rec))
            qFatal("no sub-ledger");
        return rec;
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Recreating the database before every test empties it, so Ids start again at 1 and rows
        // such as "1|特种设备" hold.
        m_db->Recreate();
    }

    // Names are data: quotes, brackets and semicolons are stored as typed; a name longer than
    // its column cannot be entered.
    void subLedgersAreCreatedRenamedAndDropped()
    {
        MessageRecorder boxes;
        newAccount(QStringLiteral("特种设备"));
        TAccountListFrm frm;
        QCOMPARE(captions(frm.ListView1()), QStringList{"特种设备"});
        // With no row selected, rename, field list and drop are all off.
        for (QAction *a : {frm.RenameAction1(), frm.FieldListAction1(), frm.DropAction1()})
            QVERIFY(!a->isEnabled());

        // The name holds quotes, brackets, a semicolon and statement text; it must reach the
        // accounts table unchanged and leave the equipments table in place.
        const QString odd = QStringLiteral("计量'\"[器具]; drop table equipments;--");
        {
            DialogDriver driver({[](QDialog *dlg) {
                                     // an empty name is refused and the dialog stays open
                                     auto *name = static_cast<TAccountEditFrm *>(dlg);
                                     // Pressing with an empty name records the first message,
                                     // keeps the dialog open and puts focus back on the name
                                     // field.
                                     name->Button1()->click();
                                     QVERIFY(name->isVisible());
                                     QCOMPARE(name->focusWidget(), name->edtAcountName1());
                                     // A second empty press records the second of the two
                                     // identical messages.
                                     nameDialog(QString(), QString())(dlg);
                                     name->edtAcountName1()->setText(QStringLiteral("计量'\"[器具]; drop table equipments;--"));
                                     name->Button1()->click();
                                 },
                                 [](QDialog *dlg) {
                                     // typing stops at the column's length
                                     auto *name = static_cast<TAccountEditFrm *>(dlg);
                                     // 51 characters are typed but only 50 are taken, so the third
                                     // row holds 50.
                                     TypeText(name->edtAcountName1(), QString(51, QChar(u'长')));
                                     name->Button1()->click();
                                     if (name->isVisible())
                                         name->reject();
                                 }});
            // Each trigger opens one dialog, consumed in order by the driver's two steps, none
            // left over.
            frm.NewAction1()->trigger();
            frm.NewAction1()->trigger();
            QCOMPARE(driver.remaining(), 0);
        }
        QCOMPARE(boxes.texts(), (QStringList{"\r台账名称必须填写\t", "\r台账名称必须填写\t"}));
        QCOMPARE(QueryRows("select Id, AcountName from accounts order by Id"),
                 (QStringList{"1|特种设备", "2|" + odd, "3|" + QString(50, QChar(u'长'))}));
        // The equipments table still has its columns after the odd name was stored.
        QCOMPARE(columnsOf("equipments").isEmpty(), false);
        // Sub-ledger Id 2 got its own table, accountable2, with only the id and msrid columns.
        QCOMPARE(columnsOf("accountable2"), (QStringList{"id", "msrid"}));
        QCOMPARE(captions(frm.ListView1()), (QStringList{"特种设备", odd, QString(50, QChar(u'长'))}));

        // rename the odd one: the list item with its Id follows
        frm.ListView1()->setCurrentRow(1);
        QVERIFY(frm.RenameAction1()->isEnabled());
        {
            DialogDriver driver({[](QDialog *dlg) {
                auto *name = static_cast<TAccountEditFrm *>(dlg);
                // The rename dialog opens holding the stored odd name.
                QCOMPARE(name->edtAcountName1()->text(), QStringLiteral("计量'\"[器具]; drop table equipments;--"));
                nameDialog(QStringLiteral("计量器具"), QStringLiteral("强检"))(dlg);
            }});
            frm.RenameAction1()->trigger();
        }
        // The row, the data the list item carries and the item's text all show the new name and
        // notes.
        QCOMPARE(QueryRows("select AcountName, AcountNotes from accounts where Id=2"), QStringList{"计量器具|强检"});
        QCOMPARE(TAccountListFrm::AccountOf(frm.ListView1()->item(1)).AcountNotes, QStringLiteral("强检"));
        QCOMPARE(frm.ListView1()->item(1)->text(), QStringLiteral("计量器具"));

        // dropping asks first
        boxes.clear();
        boxes.answer = false;
        // Answering no leaves accountable2 with its two columns; answering yes drops it, so
        // columnsOf then finds none.
        frm.DropAction1()->trigger();
        QVERIFY(columnsOf("accountable2").size() == 2);
        boxes.answer = true;
        frm.DropAction1()->trigger();
        // Both triggers asked the same question.
        QCOMPARE(boxes.texts(), (QStringList(2, "\r\n确定要删除选中的台账吗? 数据将被永久删除!\t\t")));
        QVERIFY(columnsOf("accountable2").isEmpty());
        QCOMPARE(captions(frm.ListView1()), (QStringList{"特种设备", QString(50, QChar(u'长'))}));

        // a sub-ledger whose table is missing can still be dropped
        Database().Execute(QStringLiteral("drop table accountable1"));
        frm.ListView1()->setCurrentRow(0);
        // Row 0 is 特种设备, Id 1, whose table is gone; dropping it still removes its accounts row.
        frm.DropAction1()->trigger();
        QCOMPARE(QueryRows("select AcountName from accounts"), QStringList{QString(50, QChar(u'长'))});
    }

    // A statement the engine refuses rolls the whole step back, and the connection goes on
    // working (a server engine must not be left in a failed transaction).
    void aFailedDefinitionLeavesTheConnectionUsable()
    {
        TAccountListFrm frm;
        // Pre-creating accountable1 makes the table for the first sub-ledger, Id 1 on an empty
        // database, collide.
        Database().Execute(QStringLiteral("create table accountable1(Id int)"));
        RAccount rec;
        rec.AcountName = QStringLiteral("计量器具");
        // The exception reaches the caller, no transaction is left open, and neither the list nor
        // the accounts table gains a row.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, frm.AddAccount(rec));
        QVERIFY(!Database().InTransaction());
        QCOMPARE(frm.ListView1()->count(), 0);
        QVERIFY(QueryRows("select Id from accounts").isEmpty());
        Database().Execute(QStringLiteral("drop table accountable1"));
        // With the clash removed, the same record is added and takes Id 1.
        QVERIFY(frm.AddAccount(rec));
        QCOMPARE(QueryRows("select Id, AcountName from accounts"), QStringList{"1|计量器具"});
        QCOMPARE(frm.ListView1()->count(), 1);
    }

    void fieldsAreAddedChangedMovedAndDropped()
    {
        MessageRecorder boxes;
        const RAccount acc = newAccount(QStringLiteral("计量器具"));
        TAccountFieldListFrm frm(acc);
        QCOMPARE(frm.windowTitle(), QStringLiteral("计量器具"));
        QCOMPARE(frm.Grid()->Tag(), 118);
        {
            // "修改" in an empty list has nothing to change
            DialogDriver driver({});
            frm.EditAction1()->trigger();
            QCOMPARE(driver.unexpected, 0);
        }
        {
            DialogDriver driver({fieldDialog(QStringLiteral("编号"), 0,
                                             [](TAccountFieldEditFrm *dlg) {
                                                 QCOMPARE(dlg->windowTitle(), QStringLiteral("字段"));
                                                 // A new field starts with no type chosen and the
                                                 // type box enabled.
                                                 QCOMPARE(dlg->edtFieldType1()->currentIndex(), -1);
                                                 QVERIFY(dlg->edtFieldType1()->isEnabled());
                                                 // no label, then no type: the dialog stays open
                                                 dlg->Button1()->click();
                                                 dlg->edtFieldLabel1()->setText(QStringLiteral("编号"));
                                                 dlg->Button1()->click();
                                                 QVERIFY(dlg->isVisible());
                                                 QCOMPARE(dlg->focusWidget(), dlg->edtFieldType1());
                                             }),
                                 // labels are data: the same label twice, quotes and brackets
                                 fieldDialog(QStringLiteral("检定'\"[日期];"), 2), fieldDialog(QStringLiteral("检定'\"[日期];"), 4)});
            frm.NewAction1()->trigger();
            frm.NewAction1()->trigger();
            frm.NewAction1()->trigger();
            QCOMPARE(driver.remaining(), 0);
        }
        QCOMPARE(boxes.texts(), (QStringList{"\r项目名称必须填写\t", "\r项目类型必须填写\t"}));
        // Ids and FldIndex both run from 1 to 3 in creation order.
        QCOMPARE(QueryRows("select Id, FldType, FldLabel, FldIndex from accountfields order by Id"),
                 (QStringList{"1|0|编号|1", "2|2|检定'\"[日期];|2", "3|4|检定'\"[日期];|3"}));
        // Each field added one column to accountable1, f1 to f3.
        QCOMPARE(columnsOf("accountable1"), (QStringList{"id", "msrid", "f1", "f2", "f3"}));
        QCOMPARE(frm.Grid()->RowCount(), 3);
        QStringList shown;
        for (int position = 0; position < frm.Grid()->ViewColumnCount(); ++position)
            if (frm.Grid()->ViewColumnVisible(position))
                shown << frm.Grid()->ViewColumnCaption(position);
        QCOMPARE(shown, (QStringList{"项目名称", "顺序", "备注"}));

        // a stored field keeps its type, whatever the locked list shows; label and note change
        frm.Fields().Query().First();
        {
            // Type 1 is set while the box is disabled, yet the stored type stays 0.
            DialogDriver driver({fieldDialog(QStringLiteral("出厂编号"), 1, [](TAccountFieldEditFrm *dlg) {
                QCOMPARE(dlg->edtFieldLabel1()->text(), QStringLiteral("编号"));
                QCOMPARE(dlg->edtFieldType1()->currentIndex(), 0);
                QVERIFY(!dlg->edtFieldType1()->isEnabled());
            })});
            frm.EditAction1()->trigger();
        }
        QCOMPARE(QueryRows("select FldType, FldLabel from accountfields where Id=1"), QStringList{"0|出厂编号"});

        // the moved field stays current
        frm.Fields().Query().Last();
        // Field 3 at FldIndex 3 moves up to 2, then to 1, staying current each time; Down returns
        // it to 2, so the order reads 1, 3, 2.
        frm.UpAction1Execute();
        QCOMPARE(frm.Fields().IdFld->AsInteger(), 3);
        frm.UpAction1Execute();
        QCOMPARE(frm.Fields().IdFld->AsInteger(), 3);
        frm.DownAction1Execute();
        QCOMPARE(QueryRows("select Id from accountfields order by FldIndex"), (QStringList{"1", "3", "2"}));
        QCOMPARE(frm.Fields().IdFld->AsInteger(), 3);

        // dropping asks, then takes the column
        boxes.clear();
        boxes.answer = false;
        // Field 3 is still current; answering no keeps all five columns.
        frm.DeleteAction1Execute();
        QCOMPARE(columnsOf("accountable1").size(), 5);
        boxes.answer = true;
        frm.DeleteAction1Execute();
        QCOMPARE(boxes.texts(), (QStringList(2, "\r\n确定要删除该字段吗? 相关数据也会被删除!\t")));
        // Answering yes drops f3, the column of field 3, and the grid then shows two rows.
        QCOMPARE(columnsOf("accountable1"), (QStringList{"id", "msrid", "f1", "f2"}));
        QCOMPARE(frm.Grid()->RowCount(), 2);
    }
};

// QTEST_MAIN creates a full application, as the dialogs and widgets need.
QTEST_MAIN(TestAccountListFrm)
#include "tst_accountlistfrm.moc"
