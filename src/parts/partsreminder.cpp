#include "partsreminder.h"
#include "partset.h"

#include "data/schema.h"
#include "screens/zwgridcx.h"

#include <QVBoxLayout>

namespace {
const char *const DefaultLayout = "Code=True80\r\nPartName=True120\r\nPartNo=True100\r\nQuantity=True60\r\nMinQuantity=True70\r\n"
                                  "Unit=True50\r\nPlace=True100\r\n";
}

TPartsReminderView::TPartsReminderView(QWidget *parent) : QWidget(parent), m_set(std::make_unique<TPartSet>())
{
    setObjectName(QStringLiteral("PartsReminderView"));
    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(LayoutKey);
    m_grid->SetDataSet(&m_set->Query());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

TPartsReminderView::~TPartsReminderView() { m_grid->SetDataSet(nullptr); }

QWidget *TPartsReminderView::Create(QWidget *parent)
{
    if (TSchema::NeedsUpgrade(Database()))
        return nullptr;
    auto view = std::make_unique<TPartsReminderView>(parent);
    view->m_set->SearchBelowMinimum();
    if (view->m_set->Query().IsEmpty())
        return nullptr;
    if (!view->m_grid->LoadLayout(LayoutKey))
        view->m_grid->SetLayout(QString::fromUtf8(DefaultLayout));
    return view.release();
}
