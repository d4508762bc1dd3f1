/*
 * The due-list window ties a filter page bound to TDueWhere and a grid over TDueListSet's query to
 * actions shared by the toolbar and the menu. The constructor checks the plan tables first, builds
 * the widgets, clears the filter and runs a first search, ships the report template once, and only
 * then applies the grid layouts. Every search and print posts the filter record first so values
 * being typed count. Completing and editing reread the current plan from the store and then
 * requery the list.
 */
#include "duelistfrm.h"

#include "plandlgs.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "admin/keyvalue.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "data/keyvaluekeys.h"
#include "reports/defaultreports.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/criteriapage.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Lists the grid's default columns by field name, lookup fields included, separated by CRLF; the
// grid uses it when no layout has been saved.
const char *const DefaultLayout = "DueState=True70\r\nOverdueDays=True60\r\nNextDue=True80\r\nPlanKind=True70\r\nEqiCode=True80\r\n"
                                  "EqiName=True120\r\nUseDeptName=True100\r\nHandman=True70\r\nCycle=True40\r\nCycleUnitName=True40\r\n"
                                  "LastDone=True80\r\nLastResult=True60\r\nFailedMark=True70\r\nNote=True150\r\n";

// The due list's template goes into a database once, the first time the list opens there, so a
// group the user emptied stays empty.
void shipTemplateOnce(TDatabase &db)
{
    TKeyValue keys(db);
    // A read-only database is left alone; the key is written only after the group is ensured, so a
    // later open never adds the template again after the user removed it.
    if (db.IsReadOnly() || keys.GetBool(KeyValueKey::DueListTemplate))
        return;
    TDefaultReports::EnsureGroup(ReportGroup::DueList, db);
    keys.SetValue(KeyValueKey::DueListTemplate, true);
}

} // namespace

TDueListFrm::TDueListFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(std::make_unique<TDueListSet>()), m_where(std::make_unique<TDueWhere>())
{
    setObjectName(QStringLiteral("DueListFrm"));
    setWindowTitle(QStringLiteral("到期提醒"));
    // before anything is built on the list: an old database gets the message, not a half window
    TPlanStore::RequireTables(m_set->Db());

    TCriteriaPage page(QStringLiteral("PanelFilter"));
    auto list = [](int position) { return PickLists().GetList(position); };
    TDueWhere &w = *m_where;
    page.Combo(QStringLiteral("计划类别"), QStringLiteral("cbxPlanKind"), w.PlanKindFld, list(OptionList::PlanKinds));
    page.DeptEdit(QStringLiteral("使用部门"), QStringLiteral("edtUseDept"), w.UseDeptFld.Field, QStringLiteral("btnUseDept"),
                  [this] { PickDeptCode(m_where->UseDeptFld.Field, this); });
    page.Combo(QStringLiteral("负责人"), QStringLiteral("cbxHandman"), w.HandmanFld, list(OptionList::People));
    page.DateRange(QStringLiteral("到期日期"), QStringLiteral("edtDue"), w.Due1Fld, w.Due2Fld);
    // Offers the three date states and then every failing result, in the same texts that
    // TDueListSet::Search compares.
    const QString states = TPlanDates::StateText(TPlanDates::Overdue) + QStringLiteral("\r\n") + TPlanDates::StateText(TPlanDates::DueSoon)
                           + QStringLiteral("\r\n") + TPlanDates::StateText(TPlanDates::Normal) + QStringLiteral("\r\n")
                           + TPlanDates::FailingResults().join(QStringLiteral("\r\n"));
    page.Combo(QStringLiteral("状态"), QStringLiteral("cbxState"), w.StateFld, states);

    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    // The tag ties the grid to LayoutKey, under which its layout is saved and loaded.
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());

    auto action = [this](const QString &caption, const char *name, auto command) {
        auto *a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        // Commands go through TCommandRoute rather than being connected directly.
        TCommandRoute::Connect(a, &QAction::triggered, this, command);
        return a;
    };
    m_search = action(QStringLiteral("查询"), "SearchAction1", [this] { Search(); });
    m_clear = action(QStringLiteral("清除条件"), "ClearAction1", [this] { ClearFilter(); });
    m_complete = action(QStringLiteral("完成..."), "CompleteAction1", [this] { CompleteCurrent(); });
    m_edit = action(QStringLiteral("修改计划..."), "EditAction1", [this] { EditCurrent(); });
    m_print = action(QStringLiteral("打印"), "PrintAction1", [this] { PrintList(); });
    // A double click triggers the action itself, so it takes the same path, right check included,
    // as the button.
    m_grid->SetOnDblClick([this] { m_complete->trigger(); });

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->addActions({m_search, m_clear});
    toolBar->addSeparator();
    toolBar->addActions({m_complete, m_edit});
    toolBar->addSeparator();
    // The export and layout actions belong to the grid and are shared with the menu.
    toolBar->addActions({m_grid->ActionExport2Excel(), m_grid->ActionExport2Html(), m_print});
    toolBar->addSeparator();
    toolBar->addActions({m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()});

    m_menu = new QMenu(QStringLiteral("提醒(&R)"), this);
    m_menu->addActions({m_search, m_clear});
    m_menu->addSeparator();
    m_menu->addActions({m_complete, m_edit});
    m_menu->addSeparator();
    m_menu->addActions({m_grid->ActionExport2Excel(), m_grid->ActionExport2Html(), m_print});
    m_menu->addSeparator();
    // The menu also offers sorting, which the toolbar does not.
    m_menu->addActions({m_grid->ActionSort(), m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolBar);
    layout->addWidget(page.Finish());
    layout->addWidget(m_grid, 1);

    // Starts from a blank filter, so the first list shows every plan the operator may see.
    m_where->Clear();
    Search();
    shipTemplateOnce(m_set->Db());
    // The default is set before LoadLayout, so a missing saved layout falls back to it.
    m_grid->SetDefaultLayout(QString::fromUtf8(DefaultLayout));
    m_grid->LoadLayout(LayoutKey);
}

