#pragma once
#include "stocktakerec.h"

#include "widgets/forms.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// "新建盘点": the title, the scope (department with those below it, place, status, classes), the
// person responsible, the day it starts, and which further codes of an equipment its scans are
// matched by.
class TNewStockTakeDlg : public TADlgFrm {
    Q_OBJECT
public:
    explicit TNewStockTakeDlg(QWidget *parent = nullptr);
    // Fills rec and returns true on OK.
    static bool Execute(QWidget *parent, RStockTake &rec);
    RStockTake Record() const;

protected:
    bool CanClose() override;

private:
    QLineEdit *m_title;
    QComboBox *m_dept;
    QComboBox *m_place;
    QComboBox *m_status;
    QComboBox *m_classes[6];
    QLineEdit *m_responsible;
    QDateEdit *m_start;
    QLineEdit *m_remark;
    QCheckBox *m_byFactoryCode;
    QCheckBox *m_byMainCode;
};

// Fills a combo box with an empty first entry and every department by its full name, the
// code as each entry's data.
void FillDepartments(QComboBox *box);
// Fills an editable combo box with an empty first entry and the lines of an option list.
void FillOptionList(QComboBox *box, int position);
