/*
 * Builds the modal dialogs for editing a sub-ledger's settings. A shared base lays out a form
 * above "确定" and "取消". One subclass edits a sub-ledger's name and notes, and the other edits one
 * of its fields. Each subclass keeps a copy of the record given to SetRecord, together with the
 * caller's save handler. Store builds a new record from the entries and passes it to the handler,
 * keeping it only when the handler returns true, so Execute copies back exactly what was stored.
 * CommandColumn builds the button column shared by the settings dialogs.
 */
#include "accountdlgs.h"

#include "widgets/commandroute.h"
#include "widgets/inputlimits.h"
#include "widgets/zwedit.h"

#include "data/messagebox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

// The layout is returned unattached, so the caller must add it to the dialog. Each button takes
// its text, icon and enabled state from its action, and the horizontal Expanding policy makes all
// buttons as wide as the column.
QVBoxLayout *CommandColumn(QWidget *dialog, const QList<QAction *> &actions, QPushButton *close)
{
    auto *column = new QVBoxLayout;
    for (QAction *action : actions) {
        auto *button = new QToolButton(dialog);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(button);
    }
    // The stretch pushes the close button to the bottom, however few actions there are.
    column->addStretch(1);
    column->addWidget(close);
    return column;
}

// ---- the record dialog --------------------------------------------------------------------------

TRecordEditDlg::TRecordEditDlg(QWidget *parent)
    : QDialog(parent), TaFrm(this), m_form(new QFormLayout), m_ok(new QPushButton(QStringLiteral("确定"), this)),
      m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_cancel->setObjectName(QStringLiteral("Button2"));
    // As the default button, "确定" is pressed by Enter, so Enter also goes through Check and Store
    // rather than simply closing the dialog.
    m_ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *column = new QVBoxLayout(this);
    // The stretch factor gives all spare height to the form, keeping the button row at the bottom.
    column->addLayout(m_form, 1);
    column->addLayout(buttons);
    TCommandRoute::Connect(m_ok, &QPushButton::clicked, this, &TRecordEditDlg::Button1Click);
    TCommandRoute::Connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRecordEditDlg::Button1Click()
{
    // The && ensures Store only runs on entries that passed Check. If either returns false, the
    // dialog stays open with the user's entries.
    if (Check() && Store())
        accept();
}

namespace {

TzwEdit *addEdit(QFormLayout *form, const QString &caption, const QString &name)
{
    auto *edit = new TzwEdit(form->parentWidget());
    edit->setObjectName(name);
    AddLabeledRow(form, caption, edit);
    return edit;
}

TzwMemo *addMemo(QFormLayout *form, const QString &caption, const QString &name)
{
    auto *memo = new TzwMemo(form->parentWidget());
    memo->setObjectName(name);
    AddLabeledRow(form, caption, memo);
    return memo;
}

// A required entry left empty: the message, and the focus on the field.
bool missing(QWidget *field, const QString &message)
{
    Inform(message);
    field->setFocus();
    return false;
}

} // namespace

// ---- the name dialog ----------------------------------------------------------------------------

TAccountEditFrm::TAccountEditFrm(QWidget *parent) : TRecordEditDlg(parent)
{
    setObjectName(QStringLiteral("AccountEditFrm"));
    setWindowTitle(QStringLiteral("台账"));
    m_name = addEdit(Form(), QStringLiteral("台账名称"), QStringLiteral("edtAcountName1"));
    // This set is built only so its name column can limit how much the edit accepts.
    const TAccountSet columns;
    LimitToField(m_name, columns.AcountNameFld);
    m_notes = addMemo(Form(), QStringLiteral("台账说明"), QStringLiteral("edtAcountNotes1"));
    resize(360, 220);
}

// The dialog lives on the stack for this one call. On cancel, rec is left untouched. On OK, rec
// receives the record passed to the handler, including any change the handler made through its
// reference, such as a new Id.
bool TAccountEditFrm::Execute(RAccount &rec, TSaveEvent onSave, QWidget *parent)
{
    TAccountEditFrm dlg(parent);
    dlg.SetRecord(rec, std::move(onSave));
    if (dlg.exec() != QDialog::Accepted)
        return false;
    rec = dlg.Record();
    return true;
}

