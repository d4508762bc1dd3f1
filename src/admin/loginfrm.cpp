/*
 * Builds the sign-in window: an editable list of login names from TOperatorSet, a masked password
 * field, and Enter in the password field pressing OK. CanClose does the sign-in when OK is
 * pressed: it loads the named operator, checks the password, hashes an old plain-text one, makes
 * the operator current and hands the login id to the caller's callback.
 */
#include "loginfrm.h"

#include "operator.h"

#include "data/audittrail.h"
#include "data/database.h"
#include "widgets/inputfilters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

TLoginFrm::TLoginFrm(QWidget *owner, const QString &lastLoginId, StoreLastLogin storeLastLogin)
    : TADlgFrm(owner), m_login(new QComboBox(Body())), m_password(new QLineEdit(Body())),
      m_storeLastLogin(std::move(storeLastLogin))
{
    setObjectName(QStringLiteral("LoginFrm"));
    setWindowTitle(QStringLiteral("登陆"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *outer = new QVBoxLayout(Body());
    auto *heading = new QLabel(QStringLiteral("请输入您的用户名和密码:"), Body());
    outer->addWidget(heading);
    auto *form = new QFormLayout;
    outer->addLayout(form);
    m_login->setObjectName(QStringLiteral("cbxLoginId"));
    m_login->setEditable(true);
    // A typed name is used for sign-in without being added to the list.
    m_login->setInsertPolicy(QComboBox::NoInsert);
    m_password->setObjectName(QStringLiteral("edtPassword"));
    MaskPassword(m_password);
    AddLabeledRow(form, QStringLiteral("用户名(&U)"), m_login);
    AddLabeledRow(form, QStringLiteral("密码(&P)"), m_password);

    TOperatorSet operators;
    // The login ids are joined with newlines and split again into items, with empty ids dropped.
    m_login->addItems(operators.JoinValues(operators.UserIdField(), QStringLiteral("\n")).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    m_login->setEditText(lastLoginId.isEmpty() ? QStringLiteral("sa") : lastLoginId);
    m_password->setFocus();
    EnterMovesFocus()->PressOnEnter(m_password, OkBtn1());
}

bool TLoginFrm::SignIn(QWidget *owner, const QString &lastLoginId, StoreLastLogin storeLastLogin)
{
    TLoginFrm frm(owner, lastLoginId, std::move(storeLastLogin));
    return frm.exec() == QDialog::Accepted;
}

bool TLoginFrm::CanClose()
{
    TOperator candidate;
    // An unknown name loads an empty operator, which CheckPassword refuses whatever password was
    // typed.
    candidate.Load(m_login->currentText());
    if (!candidate.CheckPassword(m_password->text())) {
        m_password->setFocus();
        m_password->selectAll();
        return false;
    }
    // an old plain-text password is replaced by its hash once the database can be written: the
    // program does it, not the operator, and the log says so
    if (candidate.PasswordNeedsHash() && !Database().IsReadOnly()) {
        const TAuditTrail::TLoginScope program(TAuditTrail::ProgramLogin);
        candidate.SetPassword(m_password->text());
    }
    // Assigning to CurrentOperator() also passes the new login id to the audit trail.
    CurrentOperator() = candidate;
    if (m_storeLastLogin)
        m_storeLastLogin(candidate.LoginId());
    return true;
}

void TLoginFrm::showEvent(QShowEvent *event)
{
    TADlgFrm::showEvent(event);
    // Centres the window on the available area of its screen each time it is shown.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}
