#pragma once
#include "ledgerlistfrm.h"
#include "moveeditfra.h"

// The move ledger ("调拨台账"): the moves found by the move criteria, and the move form.
class TMoveListFrm : public TLedgerListFrm<RMove, TMoveSet, TMoveEditFra> {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 100;

    explicit TMoveListFrm(QWidget *parent = nullptr);
    ~TMoveListFrm() override;

    TMoveWhere &Where() const { return *m_where; }

protected:
    void clearCriteria() override;
    void search() override;

private:
    std::unique_ptr<TMoveWhere> m_where;
};
