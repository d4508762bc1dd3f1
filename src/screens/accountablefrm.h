#pragma once
#include "equipmentgrid.h"
#include "listwindowfrm.h"

#include "ledger/accountable.h"

#include <memory>

class TEqiEditFra;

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
// The window keeps the fields the sub-ledger had when it was opened.
class TAccountableFrm : public TListWindowFrm {
    Q_OBJECT
public:
    TAccountableFrm(const RAccount &account, QWidget *parent = nullptr);
    ~TAccountableFrm() override;

    const RAccount &Account() const { return m_account; }
    TGrid *Grid() const { return m_grid; }
    TAccountableSet &ResultSet() const { return m_grid->ResultSet(); }
    // The editor, or null before the first "添加" or "修改".
    TEqiEditFra *Editor() const;

    void NewAction1Execute() override;
    void EditAction1Execute() override;
    // Takes the current equipment out of this sub-ledger; the equipment itself stays.
    void DeleteAction1Execute() override;
    // The print window of this sub-ledger's own report group, 10000 + its Id (as its layout
    // key), over the listed rows (d0) and the criteria (d1).
    void PrintAction1Execute() override;
    static constexpr int ReportGroupBase = 10000;
    // "..." of 使用部门.
    void btnDept1Click();

    // The editor's hooks.
    bool PostEquipment(REquipment &rec, RAccountDatas &datas);
    bool ViewPrior(REquipment &rec, RAccountDatas &datas);
    bool ViewNext(REquipment &rec, RAccountDatas &datas);

protected:
    TQuerySet &listSet() const override;
    void clearCriteria() override;
    void search() override;
    TRecordEditFra *createEditor() override;

private:
    QWidget *buildFinder();
    bool step(REquipment &rec, RAccountDatas &datas, bool forward);
    // Shows the stored equipment in its row of the list, or takes it out of the list when it
    // does not belong to this sub-ledger (any more).
    void showStored(const REquipment &rec, const RAccountDatas &datas);

    RAccount m_account;
    TGrid *m_grid;
    QWidget *m_finder;
};
