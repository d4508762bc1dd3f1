#pragma once
#include "widgets/forms.h"

class QLineEdit;
class QPlainTextEdit;

// The company dialog. Filling, showing and saving it is TCompany::Edit.
class TCompanyInfoFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TCompanyInfoFrm(QWidget *parent = nullptr);

    QString CompanyName() const;
    void SetCompanyName(const QString &value);
    // The person in charge, stored as Manager.
    QString Lawman() const;
    void SetLawman(const QString &value);
    QString Tel() const;
    void SetTel(const QString &value);
    QString Address() const;
    void SetAddress(const QString &value);
    QString Zip() const;
    void SetZip(const QString &value);
    QString Fax() const;
    void SetFax(const QString &value);
    QString Profile() const;
    void SetProfile(const QString &value);

private:
    QLineEdit *m_companyName;
    QLineEdit *m_lawman;
    QLineEdit *m_tel;
    QLineEdit *m_address;
    QLineEdit *m_zip;
    QLineEdit *m_fax;
    QPlainTextEdit *m_profile;
};
