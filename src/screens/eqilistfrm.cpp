#include "eqilistfrm.h"

#include "dataexporterfrm.h"
#include "eqieditfra.h"
#include "eqifindfra.h"
#include "equipmentgrid.h"
#include "signinnotice.h"
#include "widgets/zwmenu.h"

#include "data/zwlib.h"
#include "ledger/accountable.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "reports/repset.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool hasRows(const TDataSet &ds) { return ds.Active() && !ds.IsEmpty(); }

} // namespace

TEqiListFrm::TEqiListFrm(QWidget *parent) : TBasicFrm(parent)
{
    setObjectName(QStringLiteral("EqiListFrm"));
    setWindowTitle(QStringLiteral("主台账"));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_menuBar = new QMenuBar(this);
    m_menuBar->setObjectName(QStringLiteral("MenuBar"));
    m_menuBar->setNativeMenuBar(false);
    column->setMenuBar(m_menuBar);
    connect(this, &TBasicFrm::menusChanged, this, &TEqiListFrm::updateMenuBar);
    m_views = new QStackedWidget(this);
    column->addWidget(m_views);

    buildFindView();
    buildListView();
    buildMenus();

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

void TEqiListFrm::buildFindView()
{
    m_findPanel = new QWidget(m_views);
    m_findPanel->setObjectName(QStringLiteral("PanelFind1"));
    auto *column = new QVBoxLayout(m_findPanel);
    m_finder = new TEqiFindFra(m_findPanel);
    column->addWidget(m_finder, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_findOk = new QPushButton(QStringLiteral("确定"), m_findPanel);
    m_findOk->setObjectName(QStringLiteral("Button5"));
    m_findOk->setDefault(true);
    m_findCancel = new QPushButton(QStringLiteral("取消"), m_findPanel);
    m_findCancel->setObjectName(QStringLiteral("Button6"));
    buttons->addWidget(m_findOk);
    buttons->addWidget(m_findCancel);
    buttons->addStretch(1);
    column->addLayout(buttons);
    connect(m_findOk, &QPushButton::clicked, this, &TEqiListFrm::Button5Click);
    connect(m_findCancel, &QPushButton::clicked, this, &TEqiListFrm::Button6Click);
    m_views->addWidget(m_findPanel);
}

void TEqiListFrm::buildListView()
{
    m_listPanel = new QWidget(m_views);
    m_listPanel->setObjectName(QStringLiteral("PanelList1"));
    auto *column = new QVBoxLayout(m_listPanel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_toolBar = new QToolBar(m_listPanel);
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    column->addWidget(m_toolBar);
    m_grid = new TEquipmentGrid(m_listPanel);
    m_views->addWidget(m_listPanel);

    m_newAction = NewCommandAction(this, QStringLiteral("添加"), "NewAction1",
                                   QStyle::SP_FileIcon, &TEqiListFrm::NewAction1Execute);
    m_editAction = NewCommandAction(this, QStringLiteral("修改"), "EditAction1",
                                    QStyle::SP_FileDialogDetailedView, &TEqiListFrm::EditAction1Execute);
    m_deleteAction = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1",
                                      QStyle::SP_TrashIcon, &TEqiListFrm::DeleteAction1Execute);
    m_findAction = NewCommandAction(this, QStringLiteral("查找"), "FindAction1",
                                    QStyle::SP_FileDialogContentsView, &TEqiListFrm::FindAction1Execute);
    m_refreshAction = NewCommandAction(this, QStringLiteral("刷新"), "RefreshAction1",
                                       QStyle::SP_BrowserReload, &TEqiListFrm::RefreshAction1Execute);
    m_printAction = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1",
                                     QStyle::SP_FileDialogInfoView, &TEqiListFrm::PrintAction1Execute);
    m_sortAction = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QStringLiteral("排序"), this);
    m_sortAction->setObjectName(QStringLiteral("SortAction1"));
    connect(m_sortAction, &QAction::triggered, m_grid, &TzwGridcx::SortClick);
    m_exitAction = new QAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("退出"), this);
    m_exitAction->setObjectName(QStringLiteral("tbPopMenus1"));
    connect(m_exitAction, &QAction::triggered, this, &QWidget::close);
    m_grid->SetOnDblClick([this] { m_editAction->trigger(); });

    // the toolbar's drop-down buttons offer the grid's own commands
    auto dropDown = [this](const QString &caption, const char *name, QStyle::StandardPixmap icon, QList<QAction *> items) {
        auto *menu = new QMenu(this);
        menu->addActions(items);
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(style()->standardIcon(icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setPopupMode(QToolButton::InstantPopup);
        button->setMenu(menu);
        return button;
    };
    m_toolBar->addActions({m_newAction, m_editAction, m_deleteAction});
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_findAction, m_refreshAction, m_sortAction});
    m_toolBar->addSeparator();
    m_toolBar->addWidget(dropDown(QStringLiteral("  导出  "), "tbExport1", QStyle::SP_DialogSaveButton,
                                  {m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()}));
    m_toolBar->addAction(m_printAction);
    m_toolBar->addWidget(dropDown(QStringLiteral("配置"), "tbConfig1", QStyle::SP_FileDialogListView,
                                  {m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()}));
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_exitAction);

    // the grid's context menu: "修改" above its own items, "删除" below them
    TzwPopupMenu *popup = m_grid->PopupMenuZw();
    popup->AddSeparator(0);
    popup->AddAction(m_editAction, 0);
    popup->AddSeparator();
    popup->AddAction(m_deleteAction);
}

