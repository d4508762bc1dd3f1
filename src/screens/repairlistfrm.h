#pragma once
#include "ledgerlistfrm.h"
#include "repaireditfra.h"

class QListWidget;

// The repair ledger ("维修台账"): the repairs found by the repair criteria, with the criteria
// described in lines above the list, and the repair form.
class TRepairListFrm : public TLedgerListFrm<RRepair, TRepairSet, TRepairEditFra> {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 101;

    explicit TRepairListFrm(QWidget *parent = nullptr);
    ~TRepairListFrm() override;

    TRepairWhere &Where() const { return *m_where; }
    // The description of the last search, one line per criterion.
    QListWidget *ListBox1() const { return m_lines; }

protected:
    void clearCriteria() override;
    void search() override;

private:
    std::unique_ptr<TRepairWhere> m_where;
    QListWidget *m_lines;
};
