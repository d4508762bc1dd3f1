/*
 * Runs the read-only movements screen. The criteria page edits the fields of m_where, the query
 * buttons pass them to the Search of m_set, and the grid shows the query of m_set. The print
 * actions report either the rows together with the criteria or, through TPartUseDlg, the date
 * range the criteria hold. FollowList re-reads rows when other workstations change the tables it
 * names, and the constructor ends with a first search so the screen opens filled.
 */
#include "partmovesfrm.h"

#include "partmoveset.h"
#include "partsreports.h"
#include "partusedlg.h"

#include "reports/rep.h"
#include "reports/reportgroup.h"
#include "screens/commitfollower.h"
#include "screens/criteriapage.h"
#include "screens/gridcommands.h"
#include "screens/zwgridcx.h"
#include "widgets/zwmenu.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

TPartMovesFrm::TPartMovesFrm(QWidget *parent)
    : TBasicFrm(parent), m_set(std::make_unique<TPartMoveSet>()), m_where(std::make_unique<TPartMoveWhere>())
{
    setObjectName(QStringLiteral("PartMovesFrm"));
    setWindowTitle(QStringLiteral("备件收发明细"));

    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    // The grid shows the query that m_set owns, which is why the destructor detaches it first.
    m_grid->SetDataSet(&m_set->Query());

    TCriteriaPage page(QStringLiteral("PanelFind1"));
    page.DateRange(QStringLiteral("日期"), QStringLiteral("edtDate"), m_where->Date1Fld, m_where->Date2Fld);
    page.Edit(QStringLiteral("备件编号"), QStringLiteral("edtCode1"), m_where->CodeFld);
    // The kind list is the six kinds joined with CR LF, the line format the combo takes.
    page.Combo(QStringLiteral("收发"), QStringLiteral("cmbKind1"), m_where->KindFld, TPartMoveSet::Kinds().join(QStringLiteral("\r\n")));
    page.Edit(QStringLiteral("设备编号"), QStringLiteral("edtEqiCode1"), m_where->EqiCodeFld);
    m_criteria = page.Finish();

    const TQueryButtons buttons(this, &TPartMovesFrm::QueryBtnClick, &TPartMovesFrm::ClearBtnClick);
    QAction *print = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileIcon, &TPartMovesFrm::PrintAction1Execute);
    // the report of the parts that went into equipment, over the range of the criteria
    QAction *printUse = NewCommandAction(this, QStringLiteral("备件领用..."), "PrintUseAction1", QStyle::SP_FileIcon, [this] {
        // A blank date field becomes an invalid QDate.
        auto date = [](const TField *f) { return f->IsNull() ? QDate() : f->AsDateTime().date(); };
        TPartUseDlg::Print(date(m_where->Date1Fld), date(m_where->Date2Fld), this);
    });
    QAction *close = NewCommandAction(this, QStringLiteral("关闭"), "ExitAction1", QStyle::SP_DialogCloseButton, [this] { CloseWindow(); });
    QToolBar *toolBar = GridCommands::NewToolBar(this);
    GridCommands::AddToToolBar(toolBar, m_grid, {print, printUse}, close);
    m_editMenu = GridCommands::NewEditMenu(this, m_grid, {}, {print, printUse});
    m_viewMenu = GridCommands::NewViewMenu(this, m_grid);
    buttons.Arrange(this, toolBar, m_criteria, m_grid);

    m_grid->LoadLayout(LayoutKey);
    ShipPartTemplatesOnce();
    // movements stored by other workstations come in, and a part or an equipment changed there
    // shows its new code and name here
    FollowList(this, [this]() -> TQuerySet & { return *m_set; }, [] {
        // Each pair names a table and the column of m_set that holds its key. PartId and EqiId are
        // the hidden columns TPartMoveSet adds for this.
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
    // Deleted here because m_set and m_where, held by unique_ptr, are destroyed right after this
    // body, before the QWidget base deletes the remaining children.
    delete m_criteria;
}

QList<QAction *> TPartMovesFrm::MenuActions() const { return {m_editMenu->menuAction(), m_viewMenu->menuAction()}; }

void TPartMovesFrm::QueryBtnClick() { m_set->Search(*m_where); }

// Clearing does not search again, so the rows stay until the next query.
void TPartMovesFrm::ClearBtnClick() { m_where->Clear(); }

void TPartMovesFrm::PrintAction1Execute()
{
    // The report gets the rows on screen and the criteria behind them.
    TProjRep::Print({ReportData(m_set->Query()), ReportData(m_where->DataSet())}, ReportGroup::PartMoves, this);
}
