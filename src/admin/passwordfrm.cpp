/*
 * Asks the signed-in operator for the current password and the new one twice. CanClose refuses OK
 * until both new entries match, and ChangePassword checks the current password before storing the
 * new one, reopening the dialog after each failure.
 */
#include "passwordfrm.h"

#include "operator.h"

#include "data/errors.h"
#include "data/messagebox.h"

#include <QFormLayout>
#include <QLineEdit>

TPasswordFrm::TPasswordFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("PasswordFrm"));
    setWindowTitle(QStringLiteral("更改密码"));
    auto *form = new QFormLayout(Body());
    m_loginId = AddLabeledEdit(form, QStringLiteral("当前用户"), QStringLiteral("edtLoginId"));
    m_current = AddLabeledEdit(form, QStringLiteral("当前密码"), QStringLiteral("edtPassword"));
    m_new = AddLabeledEdit(form, QStringLiteral("新密码"), QStringLiteral("edtNewPassword"));
    m_confirm = AddLabeledEdit(form, QStringLiteral("新密码验证"), QStringLiteral("edtConfirmPassword"));
    m_loginId->setReadOnly(true);
    m_loginId->setFocusPolicy(Qt::NoFocus);
    for (QLineEdit *e : {m_current, m_new, m_confirm})
        MaskPassword(e);
    m_current->setFocus();
}

void TPasswordFrm::SetLoginId(const QString &loginId) { m_loginId->setText(loginId); }
QString TPasswordFrm::CurrentPassword() const { return m_current->text(); }
QString TPasswordFrm::NewPassword() const { return m_new->text(); }

bool TPasswordFrm::CanClose()
{
    if (m_new->text() == m_confirm->text())
        return true;
    InfoBox(QStringLiteral("两次输入的新密码不一样,请确认并重新输入."));
    // Only the two new fields are cleared on a mismatch; the current password stays as typed.
    m_new->clear();
    m_confirm->clear();
    m_new->setFocus();
    return false;
}

bool TPasswordFrm::ChangePassword(TOperator &op, QWidget *parent)
{
    TPasswordFrm dlg(parent);
    dlg.SetLoginId(op.LoginId());
    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return false;
        // A failed check, or a SetPassword that throws, shows its message and reopens the dialog
        // with the entries kept; only Cancel or a successful change ends the loop.
        if (!op.CheckPassword(dlg.CurrentPassword())) {
            InfoBox(QStringLiteral("当前密码验证失败,请确认并重新输入."));
            continue;
        }
        try {
            op.SetPassword(dlg.NewPassword());
        } catch (const Exception &e) {
            InfoBox(e.message());
            continue;
        }
        InfoBox(QStringLiteral("密码更改成功! 下次登陆时请使用新密码."));
        return true;
    }
}
