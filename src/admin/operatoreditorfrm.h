#pragma once
#include "widgets/forms.h"

class QLineEdit;
class QListWidget;
class TOperatorSet;

// Editor of one operator: login id, name, contact, note, the password twice and the rights as
// a check list of the registered rights. Stored passwords are never shown: when an existing
// operator is edited the password fields start empty, and left empty they keep the password.
class TOperatorEditorFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TOperatorEditorFrm(QWidget *parent = nullptr);

    // Each field takes at most the characters of its column in the set.
    void LimitTo(const TOperatorSet &set);
    // Appends a right to the check list.
    void AddRight(const QString &caption, int number);
    // Empties every field, unticks every right and enables the login-id field, for a new operator.
    void Clear();

    QString UserId() const;
    // Shows an existing operator's login id, which cannot be changed.
    void SetUserId(const QString &loginId);
    // The password typed (the same in both fields once OK was accepted).
    QString Passwd() const;
    // The rights text of the ticked rights, in list order.
    QString Rights() const;
    // Ticks exactly the rights whose ",N," occurs in the text.
    void SetRights(const QString &rights);
    QString EmpName() const;
    void SetEmpName(const QString &value);
    QString EmpTel() const;
    void SetEmpTel(const QString &value);
    QString EmpNote() const;
    void SetEmpNote(const QString &value);

    QListWidget *RightsBox() const { return m_rights; }

protected:
    bool CanClose() override;

private:
    QLineEdit *m_userId;
    QLineEdit *m_name;
    QLineEdit *m_tel;
    QLineEdit *m_note;
    QLineEdit *m_passwd;
    QLineEdit *m_passwd2;
    QListWidget *m_rights;
};
