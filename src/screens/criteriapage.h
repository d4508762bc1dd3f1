#pragma once
#include <QString>
#include <functional>

class QGridLayout;
class QWidget;
class TDBComboBox;
class TDBEdit;
class TField;
class TMoveWhere;

// Lays the labelled controls of one page of search criteria out in two columns, each caption
// the buddy of its control, each control bound to its criteria field.
class TCriteriaPage {
public:
    explicit TCriteriaPage(const QString &name);

    // The page, its last row taking the spare height.
    QWidget *Finish();

    TDBEdit *Edit(const QString &caption, const QString &name, TField *field);
    TDBComboBox *Combo(const QString &caption, const QString &name, TField *field, const QString &list);
    // "caption [from] 至 [to]"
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

// A cell with Edit and a "..." button after it, named ButtonName and announced by Caption,
// that runs OnClick.
QWidget *NewPickerCell(QWidget *parent, QWidget *edit, const QString &caption, const QString &buttonName,
                       std::function<void()> onClick);

// The move criteria, as the finder's "调拨" page and the move ledger show them: the "..."
// buttons of the departments put a chosen department's full name into their field.
void AddMoveCriteria(TCriteriaPage &page, TMoveWhere &where, QWidget *owner);

// Opens the department picker on Current (a department's code or full name) and hands the chosen
// department's full name to Put.
void PickDeptFullName(const QString &current, QWidget *parent, const std::function<void(const QString &path)> &put);

// Opens the department picker on the code the field holds and puts the chosen department's
// code into it; its name and full name are looked up from the code.
void PickDeptCode(TField *code, QWidget *parent);
