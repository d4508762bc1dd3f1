#pragma once
#include "ledgereditfra.h"

#include "ledger/repair.h"
#include "reports/reportgroup.h"

// The repair form ("设备维修"): when the equipment was sent and came back, the fault and the
// work, by whom and with what effort. The fault is required.
class TRepairEditFra : public TLedgerForm<RRepair, TRepairSet> {
public:
    // Deleting a repair needs this right.
    static constexpr int DeleteRight = Rights::Repairs;

    // The report group of the form's print window.
    static constexpr int PrintGroup = ReportGroup::RepairForm;

    explicit TRepairEditFra(QWidget *parent = nullptr);

protected:
    RRepair newRecord(const REquipment &eqi) const override { return NewRepair(eqi); }
    void writeControls(const RRepair &rec) override;
    void readControls(RRepair &rec) const override;
    QWidget *requiredMissing(const RRepair &rec) const override;
    QString requiredMessage() const override { return QStringLiteral("\r故障必须填写\t"); }

private:
    TzwDateTimePicker *m_sendDate;
    TzwDateTimePicker *m_repairDate;
    TzwComboBox *m_repairClass;
    TzwComboBox *m_handman;
    TzwComboBox *m_sanctionman;
    TzwComboBox *m_repairFactory;
    TzwEdit *m_repairCost;
    TzwEdit *m_remark;
    TzwMemo *m_trouble;
    TzwMemo *m_repairDetails;
};
