#include "accountablefrm.h"

#include "criteriapage.h"
#include "eqieditfra.h"
#include "defaultlayouts.h"
#include "widgets/zwdbctrls.h"
#include "widgets/zwmenu.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "ledger/accountable.h"
#include "ledger/equipmentset.h"
#include "reports/rep.h"
#include "reports/reportgroup.h"

#include <QAction>
#include <QEvent>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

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
    SetDefaultLayout(ShownColumnsLayout(m_set->Query(), shown));
    LoadLayout(Tag());
}

TGrid::~TGrid()
{
    // the view lets go of the rows before they go
    SetDataSet(nullptr);
}

// ---- the window ---------------------------------------------------------------------------------

namespace {

// The entry of one sub-ledger in the data of all of them, or null.
const RAccountData *entryOf(const RAccountDatas &datas, int accountId)
{
    for (const RAccountData &data : datas)
        if (data.Id == accountId)
            return &data;
    return nullptr;
}

} // namespace

TAccountableFrm::TAccountableFrm(const RAccount &account, QWidget *parent)
    : TEqiHostFrm(QStringLiteral("MsrId"), parent), m_account(account)
{
    // a table that lost a field's column cannot be listed: the damage is named plainly, it is
    // no fault of the program to report
    for (const RAccountX &def : AccountDefs())
        if (def.Id == account.Id)
            if (const QString problem = TAccountableSet::TableProblem(def); !problem.isEmpty())
                throw EPlainError(problem);
    setObjectName(QStringLiteral("AccountableFrm"));
    setWindowTitle(account.AcountName);

    m_grid = new TGrid(m_account, PanelList1());
    m_finder = buildFinder();
    PanelFind1()->layout()->addWidget(m_finder);
    static_cast<QVBoxLayout *>(PanelFind1()->layout())->setStretchFactor(m_finder, 1);
    buildFindButtons(QStringLiteral("确定"));
    buildListCommands(m_grid, QStringLiteral("视图(&V)"), false, QStringLiteral("导出"), QStringLiteral("  配置  "));
    ToolBar1()->widgetForAction(FindAction1())->setObjectName(QStringLiteral("tbLock1"));

    ResultSet().Search();
    ShowList();
}

TAccountableFrm::~TAccountableFrm()
{
    // the finder's controls let go of the criteria before the grid's set takes them away
    delete m_finder;
}

QWidget *TAccountableFrm::buildFinder()
{
    TAccountableWhere &w = ResultSet().Where();
    TCriteriaPage page(QStringLiteral("FindPage1"));
    page.DeptEdit(QStringLiteral("使用部门"), QStringLiteral("edtUseDept1"), w.UseDeptFld.PathFld, QStringLiteral("btnDept1"),
                  [this] { btnDept1Click(); })
        ->setReadOnly(true);
    page.DateRange(QStringLiteral("购置日期"), QStringLiteral("BuyDate"), w.BuyDate1Fld, w.BuyDate2Fld);
    page.Combo(QStringLiteral("设备状况"), QStringLiteral("Status"), w.StatusFld, PickLists().GetList(OptionList::Conditions));
    page.Combo(QStringLiteral("安装地点"), QStringLiteral("FixPlace"), w.FixPlaceFld, PickLists().GetList(OptionList::Places));
    return page.Finish();
}

TQuerySet &TAccountableFrm::listSet() const { return ResultSet(); }

// the sub-ledger's changes are announced by the equipment they belong to
QList<TListWindowFrm::TFollowed> TAccountableFrm::followedTables() const
{
    return {{AccountTableName(m_account.Id), QStringLiteral("MsrId")}, {QStringLiteral("equipments"), QStringLiteral("MsrId")}};
}

void TAccountableFrm::clearCriteria() { ResultSet().Where().Clear(); }

void TAccountableFrm::search() { ResultSet().Search(); }

void TAccountableFrm::getRec(REquipment &rec) const
{
    ResultSet().GetRec(rec);
    // the editor compares the whole record with the stored one before it saves
    readUnlisted(rec);
}

void TAccountableFrm::readUnlisted(REquipment &rec)
{
    REquipment stored;
    if (rec.Id > 0 && TEquipmentCustomSet::FindRec(rec.Id, stored)) {
        rec.Weight = stored.Weight;
        rec.Power = stored.Power;
        rec.Jcoefficient = stored.Jcoefficient;
        rec.Dcoefficient = stored.Dcoefficient;
        rec.Rcoefficient = stored.Rcoefficient;
    }
}

void TAccountableFrm::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange)
        m_account.AcountName = windowTitle();
    TEqiHostFrm::changeEvent(event);
}

void TAccountableFrm::btnDept1Click()
{
    PickDeptCode(ResultSet().Where().UseDeptFld.Field, this);
}

// ---- commands -----------------------------------------------------------------------------------

void TAccountableFrm::NewAction1Execute()
{
    openEditor();
    Editor()->NewRecord();
}

TRecordEditFra *TAccountableFrm::createEditor()
{
    TRecordEditFra *editor = TEqiHostFrm::createEditor();
    // equipment added here, by the window or by the editor, belongs to this sub-ledger unless
    // the user takes it out again
    static_cast<TEqiEditFra *>(editor)->SetHomeAccount(m_account.Id);
    return editor;
}

void TAccountableFrm::DeleteAction1Execute()
{
    TAccountableSet &set = ResultSet();
    if (!listHasRows())
        return;
    REquipment rec;
    set.GetRec(rec);
    if (!ConfirmOkCancel(QStringLiteral("\r\n确定要将 %1 %2 从台账\"%3\"中移出吗? 设备本身不会被删除.\t")
                             .arg(rec.Code, rec.EqiName, m_account.AcountName),
                         MessageBoxes::Kind::Warning))
        return;
    // the row as listed, to compare with the stored one
    RAccountData read;
    for (const RAccountX &def : AccountDefs())
        if (def.Id == m_account.Id)
            static_cast<RAccountX &>(read) = def;
    static_cast<RAccount &>(read) = m_account;
    read.RowId = set.IdFld->AsInteger();
    for (const RAccountfield &f : read.Fields)
        if (const TField *value = set.Query().FindField(f.FieldName))
            read.Values.push_back(DBParam(f.FieldName, value->Value()));
    deleteListed(
        [&](const TStoredCheck &check) {
            TAccountableSet::DeleteData(rec, read, Database(), check);
            set.Query().Delete();
        },
        [rec, read](TDatabase &db) { TRowCheck::AccountData(db, rec, read); });
}

void TAccountableFrm::PrintAction1Execute()
{
    TProjRep::Print({ReportData(ResultSet().Query()), ReportData(ResultSet().Where().DataSet())}, ReportGroup::SubLedgerBase + m_account.Id, this);
}

// ---- the editor's hooks -------------------------------------------------------------------------

bool TAccountableFrm::PostEquipment(REquipment &rec, RAccountDatas &datas, const TStoredCheck &check)
{
    // the rows of this list do not carry these columns: keep what is stored
    readUnlisted(rec);
    TEquipmentCustomSet equipment;
    equipment.OpenById(rec.Id);
    if (!equipment.SaveRec(rec, datas, check))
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
    if (q.Locate(QStringLiteral("MsrId"), rec.Id))
        q.Edit();
    else
        q.Append();
    set.SetRec(rec);
    const RAccountData *mine = entryOf(datas, m_account.Id);
    if (mine && mine->RowId > 0) {
        set.IdFld->SetValue(mine->RowId);
        set.SetAccountData(*mine);
    }
    set.Post();
}
