/*
 * Shows one reminder section's rows in a grid over a query set the widget owns. Create checks the
 * schema, runs the caller's search, and returns the widget only when rows were found. Only in that
 * case does it apply the default and saved grid layouts.
 */
#include "reminderlist.h"
#include "zwgridcx.h"

#include "data/schema.h"

#include <QVBoxLayout>

TReminderList::TReminderList(QWidget *parent, std::unique_ptr<TQuerySet> set, int layoutKey) : QWidget(parent), m_set(std::move(set))
{
    m_grid = new TzwGridcx(this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(layoutKey);
    m_grid->SetDataSet(&m_set->Query());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
}

// The grid is detached first because m_set is destroyed after this body, while the grid, a child
// widget, is only deleted later by ~QWidget.
TReminderList::~TReminderList() { m_grid->SetDataSet(nullptr); }

TReminderList *TReminderList::Create(QWidget *parent, const QString &objectName, std::unique_ptr<TQuerySet> set, int layoutKey,
                                     const QString &defaultLayout, const std::function<void(TQuerySet &)> &search)
{
    if (TSchema::NeedsUpgrade(Database()))
        return nullptr;
    // The unique_ptr deletes the view, grid included, on either early return.
    std::unique_ptr<TReminderList> view(new TReminderList(parent, std::move(set), layoutKey));
    view->setObjectName(objectName);
    search(*view->m_set);
    // An empty result discards the widget and returns null.
    if (view->m_set->Query().IsEmpty())
        return nullptr;
    view->m_grid->SetDefaultLayout(defaultLayout);
    view->m_grid->LoadLayout(layoutKey);
    return view.release();
}
