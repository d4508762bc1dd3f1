/*
 * Sets up the move ledger window: the grid's default columns, the move criteria on the find page,
 * and a search that runs those criteria against the result set.
 */
#include "movelistfrm.h"

#include "criteriapage.h"

#include <QVBoxLayout>

namespace {

const char *const DefaultLayout = "EqiCode=True80\r\nEqiName=True120\r\nMoveDate=True80\r\nMoveReason=True120\r\n"
                                  "FormerDept=True120\r\nCurrentDept=True120\r\nFormerPlace=True100\r\nCurrentPlace=True100\r\n"
                                  "FormerOpman=True70\r\nCurrentOpman=True70\r\nSanctionman=True70\r\nRemark=True150\r\n";

} // namespace

TMoveListFrm::TMoveListFrm(QWidget *parent)
    : TLedgerListFrm(LayoutKey, ReportGroup, QString::fromUtf8(DefaultLayout), QStringLiteral("查看(&V)"), false, parent)
{
    setObjectName(QStringLiteral("MoveListFrm"));
    setWindowTitle(QStringLiteral("调拨台账"));
    TCriteriaPage page(QStringLiteral("TabSheet1"));
    AddMoveCriteria(page, Criteria(), this);
    // The static_cast needs the find panel's layout to be a QVBoxLayout. The finished criteria
    // page takes all spare height through stretch 1.
    static_cast<QVBoxLayout *>(PanelFind1()->layout())->addWidget(page.Finish(), 1);
    // Runs after the criteria are on the find page.
    finishWindow();
}

void TMoveListFrm::search() { ResultSet().Search(Criteria()); }
