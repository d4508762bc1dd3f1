/*
 * Builds a tabbed criteria panel for finding equipment, with one tab each for the equipment, its
 * moves and its repairs. Each tab is laid out by a TCriteriaPage whose controls are bound to
 * fields of one of three criteria records, each held through a unique_ptr. Clear resets all three
 * records. Search hands one record to the equipment set, chosen by the tab in front. The records
 * must outlive the controls bound to them, which is why the constructor builds the records before
 * the tabs and the destructor deletes the tabs before the records.
 */
#include "eqifindfra.h"

#include "criteriapage.h"
#include "deptpickfrm.h"
#include "widgets/zwdbctrls.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "ledger/equipment.h"
#include "ledger/move.h"
#include "ledger/repair.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <functional>

QStringList PickListItems(const QString &list)
{
    // The text is split on CRLF, a lone CR or a lone LF. For example, "A\r\nB\n" gives "A", "B",
    // "" and the trailing empty entry is then dropped.
    QStringList items = list.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // Only one trailing empty entry is removed, and blank lines in the middle stay. An empty
    // string splits to a single empty entry, so it yields an empty list.
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();
    return items;
}

namespace {

// Gives the raw text of the pick list at that position, unsplit; Combo receives it as is.
QString pickList(int position) { return PickLists().GetList(position); }

} // namespace

