/*
 * Builds the repair form's controls in the constructor and moves one RRepair between them.
 * writeControls fills the controls from a record, readControls copies them back, and
 * requiredMissing names the control to point at when the fault text is empty. The combos that are
 * bound to TRepairSet columns take their choices from the pick lists and the options.
 */
#include "repaireditfra.h"

#include "widgets/zwedit.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "ledger/fieldcaptions.h"

TRepairEditFra::TRepairEditFra(QWidget *parent)
    : TLedgerForm(QStringLiteral("RepairEditFra"), QStringLiteral("设备维修"), DeleteRight, PrintGroup, parent)
{
    const TRepairSet columns;
    // Read once so that the applicant and approver combos share the same people list.
    const QString people = PickLists().GetList(OptionList::People);
    m_sendDate = addDate(QStringLiteral("送修日期"), "edtSendDate1");
    m_repairDate = addDate(QStringLiteral("修复日期"), "edtRepairDate1");
    m_repairClass = addCombo(QStringLiteral("维修级别"), "cmbRepairClass1", columns.RepairClassFld, Options().GetList(OptionList::RepairClasses));
    m_handman = addCombo(QStringLiteral("申请人"), "cmbHandman1", columns.HandmanFld, people);
    m_sanctionman = addCombo(QStringLiteral("批准人"), "cmbSanctionman1", columns.SanctionmanFld, people);
    m_repairFactory = addCombo(FieldCaptions().Caption(QStringLiteral("RepairFactory")), "cmbRepairFactory1",
                               columns.RepairFactoryFld, PickLists().GetList(OptionList::RepairFactories));
    m_trouble = addMemo(QStringLiteral("故障描述"), "edtTrouble1");
    m_repairDetails = addMemo(QStringLiteral("维修描述"), "edtRepairDetails1");
    m_repairCost = addNumber(FieldCaptions().Caption(QStringLiteral("RepairCost")), "edtRepairCost1");
    m_remark = addEdit(QStringLiteral("备注"), "edtRemark1", columns.RemarkFld);
    finishForm();
}

void TRepairEditFra::writeControls(const RRepair &rec)
{
    m_sendDate->SetAsDate(rec.SendDate);
    m_repairDate->SetAsDate(rec.RepairDate);
    showText(m_repairClass, rec.RepairClass);
    showText(m_handman, rec.Handman);
    showText(m_sanctionman, rec.Sanctionman);
    showText(m_repairFactory, rec.RepairFactory);
    m_repairCost->SetAsVariant(rec.RepairCost);
    showText(m_remark, rec.Remark);
    m_trouble->setPlainText(rec.Trouble);
    m_repairDetails->setPlainText(rec.RepairDetails);
}

void TRepairEditFra::readControls(RRepair &rec) const
{
    // Mirrors writeControls field for field, so a field added to one method must be added to the
    // other as well.
    rec.SendDate = m_sendDate->AsDate();
    rec.RepairDate = m_repairDate->AsDate();
    rec.RepairClass = m_repairClass->currentText();
    rec.Handman = m_handman->currentText();
    rec.Sanctionman = m_sanctionman->currentText();
    rec.RepairFactory = m_repairFactory->currentText();
    rec.RepairCost = m_repairCost->AsVariant();
    rec.Remark = m_remark->text();
    rec.Trouble = m_trouble->toPlainText();
    rec.RepairDetails = m_repairDetails->toPlainText();
}

// Returns the fault memo when Trouble is empty and null otherwise; no other field is checked.
QWidget *TRepairEditFra::requiredMissing(const RRepair &rec) const { return rec.Trouble.isEmpty() ? m_trouble : nullptr; }
