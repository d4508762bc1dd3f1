#include "planreminder.h"

#include "data/schema.h"
#include "screens/zwgridcx.h"

#include <QVBoxLayout>

namespace {
const char *const DefaultLayout = "DueState=True70\r\nOverdueDays=True60\r\nNextDue=True80\r\nPlanKind=True70\r\nEqiCode=True80\r\n"
                                  "EqiName=True120\r\nUseDeptName=True100\r\nHandman=True70\r\nFailedMark=True70\r\n";
}

TPlanReminderView::TPlanReminderView(QWidget *parent) : QWidget(parent), m_set(std::make_unique<TDueListSet>())
{
    setObjectName(QStringLiteral("PlanReminderView"));
    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

TPlanReminderView::~TPlanReminderView() { m_grid->SetDataSet(nullptr); }

QWidget *TPlanReminderView::Create(QWidget *parent)
{
    if (TSchema::NeedsUpgrade(Database()))
        return nullptr;
    auto view = std::make_unique<TPlanReminderView>(parent);
    view->m_set->SearchPending(QDate::currentDate());
    if (view->m_set->Query().IsEmpty())
        return nullptr;
    if (!view->m_grid->LoadLayout(LayoutKey))
        view->m_grid->SetLayout(QString::fromUtf8(DefaultLayout));
    return view.release();
}
