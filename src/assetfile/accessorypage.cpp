/*
 * Holds the accessory dialog and the grid page listing an equipment's accessories. Each page
 * action first checks the operator's right for it. Add opens the dialog on a blank record tied to
 * the current equipment, and edit opens it on the current row; after OK the grid reloads on the
 * dialog's record id. Delete asks for confirmation, removes the row by id and reloads with id 0.
 * The dialog checks and stores the record in CanClose, so Record() changes only after a successful
 * store.
 */
#include "accessorypage.h"
#include "assetfilestore.h"
#include "editfields.h"

#include "admin/operator.h"
#include "admin/optionlist.h"
#include "admin/rights.h"
#include "data/messagebox.h"
#include "maintenance/itemlist.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

using namespace EditFields;

TAccessoryEditFrm::TAccessoryEditFrm(const RAccessory &rec, QWidget *parent) : TADlgFrm(parent), m_rec(rec)
{
    setObjectName(QStringLiteral("AccessoryEditFrm"));
    setWindowTitle(QStringLiteral("附件"));
    auto *form = new QFormLayout(Body());
    m_name = AddText(form, QStringLiteral("附件名称"), QStringLiteral("edtAccName"), 50);
    m_partNo = AddText(form, QStringLiteral("型号规格"), QStringLiteral("edtPartNo"), 50);
    m_class = AddPickList(form, QStringLiteral("分类"), QStringLiteral("cbxAccClass"), OptionList::AccessoryKinds, 30);
    m_quantity = AddNumber(form, QStringLiteral("数量"), QStringLiteral("edtQuantity"));
    m_unit = AddPickList(form, QStringLiteral("单位"), QStringLiteral("cbxUnit"), OptionList::Units, 20);
    // Text fields use captions 0 to 2 and number fields captions 3 to 5, both from
    // AccessoryFieldCaption; object names run from edtStr1 and edtFloat1 to 3.
    for (int i = 0; i < 3; ++i)
        m_str[i] = AddText(form, AccessoryFieldCaption(i), QStringLiteral("edtStr%1").arg(i + 1), 50);
    for (int i = 0; i < 3; ++i)
        m_float[i] = AddNumber(form, AccessoryFieldCaption(3 + i), QStringLiteral("edtFloat%1").arg(i + 1));
    m_remark = AddText(form, QStringLiteral("备注"), QStringLiteral("edtRemark"), 250);
    m_name->setText(rec.AccName);
    m_partNo->setText(rec.PartNo);
    // setEditText lets a stored class or unit that is not in the option list still appear.
    m_class->setEditText(rec.AccClass);
    m_quantity->setText(NumberText(rec.Quantity));
    m_unit->setEditText(rec.Unit);
    for (int i = 0; i < 3; ++i) {
        m_str[i]->setText(rec.Str[i]);
        m_float[i]->setText(NumberText(rec.Float[i]));
    }
    m_remark->setText(rec.Remark);
    setMinimumWidth(420);
}

// All problems are collected before any hint is shown, so one message names every bad field. The
// fields are written into a copy, which leaves m_rec unchanged when a check or the store fails.
bool TAccessoryEditFrm::CanClose()
{
    QStringList problems;
    if (m_name->text().trimmed().isEmpty())
        problems << EmptyFieldProblem(QStringLiteral("附件名称"));
    RAccessory rec = m_rec;
    rec.AccName = m_name->text().trimmed();
    rec.PartNo = m_partNo->text().trimmed();
    rec.AccClass = m_class->currentText().trimmed();
    rec.Quantity = NumberValue(m_quantity, QStringLiteral("数量"), problems);
    rec.Unit = m_unit->currentText().trimmed();
    for (int i = 0; i < 3; ++i) {
        rec.Str[i] = m_str[i]->text().trimmed();
        rec.Float[i] = NumberValue(m_float[i], AccessoryFieldCaption(3 + i), problems);
    }
    rec.Remark = m_remark->text().trimmed();
    // The hint is shown only after every field has been read, so the number fields are checked as
    // well when the name is empty.
    if (!problems.isEmpty()) {
        ShowHint(ProblemsText(problems));
        return false;
    }
    // a failed store keeps the dialog open with its entries
    bool stored = false;
    TCommandRoute::RunCommand([&] {
        TAssetFileStore::SaveAccessory(rec);
        // m_rec takes the copy only after SaveAccessory has returned, so Record() holds what was
        // stored.
        m_rec = rec;
        stored = true;
    });
    return stored;
}

TAccessoryPage::TAccessoryPage(QWidget *parent)
    : TGridPage(parent, LayoutKey,
                {QStringLiteral("AccName"), QStringLiteral("PartNo"), QStringLiteral("AccClass"), QStringLiteral("Quantity"),
                 QStringLiteral("Unit"), QStringLiteral("Remark")},
                false)
{
    setObjectName(QStringLiteral("AccessoryPage"));
    BindSet(m_set);
}

void TAccessoryPage::AddRow()
{
    CurrentOperator().CheckRight(Rights::AttachmentAdd);
    RAccessory rec;
    // A new record belongs to the equipment now shown and keeps Id 0 until it is stored.
    rec.EqiId = Equipment().Id;
    TAccessoryEditFrm editor(rec, this);
    // On OK the grid reloads on the dialog's record id, taken after CanClose has stored the
    // record.
    if (editor.exec() == QDialog::Accepted)
        Reload(editor.Record().Id);
}

void TAccessoryPage::EditRow()
{
    CurrentOperator().CheckRight(Rights::AttachmentEdit);
    TAccessoryEditFrm editor(m_set.Current(), this);
    if (editor.exec() == QDialog::Accepted)
        Reload(editor.Record().Id);
}

void TAccessoryPage::DeleteRow()
{
    CurrentOperator().CheckRight(Rights::AttachmentDelete);
    // A copy is taken so the name and id stay fixed while the confirmation dialog is open.
    const RAccessory rec = m_set.Current();
    if (!ConfirmDelete(rec.AccName))
        return;
    TAssetFileStore::DeleteAccessory(rec.Id);
    // Reload gets 0 because the deleted row's id no longer exists; RAccessory uses 0 for a record
    // that is not stored.
    Reload(0);
}
