#pragma once
#include "eqihostfrm.h"
#include "equipmentgrid.h"

#include "ledger/accountable.h"

#include <memory>

// The grid of one sub-ledger's window: its rows joined with their equipment, in a result set of
// its own, with the layout key 10000 + the sub-ledger's Id; header clicks do not sort.
class TGrid : public TEquipmentGrid {
    Q_OBJECT
public:
    static constexpr int LayoutKeyBase = 10000;

    TGrid(const RAccount &account, QWidget *parent);
    ~TGrid() override;

    TAccountableSet &ResultSet() const { return *m_set; }

private:
    std::unique_ptr<TAccountableSet> m_set;
};

// The window of one sub-ledger: the equipment that belongs to it with the sub-ledger's own
// fields, a small finder, and the equipment editor with its sub-ledger tabs, one view at a time.
// The window keeps the fields the sub-ledger had when it was opened; its caption is the
// sub-ledger's name, and a new caption, given when the sub-ledger is renamed, is the name its
// messages use from then on.
class TAccountableFrm : public TEqiHostFrm {
    Q_OBJECT
public:
    TAccountableFrm(const RAccount &account, QWidget *parent = nullptr);
    ~TAccountableFrm() override;

    const RAccount &Account() const { return m_account; }
    TGrid *Grid() const { return m_grid; }
    TAccountableSet &ResultSet() const { return m_grid->ResultSet(); }

    void NewAction1Execute() override;
    // Takes the current equipment out of this sub-ledger; the equipment itself stays.
    void DeleteAction1Execute() override;
    // The print window of this sub-ledger's own report group, ReportGroup::SubLedgerBase + its
    // Id (as its layout key), over the listed rows (d0) and the criteria (d1).
    void PrintAction1Execute() override;
    // "..." of 使用部门.
    void btnDept1Click();

    bool PostEquipment(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check) override;

protected:
    TQuerySet &listSet() const override;
    QList<TFollowed> followedTables() const override;
    void clearCriteria() override;
    void search() override;
    void getRec(REquipment &rec) const override;
    TRecordEditFra *createEditor() override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildFinder();
    // Shows the stored equipment in its row of the list, or in a new row; it stays listed until
    // the list is read again, also when it does not belong to this sub-ledger (any more).
    void showStored(const REquipment &rec, const RAccountDatas &datas);
    // The columns of a stored equipment that the rows of this list do not carry, from the
    // database.
    static void readUnlisted(REquipment &rec);

    RAccount m_account;
    TGrid *m_grid;
    QWidget *m_finder;
};
