#include "accountablefrm.h"

#include "criteriapage.h"
#include "eqieditfra.h"
#include "defaultlayouts.h"
#include "ledgerviews.h"
#include "widgets/zwdbctrls.h"
#include "widgets/zwmenu.h"

#include "admin/options.h"
#include "data/zwlib.h"
#include "ledger/equipmentset.h"
#include "reports/rep.h"

#include <QAction>
#include <QStyle>
#include <QToolBar>

// ---- the grid -----------------------------------------------------------------------------------

TGrid::TGrid(const RAccount &account, QWidget *parent)
    : TEquipmentGrid(parent, LayoutKeyBase + account.Id), m_set(std::make_unique<TAccountableSet>(account))
{
    setObjectName(QStringLiteral("Grid"));
    SetColumnSorting(false);
    SetDataSet(&m_set->Query());
    // a sub-ledger nobody has laid out yet shows the equipment's main columns and its own fields
    QStringList shown = {QStringLiteral("Code"),        QStringLiteral("EqiName"), QStringLiteral("PartNo"),
                         QStringLiteral("UseDeptName"), QStringLiteral("Status"),  QStringLiteral("FixPlace")};
    TAccountfieldsSet &fields = m_set->FieldsSet();
    for (TDataSet &f = fields.Query(); !f.Eof(); f.Next())
        shown << QStringLiteral("f%1").arg(fields.IdFld->AsInteger());
    LoadLayoutOr(this, ShownColumnsLayout(m_set->Query(), shown));
}

TGrid::~TGrid()
{
    // the view lets go of the rows before they go
    SetDataSet(nullptr);
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

bool hasRows(const TDataSet &ds) { return ds.Active() && !ds.IsEmpty(); }

// The entry of one sub-ledger in the data of all of them, or null.
const RAccountData *entryOf(const RAccountDatas &datas, int accountId)
{
    for (const RAccountData &data : datas)
        if (data.Id == accountId)
            return &data;
    return nullptr;
}

} // namespace

TAccountableFrm::TAccountableFrm(const RAccount &account, QWidget *parent) : TLedgerFrm(parent), m_account(account)
{
    setObjectName(QStringLiteral("AccountableFrm"));
    setWindowTitle(account.AcountName);

    Views()->SetEditorHooks([this](REquipment &rec, RAccountDatas &datas) { return PostEquipment(rec, datas); },
                            [this](REquipment &rec, RAccountDatas &datas) { return ViewPrior(rec, datas); },
                            [this](REquipment &rec, RAccountDatas &datas) { return ViewNext(rec, datas); },
                            [this] { FindFromEditor(); });
    buildListView();
    Views()->AddFindView(buildFinder(), [this] { Button5Click(); });

    ResultSet().Search();
    ShowList();
}

TAccountableFrm::~TAccountableFrm()
{
    // the finder's controls let go of the criteria before the grid's set takes them away
    delete PanelFind1();
}

QWidget *TAccountableFrm::buildFinder()
{
    TAccountableWhere &w = ResultSet().Where();
    TCriteriaPage page(QStringLiteral("FindPage1"));
    page.DeptEdit(QStringLiteral("使用部门"), QStringLiteral("edtUseDept1"), w.UseDeptFld.PathFld, QStringLiteral("btnDept1"),
                  [this] { btnDept1Click(); })
        ->setReadOnly(true);
    page.DateRange(QStringLiteral("购置日期"), QStringLiteral("BuyDate"), w.BuyDate1Fld, w.BuyDate2Fld);
    page.Combo(QStringLiteral("设备状况"), QStringLiteral("Status"), w.StatusFld, PickLists().GetList(1));
    page.Combo(QStringLiteral("安装地点"), QStringLiteral("FixPlace"), w.FixPlaceFld, PickLists().GetList(24));
    return page.Finish();
}

void TAccountableFrm::buildListView()
{
    m_grid = new TGrid(m_account, Views()->AddListView());
    TLedgerCommands commands;
    commands.New = NewCommandAction(this, QStringLiteral("添加"), "NewAction1", QStyle::SP_FileIcon, &TAccountableFrm::NewAction1Execute);
    commands.Edit = NewCommandAction(this, QStringLiteral("修改"), "EditAction1", QStyle::SP_FileDialogDetailedView,
                                     &TAccountableFrm::EditAction1Execute);
    commands.Delete = NewCommandAction(this, QStringLiteral("删除"), "DeleteAction1", QStyle::SP_TrashIcon,
                                       &TAccountableFrm::DeleteAction1Execute);
    commands.Find = NewCommandAction(this, QStringLiteral("查找"), "FindAction1", QStyle::SP_FileDialogContentsView,
                                     &TAccountableFrm::FindAction1Execute);
    commands.Refresh = NewCommandAction(this, QStringLiteral("刷新"), "RefreshAction1", QStyle::SP_BrowserReload,
                                        &TAccountableFrm::RefreshAction1Execute);
    commands.Sort = NewCommandAction(this, QStringLiteral("排序"), "SortAction1", QStyle::SP_ArrowDown, [this] { m_grid->SortClick(); });
    commands.Exit = NewCommandAction(this, QStringLiteral("退出"), "ExitAction1", QStyle::SP_DialogCloseButton, [this] { close(); });
    commands.Print = NewCommandAction(this, QStringLiteral("打印"), "PrintAction1", QStyle::SP_FileDialogInfoView,
                                      &TAccountableFrm::PrintAction1Execute);
    m_grid->SetOnDblClick([this] { EditAction1()->trigger(); });
    SetCommands(commands, m_grid, QStringLiteral("导出"), QStringLiteral("  配置  "));
    ToolBar1()->widgetForAction(commands.Find)->setObjectName(QStringLiteral("tbLock1"));
}