void TAccountEditFrm::SetRecord(const RAccount &rec, TSaveEvent onSave)
{
    m_rec = rec;
    m_onSave = std::move(onSave);
    m_name->setText(rec.AcountName);
    m_notes->setPlainText(rec.AcountNotes);
}

bool TAccountEditFrm::Check()
{
    if (m_name->text().isEmpty())
        return missing(m_name, QStringLiteral("\r台账名称必须填写\t"));
    return true;
}

// With no handler nothing can be stored, so "确定" keeps the dialog open.
bool TAccountEditFrm::Store()
{
    if (!m_onSave)
        return false;
    // The handler works on a copy, so a handler that fails leaves m_rec as it was and a later
    // retry starts from the original record.
    RAccount rec = m_rec;
    rec.AcountName = m_name->text();
    rec.AcountNotes = m_notes->toPlainText();
    if (!m_onSave(rec))
        return false;
    m_rec = rec;
    return true;
}

// ---- the field dialog ---------------------------------------------------------------------------

const QStringList &TAccountFieldEditFrm::TypeCaptions()
{
    // The order must match the type codes, because SetRecord uses int(FldType) as the index and
    // Store casts the index back to the type. Example: a stored field with code 2 shows "日期型".
    static const QStringList captions = {QStringLiteral("数字型"), QStringLiteral("字符型"), QStringLiteral("日期型"),
                                         QStringLiteral("备注型"), QStringLiteral("布尔型")};
    return captions;
}

TAccountFieldEditFrm::TAccountFieldEditFrm(QWidget *parent) : TRecordEditDlg(parent)
{
    setObjectName(QStringLiteral("AccountFieldEditFrm"));
    setWindowTitle(QStringLiteral("字段"));
    m_label = addEdit(Form(), QStringLiteral("项目名称"), QStringLiteral("edtFieldLabel1"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("edtFieldType1"));
    m_type->addItems(TypeCaptions());
    AddLabeledRow(Form(), QStringLiteral("项目类型"), m_type);
    m_note = addMemo(Form(), QStringLiteral("备    注"), QStringLiteral("edtFieldNote1"));
    resize(360, 240);
}

bool TAccountFieldEditFrm::Execute(RAccountfield &rec, TSaveEvent onSave, const TAccountfieldsSet &fields, QWidget *parent)
{
    TAccountFieldEditFrm dlg(parent);
    dlg.SetRecord(rec, std::move(onSave), fields);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    rec = dlg.Record();
    return true;
}

void TAccountFieldEditFrm::SetRecord(const RAccountfield &rec, TSaveEvent onSave, const TAccountfieldsSet &fields)
{
    m_rec = rec;
    m_onSave = std::move(onSave);
    // The limit is set here rather than in the constructor because the set whose column size
    // applies only arrives with the record.
    LimitToField(m_label, fields.FldLabelFld);
    m_label->setText(rec.FldLabel);
    // a new field starts with no type chosen
    const bool isNew = rec.Id == 0;
    // Index -1 leaves the combo blank, so Check refuses a new field until a type is chosen. A
    // stored field shows its type in a disabled combo.
    m_type->setCurrentIndex(isNew ? -1 : int(rec.FldType));
    m_type->setEnabled(isNew);
    m_note->setPlainText(rec.FldNote);
}

bool TAccountFieldEditFrm::Check()
{
    if (m_label->text().isEmpty())
        return missing(m_label, QStringLiteral("\r项目名称必须填写\t"));
    if (m_type->currentIndex() < 0)
        return missing(m_type, QStringLiteral("\r项目类型必须填写\t"));
    return true;
}

bool TAccountFieldEditFrm::Store()
{
    if (!m_onSave)
        return false;
    RAccountfield rec = m_rec;
    rec.FldLabel = m_label->text();
    // the data column keeps the type it was made with
    if (rec.Id == 0)
        rec.FldType = TAccountFieldType(m_type->currentIndex());
    // Unlike the type, the label and note are always taken from the entries, for new and stored
    // fields alike.
    rec.FldNote = m_note->toPlainText();
    if (!m_onSave(rec))
        return false;
    m_rec = rec;
    return true;
}
