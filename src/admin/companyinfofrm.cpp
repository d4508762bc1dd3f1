/*
 * Shows and edits the company profile: one line edit per entry of CompanyTexts, built in that
 * table's order with its caption, object name and length, plus a multi-line edit for the profile.
 * The accessors find a line edit by the TCompany member it stands for, so CompanyTexts alone
 * decides which edit maps to which field. Edit copies a TCompany into the dialog, copies the
 * entries back on OK and saves, and offers the dialog again until a save succeeds or the user
 * cancels.
 */
#include "companyinfofrm.h"

#include "data/errors.h"
#include "data/messagebox.h"
#include "widgets/inputlimits.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

TCompanyInfoFrm::TCompanyInfoFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));
    auto *form = new QFormLayout(Body());
    // m_edits has exactly as many slots as CompanyTexts has entries, so index i of both names the
    // same text.
    for (std::size_t i = 0; i < m_edits.size(); ++i) {
        const TCompanyText &t = CompanyTexts[i];
        m_edits[i] = AddLabeledEdit(form, QString::fromUtf16(t.Caption), QLatin1String(t.Input));
        LimitLength(m_edits[i], t.Size);
    }
    m_profile = new QPlainTextEdit(Body());
    m_profile->setObjectName(QStringLiteral("memProfile"));
    // Tab moves to the next control instead of typing a tab character into the profile.
    m_profile->setTabChangesFocus(true);
    AddLabeledRow(form, QStringLiteral("公司简介"), m_profile);
    resize(460, 380);
}

QString TCompanyInfoFrm::CompanyName() const { return edit(&TCompany::CompanyName)->text(); }
void TCompanyInfoFrm::SetCompanyName(const QString &value) { edit(&TCompany::CompanyName)->setText(value); }
QString TCompanyInfoFrm::Lawman() const { return edit(&TCompany::Manager)->text(); }
void TCompanyInfoFrm::SetLawman(const QString &value) { edit(&TCompany::Manager)->setText(value); }
QString TCompanyInfoFrm::Tel() const { return edit(&TCompany::Tel)->text(); }
void TCompanyInfoFrm::SetTel(const QString &value) { edit(&TCompany::Tel)->setText(value); }
QString TCompanyInfoFrm::Address() const { return edit(&TCompany::Address)->text(); }
void TCompanyInfoFrm::SetAddress(const QString &value) { edit(&TCompany::Address)->setText(value); }
QString TCompanyInfoFrm::Zip() const { return edit(&TCompany::Zip)->text(); }
void TCompanyInfoFrm::SetZip(const QString &value) { edit(&TCompany::Zip)->setText(value); }
QString TCompanyInfoFrm::Fax() const { return edit(&TCompany::Fax)->text(); }
void TCompanyInfoFrm::SetFax(const QString &value) { edit(&TCompany::Fax)->setText(value); }
QString TCompanyInfoFrm::Profile() const { return m_profile->toPlainText(); }
void TCompanyInfoFrm::SetProfile(const QString &value) { m_profile->setPlainText(value); }

// A linear search of CompanyTexts by member pointer; a member without an entry there, such as
// Profile, gives nullptr.
QLineEdit *TCompanyInfoFrm::edit(QString TCompany::*value) const
{
    for (std::size_t i = 0; i < m_edits.size(); ++i)
        if (CompanyTexts[i].Value == value)
            return m_edits[i];
    return nullptr;
}

bool TCompanyInfoFrm::Edit(TCompany &company, bool readOnly, QWidget *parent)
{
    TCompanyInfoFrm dlg(parent);
    dlg.OkBtn1()->setEnabled(!readOnly);
    dlg.SetCompanyName(company.CompanyName);
    dlg.SetLawman(company.Manager);
    dlg.SetTel(company.Tel);
    dlg.SetAddress(company.Address);
    dlg.SetZip(company.Zip);
    dlg.SetFax(company.Fax);
    dlg.SetProfile(company.Profile);
    // A failed save reopens the same dialog object, so the user's entries are still in it; the
    // loop ends only when the dialog is rejected or a save succeeds.
    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return false;
        try {
            company.CompanyName = dlg.CompanyName();
            company.Manager = dlg.Lawman();
            company.Tel = dlg.Tel();
            company.Address = dlg.Address();
            company.Zip = dlg.Zip();
            company.Fax = dlg.Fax();
            company.Profile = dlg.Profile();
            company.Save();
            return true;
        } catch (const Exception &e) {
            InfoBox(e.message());
            // Reloading puts the stored row back into the company, so a refused save does not
            // leave the shared object holding the entries that were just copied in.
            company.Load();
        }
    }
}
