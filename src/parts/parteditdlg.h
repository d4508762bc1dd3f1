#pragma once
#include "partstore.h"

#include "widgets/forms.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// "备件": the fields of one part, new or stored, with the nine fields under the captions the
// options window names. The stock is shown, not edited: only movements change it. OK saves.
class TPartEditDlg : public TADlgFrm {
    Q_OBJECT
public:
    explicit TPartEditDlg(const RPart &part, QWidget *parent = nullptr);

    // The part as saved (after OK), with its Id.
    const RPart &Part() const { return m_part; }

    QLineEdit *CodeEdit() const { return m_code; }
    QLineEdit *NameEdit() const { return m_name; }
    QComboBox *ClassCombo() const { return m_class; }
    QComboBox *StatusCombo() const { return m_status; }
    QDoubleSpinBox *MinQuantityEdit() const { return m_min; }
    QDoubleSpinBox *PriceEdit() const { return m_price; }
    QLineEdit *StrEdit(int i) const { return m_str[i]; }
    QDoubleSpinBox *FloatEdit(int i) const { return m_float[i]; }

protected:
    bool CanClose() override;

private:
    RPart m_part;
    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_partNo;
    QComboBox *m_class;
    QComboBox *m_status;
    QLineEdit *m_unit;
    QLineEdit *m_place;
    QDoubleSpinBox *m_min;
    QDoubleSpinBox *m_price;
    QLineEdit *m_str[4];
    QDoubleSpinBox *m_float[5];
    QLineEdit *m_remark;
};
