/*
 * Builds the equipment editor's plan page: a grid of the equipment's plans over a grid of their
 * completions, each fed by its own data set. LoadEquipment checks the schema, writes the
 * equipment's Id into the search record m_where and calls reload, which re-runs both searches
 * against today's date. Every button command re-reads the chosen row from TPlanStore before
 * acting, so it works on stored values rather than grid values. After a change it reloads both
 * grids and moves the cursor back to the row it touched.
 */
#include "planpage.h"

#include "plandlgs.h"

#include "assetfile/assetfilesets.h"
#include "assetfile/assetfilestore.h"

#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/schema.h"
#include "maintenance/docsfrm.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Default column layout of the plan grid as CRLF-separated entries, one field each; the history
// grid's follows the same form.
const char *const PlanLayout = "PlanKind=True70\r\nDueState=True70\r\nOverdueDays=True60\r\nNextDue=True80\r\nCycle=True40\r\n"
                               "CycleUnitName=True40\r\nCountedFrom=True80\r\nStartDate=True80\r\nWarnDays=True60\r\nHandman=True70\r\n"
                               "LastDone=True80\r\nLastResult=True60\r\nNote=True150\r\n";
const char *const HistoryLayout = "PlanKind=True70\r\nDueDate=True80\r\nDoneDate=True80\r\nResult=True60\r\nCost=True70\r\n"
                                  "CertNo=True100\r\nCertTitle=True120\r\nDoneBy=True70\r\nNote=True150\r\n";

// Makes one grid bound to a data set, tagged with its layout key so the layout it loads and keeps
// belongs to that key.
TzwGridcx *grid(QWidget *parent, const char *name, int layoutKey, TDataSet &data)
{
    auto *g = new TzwGridcx(parent);
    g->setObjectName(QLatin1String(name));
    g->SetTag(layoutKey);
    g->SetDataSet(&data);
    return g;
}

} // namespace

// The data sets are built in the initializer list because the grids below bind to their Query() at
// once.
TPlanPage::TPlanPage(QWidget *parent)
    : TEqiPage(parent), m_plans(std::make_unique<TDueListSet>()), m_where(std::make_unique<TDueWhere>()),
      m_history(std::make_unique<TPlanDoneSet>())
{
    setObjectName(QStringLiteral("PlanPage"));
    m_planGrid = grid(this, "PlanGrid", PlanLayoutKey, m_plans->Query());
    m_historyGrid = grid(this, "HistoryGrid", HistoryLayoutKey, m_history->Query());
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->hide();
    // Each button's click goes through TCommandRoute rather than a plain connect, so every command
    // runs by the same route.
    auto button = [this](const QString &caption, const char *name, void (TPlanPage::*command)()) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        TCommandRoute::Connect(b, &QPushButton::clicked, this, command);
        return b;
    };
    m_add = button(QStringLiteral("新增计划..."), "btnAddPlan", &TPlanPage::AddPlan);
    m_edit = button(QStringLiteral("修改..."), "btnEditPlan", &TPlanPage::EditPlan);
    m_delete = button(QStringLiteral("删除"), "btnDeletePlan", &TPlanPage::DeletePlan);
    m_complete = button(QStringLiteral("完成..."), "btnCompletePlan", &TPlanPage::CompletePlan);
    m_openCert = button(QStringLiteral("打开证书"), "btnOpenCert", &TPlanPage::OpenCertificate);
    m_editDone = button(QStringLiteral("修改完成记录..."), "btnEditDone", &TPlanPage::EditCompletion);
    m_deleteDone = button(QStringLiteral("删除完成记录"), "btnDeleteDone", &TPlanPage::DeleteCompletion);
    // Double-click goes through the button's click(), which does nothing while the button is
    // disabled, so a database that needs an upgrade blocks double-clicks as well.
    m_planGrid->SetOnDblClick([this] { m_edit->click(); });
    m_historyGrid->SetOnDblClick([this] { m_openCert->click(); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_add, m_edit, m_delete, m_complete})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_notice);
    layout->addLayout(buttons);
    // Stretch factors 3 and 2 give the plan grid three fifths of any spare height and the history
    // grid two fifths.
    layout->addWidget(m_planGrid, 3);
    auto *historyBar = new QHBoxLayout;
    historyBar->addWidget(new QLabel(QStringLiteral("完成记录"), this));
    historyBar->addStretch(1);
    historyBar->addWidget(m_editDone);
    historyBar->addWidget(m_deleteDone);
    historyBar->addWidget(m_openCert);
    layout->addLayout(historyBar);
    layout->addWidget(m_historyGrid, 2);
    // The search record starts empty; LoadEquipment fills in the equipment before any search runs.
    m_where->Clear();
    // The default layout is set before LoadLayout reads the one kept under the key.
    m_planGrid->SetDefaultLayout(QString::fromUtf8(PlanLayout));
    m_planGrid->LoadLayout(PlanLayoutKey);
    m_historyGrid->SetDefaultLayout(QString::fromUtf8(HistoryLayout));
    m_historyGrid->LoadLayout(HistoryLayoutKey);
}

// The grids are child widgets and outlive these members, because members are destroyed before
// QWidget deletes its children; unbinding them first keeps them from holding data sets that are
// already freed.
TPlanPage::~TPlanPage()
{
    m_planGrid->SetDataSet(nullptr);
    m_historyGrid->SetDataSet(nullptr);
}

