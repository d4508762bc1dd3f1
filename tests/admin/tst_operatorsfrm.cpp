// engines: sqlite postgres
#include "admin/operatoreditorfrm.h"
#include "admin/operatorsfrm.h"
#include "admin/rights.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "childwidget.h"
#include "databasetest.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <memory>

namespace {

// Finds a named QLineEdit child of the editor dialog.
QLineEdit *edit(QWidget *parent, const char *name) { return Child<QLineEdit>(parent, name); }

// Item texts in display order, so comparisons also check the order of the list.
QStringList listed(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// The right numbers are read from Qt::UserRole of the checked items, in list order.
QList<int> ticked(const QListWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out.append(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

void select(QListWidget *list, const QString &text)
{
    // Exactly one item must match the text exactly.
    const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    list->setCurrentItem(found.first());
}

// Fills an editor's rights box in RightsList order; the tests that build a window directly and
// then check ticked rights call it first.
void addAllRights(TOperatorEditorFrm *editor)
{
    for (const TRight &r : RightsList())
        editor->AddRight(r.Caption, r.Number);
}

} // namespace

class TestOperatorsFrm : public DatabaseTest {
    Q_OBJECT

private slots:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        // Every test starts with one operator, amy, holding rights 102 and 107, added through
        // TOperatorSet so that her password is stored hashed.
        TOperatorSet set;
        set.Insert(QStringLiteral("amy"), QStringLiteral("pw"), QStringLiteral("艾米"), QStringLiteral("123"), QString(),
                   QStringLiteral(",102,,107,"));
    }

    void editorRightsTextRoundTrip()
    {
        TOperatorEditorFrm editor;
        addAllRights(&editor);
        editor.SetRights(QStringLiteral(",0,,100001,"));
        QCOMPARE(ticked(editor.RightsBox()), (QList<int>{0, 100001}));
        // Rights() rebuilds the text from the ticked items in box order.
        QCOMPARE(editor.Rights(), QStringLiteral(",0,,100001,"));
        // a double click toggles
        QListWidgetItem *first = editor.RightsBox()->item(0);
        Q_EMIT editor.RightsBox()->itemDoubleClicked(first);
        // Item 0 is right 118, the first entry of RightsList. Ticking it puts it first in the
        // text: ",118,,0,,100001,". A second double click removes it again.
        QCOMPARE(editor.Rights(), QStringLiteral(",118,,0,,100001,"));
        Q_EMIT editor.RightsBox()->itemDoubleClicked(first);
        QCOMPARE(editor.Rights(), QStringLiteral(",0,,100001,"));
    }

    void editorRefusesBadEntries()
    {
        MessageRecorder boxes;
        TOperatorEditorFrm editor;
        editor.show();
        // OK with an empty login is refused and the editor stays open.
        editor.OkBtn1()->click();
        QVERIFY(editor.isVisible());
        edit(&editor, "edtUserId")->setText(QStringLiteral("bob"));
        edit(&editor, "edtPasswd")->setText(QStringLiteral("a"));
        edit(&editor, "edtPasswd2")->setText(QStringLiteral("b"));
        editor.OkBtn1()->click();
        QVERIFY(editor.isVisible());
        // Mismatched passwords clear both password fields.
        QVERIFY(edit(&editor, "edtPasswd")->text().isEmpty());
        QVERIFY(edit(&editor, "edtPasswd2")->text().isEmpty());
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("\r\n必须填写登陆名.\t"), QStringLiteral("\r\n两次输入的密码不一样,请重新输入.\t")}));
        // an empty password is allowed
        editor.OkBtn1()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }

    void executeListsEveryoneButSaWithTheWholeRightsList()
    {
        QList<int> registered;
        QStringList users;
        bool propertiesEnabled = true;
        DialogDriver driver({[&](QDialog *d) {
            auto *frm = static_cast<TOperatorsFrm *>(d);
            QCOMPARE(frm->windowTitle(), QStringLiteral("操作员及权限"));
            users = listed(frm->UserList());
            // With no operator selected, the Properties button is disabled.
            propertiesEnabled = frm->findChild<QPushButton *>(QStringLiteral("btnProperties"))->isEnabled();
            for (int i = 0; i < frm->EditorFrm()->RightsBox()->count(); ++i)
                registered.append(frm->EditorFrm()->RightsBox()->item(i)->data(Qt::UserRole).toInt());
            frm->CloseBtn1()->click();
        }});
        TOperatorsFrm::Execute(nullptr);
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(users, QStringList{QStringLiteral("amy")});
        // Execute lists every operator but sa, and its editor holds the whole rights list in
        // RightsList order.
        QVERIFY(!propertiesEnabled);
        QList<int> all;
        for (const TRight &r : RightsList())
            all.append(r.Number);
        QCOMPARE(registered, all);
    }

    void addOperatorAfterAMismatch()
    {
        MessageRecorder boxes;
        TOperatorsFrm frm;
        addAllRights(frm.EditorFrm());
        DialogDriver driver({
            [](QDialog *d) {
                auto *editor = static_cast<TOperatorEditorFrm *>(d);
                // When adding, the login field is enabled.
                QVERIFY(edit(d, "edtUserId")->isEnabled());
                edit(d, "edtUserId")->setText(QStringLiteral("bob"));
                edit(d, "edtPasswd")->setText(QStringLiteral("one"));
                edit(d, "edtPasswd2")->setText(QStringLiteral("two"));
                editor->OkBtn1()->click();
                // A password mismatch shows one box and keeps the editor open for another try.
                QVERIFY(d->isVisible());
                edit(d, "edtPasswd")->setText(QStringLiteral("two"));
                edit(d, "edtPasswd2")->setText(QStringLiteral("two"));
                editor->SetRights(QStringLiteral(",103,"));
                editor->OkBtn1()->click();
            },
        });
        frm.AddOperator();
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(listed(frm.UserList()), (QStringList{QStringLiteral("amy"), QStringLiteral("bob")}));
        TOperator bob;
        bob.Load(QStringLiteral("bob"));
        QVERIFY(bob.CheckPassword(QStringLiteral("two")));
        QCOMPARE(bob.Rights(), QStringLiteral(",103,"));
        // The only message box in the whole run is the one from the mismatch.
        QCOMPARE(boxes.shown.size(), 1);
    }

    void addingAnExistingLoginShowsTheErrorAndOffersTheEditorAgain()
    {
        MessageRecorder boxes;
        TOperatorsFrm frm;
        DialogDriver driver({
            [](QDialog *d) {
                edit(d, "edtUserId")->setText(QStringLiteral("amy"));
                // Saving a login that already exists fails. The editor is then offered again with
                // the entered login kept.
                static_cast<TADlgFrm *>(d)->OkBtn1()->click();
            },
            [](QDialog *d) {
                QCOMPARE(edit(d, "edtUserId")->text(), QStringLiteral("amy"));
                static_cast<TADlgFrm *>(d)->CancelBtn1()->click();
            },
        });
        frm.AddOperator();
        QCOMPARE(driver.remaining(), 0);
        // One box reports the failure, and cancelling the second editor leaves the list as it was.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(listed(frm.UserList()), QStringList{QStringLiteral("amy")});
    }

    void editKeepsLoginAndPassword()
    {
        TOperatorsFrm frm;
        addAllRights(frm.EditorFrm());
        select(frm.UserList(), QStringLiteral("amy"));
        // Selecting a user enables Properties.
        QVERIFY(frm.findChild<QPushButton *>(QStringLiteral("btnProperties"))->isEnabled());
        DialogDriver driver({[](QDialog *d) {
            auto *editor = static_cast<TOperatorEditorFrm *>(d);
            // When editing, the login field is disabled and the password field starts empty.
            QVERIFY(!edit(d, "edtUserId")->isEnabled());
            QCOMPARE(editor->UserId(), QStringLiteral("amy"));
            QVERIFY(editor->Passwd().isEmpty());
            QCOMPARE(editor->EmpName(), QStringLiteral("艾米"));
            QCOMPARE(ticked(editor->RightsBox()), (QList<int>{102, 107}));
            editor->SetEmpName(QStringLiteral("艾米丽"));
            editor->OkBtn1()->click();
        }});
        frm.EditSelected();
        QCOMPARE(driver.remaining(), 0);
        TOperator amy;
        amy.Load(QStringLiteral("amy"));
        // Saving with the password left empty keeps "pw" valid; the rights are unchanged and only
        // the name changes.
        QCOMPARE(amy.Name(), QStringLiteral("艾米丽"));
        QCOMPARE(amy.Rights(), QStringLiteral(",102,,107,"));
        QVERIFY(amy.CheckPassword(QStringLiteral("pw")));
    }

    void deleteAsksWithTheLoginId()
    {
        MessageRecorder boxes;
        TOperatorsFrm frm;
        select(frm.UserList(), QStringLiteral("amy"));
        // The recorder's answer decides the confirmation: false keeps amy, true deletes her.
        boxes.answer = false;
        frm.DeleteSelected();
        QCOMPARE(listed(frm.UserList()), QStringList{QStringLiteral("amy")});
        boxes.answer = true;
        frm.DeleteSelected();
        // Both confirmations ask the same question, naming the login id.
        QCOMPARE(boxes.texts(), (QStringList(2, QStringLiteral("\r您确定要删除 amy 吗?\t\t"))));
        QVERIFY(listed(frm.UserList()).isEmpty());
        TOperator amy;
        amy.Load(QStringLiteral("amy"));
        QVERIFY(amy.LoginId().isEmpty());
        // Once the list is empty, the Delete button is disabled.
        QVERIFY(!frm.findChild<QPushButton *>(QStringLiteral("btnDelete"))->isEnabled());
    }
};

QTEST_MAIN(TestOperatorsFrm)
#include "tst_operatorsfrm.moc"
