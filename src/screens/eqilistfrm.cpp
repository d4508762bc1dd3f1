#include "eqilistfrm.h"

#include "dataexporterfrm.h"
#include "eqieditfra.h"
#include "eqifindfra.h"
#include "equipmentgrid.h"
#include "ledgerviews.h"
#include "signinnotice.h"
#include "widgets/zwmenu.h"

#include "data/zwlib.h"
#include "ledger/accountable.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "reports/repset.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

bool hasRows(const TDataSet &ds) { return ds.Active() && !ds.IsEmpty(); }

} // namespace

TEqiListFrm::TEqiListFrm(QWidget *parent) : TLedgerFrm(parent)
{
    setObjectName(QStringLiteral("EqiListFrm"));
    setWindowTitle(QStringLiteral("主台账"));

    Views()->SetEditorHooks([this](REquipment &rec, RAccountDatas &datas) { return PostEquipment(rec, datas); },
                            [this](REquipment &rec, RAccountDatas &datas) { return ViewPrior(rec, datas); },
                            [this](REquipment &rec, RAccountDatas &datas) { return ViewNext(rec, datas); },
                            [this] { FindFromEditor(); });
    m_finder = new TEqiFindFra;
    Views()->AddFindView(m_finder, [this] { Button5Click(); });
    buildListView();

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

// ---- building -------------------------------------------------------------------------------

void TEqiListFrm::buildListView()
{
    m_grid = new TEquipmentGrid(Views()->AddListView());
    TLedgerCommands commands;
    commands.New = NewCommandAction(this, QStringLiteral("添加"), "NewAction1", QStyle::SP_FileIcon, &TEqiListFrm::NewAction1Execute);
    commands.Edit = NewCommandAction(this, QStringLiteral("修改"), "EditAction1", QStyle::SP_FileDialogDetailedView,
                                     &TEqiListFrm::EditAction1Execute);
    commands.Delete = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1", QStyle::SP_TrashIcon,
                                       &TEqiListFrm::DeleteAction1Execute);
    commands.Find = NewCommandAction(this, QStringLiteral("查找"), "FindAction1", QStyle::SP_FileDialogContentsView,
                                     &TEqiListFrm::FindAction1Execute);
    commands.Refresh = NewCommandAction(this, QStringLiteral("刷新"), "RefreshAction1", QStyle::SP_BrowserReload,
                                        &TEqiListFrm::RefreshAction1Execute);
    commands.Sort = NewCommandAction(this, QStringLiteral("排序"), "SortAction1", QStyle::SP_ArrowDown, [this] { m_grid->SortClick(); });
    commands.Exit = NewCommandAction(this, QStringLiteral("退出"), "tbPopMenus1", QStyle::SP_DialogCloseButton, [this] { close(); });
    m_grid->SetOnDblClick([this] { EditAction1()->trigger(); });

    commands.Print = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileDialogInfoView,
                                      &TEqiListFrm::PrintAction1Execute);
    auto *toolBarItem = new QAction(QStringLiteral("工具栏"), this);
    toolBarItem->setObjectName(QStringLiteral("N1"));
    toolBarItem->setCheckable(true);
    toolBarItem->setChecked(true);
    connect(toolBarItem, &QAction::triggered, this, [this](bool on) { ToolBar1()->setVisible(on); });
    SetCommands(commands, m_grid, QStringLiteral("  导出  "), QStringLiteral("配置"), toolBarItem);
    m_outputMenu = MainMenu1()->addMenu(QStringLiteral("输出(&U)"));
    BuildOutputMenu();

    // the grid's context menu: "修改" above its own items, "删除" below them
    TzwPopupMenu *popup = m_grid->PopupMenuZw();
    popup->AddSeparator(0);
    popup->AddAction(commands.Edit, 0);
    popup->AddSeparator();
    popup->AddAction(commands.Delete);
}

