/*
 * Builds the commands every record form shares, puts them on a tool bar and on a hidden menu bar
 * for the host, and tracks whether the record has been edited. A form registers its controls with
 * addDataControl, and then watchChanges connects their change signals to dataChanged. dataChanged
 * marks the record modified unless m_loading is set, and setModified then switches the commands.
 * Leaving goes through DoClose, which asks CanClose, may save first, and only then calls OnClose;
 * it is guarded against being entered again.
 */
#include "recordeditfra.h"

#include "widgets/commandroute.h"
#include "widgets/forms.h"
#include "widgets/helpviewer.h"
#include "widgets/zwedit.h"
#include "widgets/zwmenu.h"

#include "data/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QToolBar>

namespace {

// F1 in a form opens the form's own help page ("EqiEditFra": "EqiEdit") where it has one; else
// the key goes on to the page of the window around it.
class TFormHelpKey : public QObject {
public:
    explicit TFormHelpKey(QWidget *form) : QObject(form), m_form(form) { form->installEventFilter(this); }

    // Only a plain F1 on the form itself is taken. Other keys, F1 with a modifier, and a topic
    // with no help file all return false and carry on as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_form || event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return false;
        const QString topic = TaFrm::TopicOfName(m_form->objectName());
        if (!QFileInfo(THelpViewer::TopicFile(topic)).isFile())
            return false;
        ShowHelpTopic(topic, m_form);
        // Returning true consumes the key, so the help of the window around the form does not open
        // as well.
        return true;
    }

private:
    QWidget *m_form;
};

} // namespace

TRecordEditFra::TRecordEditFra(const QString &priorCaption, const QString &nextCaption, QWidget *parent) : QWidget(parent)
{
    // The filter is parented to the form, so it is deleted along with it.
    new TFormHelpKey(this);
    m_newAction = NewCommandAction(this, QStringLiteral("添加"), "NewAction1", QStyle::SP_FileIcon, [this] { NewClick(); });
    m_deleteAction = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1", QStyle::SP_TrashIcon, [this] { DeleteClick(); });
    m_saveAction = NewCommandAction(this, QStringLiteral("保存"), "SaveAction1", QStyle::SP_DialogSaveButton, [this] { SaveClick(); });
    m_cancelAction = NewCommandAction(this, QStringLiteral("取消"), "CancelAction1", QStyle::SP_DialogCancelButton,
                                      [this] { CancelClick(); });
    m_priorAction = NewCommandAction(this, priorCaption, "PriorAction1", QStyle::SP_ArrowUp, [this] { PriorClick(); });
    m_nextAction = NewCommandAction(this, nextCaption, "NextAction1", QStyle::SP_ArrowDown, [this] { NextClick(); });
    m_findAction = NewCommandAction(this, QStringLiteral("查找"), "FindAction1", QStyle::SP_FileDialogContentsView,
                                    &TRecordEditFra::FindClick);
    m_refreshAction = NewCommandAction(this, QStringLiteral("刷新"), "RefreshAction1", QStyle::SP_BrowserReload,
                                       [this] { RefreshClick(); });
    m_printAction = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileDialogInfoView,
                                     [this] { PrintClick(); });
    m_exitAction = NewCommandAction(this, QStringLiteral("退出"), "ExitAction1", QStyle::SP_DialogCloseButton, &TRecordEditFra::DoClose);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->addActions({m_newAction, m_deleteAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_saveAction, m_cancelAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_priorAction, m_nextAction, m_findAction, m_refreshAction});
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_printAction);
    m_toolBar->addSeparator();
    // the toolbar's exit button has a wider caption than the menu's item
    auto *exitButton = new QAction(m_exitAction->icon(), QStringLiteral("  退出  "), m_toolBar);
    // The wider tool bar action only forwards to m_exitAction, so exiting from the tool bar or the
    // menu runs the same command.
    TCommandRoute::Connect(exitButton, &QAction::triggered, m_exitAction, &QAction::trigger);
    m_toolBar->addAction(exitButton);

    // the menu is shown by the host, on its own menu bar
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("MainMenu1"));
    // Kept hidden inside the form; only the host shows it, through MainMenu1.
    m_menu->hide();
    QMenu *edit = m_menu->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(m_newAction);
    edit->addSeparator();
    edit->addActions({m_saveAction, m_cancelAction});
    edit->addSeparator();
    edit->addAction(m_printAction);
    edit->addSeparator();
    edit->addAction(m_deleteAction);
    QMenu *view = m_menu->addMenu(QStringLiteral("视图(&V)"));
    m_toolBarItem = view->addAction(QStringLiteral("工具栏"));
    m_toolBarItem->setObjectName(QStringLiteral("N1"));
    m_toolBarItem->setCheckable(true);
    m_toolBarItem->setChecked(true);
    // The item starts checked because the tool bar starts visible, and each toggle shows or hides
    // the tool bar to match.
    TCommandRoute::Connect(m_toolBarItem, &QAction::triggered, this, [this](bool on) { m_toolBar->setVisible(on); });
    view->addSeparator();
    view->addActions({m_priorAction, m_nextAction});
    view->addSeparator();
    view->addAction(m_findAction);
    view->addSeparator();
    view->addAction(m_refreshAction);
}