// ---- finding ------------------------------------------------------------------------------------

void TAccountableFrm::openFinder(bool fromEditor)
{
    ResultSet().Where().Clear();
    Views()->ShowFinder(fromEditor);
}

void TAccountableFrm::FindAction1Execute() { openFinder(false); }

void TAccountableFrm::FindFromEditor() { openFinder(true); }

void TAccountableFrm::Button5Click()
{
    ResultSet().Search();
    ShowList();
}

void TAccountableFrm::btnDept1Click()
{
    // name and full name are looked up from the code, so the code is all there is to set
    PickDepartmentInto(ResultSet().Where().UseDeptFld.Field, [](const RDept &dept) { return dept.Code; }, this);
}

// ---- commands -----------------------------------------------------------------------------------

void TAccountableFrm::NewAction1Execute()
{
    TEqiEditFra *editor = Views()->OpenEditor();
    editor->NewRecord();
    // equipment added here belongs to this sub-ledger unless the user takes it out again
    editor->ToggleAccount(m_account.Id);
}

void TAccountableFrm::EditAction1Execute()
{
    TEqiEditFra *editor = Views()->OpenEditor();
    REquipment rec;
    if (hasRows(ResultSet().Query()))
        ResultSet().GetRec(rec);
    editor->ShowRecord(rec, TAccountableSet::LoadAccountDatas(editor->Accounts(), rec));
}

void TAccountableFrm::DeleteAction1Execute()
{
    TAccountableSet &set = ResultSet();
    if (!hasRows(set.Query()))
        return;
    REquipment rec;
    set.GetRec(rec);
    if (!ConfirmOkCancel(QStringLiteral("\r\n确定要将 %1%2 从台账\"%3\"中移出吗? 设备本身不会被删除.\t")
                             .arg(rec.Code, rec.EqiName, m_account.AcountName),
                         MessageBoxes::Kind::Warning))
        return;
    RAccountData data;
    static_cast<RAccount &>(data) = m_account;
    TAccountableSet::DeleteData(rec, data);
    set.Query().Delete();
}

void TAccountableFrm::PrintAction1Execute()
{
    TProjRep::Print({ReportData(ResultSet().Query()), ReportData(ResultSet().Where().DataSet())}, ReportGroupBase + m_account.Id, this);
}

void TAccountableFrm::RefreshAction1Execute()
{
    if (ResultSet().Query().Active())
        ResultSet().Requery(QStringLiteral("Id"));
}

// ---- the editor's hooks -------------------------------------------------------------------------

bool TAccountableFrm::PostEquipment(REquipment &rec, RAccountDatas &datas)
{
    // the rows of this list do not carry these columns: keep what is stored
    REquipment stored;
    if (rec.Id > 0 && TEquipmentCustomSet::FindRec(rec.Id, stored)) {
        rec.Weight = stored.Weight;
        rec.Power = stored.Power;
        rec.Jcoefficient = stored.Jcoefficient;
        rec.Dcoefficient = stored.Dcoefficient;
        rec.Rcoefficient = stored.Rcoefficient;
    }
    TEquipmentCustomSet equipment;
    equipment.OpenById(rec.Id);
    if (!equipment.SaveRec(rec, datas))
        return false;
    showStored(rec, datas);
    return true;
}

void TAccountableFrm::showStored(const REquipment &rec, const RAccountDatas &datas)
{
    TAccountableSet &set = ResultSet();
    TDataSet &q = set.Query();
    if (!q.Active())
        return;
    const RAccountData *mine = entryOf(datas, m_account.Id);
    const bool belongs = mine && mine->RowId > 0;
    const bool listed = q.Locate(QStringLiteral("MsrId"), rec.Id);
    if (!belongs) {
        if (listed)
            q.Delete();
        return;
    }
    if (listed)
        q.Edit();
    else
        q.Append();
    set.SetRec(rec);
    set.IdFld->SetValue(mine->RowId);
    set.SetAccountData(*mine);
    set.Post();
}

bool TAccountableFrm::step(REquipment &rec, RAccountDatas &datas, bool forward)
{
    if (!StepFromRow(ResultSet().Query(), QStringLiteral("MsrId"), rec.Id, forward))
        return false;
    ResultSet().GetRec(rec);
    datas = TAccountableSet::LoadAccountDatas(Editor() ? Editor()->Accounts() : AccountDefs(), rec);
    return true;
}

bool TAccountableFrm::ViewPrior(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, false); }

bool TAccountableFrm::ViewNext(REquipment &rec, RAccountDatas &datas) { return step(rec, datas, true); }