void TEqiListFrm::buildMenus()
{
    m_mainMenu = new QMenuBar(this);
    m_mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    m_mainMenu->hide();
    QMenu *edit = m_mainMenu->addMenu(QStringLiteral("编辑(&E)"));
    edit->addAction(m_newAction);
    edit->addSeparator();
    edit->addActions({m_editAction, m_deleteAction});
    edit->addSeparator();
    edit->addActions({m_grid->ActionExport2Excel(), m_grid->ActionExport2Html()});
    edit->addSeparator();
    edit->addAction(m_printAction);

    QMenu *view = m_mainMenu->addMenu(QStringLiteral("视图(&V)"));
    m_toolBarItem = view->addAction(QStringLiteral("工具栏"));
    m_toolBarItem->setObjectName(QStringLiteral("N1"));
    m_toolBarItem->setCheckable(true);
    m_toolBarItem->setChecked(true);
    connect(m_toolBarItem, &QAction::triggered, this, [this](bool on) { m_toolBar->setVisible(on); });
    view->addSeparator();
    view->addAction(m_grid->ActionSort());
    view->addSeparator();
    view->addActions({m_grid->ActionColVisible(), m_grid->ActionTableStyleSave()});
    view->addSeparator();
    view->addAction(m_refreshAction);

    m_outputMenu = m_mainMenu->addMenu(QStringLiteral("输出(&U)"));
    BuildOutputMenu();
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

QWidget *TEqiListFrm::CurrentView() const { return m_views->currentWidget(); }

void TEqiListFrm::showView(QWidget *view, QMenuBar *menu)
{
    m_views->setCurrentWidget(view);
    m_menuBar->clear();
    if (menu)
        m_menuBar->addActions(menu->actions());
    updateMenuBar();
    Q_EMIT menusChanged();
}

void TEqiListFrm::updateMenuBar() { m_menuBar->setVisible(!m_menuBar->actions().isEmpty() && !MenusMerged()); }

QList<QAction *> TEqiListFrm::MenuActions() const { return m_menuBar->actions(); }

void TEqiListFrm::ShowList() { showView(m_listPanel, m_mainMenu); }

void TEqiListFrm::ShowEditor() { showView(m_editor, m_editor->MainMenu1()); }

void TEqiListFrm::createEditor()
{
    m_editor = new TEqiEditFra(m_views);
    m_editor->OnPost = [this](REquipment &rec, RAccountDatas &datas) { return PostEquipment(rec, datas); };
    m_editor->OnPrior = [this](REquipment &rec, RAccountDatas &datas) { return ViewPrior(rec, datas); };
    m_editor->OnNext = [this](REquipment &rec, RAccountDatas &datas) { return ViewNext(rec, datas); };
    m_editor->OnClose = [this] { ShowList(); };
    m_editor->OnFind = [this] { FindFromEditor(); };
    m_editor->SetAccounts(AccountDefs());
    m_views->addWidget(m_editor);
}

void TEqiListFrm::openEditor()
{
    if (!m_editor)
        createEditor();
    ShowEditor();
}

void TEqiListFrm::openFinder(std::function<void()> findReturn)
{
    m_finder->Clear();
    m_findReturn = std::move(findReturn);
    showView(m_findPanel, nullptr);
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

void TEqiListFrm::NewAction1Execute()
{
    openEditor();
    m_editor->NewRecord();
}

void TEqiListFrm::EditAction1Execute()
{
    openEditor();
    REquipment rec;
    if (hasRows(m_set->Query()))
        m_set->GetRec(rec);
    m_editor->ShowRecord(rec, TAccountableSet::LoadAccountDatas(m_editor->Accounts(), rec));
}

void TEqiListFrm::DeleteAction1Execute()
{
    if (!hasRows(m_set->Query()))
        return;
    const QString what = m_set->CodeFld->AsString() + m_set->EqiNameFld->AsString() + m_set->PartNoFld->AsString();
    if (ConfirmOkCancel(QStringLiteral("\r\n确定要删除 ") + what + QStringLiteral(" 吗?\t"), MessageBoxes::Kind::Warning))
        m_set->DeleteCurrent();
}

void TEqiListFrm::FindAction1Execute()
{
    openFinder([this] { ShowList(); });
}

void TEqiListFrm::FindFromEditor()
{
    openFinder([this] { ShowEditor(); });
}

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

void TEqiListFrm::Button6Click()
{
    if (m_findReturn)
        m_findReturn();
}

// ---- the editor's hooks ---------------------------------------------------------------------

bool TEqiListFrm::PostEquipment(REquipment &rec, RAccountDatas &datas) { return m_set->SaveRec(rec, datas); }

bool TEqiListFrm::step(REquipment &rec, RAccountDatas &datas, bool forward)
{
    TDataSet &q = m_set->Query();
    if (!hasRows(q))
        return false;
    // without a row of that Id the step starts from the current row
    q.Locate(QStringLiteral("Id"), rec.Id);
    if (forward)
        q.Next();
    else
        q.Prior();
    m_set->GetRec(rec);
    datas = TAccountableSet::LoadAccountDatas(m_editor->Accounts(), rec);
    return true;
}

bool TEqiListFrm::ViewPrior(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, false); }

bool TEqiListFrm::ViewNext(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, true); }

void TEqiListFrm::closeEvent(QCloseEvent *event)
{
    if (m_editor && CurrentView() == m_editor && !m_editor->CanClose()) {
        event->ignore();
        return;
    }
    TBasicFrm::closeEvent(event);
}