void TRecordEditFra::addDataControl(QWidget *control) { m_dataControls << control; }

void TRecordEditFra::watchChanges()
{
    // Only line edits, combos, plain text edits and date pickers are connected. Any other
    // registered control is still switched by setReadOnly, but its edits do not mark the record
    // modified.
    for (QWidget *control : std::as_const(m_dataControls)) {
        if (auto *e = qobject_cast<QLineEdit *>(control))
            connect(e, &QLineEdit::textChanged, this, &TRecordEditFra::dataChanged);
        else if (auto *c = qobject_cast<QComboBox *>(control))
            connect(c, &QComboBox::editTextChanged, this, &TRecordEditFra::dataChanged);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(control))
            connect(m, &QPlainTextEdit::textChanged, this, &TRecordEditFra::dataChanged);
        else if (auto *p = qobject_cast<QDateTimeEdit *>(control)) {
            connect(p, &QDateTimeEdit::dateTimeChanged, this, &TRecordEditFra::dataChanged);
            // ticking or clearing the picker's box changes the value as well
            if (auto *box = p->findChild<QCheckBox *>())
                TCommandRoute::Connect(box, &QCheckBox::toggled, this, &TRecordEditFra::dataChanged);
        }
    }
}

void TRecordEditFra::dataChanged()
{
    // Changes made while m_loading is set leave the modified state as it is.
    if (!m_loading)
        setModified(true);
}

// With the record modified, only Save and Cancel are enabled. When unchanged, the Id decides the
// rest: Id 0 disables Delete, Prior and Print; Id 1 enables Delete and Print but not Prior; Id 5
// enables everything except Save and Cancel.
void TRecordEditFra::setModified(bool modified)
{
    m_modified = modified;
    const int id = CurrentId();
    m_newAction->setEnabled(!modified);
    m_deleteAction->setEnabled(!modified && id > 0);
    m_saveAction->setEnabled(modified);
    m_cancelAction->setEnabled(modified);
    m_priorAction->setEnabled(!modified && id > 1);
    m_nextAction->setEnabled(!modified);
    m_findAction->setEnabled(!modified);
    m_refreshAction->setEnabled(!modified);
    m_printAction->setEnabled(!modified && id > 0);
}

void TRecordEditFra::setReadOnly(bool readOnly)
{
    // Every registered control is switched, whatever its kind.
    for (QWidget *control : std::as_const(m_dataControls))
        control->setEnabled(!readOnly);
}

QPushButton *TRecordEditFra::actionButton(QAction *action, const char *name)
{
    auto *b = new QPushButton(action->text(), this);
    b->setObjectName(QLatin1String(name));
    // The caption is copied once. The enabled state follows the action through its changed signal,
    // and is set here first because that signal only fires on a later change.
    TCommandRoute::Connect(b, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, b, [b, action] { b->setEnabled(action->isEnabled()); });
    b->setEnabled(action->isEnabled());
    return b;
}

// No returns true and drops the edits. Yes saves and returns true only if the save cleared
// m_modified, so a failed save keeps the form open. Cancel, or any other answer, returns false.
bool TRecordEditFra::CanClose()
{
    if (!m_modified)
        return true;
    switch (AskYesNoCancel(QStringLiteral("\r信息已修改, 是否保存?\t\t"))) {
    case MessageBoxes::Answer::No:
        return true;
    case MessageBoxes::Answer::Yes:
        SaveClick();
        return !m_modified;
    default:
        return false;
    }
}

void TRecordEditFra::DoClose()
{
    // a save answered from CanClose leaves the form by itself, through this same call
    if (m_closing)
        return;
    // The rollback restores false on every return, so a later DoClose asks again.
    const QScopedValueRollback<bool> closing(m_closing, true);
    // Without OnClose nothing is asked and the form stays.
    if (OnClose && CanClose())
        OnClose();
}

void TRecordEditFra::FindClick()
{
    // Without OnFind the command does nothing.
    if (OnFind)
        OnFind();
}
