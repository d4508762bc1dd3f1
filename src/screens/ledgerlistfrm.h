#pragma once
#include "eqipickfrm.h"
#include "listwindowfrm.h"
#include "zwgridcx.h"

#include "admin/rights.h"
#include "data/messagebox.h"
#include "reports/rep.h"

#include <QLayout>
#include <memory>

// A ledger of records of equipment, Rec, kept in the set Set, searched by the criteria Where and
// edited in the form TForm: the move and repair ledgers. The list shows every record of the
// search; a new record is made for an equipment chosen in the equipment picker; deleting needs
// the form's deletion right.
template <typename Rec, typename Set, typename Where, typename TForm>
class TLedgerListFrm : public TListWindowFrm {
public:
    ~TLedgerListFrm() override
    {
        // the grid and the criteria controls, children, outlive the set and the criteria they show
        m_grid->SetDataSet(nullptr);
        delete PanelFind1();
    }

    Set &ResultSet() const { return *m_set; }
    Where &Criteria() const { return *m_where; }
    TzwGridcx *Grid() const { return m_grid; }
    // The form, or null before the first "添加" or "修改".
    TForm *EditForm() const { return static_cast<TForm *>(editor()); }

    void NewAction1Execute() override { pickEquipment(); }

    void PrintAction1Execute() override
    {
        TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, m_reportGroup, this);
    }

    // Nothing to change on an empty list: a record that names no equipment would be stored
    // where no list shows it.
    void EditAction1Execute() override
    {
        if (!listHasRows())
            return;
        openEditor();
        Rec rec;
        m_set->GetRec(rec);
        EditForm()->ShowRecord(rec);
    }

    void DeleteAction1Execute() override
    {
        if (!listHasRows())
            return;
        CheckRight(TForm::DeleteRight);
        if (!ConfirmDelete())
            return;
        Rec rec;
        m_set->GetRec(rec);
        deleteListed([this](const TStoredCheck &check) { m_set->DeleteCurrent(check); }, TRowCheck::AsRead(rec));
    }

protected:
    // DefaultLayout: the columns shown until someone saves a layout for the key.
    TLedgerListFrm(int layoutKey, int reportGroup, const QString &defaultLayout, const QString &viewCaption, bool toolBarItem,
                   QWidget *parent)
        : TListWindowFrm(parent), m_set(std::make_unique<Set>()), m_where(std::make_unique<Where>()), m_reportGroup(reportGroup)
    {
        m_grid = new TzwGridcx(PanelList1());
        m_grid->setObjectName(QStringLiteral("Grid1"));
        PanelList1()->layout()->addWidget(m_grid);
        m_grid->SetTag(layoutKey);
        m_grid->SetDataSet(&m_set->Query());
        buildListCommands(m_grid, viewCaption, toolBarItem);
        m_defaultLayout = defaultLayout;
    }

    // Call at the end of the window's constructor: the first search, with blank criteria,
    // lists every record. The saved layout is read first: on a server any statement would read
    // the rest of the rows before the first screen shows.
    void finishWindow()
    {
        buildFindButtons(QStringLiteral("查询"));
        clearCriteria();
        m_grid->SetDefaultLayout(m_defaultLayout);
        m_grid->LoadLayout(m_grid->Tag());
        search();
        ShowList();
    }

    TQuerySet &listSet() const override { return *m_set; }
    // the records themselves, and the columns of their equipment
    QList<TFollowed> followedTables() const override
    {
        return {{Set::TableName, QStringLiteral("Id")}, {QStringLiteral("equipments"), QStringLiteral("EqiId")}};
    }
    void clearCriteria() override { m_where->Clear(); }

    TRecordEditFra *createEditor() override
    {
        auto *form = new TForm(this);
        form->OnPost = [this](Rec &rec, const TStoredCheck &check) { return m_set->SaveRec(rec, check); };
        form->OnPrior = [this](Rec &rec) { return step(rec, false); };
        form->OnNext = [this](Rec &rec) { return step(rec, true); };
        form->OnNew = [this] { pickEquipment(); };
        return form;
    }

private:
    // A blank pick (an empty list) chooses nothing, and the picker stays open.
    void pickEquipment()
    {
        TEqiPickFrm::Execute(
            [this](const REquipment &eqi) {
                if (eqi.Id < 1)
                    return 0;
                openEditor();
                EditForm()->NewFor(eqi);
                return 1;
            },
            this);
    }

    // The list's row before or after the record's, in the grid's order; false when the list
    // has no such row or does not hold the record.
    bool step(Rec &rec, bool forward)
    {
        if (!listHasRows())
            return false;
        TDataSet &q = m_set->Query();
        if (!q.Locate(QStringLiteral("Id"), rec.Id))
            return false;
        const int from = q.RecNo();
        if (forward)
            q.Next();
        else
            q.Prior();
        if (q.RecNo() == from)
            return false;
        m_set->GetRec(rec);
        return true;
    }

    std::unique_ptr<Set> m_set;
    std::unique_ptr<Where> m_where;
    TzwGridcx *m_grid;
    QString m_defaultLayout;
    int m_reportGroup;
};
