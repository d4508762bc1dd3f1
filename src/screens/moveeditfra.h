#pragma once
#include "ledgereditfra.h"

#include "ledger/move.h"
#include "reports/reportgroup.h"

// The move form ("设备调拨"): where the equipment went from and to, when, why and on whose
// approval. The reason is required.
class TMoveEditFra : public TLedgerForm<RMove, TMoveSet> {
public:
    // Deleting a move needs this right.
    static constexpr int DeleteRight = Rights::Moves;

    // The report group of the form's print window.
    static constexpr int PrintGroup = ReportGroup::MoveForm;

    explicit TMoveEditFra(QWidget *parent = nullptr);

protected:
    RMove newRecord(const REquipment &eqi) const override { return NewMove(eqi); }
    void writeControls(const RMove &rec) override;
    void readControls(RMove &rec) const override;
    QWidget *requiredMissing(const RMove &rec) const override;
    QString requiredMessage() const override { return QStringLiteral("\r调拨原因必须填写\t"); }

private:
    TzwDateTimePicker *m_moveDate;
    TzwEdit *m_reason;
    TzwEdit *m_formerDept;
    TzwEdit *m_currentDept;
    TzwComboBox *m_formerPlace;
    TzwComboBox *m_currentPlace;
    TzwComboBox *m_formerOpman;
    TzwComboBox *m_currentOpman;
    TzwComboBox *m_sanctionman;
    TzwEdit *m_remark;
};
