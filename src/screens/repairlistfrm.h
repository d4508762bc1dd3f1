#pragma once
#include "ledgerlistfrm.h"
#include "repaireditfra.h"

class QListWidget;

// The repair ledger ("维修台账"): the repairs found by the repair criteria, with the criteria
// described in lines above the list, and the repair form.
class TRepairListFrm : public TLedgerListFrm<RRepair, TRepairSet, TRepairWhere, TRepairEditFra> {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 101;
    // The report group of the list's print window.
    static constexpr int ReportGroup = ::ReportGroup::RepairList;

    explicit TRepairListFrm(QWidget *parent = nullptr);
    // The description of the last search, one line per criterion.
    QListWidget *ListBox1() const { return m_lines; }

protected:
    void search() override;

private:
    QListWidget *m_lines;
};
