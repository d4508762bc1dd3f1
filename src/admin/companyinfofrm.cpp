#include "companyinfofrm.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

TCompanyInfoFrm::TCompanyInfoFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));
    auto *form = new QFormLayout(Body());
    m_companyName = AddLabeledEdit(form, QStringLiteral("企业名称"), QStringLiteral("edtCompanyName"));
    m_lawman = AddLabeledEdit(form, QStringLiteral("负责人"), QStringLiteral("edtLawman"));
    m_tel = AddLabeledEdit(form, QStringLiteral("联系电话"), QStringLiteral("edtTel"));
    m_address = AddLabeledEdit(form, QStringLiteral("地址"), QStringLiteral("edtAddress"));
    m_zip = AddLabeledEdit(form, QStringLiteral("邮编"), QStringLiteral("edtZip"));
    m_fax = AddLabeledEdit(form, QStringLiteral("传真号码"), QStringLiteral("edtFax"));
    m_profile = new QPlainTextEdit(Body());
    m_profile->setObjectName(QStringLiteral("memProfile"));
    m_profile->setTabChangesFocus(true);
    AddLabeledRow(form, QStringLiteral("公司简介"), m_profile);
    resize(460, 380);
}

QString TCompanyInfoFrm::CompanyName() const { return m_companyName->text(); }
void TCompanyInfoFrm::SetCompanyName(const QString &value) { m_companyName->setText(value); }
QString TCompanyInfoFrm::Lawman() const { return m_lawman->text(); }
void TCompanyInfoFrm::SetLawman(const QString &value) { m_lawman->setText(value); }
QString TCompanyInfoFrm::Tel() const { return m_tel->text(); }
void TCompanyInfoFrm::SetTel(const QString &value) { m_tel->setText(value); }
QString TCompanyInfoFrm::Address() const { return m_address->text(); }
void TCompanyInfoFrm::SetAddress(const QString &value) { m_address->setText(value); }
QString TCompanyInfoFrm::Zip() const { return m_zip->text(); }
void TCompanyInfoFrm::SetZip(const QString &value) { m_zip->setText(value); }
QString TCompanyInfoFrm::Fax() const { return m_fax->text(); }
void TCompanyInfoFrm::SetFax(const QString &value) { m_fax->setText(value); }
QString TCompanyInfoFrm::Profile() const { return m_profile->toPlainText(); }
void TCompanyInfoFrm::SetProfile(const QString &value) { m_profile->setPlainText(value); }
