// engines: sqlite postgres
#include "admin/loginfrm.h"
#include "admin/operator.h"
#include "admin/passwordfrm.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "childwidget.h"
#include "databasetest.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

// Reads the raw Password column, whether plain text or a hash, through the shared scratch set. The
// set is closed afterwards so that later calls can reopen it with another login.
QString storedPassword(const QString &loginId)
{
    TRecordSet &set = ScratchSet();
    set.Open(QStringLiteral("select [Password] from operator where LoginId=:LoginId"), {DBParam(QStringLiteral("LoginId"), loginId)});
    const QString value = set.DataSet().Fields(0)->AsString();
    set.DataSet().Close();
    return value;
}

// An operator as an old database holds it: the password in plain text.
void insertOldOperator(const QString &loginId, const QString &password, const QString &rights)
{
    // Name, Contact and Note are stored empty and Rights exactly as given, so tests can set up any
    // rights text directly.
    Database().Execute(QStringLiteral("insert into operator(LoginId,[Password],Name,Contact,[Note],Rights) "
                                      "values(:LoginId,:Password,'','','',:Rights)"),
                       {DBParam(QStringLiteral("LoginId"), loginId), DBParam(QStringLiteral("Password"), password),
                        DBParam(QStringLiteral("Rights"), rights)});
}

// Finds a named QLineEdit child of a dialog; the password dialog tests use it to reach fields that
// have no accessors.
QLineEdit *edit(QWidget *parent, const char *name) { return Child<QLineEdit>(parent, name); }

} // namespace

class TestOperator : public DatabaseTest {
    Q_OBJECT

private slots:
    void init()
    {
        // Each test starts on a newly recreated database with nobody signed in, so logins and
        // rights cannot carry over from one test to the next.
        DatabaseTest::init();
        m_db->Recreate();
        CurrentOperator().Clear();
    }

