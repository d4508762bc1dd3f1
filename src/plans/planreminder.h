#pragma once
#include "duelist.h"

#include <QWidget>
#include <memory>

class TzwGridcx;

// The plans' section of the reminder after sign-in: the plans overdue or within their warning
// for the equipment the operator may see.
class TPlanReminderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 133;

    explicit TPlanReminderView(QWidget *parent = nullptr);
    ~TPlanReminderView() override;
    // The section for the reminder window: null when nothing is due or the database lacks the
    // plans' tables.
    static QWidget *Create(QWidget *parent);

    TDueListSet &ResultSet() const { return *m_set; }
    TzwGridcx *Grid() const { return m_grid; }

private:
    std::unique_ptr<TDueListSet> m_set;
    TzwGridcx *m_grid;
};
