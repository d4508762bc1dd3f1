#pragma once
#include "partstore.h"

#include "widgets/forms.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QToolButton;

// One movement of a part's stock: "入库" (price, supplier), "领用" and "退回" (the equipment,
// picked with the equipment picker; a return must name it), "报废", "送修" (the factory) and "修回" (which of the
// part's open repairs, and its cost). OK stores it; a refused movement keeps the dialog open.
class TPartMoveDlg : public TADlgFrm {
    Q_OBJECT
public:
    TPartMoveDlg(const QString &kind, const RPart &part, QWidget *parent = nullptr);

    // The Id of the movement stored (after OK).
    int MoveId() const { return m_moveId; }

    QDateEdit *DateEdit() const { return m_date; }
    QLabel *StockLabel() const { return m_stock; }
    QDoubleSpinBox *QuantityEdit() const { return m_quantity; }
    QDoubleSpinBox *PriceEdit() const { return m_price; }
    QLineEdit *SupplierEdit() const { return m_supplier; }
    QLineEdit *EquipmentEdit() const { return m_equipment; }
    QToolButton *EquipmentBtn() const { return m_pickEquipment; }
    QLineEdit *FactoryEdit() const { return m_factory; }
    QComboBox *RepairCombo() const { return m_repair; }
    QDoubleSpinBox *CostEdit() const { return m_cost; }
    QLineEdit *HandmanEdit() const { return m_handman; }
    QLineEdit *RemarkEdit() const { return m_remark; }

    // "...": the equipment picker; the chosen equipment goes into the movement.
    void EquipmentBtnClick();

protected:
    bool CanClose() override;

private:
    QString m_kind;
    RPart m_part;
    int m_eqiId = 0;
    int m_moveId = 0;
    QDateEdit *m_date;
    QLabel *m_stock;
    QDoubleSpinBox *m_quantity = nullptr;
    QDoubleSpinBox *m_price = nullptr;
    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_equipment = nullptr;
    QToolButton *m_pickEquipment = nullptr;
    QLineEdit *m_factory = nullptr;
    QComboBox *m_repair = nullptr;
    QDoubleSpinBox *m_cost = nullptr;
    QLineEdit *m_handman;
    QLineEdit *m_remark;
};