// The records are declared before m_pages, so they already exist when the builders below
// dereference them.
TEqiFindFra::TEqiFindFra(QWidget *parent)
    : QWidget(parent), m_equipment(std::make_unique<TEquipmentWhere>()), m_move(std::make_unique<TMoveWhere>()),
      m_repair(std::make_unique<TRepairWhere>()), m_pages(new QTabWidget(this))
{
    setObjectName(QStringLiteral("EqiFindFra"));
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The tabs must be added in the order of TFindPage, because Search maps the current tab index
    // to a search by those values.
    m_pages->addTab(buildEquipmentPage(), QStringLiteral("设备"));
    m_pages->addTab(buildMovePage(), QStringLiteral("调拨"));
    m_pages->addTab(buildRepairPage(), QStringLiteral("维修"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);
    m_pages->setCurrentIndex(EquipmentPage);
}

// Without this explicit delete, the tab widget would be deleted as a child in ~QWidget, which runs
// after the unique_ptr members are already destroyed.
TEqiFindFra::~TEqiFindFra()
{
    // the controls unbind before their criteria records go
    delete m_pages;
}

QWidget *TEqiFindFra::buildEquipmentPage()
{
    TEquipmentWhere &w = *m_equipment;
    TCriteriaPage page(QStringLiteral("TabSheet1"));
    page.Edit(QStringLiteral("设备编码"), QStringLiteral("edtCode1"), w.CodeFld);
    page.Combo(QStringLiteral("设备名称"), QStringLiteral("cmbEqiName1"), w.EqiNameFld, pickList(OptionList::EquipmentNames));
    page.Edit(QStringLiteral("规格型号"), QStringLiteral("edtPartNo1"), w.PartNoFld);
    page.Edit(QStringLiteral("主机编号"), QStringLiteral("edtMainCode1"), w.MainCodeFld);
    page.Combo(QStringLiteral("制造厂家"), QStringLiteral("cmbManufactory1"), w.ManufactoryFld, pickList(OptionList::Manufacturers));
    // The edit shows UseDeptFld.PathFld and is read-only, so the department only changes through
    // the button. UseDeptClick writes UseDeptFld.Field.
    page.DeptEdit(QStringLiteral("使用部门"), QStringLiteral("edtUseDept1"), w.UseDeptFld.PathFld, QStringLiteral("btnUseDept1"),
                  [this] { UseDeptClick(); })
        ->setReadOnly(true);
    page.Combo(QStringLiteral("设备状况"), QStringLiteral("cmbStatus1"), w.StatusFld, pickList(OptionList::Conditions));
    page.Combo(QStringLiteral("验收情况"), QStringLiteral("cmbChkAcpt1"), w.ChkAcptFld, pickList(OptionList::AcceptanceStates));
    page.Combo(QStringLiteral("资金来源"), QStringLiteral("cmbFundSource1"), w.FundSourceFld, pickList(OptionList::FundSources));
    page.Combo(QStringLiteral("安装地点"), QStringLiteral("cmbFixPlace1"), w.FixPlaceFld, pickList(OptionList::Places));
    page.DateRange(QStringLiteral("购置日期"), QStringLiteral("edtBuyDate"), w.BuyDate1Fld, w.BuyDate2Fld);
    // The loop bound of 6 must match this array's size.
    TField *classes[] = {w.ClassAFld, w.ClassBFld, w.ClassCFld, w.ClassDFld, w.ClassEFld, w.ClassFFld};
    for (int i = 0; i < 6; ++i) {
        // For example, i = 2 gives 'C': the caption key "ClassC", the object name "cmbClassC1" and
        // the list at OptionList::ClassLists + 2. The six class lists must therefore sit at
        // consecutive positions.
        const QString letter(QChar(u'A' + i));
        page.Combo(FieldCaptions().Caption(QStringLiteral("Class") + letter), QStringLiteral("cmbClass") + letter + QLatin1Char('1'), classes[i],
                   pickList(OptionList::ClassLists + i));
    }
    return page.Finish();
}

QWidget *TEqiFindFra::buildMovePage()
{
    TCriteriaPage page(QStringLiteral("TabSheet2"));
    // The move tab's controls come from AddMoveCriteria, bound to m_move, with this window passed
    // as the last argument.
    AddMoveCriteria(page, *m_move, this);
    return page.Finish();
}

QWidget *TEqiFindFra::buildRepairPage()
{
    TRepairWhere &w = *m_repair;
    // this page reads its lists through the option object
    auto list = [](int position) { return Options().GetList(position); };
    TCriteriaPage page(QStringLiteral("TabSheet3"));
    page.DateRange(QStringLiteral("送修日期"), QStringLiteral("edtSendDate"), w.SendDate1Fld, w.SendDate2Fld);
    page.DateRange(QStringLiteral("修复日期"), QStringLiteral("edtRepairDate"), w.RepairDate1Fld, w.RepairDate2Fld);
    page.Combo(QStringLiteral("维修级别"), QStringLiteral("cmbRepairClass1"), w.RepairClassFld, list(OptionList::RepairClasses));
    page.Combo(QStringLiteral("维修厂商"), QStringLiteral("cmbRepairFactory1"), w.RepairFactoryFld, list(OptionList::RepairFactories));
    // The applicant and the approver are both offered the same People list.
    page.Combo(QStringLiteral("申请人"), QStringLiteral("cmbHandman1"), w.HandmanFld, list(OptionList::People));
    page.Combo(QStringLiteral("批准人"), QStringLiteral("cmbRepairSanctionman1"), w.SanctionmanFld, list(OptionList::People));
    page.Edit(QStringLiteral("备注"), QStringLiteral("edtRepairRemarks1"), w.RemarkFld);
    return page.Finish();
}

int TEqiFindFra::PageIndex() const { return m_pages->currentIndex(); }

void TEqiFindFra::SetPageIndex(int index) { m_pages->setCurrentIndex(index); }

// Only the records are reset; the tab in front stays as it was.
void TEqiFindFra::Clear()
{
    m_equipment->Clear();
    m_move->Clear();
    m_repair->Clear();
}

void TEqiFindFra::Search(TEquipmentSet &set) const
{
    // The default branch covers EquipmentPage and any other index, including -1 when no tab is
    // current.
    switch (PageIndex()) {
    case MovePage:
        set.SearchByMove(*m_move);
        break;
    case RepairPage:
        set.SearchByRepair(*m_repair);
        break;
    default:
        set.Search(*m_equipment);
        break;
    }
}

// The picker receives the department field itself, not the path field that the read-only edit
// shows.
void TEqiFindFra::UseDeptClick() { PickDeptCode(m_equipment->UseDeptFld.Field, this); }
