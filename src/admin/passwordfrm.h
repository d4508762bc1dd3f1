#pragma once
#include "widgets/forms.h"

class QLineEdit;
class TOperator;

// The signed-in operator's password change: current password and the new one twice. OK is
// accepted only when both new entries agree.
class TPasswordFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPasswordFrm(QWidget *parent = nullptr);

    // Checks the operator's current password and stores the new one, saying so; true when
    // the password was changed.
    static bool ChangePassword(TOperator &op, QWidget *parent);

    void SetLoginId(const QString &loginId);
    QString CurrentPassword() const;
    QString NewPassword() const;

protected:
    bool CanClose() override;

private:
    QLineEdit *m_loginId;
    QLineEdit *m_current;
    QLineEdit *m_new;
    QLineEdit *m_confirm;
};
