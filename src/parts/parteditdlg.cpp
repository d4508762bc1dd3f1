/*
 * Builds a form for one part from an RPart, one widget per editable field, and on OK reads the
 * widgets back into a copy of the part and saves it through TPartStore. The copy starts from the
 * part passed in, so fields the form does not edit, such as Id and Quantity, pass through
 * unchanged. The save runs inside TCommandRoute::RunCommand. Only when the save returns does the
 * copy, now holding the Id the store gave it, replace m_part, which is what Part() hands back.
 */
#include "parteditdlg.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "ledger/fieldcaptions.h"
#include "widgets/commandroute.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit *lineEdit(QWidget *parent, const QString &name, const QString &text, int maxLength)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QDoubleSpinBox *numberBox(QWidget *parent, const QString &name, double value)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(name);
    box->setDecimals(2);
    box->setRange(-1e12, 1e12);
    box->setValue(value);
    return box;
}

// An editable drop-down offering an option list, holding the stored text whatever the list says.
QComboBox *listCombo(QWidget *parent, const QString &name, int list, const QString &text)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    // Option lists are stored as lines ending in CR LF. Two lines A and B give two items, and the
    // empty piece after the last separator is dropped.
    combo->addItems(PickLists().GetList(list).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    combo->setCurrentText(text);
    return combo;
}

} // namespace

TPartEditDlg::TPartEditDlg(const RPart &part, QWidget *parent) : TADlgFrm(parent), m_part(part)
{
    setObjectName(QStringLiteral("PartEditDlg"));
    // An Id of 0 marks a part not yet stored.
    setWindowTitle(part.Id == 0 ? QStringLiteral("新增备件") : QStringLiteral("备件 - %1").arg(part.Code));
    auto *form = new QFormLayout(Body());
    m_code = lineEdit(Body(), QStringLiteral("edtCode1"), part.Code, 30);
    form->addRow(QStringLiteral("备件编号"), m_code);
    m_name = lineEdit(Body(), QStringLiteral("edtPartName1"), part.PartName, 50);
    form->addRow(QStringLiteral("备件名称"), m_name);
    m_partNo = lineEdit(Body(), QStringLiteral("edtPartNo1"), part.PartNo, 50);
    form->addRow(QStringLiteral("型号规格"), m_partNo);
    m_class = listCombo(Body(), QStringLiteral("cmbPartClass1"), OptionList::PartKinds, part.PartClass);
    form->addRow(QStringLiteral("分类"), m_class);
    m_status = listCombo(Body(), QStringLiteral("cmbStatus1"), OptionList::PartStates, part.Status);
    form->addRow(QStringLiteral("状态"), m_status);
    // The stock is a plain label, so this dialog never writes Quantity and the value copied from
    // the part is kept.
    auto *stock = new QLabel(QString::number(part.Quantity), Body());
    stock->setObjectName(QStringLiteral("lblQuantity1"));
    form->addRow(QStringLiteral("库存数量"), stock);
    m_unit = lineEdit(Body(), QStringLiteral("edtUnit1"), part.Unit, 20);
    form->addRow(QStringLiteral("单位"), m_unit);
    m_place = lineEdit(Body(), QStringLiteral("edtPlace1"), part.Place, 50);
    form->addRow(QStringLiteral("存放地点"), m_place);
    m_min = numberBox(Body(), QStringLiteral("edtMinQuantity1"), part.MinQuantity);
    form->addRow(QStringLiteral("最低库存"), m_min);
    m_price = numberBox(Body(), QStringLiteral("edtPrice1"), part.Price);
    form->addRow(QStringLiteral("单价"), m_price);
    const TFieldCaptions &cap = FieldCaptions();
    // The captions come from FieldCaptions under the keys PartStr1 to PartStr4 and PartFloat1 to
    // PartFloat5. The loop bounds match the sizes of m_str and m_float.
    for (int i = 0; i < 4; ++i) {
        m_str[i] = lineEdit(Body(), QStringLiteral("edtStr%1").arg(i + 1), part.Str[i], 50);
        form->addRow(cap[QStringLiteral("PartStr%1").arg(i + 1)], m_str[i]);
    }
    for (int i = 0; i < 5; ++i) {
        m_float[i] = numberBox(Body(), QStringLiteral("edtFloat%1").arg(i + 1), part.Float[i]);
        form->addRow(cap[QStringLiteral("PartFloat%1").arg(i + 1)], m_float[i]);
    }
    m_remark = lineEdit(Body(), QStringLiteral("edtRemark1"), part.Remark, 250);
    form->addRow(QStringLiteral("备注"), m_remark);
}

bool TPartEditDlg::CanClose()
{
    RPart p = m_part;
    // Only the code is trimmed, so blanks around a typed code are dropped while the other texts
    // are kept as typed.
    p.Code = m_code->text().trimmed();
    p.PartName = m_name->text();
    p.PartNo = m_partNo->text();
    p.PartClass = m_class->currentText();
    p.Status = m_status->currentText();
    p.Unit = m_unit->text();
    p.Place = m_place->text();
    p.MinQuantity = m_min->value();
    p.Price = m_price->value();
    for (int i = 0; i < 4; ++i)
        p.Str[i] = m_str[i]->text();
    for (int i = 0; i < 5; ++i)
        p.Float[i] = m_float[i]->value();
    p.Remark = m_remark->text();
    bool saved = false;
    // If SavePart throws, saved is never set, m_part keeps its earlier state, and CanClose returns
    // false.
    TCommandRoute::RunCommand([&] {
        p.Id = TPartStore().SavePart(p);
        saved = true;
    });
    if (saved)
        m_part = p;
    return saved;
}
