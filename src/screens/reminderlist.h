#pragma once
#include "data/queryset.h"

#include <QWidget>
#include <functional>
#include <memory>

class TzwGridcx;

// A section of the reminder window: the rows of one set in a grid with its saved layout (or the
// module's default). A module makes one only when the set found something to remind of.
class TReminderList : public QWidget {
    Q_OBJECT
public:
    ~TReminderList() override;

    // Reads the rows with Search; null when there are none, or when the database lacks the
    // module's tables (not upgraded).
    static TReminderList *Create(QWidget *parent, const QString &objectName, std::unique_ptr<TQuerySet> set, int layoutKey,
                                 const QString &defaultLayout, const std::function<void(TQuerySet &)> &search);

    TQuerySet &ResultSet() const { return *m_set; }
    TzwGridcx *Grid() const { return m_grid; }

private:
    TReminderList(QWidget *parent, std::unique_ptr<TQuerySet> set, int layoutKey);

    std::unique_ptr<TQuerySet> m_set;
    TzwGridcx *m_grid;
};
