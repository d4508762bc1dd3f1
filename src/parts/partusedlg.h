#pragma once
#include "widgets/forms.h"

#include <QDate>

class QDateEdit;

// "备件领用": the date range of the report of the parts that went into equipment; OK prints it
// through the print window of its group.
class TPartUseDlg : public TADlgFrm {
    Q_OBJECT
public:
    // From and To preset the range; an invalid one starts at the first of this month or today.
    TPartUseDlg(const QDate &from, const QDate &to, QWidget *parent = nullptr);
    // Asks for the range, then prints; nothing when cancelled.
    static void Print(const QDate &from, const QDate &to, QWidget *parent);

    QDateEdit *Date1() const { return m_from; }
    QDateEdit *Date2() const { return m_to; }

protected:
    bool CanClose() override;

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
};
