#include "partmovesfrm.h"

#include "partmoveset.h"
#include "partsreports.h"

#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/commitfollower.h"
#include "screens/criteriapage.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

TPartMovesFrm::TPartMovesFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(std::make_unique<TPartMoveSet>()), m_where(std::make_unique<TPartMoveWhere>())
{
    setObjectName(QStringLiteral("PartMovesFrm"));
    setWindowTitle(QStringLiteral("备件收发明细"));

    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());

    TCriteriaPage page(QStringLiteral("PanelFind1"));
    page.DateRange(QStringLiteral("日期"), QStringLiteral("edtDate"), m_where->Date1Fld, m_where->Date2Fld);
    page.Edit(QStringLiteral("备件编号"), QStringLiteral("edtCode1"), m_where->CodeFld);
    page.Combo(QStringLiteral("收发"), QStringLiteral("cmbKind1"), m_where->KindFld, TPartMoveSet::Kinds().join(QStringLiteral("\r\n")));
    page.Edit(QStringLiteral("设备编号"), QStringLiteral("edtEqiCode1"), m_where->EqiCodeFld);
    m_criteria = page.Finish();

    auto *query = new QPushButton(QStringLiteral("查询(&Q)"), this);
    query->setObjectName(QStringLiteral("QueryBtn"));
    query->setDefault(true);
    TCommandRoute::Connect(query, &QPushButton::clicked, this, &TPartMovesFrm::QueryBtnClick);
    auto *clear = new QPushButton(QStringLiteral("清空(&C)"), this);
    clear->setObjectName(QStringLiteral("ClearBtn"));
    TCommandRoute::Connect(clear, &QPushButton::clicked, this, &TPartMovesFrm::ClearBtnClick);

    auto *print = new QAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("打印"), this);
    print->setObjectName(QStringLiteral("PrintAction1"));
    TCommandRoute::Connect(print, &QAction::triggered, this, &TPartMovesFrm::PrintAction1Execute);
    auto *close = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("ExitAction1"));
    TCommandRoute::Connect(close, &QAction::triggered, this, &TPartMovesFrm::CloseWindow);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->addActions({m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()});
    toolBar->addAction(print);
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
    buttons->addWidget(query);
    buttons->addWidget(clear);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(m_criteria, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    m_grid->LoadLayout(LayoutKey);
    ShipPartTemplatesOnce();
    // movements stored by other workstations come in, and a part or an equipment changed there
    // shows its new code and name here
    FollowList(this, [this]() -> TQuerySet & { return *m_set; }, [] {
        return QList<TFollowedTable>{{QStringLiteral("partfixs"), QStringLiteral("Id")},
                                     {QStringLiteral("parts"), QStringLiteral("PartId")},
                                     {QStringLiteral("equipments"), QStringLiteral("EqiId")}};
    });
    QueryBtnClick();
}

TPartMovesFrm::~TPartMovesFrm()
{
    // the grid and the criteria controls, children, outlive the set and the criteria they show
    m_grid->SetDataSet(nullptr);
    delete m_criteria;
}

QList<QAction *> TPartMovesFrm::MenuActions() const { return {m_editMenu->menuAction(), m_viewMenu->menuAction()}; }

void TPartMovesFrm::QueryBtnClick() { m_set->Search(*m_where); }

void TPartMovesFrm::ClearBtnClick() { m_where->Clear(); }

void TPartMovesFrm::PrintAction1Execute()
{
    TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, ReportGroup::PartMoves, this);
}
