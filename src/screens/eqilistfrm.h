#pragma once
#include "ledgerfrm.h"

#include "ledger/account.h"
#include "ledger/equipmentrec.h"
#include "reports/rep.h"

#include <memory>

class QMenu;
class TEqiFindFra;
class TEquipmentGrid;
class TEquipmentSet;

// The equipment ledger ("主台账"): the result list with its toolbar, the finder and the embedded
// equipment editor on one surface, one of them in front at a time. The window's menu bar shows
// the menu of the view in front: the list's own, none for the finder, the editor's.
//
// The list is read only once an operator has signed in, and again, in a new result set, after
// every sign-in, so that its rows and columns always follow the signed-in operator's data rights.
class TEqiListFrm : public TLedgerFrm {
    Q_OBJECT
public:
    explicit TEqiListFrm(QWidget *parent = nullptr);
    ~TEqiListFrm() override;

    TEquipmentSet &ResultSet() const { return *m_set; }
    TEquipmentGrid *Grid() const { return m_grid; }
    TEqiFindFra *Finder() const { return m_finder; }
    QMenu *OutputMenu() const { return m_outputMenu; }

    // Every equipment the signed-in operator may see, from fresh criteria: the first list, and
    // the list again when an operator signs in.
    void SearchAll();

    // The commands of the list view.
    void NewAction1Execute();
    void EditAction1Execute();
    void DeleteAction1Execute();
    void FindAction1Execute();
    void RefreshAction1Execute();
    // "确定" and "取消" of the finder.
    void Button5Click();
    void Button6Click();
    // "导出...", "打印设计..." and one direct preview per template of report group 1.
    void BuildOutputMenu();
    // "打印": the print window of report group 1 with the listed rows and the criteria.
    void PrintAction1Execute();
    // The print window from the output menu; the menu is built again afterwards.
    void DesignReportsClick();
    // The preview of one template, without the print window.
    void PrintReportClick(int id);

    // The editor's hooks.
    bool PostEquipment(REquipment &rec, RAccountDatas &datas);
    bool ViewPrior(REquipment &rec, RAccountDatas &datas);
    bool ViewNext(REquipment &rec, RAccountDatas &datas);
    void FindFromEditor();

private:
    // d0 the listed rows, d1 the equipment criteria.
    TReportDataSets printData() const;
    void buildListView();
    void resetResultSet();
    void openFinder(bool fromEditor);
    bool step(REquipment &rec, RAccountDatas &datas, bool forward);

    std::unique_ptr<TEquipmentSet> m_set;
    QMenu *m_outputMenu = nullptr;
    TEquipmentGrid *m_grid;
    TEqiFindFra *m_finder;
};