// Detaches the grid before m_set is destroyed; the grid is a child widget, deleted only by the
// base destructor after the members.
TDueListFrm::~TDueListFrm() { m_grid->SetDataSet(nullptr); }

QList<QAction *> TDueListFrm::MenuActions() const { return {m_menu->menuAction()}; }

void TDueListFrm::Search()
{
    // Commits any value still being edited in the filter page before it is read.
    m_where->DataSet().Post();
    m_set->Search(*m_where, QDate::currentDate());
}

void TDueListFrm::ClearFilter()
{
    m_where->Clear();
    Search();
}

bool TDueListFrm::currentPlan(RPlan &plan) const
{
    const TDataSet &q = m_set->Query();
    // No active list, an empty list or no current row returns false, and the callers then do
    // nothing.
    if (!q.Active() || q.IsEmpty() || q.RecNo() < 0)
        return false;
    // Reads the plan from the database rather than the grid row; a plan deleted since the list was
    // read becomes a message.
    if (!TPlanStore::FindPlan(m_set->IdFld->AsInteger(), plan))
        throw EInformation(QStringLiteral("这个计划已被删除."));
    return true;
}

void TDueListFrm::CompleteCurrent()
{
    // The right is checked before the current plan is even read.
    CheckRight(Rights::Plans);
    RPlan plan;
    if (currentPlan(plan) && TPlanDoneDlg::Execute(plan, this))
        m_set->Requery(QStringLiteral("Id"));
}

void TDueListFrm::EditCurrent()
{
    CheckRight(Rights::Plans);
    RPlan plan;
    if (!currentPlan(plan) || !TPlanEditDlg::Execute(plan, this))
        return;
    // Saved only after the dialog is accepted; SavePlan recomputes the plan's dates from its
    // completions.
    TPlanStore::SavePlan(plan);
    m_set->Requery(QStringLiteral("Id"));
}

void TDueListFrm::PrintList()
{
    m_where->DataSet().Post();
    // The report gets the list and the filter record, so it can print the filter that produced the
    // list.
    TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, ReportGroup::DueList, this);
}
