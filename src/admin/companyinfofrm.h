#pragma once
#include "company.h"
#include "widgets/forms.h"

#include <array>

class QLineEdit;
class QPlainTextEdit;

// The company dialog.
class TCompanyInfoFrm : public TADlgFrm {
    Q_OBJECT
public:
    explicit TCompanyInfoFrm(QWidget *parent = nullptr);

    // Shows the company in the dialog; read-only disables its OK. A failed save shows its
    // message, reloads the company and offers the dialog again with the user's entries. True
    // when saved.
    static bool Edit(TCompany &company, bool readOnly, QWidget *parent);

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
    QLineEdit *edit(QString TCompany::*value) const;

    // one per entry of CompanyTexts, in its order
    std::array<QLineEdit *, std::size(CompanyTexts)> m_edits;
    QPlainTextEdit *m_profile;
};
