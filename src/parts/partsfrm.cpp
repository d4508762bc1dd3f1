/*
 * Runs the parts ledger screen: criteria in m_where, rows in the query of m_set shown in the grid,
 * and commands to add, edit, delete, move stock and print. Each command that acts on an existing
 * part first reads it afresh from TPartStore through currentPart. On acceptance, showPart re-reads
 * just that one row and makes it current, without re-running the whole search. The movement menu
 * sends all six kinds through MoveExecute, and FollowList keeps the rows in step with changes made
 * on other workstations.
 */
#include "partsfrm.h"

#include "parteditdlg.h"
#include "partmovedlg.h"
#include "partset.h"
#include "partsreports.h"
#include "partusedlg.h"
#include "partstore.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/coderight.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/commitfollower.h"
#include "screens/criteriapage.h"
#include "screens/gridcommands.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"
#include "widgets/zwmenu.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

// One entry per column, each ending in CR LF. Id is the only entry marked False.
const QString TPartsFrm::DefaultLayout = QStringLiteral(
    "Code=True90\r\nPartName=True120\r\nPartNo=True100\r\nPartClass=True70\r\nStatus=True60\r\nQuantity=True70\r\n"
    "Unit=True40\r\nPlace=True90\r\nMinQuantity=True70\r\nPrice=True70\r\nStockValue=True80\r\nLow=True90\r\nStr1=True80\r\nStr2=True80\r\n"
    "Str3=True80\r\nStr4=True80\r\nFloat1=True70\r\nFloat2=True70\r\nFloat3=True70\r\nFloat4=True70\r\nFloat5=True70\r\n"
    "Remark=True150\r\nId=False60\r\n");

TPartsFrm::TPartsFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(std::make_unique<TPartSet>()), m_where(std::make_unique<TPartWhere>())
{
    // Checked first, so the throw comes before any widget is built.
    TPartSet::CheckReady();
    setObjectName(QStringLiteral("PartsFrm"));
    setWindowTitle(QStringLiteral("备件台账"));

    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());

    TCriteriaPage page(QStringLiteral("PanelFind1"));
    page.Edit(QStringLiteral("备件编号"), QStringLiteral("edtCode1"), m_where->CodeFld);
    page.Edit(QStringLiteral("备件名称"), QStringLiteral("edtPartName1"), m_where->PartNameFld);
    page.Combo(QStringLiteral("分类"), QStringLiteral("cmbPartClass1"), m_where->PartClassFld, PickLists().GetList(OptionList::PartKinds));
    page.Combo(QStringLiteral("状态"), QStringLiteral("cmbStatus1"), m_where->StatusFld, PickLists().GetList(OptionList::PartStates));
    m_criteria = page.Finish();

    const TQueryButtons buttons(this, &TPartsFrm::QueryBtnClick, &TPartsFrm::ClearBtnClick);
    QAction *add = NewCommandAction(this, QStringLiteral("新增"), "AddAction1", QStyle::SP_FileDialogNewFolder, &TPartsFrm::AddAction1Execute);
    QAction *edit = NewCommandAction(this, QStringLiteral("修改"), "EditAction1", QStyle::SP_FileDialogDetailedView, &TPartsFrm::EditAction1Execute);
    QAction *remove = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1", QStyle::SP_TrashIcon, &TPartsFrm::DeleteAction1Execute);
    QAction *print = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileIcon, &TPartsFrm::PrintAction1Execute);
    QAction *printUse = NewCommandAction(this, QStringLiteral("备件领用..."), "PrintUseAction1", QStyle::SP_FileIcon,
                                         [this] { TPartUseDlg::Print(QDate(), QDate(), this); });
    QAction *close = NewCommandAction(this, QStringLiteral("关闭"), "ExitAction1", QStyle::SP_DialogCloseButton, [this] { CloseWindow(); });
    // Double-clicking a row runs the same action as Edit.
    connect(m_grid, &TzwGridcx::doubleClicked, edit, &QAction::trigger);

    m_moveMenu = new QMenu(QStringLiteral("收发(&R)"), this);
    const std::pair<QString, const char *> kinds[] = {
        {PartMoveKind::Received, "ReceiveAction1"}, {PartMoveKind::Issued, "IssueAction1"},
        {PartMoveKind::Returned, "ReturnAction1"},  {PartMoveKind::Scrapped, "ScrapAction1"},
        {PartMoveKind::RepairOut, "RepairOutAction1"}, {PartMoveKind::RepairBack, "RepairBackAction1"}};
    for (const auto &[kind, name] : kinds) {
        QAction *a = m_moveMenu->addAction(kind + QStringLiteral("..."));
        a->setObjectName(QLatin1String(name));
        // The kind is captured as a copy, by value, so each action keeps its own kind after the
        // loop ends.
        const QString k = kind;
        TCommandRoute::Connect(a, &QAction::triggered, this, [this, k] { MoveExecute(k); });
    }

    QToolBar *toolBar = GridCommands::NewToolBar(this);
    toolBar->addActions({add, edit, remove});
    // The drop-down reuses the menu's actions, so the toolbar and the menu run the same handlers.
    toolBar->addWidget(GridCommands::NewDropDown(this, QStringLiteral("收发"), "tbMove1", QStyle::SP_ArrowRight, m_moveMenu->actions()));
    toolBar->addSeparator();
    GridCommands::AddToToolBar(toolBar, m_grid, {print, printUse}, close);
    m_editMenu = GridCommands::NewEditMenu(this, m_grid, {add, edit, remove}, {print, printUse});
    m_viewMenu = GridCommands::NewViewMenu(this, m_grid);
    buttons.Arrange(this, toolBar, m_criteria, m_grid);

    // The default layout is handed to the grid before the saved layout for LayoutKey is loaded.
    m_grid->SetDefaultLayout(DefaultLayout);
    m_grid->LoadLayout(LayoutKey);
    ShipPartTemplatesOnce();
    // a part another workstation changes, adds or deletes, and its stock after a movement
    // there, show here
    FollowList(this, [this]() -> TQuerySet & { return *m_set; },
               [] { return QList<TFollowedTable>{{QStringLiteral("parts"), QStringLiteral("Id")}}; });
    QueryBtnClick();
}

