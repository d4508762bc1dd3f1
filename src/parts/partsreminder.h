#pragma once
#include <QWidget>
#include <memory>

class TPartSet;
class TzwGridcx;

// The spare parts' section of the reminder after sign-in: the parts at or under their minimum
// stock that the operator may see.
class TPartsReminderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int LayoutKey = 163;

    explicit TPartsReminderView(QWidget *parent = nullptr);
    ~TPartsReminderView() override;
    // The section for the reminder window: null when no part is short or the database lacks
    // the columns of the movements.
    static QWidget *Create(QWidget *parent);

    TPartSet &ResultSet() const { return *m_set; }

private:
    std::unique_ptr<TPartSet> m_set;
    TzwGridcx *m_grid;
};
