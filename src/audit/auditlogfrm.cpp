/*
 * Builds the log window and wires its parts together. The grid shows the query of the owned
 * TAuditLogSet, and the criteria page edits the fields of the owned TAuditLogWhere. The query
 * button runs a search with the current criteria, and print hands both data sets to the log's
 * report group. The constructor loads the saved or default layout and then runs a first search.
 * The destructor detaches the child widgets from the set and the criteria before the unique_ptr
 * members are destroyed.
 */
#include "auditlogfrm.h"

#include "auditlogset.h"

#include "admin/keyvalue.h"
#include "data/keyvaluekeys.h"
#include "reports/defaultreports.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/criteriapage.h"
#include "screens/gridcommands.h"
#include "screens/zwgridcx.h"
#include "widgets/zwmenu.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

// Holds one entry per column of TAuditLogSet, separated by CRLF. The equipment history page shares
// it. Id and RecId carry False, while every other column carries True.
const QString TAuditLogFrm::DefaultLayout = QStringLiteral(
    "At=True130\r\nLoginId=True70\r\nHost=True90\r\nTbl=True80\r\nRecCode=True100\r\nAction=True60\r\nField=True90\r\n"
    "OldValue=True200\r\nNewValue=True200\r\nId=False60\r\nRecId=False60\r\n");

TAuditLogFrm::TAuditLogFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(std::make_unique<TAuditLogSet>()), m_where(std::make_unique<TAuditLogWhere>())
{
    // Throws before any widget is built when the database has no log, so the window is never
    // constructed.
    TAuditLogSet::CheckReady();
    setObjectName(QStringLiteral("AuditLogFrm"));
    setWindowTitle(QStringLiteral("操作日志"));

    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());

    TCriteriaPage page(QStringLiteral("PanelFind1"));
    page.DateRange(QStringLiteral("日期"), QStringLiteral("edtAt"), m_where->At1Fld, m_where->At2Fld);
    page.Edit(QStringLiteral("操作员"), QStringLiteral("edtLoginId1"), m_where->LoginIdFld);
    page.Edit(QStringLiteral("设备编号或名称"), QStringLiteral("edtEquipment1"), m_where->EquipmentFld);
    // The combo lists captions rather than table names; Search turns the chosen text back into
    // names through TablesNamed().
    page.Combo(QStringLiteral("数据表"), QStringLiteral("cmbTbl1"), m_where->TblFld, TAuditLogSet::Tables().join(QStringLiteral("\r\n")));
    page.Combo(QStringLiteral("操作"), QStringLiteral("cmbAction1"), m_where->ActionFld, TAuditLogSet::Actions().join(QStringLiteral("\r\n")));
    // The returned widget is deleted explicitly in the destructor.
    m_criteria = page.Finish();

    const TQueryButtons buttons(this, &TAuditLogFrm::QueryBtnClick, &TAuditLogFrm::ClearBtnClick);
    m_query = buttons.Query;

    QAction *print = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileIcon, &TAuditLogFrm::PrintAction1Execute);
    QAction *close = NewCommandAction(this, QStringLiteral("关闭"), "ExitAction1", QStyle::SP_DialogCloseButton, [this] { CloseWindow(); });
    QToolBar *toolBar = GridCommands::NewToolBar(this);
    GridCommands::AddToToolBar(toolBar, m_grid, {print}, close);
    m_editMenu = GridCommands::NewEditMenu(this, m_grid, {}, {print});
    m_viewMenu = GridCommands::NewViewMenu(this, m_grid);
    buttons.Arrange(this, toolBar, m_criteria, m_grid);

    m_grid->SetDefaultLayout(DefaultLayout);
    m_grid->LoadLayout(LayoutKey);
    TDefaultReports::ShipGroupOnce(ReportGroup::AuditLog, KeyValueKey::AuditTemplates, Database());
    // The first search runs with blank criteria, which takes every row the operator may see.
    QueryBtnClick();
}

TAuditLogFrm::~TAuditLogFrm()
{
    // the grid and the criteria controls, children, outlive the set and the criteria they show
    m_grid->SetDataSet(nullptr);
    delete m_criteria;
}

QList<QAction *> TAuditLogFrm::MenuActions() const { return {m_editMenu->menuAction(), m_viewMenu->menuAction()}; }

// Search checks again that the log exists and raises the rights errors; its exceptions reach the
// caller.
void TAuditLogFrm::QueryBtnClick() { m_set->Search(*m_where); }

// Only blanks the criteria. The grid keeps the old rows until the next query.
void TAuditLogFrm::ClearBtnClick() { m_where->Clear(); }

void TAuditLogFrm::PrintAction1Execute()
{
    // The report receives two sources: the result rows and the criteria's own data set.
    TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, ReportGroup::AuditLog, this);
}
