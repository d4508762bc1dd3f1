#pragma once
#include "eqihostfrm.h"

#include "reports/rep.h"

#include <functional>
#include <memory>

class QMenu;
class TCoverColumn;
class TEqiFindFra;
class TEquipmentGrid;
class TEquipmentSet;

// The equipment ledger ("主台账"): the result list with its toolbar, the finder and the embedded
// equipment editor on one surface, one of them in front at a time. The window's menu bar shows
// the menu of the view in front: the list's own, none for the finder, the editor's.
//
// The list is read only once an operator has signed in, and again, in a new result set, after
// every sign-in, so that its rows and columns always follow the signed-in operator's data rights.
class TEqiListFrm : public TEqiHostFrm {
    Q_OBJECT
public:
    explicit TEqiListFrm(QWidget *parent = nullptr);
    ~TEqiListFrm() override;

    TEquipmentSet &ResultSet() const { return *m_set; }
    TEquipmentGrid *Grid() const { return m_grid; }
    // The grid's picture column "封面".
    TCoverColumn *Covers() const { return m_covers; }
    TEqiFindFra *Finder() const { return m_finder; }
    QMenu *OutputMenu() const { return m_outputMenu; }

    // Every equipment the signed-in operator may see, from fresh criteria: the first list, and
    // the list again when an operator signs in.
    void SearchAll();

    // The commands of the list view.
    void NewAction1Execute() override;
    void DeleteAction1Execute() override;
    // "导出...", "打印设计..." and one direct preview per template of report group 1.
    void BuildOutputMenu();
    // "打印": the print window of report group 1 with the listed rows and the criteria.
    void PrintAction1Execute() override;
    // The print window from the output menu; the menu is built again afterwards.
    void DesignReportsClick();
    // The preview of one template, without the print window.
    void PrintReportClick(int id);
    // After an import: the list again, on the first imported equipment.
    void ShowImported(const QList<int> &ids);
    // The rows another window chose (the equipment behind a figure of the statistics): open
    // runs the search on a fresh result set, and the list comes to the front.
    void ShowSelection(const std::function<void(TEquipmentSet &)> &open);

    bool PostEquipment(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check) override;

protected:
    TQuerySet &listSet() const override;
    QList<TFollowed> followedTables() const override;
    void clearCriteria() override;
    // The search of the finder's page in front.
    void search() override;
    void getRec(REquipment &rec) const override;

private:
    // d0 the listed rows, d1 the equipment criteria.
    TReportDataSets printData() const;
    void resetResultSet();

    std::unique_ptr<TEquipmentSet> m_set;
    QMenu *m_outputMenu = nullptr;
    TEquipmentGrid *m_grid;
    TCoverColumn *m_covers;
    TEqiFindFra *m_finder;
};
