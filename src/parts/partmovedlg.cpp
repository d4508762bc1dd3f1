/*
 * Builds the form for one stock movement of a part, choosing its rows by the kind passed in. On
 * OK, CanClose turns the inputs into an RPartMove or a repair return and hands it to the
 * TPartStore method for that kind. Widgets belonging to other kinds are not created here, and each
 * branch of CanClose reads only the widgets its kind creates. The equipment of an issue or a
 * return comes from the picker, which sets m_eqiId and the read-only text together. CanClose
 * records the stored movement's Id in m_moveId and returns true only after the store call has
 * returned.
 */
#include "partmovedlg.h"

#include "partamount.h"

#include "data/errors.h"
#include "screens/eqipickfrm.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// The range starts at 0, so no amount typed here is negative. The direction of the movement is set
// by the kind, through the store method CanClose calls.
QDoubleSpinBox *amountBox(QWidget *parent, const QString &name, int decimals = 2)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(decimals);
    box->setRange(0, 1e9);
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, int maxLength)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

TPartMoveDlg::TPartMoveDlg(const QString &kind, const RPart &part, QWidget *parent)
    : TADlgFrm(parent), m_kind(kind), m_part(part)
{
    setObjectName(QStringLiteral("PartMoveDlg"));
    setWindowTitle(QStringLiteral("备件%1 - %2 %3").arg(kind, part.Code, part.PartName));
    auto *form = new QFormLayout(Body());
    m_date = new QDateEdit(QDate::currentDate(), Body());
    m_date->setObjectName(QStringLiteral("edtDate1"));
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_date->setCalendarPopup(true);
    form->addRow(QStringLiteral("日期"), m_date);
    // Twelve significant digits hide the tail of binary sums: 0.30000000000000004 shows as 0.3.
    m_stock = new QLabel(QStringLiteral("%1 %2").arg(QString::number(part.Quantity, 'g', 12), part.Unit), Body());
    m_stock->setObjectName(QStringLiteral("lblStock1"));
    form->addRow(QStringLiteral("当前库存"), m_stock);
    if (kind == PartMoveKind::RepairBack) {
        m_repair = new QComboBox(Body());
        m_repair->setObjectName(QStringLiteral("cmbRepair1"));
        // Each open repair of this part becomes an item whose data is the repair's Id, which
        // CanClose passes to RepairBack. The item text shows the send date, the quantity sent and
        // the factory.
        for (const ROpenRepair &r : TPartStore().OpenRepairs(part.Id))
            m_repair->addItem(QStringLiteral("%1 送修 %2 %3")
                                  .arg(r.SendDate.date().toString(QStringLiteral("yyyy-MM-dd")), QString::number(r.Quantity), r.Factory),
                              r.Id);
        form->addRow(QStringLiteral("送修记录"), m_repair);
        m_cost = amountBox(Body(), QStringLiteral("edtCost1"));
        form->addRow(QStringLiteral("修理费用"), m_cost);
    } else {
        // Three decimals, the places PartAmount keeps for every quantity.
        m_quantity = amountBox(Body(), QStringLiteral("edtQuantity1"), PartAmount::QuantityDecimals);
        form->addRow(QStringLiteral("数量") + (part.Unit.isEmpty() ? QString() : QStringLiteral("(%1)").arg(part.Unit)), m_quantity);
    }
    if (kind == PartMoveKind::Received) {
        m_price = amountBox(Body(), QStringLiteral("edtPrice1"));
        // A receipt starts at the part's current price.
        m_price->setValue(part.Price);
        form->addRow(QStringLiteral("单价"), m_price);
        m_supplier = lineEdit(Body(), QStringLiteral("edtSupplier1"), 50);
        form->addRow(QStringLiteral("供应商"), m_supplier);
    }
    if (kind == PartMoveKind::Issued || kind == PartMoveKind::Returned) {
        m_equipment = lineEdit(Body(), QStringLiteral("edtEquipment1"), 100);
        // Read only, so the text can come only from the picker, which keeps it in step with
        // m_eqiId.
        m_equipment->setReadOnly(true);
        m_pickEquipment = new QToolButton(Body());
        m_pickEquipment->setObjectName(QStringLiteral("btnEquipment1"));
        m_pickEquipment->setText(QStringLiteral("..."));
        TCommandRoute::Connect(m_pickEquipment, &QToolButton::clicked, this, &TPartMoveDlg::EquipmentBtnClick);
        auto *row = new QHBoxLayout;
        row->addWidget(m_equipment, 1);
        row->addWidget(m_pickEquipment);
        form->addRow(QStringLiteral("设备"), row);
    }
    if (kind == PartMoveKind::RepairOut) {
        m_factory = lineEdit(Body(), QStringLiteral("edtFactory1"), 50);
        form->addRow(QStringLiteral("修理厂家"), m_factory);
    }
    m_handman = lineEdit(Body(), QStringLiteral("edtHandman1"), 20);
    form->addRow(QStringLiteral("经手人"), m_handman);
    m_remark = lineEdit(Body(), QStringLiteral("edtRemark1"), 250);
    form->addRow(QStringLiteral("备注"), m_remark);
}

