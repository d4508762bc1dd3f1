#pragma once
#include "widgets/forms.h"

class QLineEdit;

// The signed-in operator's password change: current password and the new one twice. OK is
// accepted only when both new entries agree; checking the current password and storing the
// new one is TOperator::ChangePassword.
class TPasswordFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPasswordFrm(QWidget *parent = nullptr);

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
