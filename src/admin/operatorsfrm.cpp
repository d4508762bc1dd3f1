/*
 * Shows the operators of m_set as an icon list with Properties, Add and Delete buttons. It edits
 * them through one TOperatorEditorFrm child, which is cleared and refilled for each command. After
 * a failed save, edit and add reopen the editor with the typed values kept, until the save
 * succeeds or the user cancels. The editor's rights are registered in two steps: Execute adds the
 * first OwnRightsFrom entries of RightsList before exec, and the first showEvent adds the rest.
 */
#include "operatorsfrm.h"

#include "widgets/commandroute.h"
#include "operatoreditorfrm.h"
#include "rights.h"

#include "data/errors.h"
#include "data/messagebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Rights 1 to 21 of the list come from the main menu's command, 22 to 30 from this window.
constexpr int OwnRightsFrom = 21;

QIcon userIcon(const QWidget *w) { return w->style()->standardIcon(QStyle::SP_DirHomeIcon); }
} // namespace

TOperatorsFrm::TOperatorsFrm(QWidget *parent)
    : TAInfoDlgFrm(parent), m_editor(new TOperatorEditorFrm(this)), m_users(new QListWidget(Body())),
      m_properties(new QPushButton(QStringLiteral("属性"), Body())), m_add(new QPushButton(QStringLiteral("添加"), Body())),
      m_delete(new QPushButton(QStringLiteral("删除"), Body()))
{
    setObjectName(QStringLiteral("OperatorsFrm"));
    setWindowTitle(QStringLiteral("操作员及权限"));
    // The input limits are set once here because the same editor serves every edit and every add.
    m_editor->LimitTo(m_set);
    m_users->setObjectName(QStringLiteral("lvUsers"));
    m_users->setViewMode(QListView::IconMode);
    m_users->setIconSize(QSize(32, 32));
    m_users->setMovement(QListView::Static);
    m_users->setResizeMode(QListView::Adjust);
    m_properties->setObjectName(QStringLiteral("btnProperties"));
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete->setObjectName(QStringLiteral("btnDelete"));

    auto *heading = new QLabel(QStringLiteral("用户列表"), Body());
    heading->setBuddy(m_users);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_properties, m_add, m_delete}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(heading);
    layout->addWidget(m_users, 1);

    const QIcon icon = userIcon(this);
    TDataSet &ds = m_set.DataSet();
    // One item per row of the set, labelled with its login id; that item text is what
    // selectedLogin later hands to Locate.
    for (ds.First(); !ds.Eof(); ds.Next())
        new QListWidgetItem(icon, m_set.UserIdField()->AsString(), m_users);

    connect(m_users, &QListWidget::itemSelectionChanged, this, &TOperatorsFrm::updateButtons);
    TCommandRoute::Connect(m_users, &QListWidget::itemDoubleClicked, this, &TOperatorsFrm::EditSelected);
    TCommandRoute::Connect(m_properties, &QPushButton::clicked, this, &TOperatorsFrm::EditSelected);
    TCommandRoute::Connect(m_add, &QPushButton::clicked, this, &TOperatorsFrm::AddOperator);
    TCommandRoute::Connect(m_delete, &QPushButton::clicked, this, &TOperatorsFrm::DeleteSelected);
    // Called by hand because nothing is selected yet, so Properties and Delete start disabled.
    updateButtons();
    resize(520, 400);
}

void TOperatorsFrm::Execute(QWidget *parent)
{
    TOperatorsFrm frm(parent);
    const QList<TRight> &rights = RightsList();
    // Indices 0 to 20 of RightsList; showEvent appends the entries from index 21 on.
    for (int i = 0; i < OwnRightsFrom; ++i)
        frm.EditorFrm()->AddRight(rights.at(i).Caption, rights.at(i).Number);
    frm.exec();
}

void TOperatorsFrm::showEvent(QShowEvent *event)
{
    // showEvent runs every time the window is shown; the flag keeps the remaining rights from
    // being appended twice.
    if (!m_ownRightsAdded) {
        m_ownRightsAdded = true;
        const QList<TRight> &rights = RightsList();
        for (qsizetype i = OwnRightsFrom; i < rights.size(); ++i)
            m_editor->AddRight(rights.at(i).Caption, rights.at(i).Number);
    }
    TAInfoDlgFrm::showEvent(event);
}

void TOperatorsFrm::updateButtons()
{
    const bool selected = !m_users->selectedItems().isEmpty();
    m_properties->setEnabled(selected);
    m_delete->setEnabled(selected);
}

QString TOperatorsFrm::selectedLogin() const
{
    const QList<QListWidgetItem *> items = m_users->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

void TOperatorsFrm::EditSelected()
{
    const QString login = selectedLogin();
    // Locate also makes the found row current, and the field reads below depend on that; a login
    // not found leaves the editor closed.
    if (login.isEmpty() || !m_set.DataSet().Locate(m_set.UserIdField()->FieldName(), login))
        return;
    // Clear comes first so nothing of the previous edit or add carries over into this one.
    m_editor->Clear();
    m_editor->SetUserId(login);
    m_editor->SetEmpName(m_set.NameField()->AsString());
    m_editor->SetEmpTel(m_set.ContactField()->AsString());
    m_editor->SetEmpNote(m_set.NoteField()->AsString());
    m_editor->SetRights(m_set.RightsField()->AsString());
    // On a failed Update the message is shown and the editor reopens with the values still
    // entered; only Cancel or a successful Update leaves the loop.
    for (;;) {
        if (m_editor->exec() != QDialog::Accepted)
            return;
        try {
            m_set.Update(m_editor->UserId(), m_editor->Passwd(), m_editor->EmpName(), m_editor->EmpTel(), m_editor->EmpNote(),
                         m_editor->Rights());
            return;
        } catch (const Exception &e) {
            InfoBox(e.message());
        }
    }
}

void TOperatorsFrm::AddOperator()
{
    // Cleared once, outside the loop, so a failed Insert reopens the editor with what was typed.
    m_editor->Clear();
    for (;;) {
        if (m_editor->exec() != QDialog::Accepted)
            return;
        try {
            m_set.Insert(m_editor->UserId(), m_editor->Passwd(), m_editor->EmpName(), m_editor->EmpTel(), m_editor->EmpNote(),
                         m_editor->Rights());
            // The list item is added only after Insert returned, so a rejected operator never
            // appears in the list.
            new QListWidgetItem(userIcon(this), m_editor->UserId(), m_users);
            return;
        } catch (const Exception &e) {
            InfoBox(e.message());
        }
    }
}

void TOperatorsFrm::DeleteSelected()
{
    const QString login = selectedLogin();
    if (login.isEmpty() || !m_set.DataSet().Locate(m_set.UserIdField()->FieldName(), login))
        return;
    if (!ConfirmDelete(login))
        return;
    // The record goes first; the selected item is deleted only after Remove returns.
    m_set.Remove(login);
    delete m_users->selectedItems().first();
}