void TEqiListFrm::BuildOutputMenu()
{
    m_outputMenu->clear();
    QAction *exportItem = m_outputMenu->addAction(QStringLiteral("导出..."));
    connect(exportItem, &QAction::triggered, this, [this] { ExportDataSet(&m_set->Query(), this); });
    QAction *design = m_outputMenu->addAction(QStringLiteral("打印设计..."));
    design->setObjectName(QStringLiteral("DesignReportsItem"));
    connect(design, &QAction::triggered, this, &TEqiListFrm::DesignReportsClick);
    m_outputMenu->addSeparator();
    TRepSet reports;
    reports.OpenGroup(1);
    const TDataSet &list = reports.DataSet();
    for (int row = 0; row < list.RecordCount(); ++row) {
        QAction *item = m_outputMenu->addAction(list.CellText(row, reports.TitleField));
        const int id = list.CellValue(row, reports.IdField).toInt();
        item->setData(id);
        connect(item, &QAction::triggered, this, [this, id] { PrintReportClick(id); });
    }
}

TReportDataSets TEqiListFrm::printData() const
{
    return {ReportData(m_set->Query()), ReportData(m_finder->EquipmentWhere().DataSet())};
}

void TEqiListFrm::DesignReportsClick()
{
    TProjRep::Print(printData(), 1, this);
    BuildOutputMenu();
}

void TEqiListFrm::PrintReportClick(int id) { TProjRep::PreviewReport(printData(), id, this); }

void TEqiListFrm::PrintAction1Execute() { TProjRep::Print(printData(), 1, this); }

// ---- views ----------------------------------------------------------------------------------

void TEqiListFrm::openFinder(bool fromEditor)
{
    m_finder->Clear();
    Views()->ShowFinder(fromEditor);
}

// ---- commands -------------------------------------------------------------------------------

void TEqiListFrm::resetResultSet()
{
    // which columns the operator may see is fixed when the set is made
    auto set = std::make_unique<TEquipmentSet>();
    m_grid->SetDataSet(&set->Query());
    m_set = std::move(set);
    m_grid->LoadLayout(TEquipmentGrid::LayoutKey);
}

void TEqiListFrm::SearchAll()
{
    resetResultSet();
    m_finder->Clear();
    m_set->Search(m_finder->EquipmentWhere());
}

void TEqiListFrm::NewAction1Execute() { Views()->OpenEditor()->NewRecord(); }

void TEqiListFrm::EditAction1Execute()
{
    TEqiEditFra *editor = Views()->OpenEditor();
    REquipment rec;
    if (hasRows(m_set->Query()))
        m_set->GetRec(rec);
    editor->ShowRecord(rec, TAccountableSet::LoadAccountDatas(editor->Accounts(), rec));
}

void TEqiListFrm::DeleteAction1Execute()
{
    if (!hasRows(m_set->Query()))
        return;
    const QString what = m_set->CodeFld->AsString() + m_set->EqiNameFld->AsString() + m_set->PartNoFld->AsString();
    if (ConfirmOkCancel(QStringLiteral("\r\n确定要删除 ") + what + QStringLiteral(" 吗?\t"), MessageBoxes::Kind::Warning))
        m_set->DeleteCurrent();
}

void TEqiListFrm::FindAction1Execute() { openFinder(false); }

void TEqiListFrm::FindFromEditor() { openFinder(true); }

void TEqiListFrm::RefreshAction1Execute()
{
    if (m_set->Query().Active())
        m_set->Requery(QStringLiteral("Id"));
}

void TEqiListFrm::Button5Click()
{
    m_finder->Search(*m_set);
    ShowList();
}

void TEqiListFrm::Button6Click() { Views()->FindReturn(); }

// ---- the editor's hooks ---------------------------------------------------------------------

bool TEqiListFrm::PostEquipment(REquipment &rec, RAccountDatas &datas) { return m_set->SaveRec(rec, datas); }

bool TEqiListFrm::step(REquipment &rec, RAccountDatas &datas, bool forward)
{
    if (!StepFromRow(m_set->Query(), QStringLiteral("Id"), rec.Id, forward))
        return false;
    m_set->GetRec(rec);
    datas = TAccountableSet::LoadAccountDatas(Editor()->Accounts(), rec);
    return true;
}

bool TEqiListFrm::ViewPrior(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, false); }

bool TEqiListFrm::ViewNext(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, true); }