TPartsFrm::~TPartsFrm()
{
    // the grid and the criteria controls, children, outlive the set and the criteria they show
    m_grid->SetDataSet(nullptr);
    delete m_criteria;
}

QList<QAction *> TPartsFrm::MenuActions() const
{
    return {m_editMenu->menuAction(), m_moveMenu->menuAction(), m_viewMenu->menuAction()};
}

void TPartsFrm::QueryBtnClick() { m_set->Search(*m_where); }

void TPartsFrm::ClearBtnClick() { m_where->Clear(); }

RPart TPartsFrm::currentPart() const
{
    TDataSet &q = m_set->Query();
    RPart part;
    // The part is read from the store by the row's Id rather than from the grid, so dialogs start
    // from its stored state. No open query, no current row, or a part gone from the store all give
    // the same message.
    if (!q.Active() || q.RecNo() < 0 || !TPartStore::FindPart(m_set->IdFld->AsInteger(), part))
        throw EInformation(QStringLiteral("请先选择一个备件."));
    return part;
}

// Brings the part's row in line with its stored state: changed, added (when it matches the
// criteria) or removed, and makes it current.
void TPartsFrm::showPart(int id)
{
    // For a deleted part, RefreshRows drops its row, and Locate then has no row to find.
    m_set->RefreshRows(QStringLiteral("Id"), {id});
    m_set->Query().Locate(QStringLiteral("Id"), id);
}

void TPartsFrm::AddAction1Execute()
{
    RPart part;
    // A new part's code starts as the operator's code prefix, so the part falls within what the
    // list shows.
    part.Code = DataRights().CodePrefix;
    TPartEditDlg dlg(part, this);
    // Only an accepted dialog has saved, and its Part() then carries the Id, new or existing, to
    // show.
    if (dlg.exec() == QDialog::Accepted)
        showPart(dlg.Part().Id);
}

void TPartsFrm::EditAction1Execute()
{
    TPartEditDlg dlg(currentPart(), this);
    if (dlg.exec() == QDialog::Accepted)
        showPart(dlg.Part().Id);
}

void TPartsFrm::DeleteAction1Execute()
{
    const RPart part = currentPart();
    if (!ConfirmOkCancel(QStringLiteral("\r\n确定要删除备件 %1 %2 吗?\t").arg(part.Code, part.PartName), MessageBoxes::Kind::Warning))
        return;
    // Reached only after OK in the warning. The showPart that follows takes the row out of the
    // grid.
    TPartStore().DeletePart(part.Id);
    showPart(part.Id);
}

void TPartsFrm::MoveExecute(const QString &kind)
{
    const RPart part = currentPart();
    TPartMoveDlg dlg(kind, part, this);
    // A stored movement changes the part's Quantity, its StockValue and possibly its Low mark, so
    // its row is re-read.
    if (dlg.exec() == QDialog::Accepted)
        showPart(part.Id);
}

void TPartsFrm::PrintAction1Execute()
{
    // The stock report gets the rows on screen and the criteria behind them.
    TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, ReportGroup::PartStock, this);
}