void TPartMoveDlg::EquipmentBtnClick()
{
    TEqiPickFrm::Execute(
        [this](const REquipment &eqi) {
            m_eqiId = eqi.Id;
            // An equipment with Id 0 clears both the text and m_eqiId, so an issue or a return is
            // refused until a real one is picked. Otherwise the text is the code and the name
            // joined by one space.
            m_equipment->setText(eqi.Id == 0 ? QString() : eqi.Code + QLatin1Char(' ') + eqi.EqiName);
            return int(QDialog::Accepted);
        },
        this);
}

bool TPartMoveDlg::CanClose()
{
    bool stored = false;
    TCommandRoute::RunCommand([&] {
        RPartMove move;
        move.PartId = m_part.Id;
        // The movement is dated at midnight of the chosen day.
        move.FixDate = QDateTime(m_date->date(), QTime());
        move.Handman = m_handman->text();
        move.Remark = m_remark->text();
        TPartStore store;
        if (m_kind == PartMoveKind::RepairBack) {
            // The combo is empty, with index -1, when the part has no open repair.
            if (m_repair->currentIndex() < 0)
                throw EInformation(QStringLiteral("该备件没有未修回的送修记录."));
            m_moveId = store.RepairBack(m_repair->currentData().toInt(), move.FixDate, m_cost->value(), move.Handman, move.Remark);
            stored = true;
            // A repair return has no quantity row, so returning here skips reading m_quantity,
            // which this kind never creates.
            return;
        }
        move.Quantity = m_quantity->value();
        move.EqiId = m_eqiId;
        // The equipment checks run before any store call, so a refused issue or return stores
        // nothing.
        if (m_kind == PartMoveKind::Issued && m_eqiId == 0)
            throw EInformation(QStringLiteral("请选择领用备件的设备."));
        if (m_kind == PartMoveKind::Returned && m_eqiId == 0)
            throw EInformation(QStringLiteral("请选择退回备件的设备."));
        if (m_kind == PartMoveKind::Received) {
            move.Price = m_price->value();
            move.Supplier = m_supplier->text();
            m_moveId = store.Receive(move);
        } else if (m_kind == PartMoveKind::Issued) {
            m_moveId = store.Issue(move);
        } else if (m_kind == PartMoveKind::Returned) {
            m_moveId = store.Return(move);
        } else if (m_kind == PartMoveKind::Scrapped) {
            m_moveId = store.Scrap(move);
        } else {
            // Every kind not handled above reaches this branch, the only one that reads m_factory.
            m_moveId = store.SendForRepair(move, m_factory->text());
        }
        stored = true;
    });
    return stored;
}
