/*
 * The acceptance-check editor and the page that lists an equipment's checks. The page tests the
 * Acceptance right before each add, edit or delete. It then opens TCheckupEditFrm on a fresh
 * record or on the current row. The dialog writes its record through TAssetFileStore only from
 * CanClose, so Record() carries the stored Id only after OK. After each change the page reloads
 * its rows and emits the equipment's stored acceptance state, because adding, editing or deleting
 * a check can change which check is newest.
 */
#include "checkuppage.h"
#include "assetfilestore.h"
#include "editfields.h"

#include "admin/operator.h"
#include "admin/optionlist.h"
#include "admin/rights.h"
#include "data/messagebox.h"
#include "maintenance/itemlist.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>

using namespace EditFields;

TCheckupEditFrm::TCheckupEditFrm(const RCheckup &rec, QWidget *parent) : TADlgFrm(parent), m_rec(rec)
{
    setObjectName(QStringLiteral("CheckupEditFrm"));
    setWindowTitle(QStringLiteral("验收"));
    auto *form = new QFormLayout(Body());
    m_date = new QDateEdit;
    m_date->setObjectName(QStringLiteral("edtCheckDate"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    AddLabeledRow(form, QStringLiteral("验收日期"), m_date);
    m_result = AddPickList(form, QStringLiteral("验收结果"), QStringLiteral("cbxChkAcpt"), OptionList::AcceptanceStates, 20);
    m_checkman = AddPickList(form, QStringLiteral("验收人"), QStringLiteral("cbxCheckman"), OptionList::People, 20);
    m_sanctionman = AddPickList(form, QStringLiteral("批准人"), QStringLiteral("cbxSanctionman"), OptionList::People, 20);
    m_remark = AddText(form, QStringLiteral("备注"), QStringLiteral("edtRemark"), 250);
    // A record that has no check date yet, such as a new one, starts on today's date.
    m_date->setDate(rec.CheckDate.isNull() ? QDate::currentDate() : rec.CheckDate.toDate());
    m_result->setEditText(rec.ChkAcpt);
    m_checkman->setEditText(rec.Checkman);
    m_sanctionman->setEditText(rec.Sanctionman);
    m_remark->setText(rec.Remark);
    setMinimumWidth(380);
}

bool TCheckupEditFrm::CanClose()
{
    // The record is built on a copy, so m_rec stays as loaded when validation stops the dialog or
    // the save does not finish. It is replaced only after SaveCheckup returns, which for an insert
    // also brings the new Id.
    RCheckup rec = m_rec;
    rec.CheckDate = QDateTime(m_date->date(), QTime(0, 0));
    rec.ChkAcpt = m_result->currentText().trimmed();
    rec.Checkman = m_checkman->currentText().trimmed();
    rec.Sanctionman = m_sanctionman->currentText().trimmed();
    rec.Remark = m_remark->text().trimmed();
    // An empty result keeps the dialog open, with a hint and focus on the result field.
    if (rec.ChkAcpt.isEmpty()) {
        ShowHint(ProblemsText({EmptyFieldProblem(QStringLiteral("验收结果"))}));
        m_result->setFocus();
        return false;
    }
    // The flag is set only after SaveCheckup has returned and m_rec is updated, so the dialog
    // closes only on a finished save.
    bool stored = false;
    TCommandRoute::RunCommand([&] {
        TAssetFileStore::SaveCheckup(rec);
        m_rec = rec;
        stored = true;
    });
    return stored;
}

TCheckupPage::TCheckupPage(QWidget *parent)
    : TGridPage(parent, LayoutKey,
                {QStringLiteral("CheckDate"), QStringLiteral("ChkAcpt"), QStringLiteral("Checkman"), QStringLiteral("Sanctionman"),
                 QStringLiteral("Remark")},
                false)
{
    setObjectName(QStringLiteral("CheckupPage"));
    BindSet(m_set);
}

void TCheckupPage::AddRow()
{
    // The right is tested before the dialog opens, so a refused operator fills in nothing.
    CurrentOperator().CheckRight(Rights::Acceptance);
    RCheckup rec;
    // The new check belongs to the equipment on show. Its Id stays 0, so SaveCheckup inserts it.
    rec.EqiId = Equipment().Id;
    TCheckupEditFrm editor(rec, this);
    if (editor.exec() == QDialog::Accepted)
        stored(editor.Record().Id);
}

void TCheckupPage::EditRow()
{
    CurrentOperator().CheckRight(Rights::Acceptance);
    TCheckupEditFrm editor(m_set.Current(), this);
    if (editor.exec() == QDialog::Accepted)
        stored(editor.Record().Id);
}

void TCheckupPage::DeleteRow()
{
    CurrentOperator().CheckRight(Rights::Acceptance);
    const RCheckup rec = m_set.Current();
    // The confirmation names the check by its date as yyyy-MM-dd, a space and its result.
    if (!ConfirmDelete(rec.CheckDate.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + rec.ChkAcpt))
        return;
    TAssetFileStore::DeleteCheckup(rec);
    // Passing 0 locates no row after the reload, since the deleted row is gone.
    stored(0);
}

void TCheckupPage::stored(int currentId)
{
    // The rows come back first. The acceptance state is then read from storage, because the newest
    // check may now be a different one.
    Reload(currentId);
    Q_EMIT equipmentStored(QStringLiteral("ChkAcpt"), StoredAcceptance(Equipment().Id));
}
