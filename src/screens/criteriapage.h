#pragma once
#include "deptpickfrm.h"

#include <QString>
#include <functional>

class QGridLayout;
class QWidget;
class TDBComboBox;
class TDBEdit;
class TField;

// Builds one page of search criteria: labelled controls bound to the fields of a criteria record,
// laid out in two columns, each caption the buddy of its control.
class TCriteriaPage {
public:
    // Page: the widget to fill; without one, a new widget that Finish() hands over.
    explicit TCriteriaPage(const QString &name, QWidget *page = nullptr);

    QWidget *Finish();

    TDBEdit *Edit(const QString &caption, const QString &name, TField *field);
    // A drop-down with the entries of an option list (one per line).
    TDBComboBox *Combo(const QString &caption, const QString &name, TField *field, const QString &list);
    // "caption [from] 至 [to]": two dates named Name + "1" and Name + "2".
    void DateRange(const QString &caption, const QString &name, TField *from, TField *to);
    // An edit with a "..." button that chooses a department.
    TDBEdit *DeptEdit(const QString &caption, const QString &name, TField *field, const QString &buttonName,
                      std::function<void()> onClick);

private:
    void add(const QString &caption, QWidget *field, QWidget *cell = nullptr);

    QWidget *m_page;
    QGridLayout *m_grid;
    int m_count = 0;
};

// Opens the department picker on the department the field holds and puts Take of the chosen
// department into the field.
void PickDepartmentInto(TField *field, const std::function<QString(const RDept &dept)> &take, QWidget *parent);
