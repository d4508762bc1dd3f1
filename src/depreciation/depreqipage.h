#pragma once
#include "screens/eqipage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The equipment editor's "折旧" page: the equipment's own terms (an empty field takes its
// finance category's) and its schedule month by month, the posted months and the projected
// ones.
class TDeprEqiPage : public TEqiPage {
    Q_OBJECT
public:
    explicit TDeprEqiPage(QWidget *parent = nullptr);

    // Stores the terms as entered and shows the schedule they give.
    void Save();
    QTableWidget *ScheduleGrid() const { return m_schedule; }
    QLineEdit *Field(const QString &objectName) const;
    QComboBox *MethodBox() const { return m_method; }
    QLabel *Note() const { return m_note; }

protected:
    void LoadEquipment(const REquipment &rec) override;

private:
    void load(const REquipment &rec);
    void showSchedule(const REquipment &rec);

    QComboBox *m_method;
    QLineEdit *m_rate;
    QLineEdit *m_life;
    QLineEdit *m_totalWork;
    QLineEdit *m_openingAccum;
    QLineEdit *m_openingMonth;
    QLineEdit *m_disposedMonth;
    QLabel *m_note;
    QPushButton *m_save;
    QTableWidget *m_schedule;
};
