#pragma once
#include "ledgerlistfrm.h"
#include "moveeditfra.h"

// The move ledger ("调拨台账"): the moves found by the move criteria, and the move form.
class TMoveListFrm : public TLedgerListFrm<RMove, TMoveSet, TMoveWhere, TMoveEditFra> {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 100;
    // The report group of the list's print window.
    static constexpr int ReportGroup = ::ReportGroup::MoveList;

    explicit TMoveListFrm(QWidget *parent = nullptr);

protected:
    void search() override;
};
