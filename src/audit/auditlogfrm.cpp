#include "auditlogfrm.h"

#include "auditlogset.h"

#include "admin/keyvalue.h"
#include "data/keyvaluekeys.h"
#include "reports/defaultreports.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/criteriapage.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

const QString TAuditLogFrm::DefaultLayout = QStringLiteral(
    "At=True130\r\nLoginId=True70\r\nHost=True90\r\nTbl=True80\r\nRecCode=True100\r\nAction=True60\r\nField=True90\r\n"
    "OldValue=True200\r\nNewValue=True200\r\nId=False60\r\nRecId=False60\r\n");

TAuditLogFrm::TAuditLogFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(std::make_unique<TAuditLogSet>()), m_where(std::make_unique<TAuditLogWhere>())
{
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
    page.Combo(QStringLiteral("数据表"), QStringLiteral("cmbTbl1"), m_where->TblFld, TAuditLogSet::Tables().join(QStringLiteral("\r\n")));
    page.Combo(QStringLiteral("操作"), QStringLiteral("cmbAction1"), m_where->ActionFld, TAuditLogSet::Actions().join(QStringLiteral("\r\n")));
    m_criteria = page.Finish();

    m_query = new QPushButton(QStringLiteral("查询(&Q)"), this);
    m_query->setObjectName(QStringLiteral("QueryBtn"));
    m_query->setDefault(true);
    TCommandRoute::Connect(m_query, &QPushButton::clicked, this, &TAuditLogFrm::QueryBtnClick);
    auto *clear = new QPushButton(QStringLiteral("清空(&C)"), this);
    clear->setObjectName(QStringLiteral("ClearBtn"));
    TCommandRoute::Connect(clear, &QPushButton::clicked, this, &TAuditLogFrm::ClearBtnClick);

    auto *print = new QAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("PrintAction1"));
    TCommandRoute::Connect(print, &QAction::triggered, this, &TAuditLogFrm::PrintAction1Execute);
    auto *close = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("ExitAction1"));
    TCommandRoute::Connect(close, &QAction::triggered, this, &TAuditLogFrm::CloseWindow);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto dropDown = [this, toolBar](const QString &caption, const char *name, QStyle::StandardPixmap icon, QList<QAction *> items) {
        auto *menu = new QMenu(this);
        menu->addActions(items);
        auto *button = new QToolButton(toolBar);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        toolBar->addWidget(button);
    };
    dropDown(QStringLiteral("  导出  "), "tbExport1", QStyle::SP_DialogSaveButton, {m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()});
    toolBar->addAction(print);
    dropDown(QStringLiteral("配置"), "tbConfig1", QStyle::SP_FileDialogListView, {m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()});
    toolBar->addSeparator();
    toolBar->addAction(close);

    m_editMenu = new QMenu(QStringLiteral("编辑(&E)"), this);
    m_editMenu->addActions({m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()});
    m_editMenu->addSeparator();
    m_editMenu->addAction(print);
    m_viewMenu = new QMenu(QStringLiteral("查看(&V)"), this);
    m_viewMenu->addAction(m_grid->ActionSort());
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()});

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_query);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_criteria, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    if (!m_grid->LoadLayout(LayoutKey))
        m_grid->SetLayout(DefaultLayout);
    TDefaultReports::ShipGroupOnce(ReportGroup::AuditLog, KeyValueKey::AuditTemplates, Database());
    QueryBtnClick();
}

TAuditLogFrm::~TAuditLogFrm()
{
    // the grid and the criteria controls, children, outlive the set and the criteria they show
    m_grid->SetDataSet(nullptr);
    delete m_criteria;
}

QList<QAction *> TAuditLogFrm::MenuActions() const { return {m_editMenu->menuAction(), m_viewMenu->menuAction()}; }

void TAuditLogFrm::QueryBtnClick() { m_set->Search(*m_where); }

void TAuditLogFrm::ClearBtnClick() { m_where->Clear(); }

void TAuditLogFrm::PrintAction1Execute()
{
    TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, ReportGroup::AuditLog, this);
}
