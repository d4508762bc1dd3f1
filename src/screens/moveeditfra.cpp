/*
 * Builds the move form's controls against the move set's columns and copies an RMove record into
 * them and back again. The place combos share one pick list and the people combos share another,
 * both read once when the form is made. requiredMissing checks the record read back and returns
 * the control to point at, or null.
 */
#include "moveeditfra.h"

#include "widgets/zwedit.h"

#include "admin/optionlist.h"
#include "admin/options.h"

TMoveEditFra::TMoveEditFra(QWidget *parent) : TLedgerForm(QStringLiteral("MoveEditFra"), QStringLiteral("设备调拨"), DeleteRight, PrintGroup, parent)
{
    // A default TMoveSet, used here only for its field members, which name the column behind each
    // control.
    const TMoveSet columns;
    // Both place combos get this list, and all three people combos get the next one.
    const QString places = PickLists().GetList(OptionList::Places);
    const QString people = PickLists().GetList(OptionList::People);
    m_moveDate = addDate(QStringLiteral("调拨日期"), "edtMoveDate1");
    m_reason = addEdit(QStringLiteral("调拨原因"), "edtMoveReason1", columns.MoveReasonFld);
    m_formerDept = addDeptBox(QStringLiteral("原使用部门"), "edtFormerDept1", columns.FormerDeptFld);
    m_currentDept = addDeptBox(QStringLiteral("现使用部门"), "edtCurrentDept1", columns.CurrentDeptFld);
    m_formerPlace = addCombo(QStringLiteral("原安装地点"), "cmbFormerPlace1", columns.FormerPlaceFld, places);
    m_currentPlace = addCombo(QStringLiteral("现安装地点"), "cmbCurrentPlace1", columns.CurrentPlaceFld, places);
    m_formerOpman = addCombo(QStringLiteral("原操作人"), "cmbFormerOpman1", columns.FormerOpmanFld, people);
    m_currentOpman = addCombo(QStringLiteral("现操作人"), "cmbCurrentOpman1", columns.CurrentOpmanFld, people);
    m_sanctionman = addCombo(QStringLiteral("批准人"), "cmbSanctionman1", columns.SanctionmanFld, people);
    m_remark = addEdit(QStringLiteral("备注"), "edtRemark1", columns.RemarkFld);
    // Called last, once every control exists.
    finishForm();
}

void TMoveEditFra::writeControls(const RMove &rec)
{
    m_moveDate->SetAsDate(rec.MoveDate);
    // showText fills edits and combos alike. readControls reads them back differently: edits
    // through text(), combos through currentText().
    showText(m_reason, rec.MoveReason);
    showText(m_formerDept, rec.FormerDept);
    showText(m_currentDept, rec.CurrentDept);
    showText(m_formerPlace, rec.FormerPlace);
    showText(m_currentPlace, rec.CurrentPlace);
    showText(m_formerOpman, rec.FormerOpman);
    showText(m_currentOpman, rec.CurrentOpman);
    showText(m_sanctionman, rec.Sanctionman);
    showText(m_remark, rec.Remark);
}

void TMoveEditFra::readControls(RMove &rec) const
{
    rec.MoveDate = m_moveDate->AsDate();
    rec.MoveReason = m_reason->text();
    rec.FormerDept = m_formerDept->text();
    rec.CurrentDept = m_currentDept->text();
    // Combos are read by the text they show, not by an index into the pick list.
    rec.FormerPlace = m_formerPlace->currentText();
    rec.CurrentPlace = m_currentPlace->currentText();
    rec.FormerOpman = m_formerOpman->currentText();
    rec.CurrentOpman = m_currentOpman->currentText();
    rec.Sanctionman = m_sanctionman->currentText();
    rec.Remark = m_remark->text();
}

// Only the reason is checked. A move with an empty reason returns m_reason, while one with any
// reason text returns null even when every other field is empty.
QWidget *TMoveEditFra::requiredMissing(const RMove &rec) const { return rec.MoveReason.isEmpty() ? m_reason : nullptr; }
