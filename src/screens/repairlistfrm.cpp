/*
 * Builds the repair ledger window from a default column layout, a list box of criteria lines
 * placed above the grid, and a criteria page whose controls are bound to the repair criteria
 * fields. search runs the result set's search with those criteria. On the way out it refills the
 * list box with the lines the search produced and sizes the box to fit them.
 */
#include "repairlistfrm.h"

#include "criteriapage.h"
#include "widgets/zwdbctrls.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "ledger/fieldcaptions.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Default column layout, with one Name=VisibleWidth line per column in the grid's layout text
// form; for example, EqiCode is shown and is 80 wide.
const char *const DefaultLayout = "EqiCode=True80\r\nEqiName=True120\r\nSendDate=True80\r\nRepairDate=True80\r\n"
                                  "Trouble=True150\r\nRepairClass=True70\r\nRepairFactory=True80\r\nRepairCost=True70\r\n"
                                  "Handman=True70\r\nSanctionman=True70\r\nRemark=True150\r\n";

} // namespace

TRepairListFrm::TRepairListFrm(QWidget *parent)
    : TLedgerListFrm(LayoutKey, ReportGroup, QString::fromUtf8(DefaultLayout), QStringLiteral("视图(&V)"), true, parent)
{
    setObjectName(QStringLiteral("RepairListFrm"));
    setWindowTitle(QStringLiteral("维修台账"));

    m_lines = new QListWidget(PanelList1());
    m_lines->setObjectName(QStringLiteral("ListBox1"));
    m_lines->setAccessibleName(QStringLiteral("查找条件"));
    // The box only shows text: it takes no focus and never scrolls, because search sizes it to
    // hold every line.
    m_lines->setFocusPolicy(Qt::NoFocus);
    m_lines->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // between the tool bar and the grid
    static_cast<QVBoxLayout *>(PanelList1()->layout())->insertWidget(1, m_lines);

    TRepairWhere &w = Criteria();
    const TFieldCaptions &captions = FieldCaptions();
    auto list = [](int position) { return Options().GetList(position); };
    TCriteriaPage page(QStringLiteral("TabSheet1"));
    page.DateRange(QStringLiteral("送修日期"), QStringLiteral("edtSendDate"), w.SendDate1Fld, w.SendDate2Fld);
    page.DateRange(QStringLiteral("修复日期"), QStringLiteral("edtRepairDate"), w.RepairDate1Fld, w.RepairDate2Fld);
    // The department is picked only through the button, so the edit is read-only; the edit shows
    // the path field while the picker writes the Id field.
    page.DeptEdit(QStringLiteral("使用部门"), QStringLiteral("edtUseDept1"), w.UseDeptIdFld.PathFld, QStringLiteral("btnUseDept1"),
                  [this] { PickDeptCode(Criteria().UseDeptIdFld.Field, this); })
        ->setReadOnly(true);
    page.Edit(QStringLiteral("型号规格"), QStringLiteral("edtEqiPartNo1"), w.EqiPartNoFld);
    page.Combo(captions.Caption(QStringLiteral("ClassA")), QStringLiteral("cmbEqiClassA1"), w.EqiClassAFld, list(OptionList::ClassLists));
    // ClassB's choices are the option list that comes right after ClassA's.
    page.Combo(captions.Caption(QStringLiteral("ClassB")), QStringLiteral("cmbEqiClassB1"), w.EqiClassBFld, list(OptionList::ClassLists + 1));
    page.Combo(QStringLiteral("维修级别"), QStringLiteral("cmbRepairClass1"), w.RepairClassFld, list(OptionList::RepairClasses));
    page.Combo(captions.Caption(QStringLiteral("RepairFactory")), QStringLiteral("cmbRepairFactory1"), w.RepairFactoryFld, list(OptionList::RepairFactories));
    page.Combo(QStringLiteral("申请人"), QStringLiteral("cmbHandman1"), w.HandmanFld, list(OptionList::People));
    page.Combo(QStringLiteral("批准人"), QStringLiteral("cmbSanctionman1"), w.SanctionmanFld, list(OptionList::People));
    page.Edit(QStringLiteral("备注"), QStringLiteral("edtRemarks1"), w.RemarkFld);
    static_cast<QVBoxLayout *>(PanelFind1()->layout())->addWidget(page.Finish(), 1);
    finishWindow();
}

void TRepairListFrm::search()
{
    QStringList lines;
    // the lines describe the criteria even when the search fails
    struct TShowLines {
        TRepairListFrm *window;
        QStringList &lines;
        // The work happens in the destructor, so the refill runs during unwinding when Search
        // throws as well as when it returns normally.
        ~TShowLines()
        {
            window->m_lines->clear();
            window->m_lines->addItems(lines);
            QListWidget *box = window->m_lines;
            // The height is the number of lines times the first row's height, plus 5; for example,
            // 3 lines of 18 pixels give 59.
            box->setFixedHeight(int(lines.size()) * box->sizeHintForRow(0) + 5);
        }
    } show{this, lines};
    ResultSet().Search(Criteria(), lines);
}
