#pragma once
#include "widgets/forms.h"

#include <functional>

class QComboBox;
class QLineEdit;

// The sign-in window. The login names offered are every operator but "sa"; the name shown
// first is the last one signed in (kept by the caller in cfg.ini), or "sa".
class TLoginFrm : public TADlgFrm {
    Q_OBJECT
public:
    // Receives the login id of every successful sign-in, to be remembered for the next one.
    using StoreLastLogin = std::function<void(const QString &loginId)>;

    TLoginFrm(QWidget *owner, const QString &lastLoginId, StoreLastLogin storeLastLogin = {});

    // Shows the window modally; true on a successful sign-in, with CurrentOperator() filled.
    static bool SignIn(QWidget *owner, const QString &lastLoginId = QString(), StoreLastLogin storeLastLogin = {});

    QComboBox *LoginBox() const { return m_login; }
    QLineEdit *PasswordEdit() const { return m_password; }

protected:
    // Signs in; a wrong login or password keeps the window open with the password selected.
    bool CanClose() override;
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *m_login;
    QLineEdit *m_password;
    StoreLastLogin m_storeLastLogin;
};
