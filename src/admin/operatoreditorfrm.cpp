/*
 * Edits one operator: line edits for the login id, name, contact and note, two masked password
 * fields, and a checkable list of rights whose items carry their right numbers. Callers fill the
 * list with AddRight and cap the text lengths with LimitTo, then call Clear for a new operator or
 * SetUserId for an existing one. Rights and SetRights convert between the ticked items and the
 * rights text through JoinRights and RightsHold. CanClose only checks the entries and leaves
 * saving to the caller.
 */
#include "operatoreditorfrm.h"

#include "widgets/commandroute.h"
#include "operator.h"
#include "rights.h"

#include "data/messagebox.h"
#include "widgets/inputlimits.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>

TOperatorEditorFrm::TOperatorEditorFrm(QWidget *parent) : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("OperatorEditorFrm"));
    setWindowTitle(QStringLiteral("操作员属性"));
    auto *form = new QFormLayout(Body());
    m_userId = AddLabeledEdit(form, QStringLiteral("登陆名"), QStringLiteral("edtUserId"));
    m_name = AddLabeledEdit(form, QStringLiteral("姓名"), QStringLiteral("edtEmpName"));
    m_tel = AddLabeledEdit(form, QStringLiteral("联系方式"), QStringLiteral("edtEmpTel"));
    m_note = AddLabeledEdit(form, QStringLiteral("备注"), QStringLiteral("edtEmpNote"));
    m_passwd = AddLabeledEdit(form, QStringLiteral("密码"), QStringLiteral("edtPasswd"));
    m_passwd2 = AddLabeledEdit(form, QStringLiteral("验证密码"), QStringLiteral("edtPasswd2"));
    MaskPassword(m_passwd);
    MaskPassword(m_passwd2);
    m_rights = new QListWidget(Body());
    m_rights->setObjectName(QStringLiteral("lstRights"));
    AddLabeledRow(form, QStringLiteral("权限"), m_rights);
    // Double-clicking an item flips its tick, besides clicking its check box.
    TCommandRoute::Connect(m_rights, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem *item) { item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); });
    resize(420, 560);
}

void TOperatorEditorFrm::LimitTo(const TOperatorSet &set)
{
    // The password fields get no limit, because the column holds the hash and not the typed text.
    LimitToField(m_userId, set.UserIdField());
    LimitToField(m_name, set.NameField());
    LimitToField(m_tel, set.ContactField());
    LimitToField(m_note, set.NoteField());
}

void TOperatorEditorFrm::AddRight(const QString &caption, int number)
{
    auto *item = new QListWidgetItem(caption, m_rights);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // The right number is kept in UserRole, where Rights and SetRights read it.
    item->setData(Qt::UserRole, number);
}

void TOperatorEditorFrm::Clear()
{
    for (QLineEdit *e : {m_userId, m_name, m_tel, m_note, m_passwd, m_passwd2})
        e->clear();
    // A new operator's login id can be typed; SetUserId locks it again for an existing one.
    m_userId->setEnabled(true);
    m_passwd->setPlaceholderText(QString());
    // An empty rights text unticks every item.
    SetRights(QString());
    m_userId->setFocus();
}

QString TOperatorEditorFrm::UserId() const { return m_userId->text(); }

void TOperatorEditorFrm::SetUserId(const QString &loginId)
{
    m_userId->setText(loginId);
    // The login id is the row key, so it cannot be changed while an existing operator is edited.
    m_userId->setEnabled(false);
    m_passwd->clear();
    m_passwd2->clear();
    // The placeholder tells the user that empty password fields keep the stored password, which
    // TOperatorSet::Update does.
    m_passwd->setPlaceholderText(QStringLiteral("不修改密码请留空"));
    m_name->setFocus();
}

QString TOperatorEditorFrm::Passwd() const { return m_passwd->text(); }

QString TOperatorEditorFrm::Rights() const
{
    QList<int> ticked;
    for (int i = 0; i < m_rights->count(); ++i) {
        const QListWidgetItem *item = m_rights->item(i);
        if (item->checkState() == Qt::Checked)
            ticked.append(item->data(Qt::UserRole).toInt());
    }
    // Numbers are collected in list order, so the order of the items, not the order of ticking,
    // decides the text.
    return JoinRights(ticked);
}

void TOperatorEditorFrm::SetRights(const QString &rights)
{
    for (int i = 0; i < m_rights->count(); ++i) {
        QListWidgetItem *item = m_rights->item(i);
        item->setCheckState(RightsHold(rights, item->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
    }
}

QString TOperatorEditorFrm::EmpName() const { return m_name->text(); }
void TOperatorEditorFrm::SetEmpName(const QString &value) { m_name->setText(value); }
QString TOperatorEditorFrm::EmpTel() const { return m_tel->text(); }
void TOperatorEditorFrm::SetEmpTel(const QString &value) { m_tel->setText(value); }
QString TOperatorEditorFrm::EmpNote() const { return m_note->text(); }
void TOperatorEditorFrm::SetEmpNote(const QString &value) { m_note->setText(value); }

bool TOperatorEditorFrm::CanClose()
{
    if (m_userId->text().isEmpty()) {
        InfoBox(QStringLiteral("必须填写登陆名."));
        m_userId->setFocus();
        return false;
    }
    // Two empty fields match and pass, which keeps the stored password for an existing operator.
    if (m_passwd->text() != m_passwd2->text()) {
        InfoBox(QStringLiteral("两次输入的密码不一样,请重新输入."));
        m_passwd->clear();
        m_passwd2->clear();
        m_passwd->setFocus();
        return false;
    }
    return true;
}