    // A rights text is a run of numbers, each wrapped in its own commas. The rows require
    // whole-number matching: 11 is not held through ",118," and 10001 is not held through
    // ",100001,". A bare number without commas, or an empty text, holds nothing.
    void rightsText_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("held");
        QTest::newRow("118 of 118,119") << ",118,,119," << 118 << true;
        QTest::newRow("119 of 118,119") << ",118,,119," << 119 << true;
        QTest::newRow("11 is not 118") << ",118,,119," << 11 << false;
        QTest::newRow("19 is not 119") << ",118,,119," << 19 << false;
        QTest::newRow("1 is not 10 or 11") << ",10,,11," << 1 << false;
        QTest::newRow("0 is a right") << ",0,,100001," << 0 << true;
        QTest::newRow("100001 has six digits") << ",0,,100001," << 100001 << true;
        QTest::newRow("10001 is another right") << ",0,,100001," << 10001 << false;
        QTest::newRow("10000 is another right") << ",0,,100001," << 10000 << false;
        QTest::newRow("empty text grants nothing") << "" << 0 << false;
        QTest::newRow("bare number without commas") << "107" << 107 << false;
    }
    void rightsText()
    {
        QFETCH(QString, rights);
        QFETCH(int, number);
        QFETCH(bool, held);
        QCOMPARE(RightsHold(rights, number), held);
    }

    // The text follows the list order rather than sorting it, and an empty list gives an empty
    // string.
    void rightsTextIsBuiltInTheGivenOrder()
    {
        QCOMPARE(JoinRights({102, 103}), QStringLiteral(",102,,103,"));
        QCOMPARE(JoinRights({0, 100001}), QStringLiteral(",0,,100001,"));
        QCOMPARE(JoinRights({}), QString());
    }

    void rightsListNumbersAndCaptions()
    {
        QList<int> numbers;
        for (const TRight &r : RightsList())
            numbers.append(r.Number);
        // The order of RightsList is pinned here, so editors that show the list and tests that
        // index it depend on it.
        QCOMPARE(numbers, (QList<int>{118, 119, 120, 121, 113, 112, 114, 115, 116, 117, 102, 103, 104, 105, 107,
                                      108, 109, 0, 9, 1, 7, 10000, 100001, 10002, 10003, 10004, 10008, 10006, 10005, 10007, 122, 123, 124, 125, 126}));
        const QList<TRight> &list = RightsList();
        QCOMPARE(list.at(14).Caption, QStringLiteral("选项设置"));
        // By the order above, index 14 is right 107 and index 19 is right 1: two numbers that
        // share one caption. Likewise 28 (10005) shares with 18 (9), and 22 is right 100001.
        QCOMPARE(list.at(19).Caption, list.at(14).Caption);
        QCOMPARE(list.at(28).Caption, list.at(18).Caption);
        QCOMPARE(list.at(22).Caption, QStringLiteral("操作员及权限管理"));
    }

    void saHoldsEveryRight()
    {
        MessageRecorder boxes;
        // sa is loaded with an empty rights text, yet every listed right must be held. CheckRight
        // then passes for each right without putting up any message box.
        CurrentOperator().Load(QStringLiteral("sa"));
        QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("sa"));
        QVERIFY(CurrentOperator().Rights().isEmpty());
        for (const TRight &r : RightsList()) {
            QVERIFY(HasRight(r.Number));
            CheckRight(r.Number);
        }
        QVERIFY(boxes.shown.isEmpty());
    }

    // A missing right aborts with the message the command that checked it shows.
    void missingRightAbortsWithTheMessage()
    {
        // The free CheckRight ends in EAbort. The operator's own CheckRight throws ENoRight, whose
        // message ends with the right number in parentheses. The recorder checks that neither
        // shows a message box.
        MessageRecorder boxes;
        insertOldOperator(QStringLiteral("ann"), QStringLiteral("x"), QStringLiteral(",102,"));
        CurrentOperator().Load(QStringLiteral("ann"));
        QVERIFY(HasRight(102));
        CheckRight(102);
        QVERIFY_THROWS_EXCEPTION(EAbort, CheckRight(103));
        QString message;
        try {
            CurrentOperator().CheckRight(10000);
        } catch (const ENoRight &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(10000)."));
        QVERIFY(boxes.shown.isEmpty());
    }

    void loadingAnUnknownLoginEmptiesTheOperator()
    {
        TOperator op;
        op.Load(QStringLiteral("sa"));
        // Loading an unknown login after sa must clear every field, not keep the earlier
        // operator's data. Afterwards even an empty password fails and right 0 is not held.
        op.Load(QStringLiteral("nobody"));
        QVERIFY(op.LoginId().isEmpty());
        QVERIFY(!op.CheckPassword(QString()));
        QVERIFY(!op.HasRight(0));
    }

    void passwordHashes()
    {
        // New hashes are encoded argon2id strings, and verification is case-sensitive.
        const QString hash = TPasswordHasher::Hash(QStringLiteral("秘密Pw"));
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(TPasswordHasher::Verify(hash, QStringLiteral("秘密Pw")));
        QVERIFY(!TPasswordHasher::Verify(hash, QStringLiteral("秘密pw")));
        // an old stored plain text compares exactly
        QVERIFY(TPasswordHasher::Verify(QStringLiteral("Abc"), QStringLiteral("Abc")));
        QVERIFY(!TPasswordHasher::Verify(QStringLiteral("Abc"), QStringLiteral("abc")));
        // Two empty strings also verify, following the plain-text rule.
        QVERIFY(TPasswordHasher::Verify(QString(), QString()));
    }

    void operatorSetKeepsTableAndCacheTogether()
    {
        TOperatorSet set;
        // The recreated database holds sa, but the set's listing never includes it, so a fresh set
        // has 0 records.
        QCOMPARE(set.DataSet().RecordCount(), 0); // "sa" is never listed
        set.Insert(QStringLiteral("amy"), QStringLiteral("pw1"), QStringLiteral("艾米"), QStringLiteral("123"), QStringLiteral("n"),
                   QStringLiteral(",102,"));
        QCOMPARE(set.DataSet().RecordCount(), 1);
        // Insert stores a hash of the password, never the plain text.
        QVERIFY(TPasswordHasher::Verify(storedPassword(QStringLiteral("amy")), QStringLiteral("pw1")));
        // The set's cached Password field holds the same hash text as the table row.
        QCOMPARE(set.PasswdField()->AsString(), storedPassword(QStringLiteral("amy")));

        // an empty password keeps the stored one
        const QString before = storedPassword(QStringLiteral("amy"));
        set.Update(QStringLiteral("amy"), QString(), QStringLiteral("艾米二"), QStringLiteral("456"), QString(), QStringLiteral(",103,"));
        // The hash is unchanged after an Update with an empty password, while name, contact and
        // rights change both in the table (seen through TOperator) and in the set's cached fields.
        QCOMPARE(storedPassword(QStringLiteral("amy")), before);
        TOperator amy;
        amy.Load(QStringLiteral("amy"));
        QCOMPARE(amy.Name(), QStringLiteral("艾米二"));
        QCOMPARE(amy.Rights(), QStringLiteral(",103,"));
        QCOMPARE(set.NameField()->AsString(), QStringLiteral("艾米二"));

        set.Update(QStringLiteral("amy"), QStringLiteral("pw2"), QStringLiteral("艾米二"), QString(), QString(), QString());
        // A non-empty password in Update is hashed again.
        QVERIFY(TPasswordHasher::Verify(storedPassword(QStringLiteral("amy")), QStringLiteral("pw2")));

        MessageRecorder boxes;
        // A second row with the same login is refused by the database, and the cached listing
        // keeps its single record.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.Insert(QStringLiteral("amy"), QString(), QString(), QString(), QString(), QString()));
        QCOMPARE(set.DataSet().RecordCount(), 1);

        // Remove clears both the listing and the table row, so loading amy afterwards finds
        // nothing.
        set.Remove(QStringLiteral("amy"));
        QCOMPARE(set.DataSet().RecordCount(), 0);
        amy.Load(QStringLiteral("amy"));
        QVERIFY(amy.LoginId().isEmpty());
    }

    void loginWindowOffersEveryoneButSa()
    {
        insertOldOperator(QStringLiteral("bob"), QStringLiteral("pw"), QString());
        insertOldOperator(QStringLiteral("cat"), QStringLiteral("pw"), QString());
        // A null login argument preselects sa in the combo box, even though the listed entries
        // never include it. The entries are sorted before comparing because their order is not
        // fixed.
        TLoginFrm frm(nullptr, QString());
        QCOMPARE(frm.objectName(), QStringLiteral("LoginFrm"));
        QCOMPARE(frm.windowTitle(), QStringLiteral("登陆"));
        QStringList offered;
        for (int i = 0; i < frm.LoginBox()->count(); ++i)
            offered.append(frm.LoginBox()->itemText(i));
        offered.sort();
        QCOMPARE(offered, (QStringList{QStringLiteral("bob"), QStringLiteral("cat")}));
        QCOMPARE(frm.LoginBox()->currentText(), QStringLiteral("sa"));
        QCOMPARE(frm.PasswordEdit()->echoMode(), QLineEdit::Password);

        // A given login is preselected instead.
        TLoginFrm again(nullptr, QStringLiteral("cat"));
        QCOMPARE(again.LoginBox()->currentText(), QStringLiteral("cat"));
    }

    void wrongLoginKeepsTheWindowOpen()
    {
        MessageRecorder boxes;
        insertOldOperator(QStringLiteral("bob"), QStringLiteral("pw"), QString());
        QStringList stored;
        TLoginFrm frm(nullptr, QStringLiteral("bob"), [&stored](const QString &id) { stored.append(id); });
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QApplication::setActiveWindow(&frm);

        // "PW" differs from the stored "pw" only in case, and that is enough to refuse it.
        frm.PasswordEdit()->setText(QStringLiteral("PW"));
        frm.OkBtn1()->click();
        QVERIFY(frm.isVisible());
        // After a refusal the password field has the focus with its text selected, so typing again
        // replaces it.
        QCOMPARE(QApplication::focusWidget(), frm.PasswordEdit());
        QCOMPARE(frm.PasswordEdit()->selectedText(), QStringLiteral("PW"));

        // bob's password does not open a login that has no row
        frm.LoginBox()->setEditText(QStringLiteral("bobby"));
        frm.PasswordEdit()->setText(QStringLiteral("pw"));
        frm.OkBtn1()->click();
        QVERIFY(frm.isVisible());

        // A refusal shows no message box, does not call the sign-in callback, signs nobody in and
        // leaves the plain stored password as it was.
        QVERIFY(boxes.shown.isEmpty());
        QVERIFY(stored.isEmpty());
        QVERIFY(CurrentOperator().LoginId().isEmpty());
        QCOMPARE(storedPassword(QStringLiteral("bob")), QStringLiteral("pw"));
    }

    void signInReplacesAPlainPasswordByItsHash()
    {
        insertOldOperator(QStringLiteral("bob"), QStringLiteral("pw"), QStringLiteral(",107,"));
        QStringList stored;
        TLoginFrm frm(nullptr, QString(), [&stored](const QString &id) { stored.append(id); });
        frm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frm));
        QApplication::setActiveWindow(&frm);
        frm.LoginBox()->setEditText(QStringLiteral("bob"));
        frm.PasswordEdit()->setFocus();
        // The password is typed key by key so that the Return key press reaches the field the same
        // way a user's would.
        QTest::keyClicks(frm.PasswordEdit(), QStringLiteral("pw"));
        QTest::keyClick(frm.PasswordEdit(), Qt::Key_Return); // Enter in the password field signs in

        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("bob"));
        QVERIFY(HasRight(107));
        QVERIFY(!HasRight(108));
        // The callback receives the login exactly once on success.
        QCOMPARE(stored, QStringList{QStringLiteral("bob")});
        const QString hash = storedPassword(QStringLiteral("bob"));
        // A successful sign-in against a plain-text password replaces it with an argon2id hash of
        // the same password.
        QVERIFY(hash.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(TPasswordHasher::Verify(hash, QStringLiteral("pw")));

        // the next sign-in checks the hash
        TLoginFrm next(nullptr, QStringLiteral("bob"));
        next.PasswordEdit()->setText(QStringLiteral("pw"));
        next.OkBtn1()->click();
        QCOMPARE(next.result(), int(QDialog::Accepted));
        // Signing in against a stored hash leaves the hash as it is instead of hashing again.
        QCOMPARE(storedPassword(QStringLiteral("bob")), hash);
    }

    void saSignsInWithAnEmptyPassword()
    {
        // With sa preselected on a fresh database, clicking OK with the empty password field signs
        // sa in.
        TLoginFrm frm(nullptr, QString());
        frm.OkBtn1()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("sa"));
        QVERIFY(CurrentOperator().IsSa());
    }

    void cancelledReloginKeepsTheOperator()
    {
        CurrentOperator().Load(QStringLiteral("sa"));
        {
            // The inner block ends this driver's life before the second driver below is built, so
            // each SignIn call meets only its own handler.
            DialogDriver driver({[](QDialog *d) { static_cast<TLoginFrm *>(d)->CancelBtn1()->click(); }});
            // SignIn returns false on cancel and keeps the operator who was already signed in.
            QVERIFY(!TLoginFrm::SignIn(nullptr, QStringLiteral("sa")));
            QCOMPARE(driver.unexpected, 0);
        }
        QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("sa"));

        insertOldOperator(QStringLiteral("dan"), QStringLiteral("pw"), QString());
        DialogDriver driver({[](QDialog *d) {
            auto *frm = static_cast<TLoginFrm *>(d);
            frm->PasswordEdit()->setText(QStringLiteral("pw"));
            frm->OkBtn1()->click();
        }});
        // An accepted dialog makes SignIn return true and replaces the current operator.
        QVERIFY(TLoginFrm::SignIn(nullptr, QStringLiteral("dan")));
        QCOMPARE(CurrentOperator().LoginId(), QStringLiteral("dan"));
    }

    void changePassword()
    {
        MessageRecorder boxes;
        insertOldOperator(QStringLiteral("eve"), QStringLiteral("old"), QString());
        CurrentOperator().Load(QStringLiteral("eve"));
        // The first handler gives a wrong current password, which ends that showing of the dialog
        // and brings up a second one. The second handler's mismatched confirmation keeps the same
        // dialog open instead.
        DialogDriver driver({
            [](QDialog *d) {
                QCOMPARE(edit(d, "edtLoginId")->text(), QStringLiteral("eve"));
                edit(d, "edtPassword")->setText(QStringLiteral("wrong"));
                edit(d, "edtNewPassword")->setText(QStringLiteral("new"));
                edit(d, "edtConfirmPassword")->setText(QStringLiteral("new"));
                static_cast<TADlgFrm *>(d)->OkBtn1()->click();
            },
            [](QDialog *d) {
                // shown again with the entries kept
                QCOMPARE(edit(d, "edtPassword")->text(), QStringLiteral("wrong"));
                edit(d, "edtPassword")->setText(QStringLiteral("old"));
                edit(d, "edtConfirmPassword")->setText(QStringLiteral("neW"));
                static_cast<TADlgFrm *>(d)->OkBtn1()->click();
                QVERIFY(d->isVisible());
                // A mismatch clears only the new and confirm fields; the current password stays
                // typed.
                QVERIFY(edit(d, "edtNewPassword")->text().isEmpty());
                QVERIFY(edit(d, "edtConfirmPassword")->text().isEmpty());
                edit(d, "edtNewPassword")->setText(QStringLiteral("new"));
                edit(d, "edtConfirmPassword")->setText(QStringLiteral("new"));
                static_cast<TADlgFrm *>(d)->OkBtn1()->click();
            },
        });
        QVERIFY(TPasswordFrm::ChangePassword(CurrentOperator(), nullptr));
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        // The three message boxes come in order: wrong current password, mismatched new passwords,
        // success.
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("\r\n当前密码验证失败,请确认并重新输入.\t"),
                                            QStringLiteral("\r\n两次输入的新密码不一样,请确认并重新输入.\t"),
                                            QStringLiteral("\r\n密码更改成功! 下次登陆时请使用新密码.\t")}));

        TLoginFrm frm(nullptr, QStringLiteral("eve"));
        frm.PasswordEdit()->setText(QStringLiteral("old"));
        frm.OkBtn1()->click();
        // After the change, the old password is refused and the new one signs in.
        QVERIFY(frm.result() != QDialog::Accepted);
        frm.PasswordEdit()->setText(QStringLiteral("new"));
        frm.OkBtn1()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
    }
};

QTEST_MAIN(TestOperator)
#include "tst_operator.moc"
