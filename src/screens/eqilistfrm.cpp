/*
 * Main ledger window. It puts the criteria panel in the find panel and the equipment grid in the
 * list panel, and steps the editor by the "Id" column. Each search replaces the result set
 * wholesale through resetResultSet, so column covers and the grid layout are applied afresh. The
 * output menu is rebuilt from the report group's rows, with one action per report. Before sign-in
 * the list is an empty set, and each signedIn signal reloads it with every visible equipment.
 */
#include "eqilistfrm.h"

#include "widgets/commandroute.h"
#include "covercolumn.h"
#include "dataexporterfrm.h"
#include "eqiimportfrm.h"
#include "eqieditfra.h"
#include "eqifindfra.h"
#include "equipmentgrid.h"
#include "signinnotice.h"

#include "data/messagebox.h"
#include "ledger/accountable.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "reports/reportgroup.h"
#include "reports/repset.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

TEqiListFrm::TEqiListFrm(QWidget *parent) : TEqiHostFrm(QStringLiteral("Id"), parent)
{
    setObjectName(QStringLiteral("EqiListFrm"));
    setWindowTitle(QStringLiteral("主台账"));

    m_finder = new TEqiFindFra(PanelFind1());
    PanelFind1()->layout()->addWidget(m_finder);
    // The stretch gives the criteria panel the spare height; the cast assumes the panel's layout
    // is a QVBoxLayout.
    static_cast<QVBoxLayout *>(PanelFind1()->layout())->setStretchFactor(m_finder, 1);
    buildFindButtons(QStringLiteral("确定"));
    m_grid = new TEquipmentGrid(PanelList1());
    // The covers exist before any result set, so resetResultSet can add them to each new set.
    m_covers = new TCoverColumn(m_grid);
    buildListCommands(m_grid, QStringLiteral("视图(&V)"), true);
    m_outputMenu = MainMenu1()->addMenu(QStringLiteral("输出(&U)"));
    BuildOutputMenu();

    // before anyone has signed in there is no operator whose rights could limit the list
    connect(&TSignInNotice::Instance(), &TSignInNotice::signedIn, this, &TEqiListFrm::SearchAll);
    if (TSignInNotice::SignedIn())
        SearchAll();
    else
        resetResultSet();
    ShowList();
}

TEqiListFrm::~TEqiListFrm()
{
    // the grid, a child, outlives the result set it shows
    m_grid->SetDataSet(nullptr);
}

void TEqiListFrm::BuildOutputMenu()
{
    // Clearing first keeps a rebuild after design from duplicating entries.
    m_outputMenu->clear();
    QAction *exportItem = m_outputMenu->addAction(QStringLiteral("导出..."));
    TCommandRoute::Connect(exportItem, &QAction::triggered, this, [this] { ExportDataSet(&m_set->Query(), this); });
    QAction *importItem = m_outputMenu->addAction(QStringLiteral("导入..."));
    TCommandRoute::Connect(importItem, &QAction::triggered, this, [this] { ShowImported(ImportEquipment(this)); });
    QAction *design = m_outputMenu->addAction(QStringLiteral("打印设计..."));
    design->setObjectName(QStringLiteral("DesignReportsItem"));
    TCommandRoute::Connect(design, &QAction::triggered, this, &TEqiListFrm::DesignReportsClick);
    m_outputMenu->addSeparator();
    TRepSet reports;
    reports.OpenGroup(ReportGroup::EquipmentList);
    const TDataSet &list = reports.DataSet();
    // One action per report row, each carrying its report Id both as data and in its own lambda.
    for (int row = 0; row < list.RecordCount(); ++row) {
        QAction *item = m_outputMenu->addAction(list.CellText(row, reports.TitleField));
        const int id = list.CellValue(row, reports.IdField).toInt();
        item->setData(id);
        TCommandRoute::Connect(item, &QAction::triggered, this, [this, id] { PrintReportClick(id); });
    }
}

TReportDataSets TEqiListFrm::printData() const
{
    // The list's rows and the equipment criteria record's data set are both offered to the report.
    return {ReportData(m_set->Query()), ReportData(m_finder->EquipmentWhere().DataSet())};
}

void TEqiListFrm::DesignReportsClick()
{
    TProjRep::Print(printData(), ReportGroup::EquipmentList, this);
    // Design may add, rename or remove reports, so the menu is rebuilt after it.
    BuildOutputMenu();
}

void TEqiListFrm::PrintReportClick(int id) { TProjRep::PreviewReport(printData(), id, this); }

void TEqiListFrm::ShowImported(const QList<int> &ids)
{
    // Nothing is done when nothing was imported, or when the list query is not open.
    if (ids.isEmpty() || !m_set->Query().Active())
        return;
    // imported codes outside the current criteria are shown too: the list starts afresh
    SearchAll();
    // Only the first imported Id is located.
    m_set->Query().Locate(QStringLiteral("Id"), ids.first());
}

void TEqiListFrm::ShowSelection(const std::function<void(TEquipmentSet &)> &open)
{
    // The caller's open fills a fresh set, so no earlier criteria or rows remain.
    resetResultSet();
    open(*m_set);
    ShowList();
}

void TEqiListFrm::PrintAction1Execute() { TProjRep::Print(printData(), ReportGroup::EquipmentList, this); }

// ---- views ----------------------------------------------------------------------------------

TQuerySet &TEqiListFrm::listSet() const { return *m_set; }

QList<TListWindowFrm::TFollowed> TEqiListFrm::followedTables() const { return {{QStringLiteral("equipments"), QStringLiteral("Id")}}; }

void TEqiListFrm::clearCriteria() { m_finder->Clear(); }

void TEqiListFrm::search() { m_finder->Search(*m_set); }

void TEqiListFrm::getRec(REquipment &rec) const { m_set->GetRec(rec); }

// ---- commands -------------------------------------------------------------------------------

void TEqiListFrm::resetResultSet()
{
    // which columns the operator may see is fixed when the set is made
    auto set = std::make_unique<TEquipmentSet>();
    m_covers->AddTo(set->Query());
    // The grid is pointed at the new set before the move frees the old one, so it never shows a
    // freed set.
    m_grid->SetDataSet(&set->Query());
    m_set = std::move(set);
    // The saved layout is reloaded because the grid has a new data set.
    m_grid->LoadLayout(TEquipmentGrid::LayoutKey);
}

void TEqiListFrm::SearchAll()
{
    resetResultSet();
    // With the criteria cleared, the search returns all equipment the operator may see.
    m_finder->Clear();
    m_set->Search(m_finder->EquipmentWhere());
}

void TEqiListFrm::NewAction1Execute()
{
    openEditor();
    Editor()->NewRecord();
}

void TEqiListFrm::DeleteAction1Execute()
{
    if (!listHasRows())
        return;
    // The code, name and part number are joined without a separator for the prompt.
    const QString what = m_set->CodeFld->AsString() + m_set->EqiNameFld->AsString() + m_set->PartNoFld->AsString();
    if (ConfirmOkCancel(QStringLiteral("\r\n确定要删除 ") + what + QStringLiteral(" 吗?\t"), MessageBoxes::Kind::Warning))
        deleteListed([this](const TStoredCheck &check) { m_set->DeleteCurrent(check); }, TRowCheck::AsRead(m_set->AsData()));
}

// ---- the editor's hooks ---------------------------------------------------------------------

bool TEqiListFrm::PostEquipment(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check)
{
    return m_set->SaveRec(rec, datas, check);
}