void TPlanPage::LoadEquipment(const REquipment &rec)
{
    // an old database lacks the plans' tables: the page says so instead of failing each time
    const bool missing = TSchema::NeedsUpgrade(m_plans->Db());
    m_notice->setText(missing ? QStringLiteral("数据库需要升级后才能记录计划.") : QString());
    m_notice->setVisible(missing);
    for (QPushButton *b : {m_add, m_edit, m_delete, m_complete, m_openCert, m_editDone, m_deleteDone})
        b->setEnabled(!missing);
    if (missing)
        return;
    // Post commits the equipment's Id into the search record so that Search filters by it.
    m_where->EqiIdFld->SetValue(rec.Id);
    m_where->DataSet().Post();
    reload();
}

void TPlanPage::reload()
{
    // Today's date is the reference for the due state and overdue days the search works out.
    m_plans->Search(*m_where, QDate::currentDate());
    m_history->SearchEquipment(Equipment().Id);
}

// False when there is no current row. It throws, rather than returning false, when the row's plan
// was deleted after the last reload.
bool TPlanPage::currentPlan(RPlan &plan) const
{
    const TDataSet &q = m_plans->Query();
    if (!q.Active() || q.IsEmpty() || q.RecNo() < 0)
        return false;
    if (!TPlanStore::FindPlan(m_plans->IdFld->AsInteger(), plan))
        throw EInformation(QStringLiteral("这个计划已被删除."));
    return true;
}

void TPlanPage::AddPlan()
{
    CheckRight(Rights::Plans);
    RPlan plan;
    plan.EqiId = Equipment().Id;
    // A new plan's cycle is counted from today unless the dialog changes it.
    plan.Rule.StartDate = QDate::currentDate();
    if (!TPlanEditDlg::Execute(plan, this))
        return;
    TPlanStore::SavePlan(plan);
    reload();
    // Reselects the saved plan by its Id once the reload has rebuilt the grid.
    m_plans->Query().Locate(QStringLiteral("Id"), plan.Id);
}

void TPlanPage::EditPlan()
{
    CheckRight(Rights::Plans);
    RPlan plan;
    if (!currentPlan(plan) || !TPlanEditDlg::Execute(plan, this))
        return;
    TPlanStore::SavePlan(plan);
    reload();
    m_plans->Query().Locate(QStringLiteral("Id"), plan.Id);
}

void TPlanPage::DeletePlan()
{
    CheckRight(Rights::Plans);
    RPlan plan;
    if (!currentPlan(plan))
        return;
    if (!ConfirmOkCancel(QStringLiteral("删除计划\"%1\"和它的全部完成记录吗?").arg(plan.PlanKind)))
        return;
    TPlanStore::DeletePlan(plan.Id);
    reload();
}

void TPlanPage::CompletePlan()
{
    CheckRight(Rights::Plans);
    RPlan plan;
    // The completion dialog stores the completion and moves the due date itself, so the page only
    // reloads.
    if (!currentPlan(plan) || !TPlanDoneDlg::Execute(plan, this))
        return;
    reload();
    m_plans->Query().Locate(QStringLiteral("Id"), plan.Id);
}

bool TPlanPage::currentCompletion(RPlanDone &done, RPlan &plan) const
{
    const TDataSet &q = m_history->Query();
    if (!q.Active() || q.IsEmpty() || q.RecNo() < 0)
        return false;
    // Both the completion and its plan must still exist; the plan is needed for its kind in
    // messages and for the dialog.
    if (!TPlanStore::FindCompletion(q.FieldByName(QStringLiteral("Id"))->AsInteger(), done) || !TPlanStore::FindPlan(done.PlanId, plan))
        throw EInformation(QStringLiteral("这条完成记录已被删除."));
    return true;
}

void TPlanPage::EditCompletion()
{
    CheckRight(Rights::Plans);
    RPlanDone done;
    RPlan plan;
    if (!currentCompletion(done, plan) || !TPlanDoneDlg::Edit(plan, done, this))
        return;
    reload();
    m_history->Query().Locate(QStringLiteral("Id"), done.Id);
}

void TPlanPage::DeleteCompletion()
{
    CheckRight(Rights::Plans);
    RPlanDone done;
    RPlan plan;
    if (!currentCompletion(done, plan))
        return;
    if (!ConfirmOkCancel(QStringLiteral("删除计划\"%1\"在 %2 的完成记录吗? 计划的到期日期随之重新计算; 证书文件留在设备的文件中.")
                             .arg(plan.PlanKind, done.DoneDate.toString(QStringLiteral("yyyy-MM-dd")))))
        return;
    TPlanStore::DeleteCompletion(done.Id);
    reload();
}

// Needs no plans right, unlike the other commands. A CertFileId of zero or less means the
// completion has no certificate.
void TPlanPage::OpenCertificate()
{
    const TDataSet &q = m_history->Query();
    if (!q.Active() || q.IsEmpty() || q.RecNo() < 0)
        return;
    const int fileId = q.FieldByName(QStringLiteral("CertFileId"))->AsInteger();
    if (fileId <= 0)
        throw EInformation(QStringLiteral("这次完成没有附证书文件."));
    REqiFile file;
    if (!FindEqiFile(fileId, file))
        throw EInformation(QStringLiteral("这次完成的证书文件已从设备的文件中删除."));
    // The file's content is read through CopyWithProgress, which passes the progress callback on
    // to ShellOpenBlob.
    CopyWithProgress(this, QStringLiteral("正在打开文件..."), [&](const TBlobProgress &progress) {
        ShellOpenBlob(TAssetFileStore::FileCell(file.Id), file.Title, file.Source, progress);
    });
}
