/*
 * Builds the move and repair ledger form: a tool bar, a bold heading, a read-only group of
 * equipment columns three to a row, a grid of the record's own fields two to a row, and 保存 and 取消
 * centred below. Each add* helper creates one input, optionally limits it to its column, places it
 * through place (which advances m_cell) and registers it with addDataControl. finishLayout must
 * run after the last field so the spare height lands where intended.
 */
#include "ledgereditfra.h"

#include "criteriapage.h"
#include "eqifindfra.h"
#include "widgets/inputlimits.h"
#include "widgets/zwedit.h"

#include "data/field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

struct TEquipmentBox {
    const char *name;
    const char *caption;
};

// The equipment's columns in the form, in screen order.
const TEquipmentBox EquipmentBoxes[] = {
    {"edtId1", "NO."},           {"edtEqiCode1", "设备编号"},    {"edtEqiName1", "设备名称"},
    {"edtEqiPartNo1", "型号规格"}, {"edtManufactory1", "制造厂家"}, {"edtFactoryDate1", "出厂日期"},
    {"edtBuyDate1", "购买日期"},   {"edtUseDate1", "使用日期"},     {"edtUseDept1", "使用部门"},
    {"edtFunctionary1", "操作人员"}, {"edtFixPlace1", "安装地点"},  {"edtStatus1", "设备状况"},
};

// A null value shows as empty text rather than as a converted invalid date.
QString dateText(const QVariant &value) { return value.isNull() ? QString() : value.toDate().toString(ShortDateFormat); }

} // namespace

TLedgerEditFra::TLedgerEditFra(const QString &objectName, const QString &title, QWidget *parent)
    : TRecordEditFra(QStringLiteral("前一条"), QStringLiteral("后一条"), parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(ToolBar1());
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    heading->setFont(font);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);

    auto *equipment = new QGroupBox(QStringLiteral("设备"), this);
    equipment->setObjectName(QStringLiteral("GroupBox1"));
    auto *eqiGrid = new QGridLayout(equipment);
    int cell = 0;
    for (const TEquipmentBox &box : EquipmentBoxes) {
        auto *edit = new TzwEdit(equipment);
        edit->setObjectName(QLatin1String(box.name));
        edit->setReadOnly(true);
        auto *label = new QLabel(QString::fromUtf8(box.caption), equipment);
        label->setBuddy(edit);
        // Three boxes to a row, each using a label column and an edit column; for example, cell 4
        // goes to row 1, with its label in column 2 and its edit in column 3.
        eqiGrid->addWidget(label, cell / 3, (cell % 3) * 2, Qt::AlignRight);
        eqiGrid->addWidget(edit, cell / 3, (cell % 3) * 2 + 1);
        // m_equipment keeps the edits in EquipmentBoxes order, which showEquipment relies on.
        m_equipment << edit;
        ++cell;
    }
    // Only the edit columns 1, 3 and 5 stretch, so the labels keep their natural width.
    for (int c = 1; c < 6; c += 2)
        eqiGrid->setColumnStretch(c, 1);
    column->addWidget(equipment);

    auto *own = new QWidget(this);
    own->setObjectName(QStringLiteral("Panel1"));
    m_own = new QGridLayout(own);
    m_own->setColumnStretch(1, 1);
    m_own->setColumnStretch(3, 1);
    column->addWidget(own, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(actionButton(SaveAction1(), "Button8"));
    buttons->addWidget(actionButton(CancelAction1(), "Button9"));
    buttons->addStretch(1);
    column->addLayout(buttons);
}

// Searches linearly by object name; a name not in EquipmentBoxes gives an empty string.
QString TLedgerEditFra::EquipmentText(const char *name) const
{
    for (const TzwEdit *edit : m_equipment)
        if (edit->objectName() == QLatin1String(name))
            return edit->text();
    return QString();
}

void TLedgerEditFra::showEquipment(const REqiColumns &eqi, int id)
{
    const REquipment &e = eqi.Eqi;
    // The twelve texts match EquipmentBoxes one for one; an id of 0 or below leaves NO. empty.
    const QString texts[] = {
        id > 0 ? QString::number(id) : QString(), e.Code, e.EqiName, e.PartNo, e.Manufactory, dateText(e.FactoryDate),
        dateText(e.BuyDate), dateText(e.UseDate), e.UseDeptPath, e.Functionary, e.FixPlace, e.Status,
    };
    for (int i = 0; i < m_equipment.size(); ++i)
        m_equipment[i]->setText(texts[i]);
}

// m_cell counts half rows: the row is m_cell/2, and the left or right half is m_cell%2. A
// whole-row field first moves to a fresh row when the current row is half filled, then spans
// columns 1 to 3. For example, after three ordinary fields m_cell is 3, so a memo moves to 4,
// takes row 2 and leaves m_cell at 6.
void TLedgerEditFra::place(const QString &caption, QWidget *field, QWidget *cell, bool wholeRow)
{
    auto *label = new QLabel(caption, m_own->parentWidget());
    label->setBuddy(field);
    if (wholeRow && m_cell % 2)
        ++m_cell;
    const int row = m_cell / 2;
    const int col = (m_cell % 2) * 2;
    m_own->addWidget(label, row, col, Qt::AlignRight | Qt::AlignTop);
    if (wholeRow) {
        m_own->addWidget(cell ? cell : field, row, 1, 1, 3);
        // A whole-row field's row takes the spare height, and m_growing tells finishLayout not to
        // add a stretch row.
        m_own->setRowStretch(row, 1);
        m_growing = true;
        m_cell += 2;
    } else {
        m_own->addWidget(cell ? cell : field, row, col + 1);
        ++m_cell;
    }
}

void TLedgerEditFra::finishLayout()
{
    // The stretch goes on the row after the last one used; an m_cell of 3 or of 4 both give row 2.
    if (!m_growing)
        m_own->setRowStretch((m_cell + 1) / 2, 1);
}

void TLedgerEditFra::limit(QWidget *input, const TField *column)
{
    // A null column leaves the input unlimited, as addNumber does.
    if (column)
        LimitToField(input, column);
}

void TLedgerEditFra::showText(QWidget *input, const QString &text)
{
    // A combo takes the text as its edit text, so a value outside its list still shows; inputs of
    // other kinds are left as they are.
    if (auto *combo = qobject_cast<QComboBox *>(input))
        combo->setEditText(text);
    else if (auto *edit = qobject_cast<QLineEdit *>(input))
        edit->setText(text);
}

TzwEdit *TLedgerEditFra::addEdit(const QString &caption, const char *name, const TField *column)
{
    auto *edit = new TzwEdit(m_own->parentWidget());
    edit->setObjectName(QLatin1String(name));
    limit(edit, column);
    place(caption, edit, nullptr);
    addDataControl(edit);
    return edit;
}

TzwComboBox *TLedgerEditFra::addCombo(const QString &caption, const char *name, const TField *column, const QString &list)
{
    auto *combo = new TzwComboBox(m_own->parentWidget());
    combo->setObjectName(QLatin1String(name));
    combo->addItems(PickListItems(list));
    limit(combo, column);
    // Adding items selects the first one, so the edit text is blanked to make a new combo start
    // empty.
    combo->setEditText(QString());
    place(caption, combo, nullptr);
    addDataControl(combo);
    return combo;
}

TzwDateTimePicker *TLedgerEditFra::addDate(const QString &caption, const char *name)
{
    auto *picker = new TzwDateTimePicker(m_own->parentWidget());
    picker->setObjectName(QLatin1String(name));
    picker->SetShowCheckbox(true);
    picker->setDisplayFormat(ShortDateFormat);
    picker->setDate(QDate::currentDate());
    place(caption, picker, nullptr);
    addDataControl(picker);
    return picker;
}

TzwEdit *TLedgerEditFra::addNumber(const QString &caption, const char *name)
{
    TzwEdit *edit = addEdit(caption, name, nullptr);
    edit->SetEditType(TEditType::etNumber);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

TzwMemo *TLedgerEditFra::addMemo(const QString &caption, const char *name)
{
    auto *memo = new TzwMemo(m_own->parentWidget());
    memo->setObjectName(QLatin1String(name));
    // Memos are placed as whole-row fields, which also makes their row take the spare height.
    place(caption, memo, nullptr, true);
    addDataControl(memo);
    return memo;
}

TzwEdit *TLedgerEditFra::addDeptBox(const QString &caption, const char *name, const TField *column)
{
    QWidget *parent = m_own->parentWidget();
    auto *edit = new TzwEdit(parent);
    edit->setObjectName(QLatin1String(name));
    limit(edit, column);
    // The button is named btn plus the edit's name after its first three characters, so
    // edtUseDept1 gives btnUseDept1. Its click passes the edit's current text to PickDeptFullName
    // and writes the chosen full path back into the edit.
    QWidget *cell = NewPickerCell(parent, edit, caption, QStringLiteral("btn") + QLatin1String(name).mid(3), [this, edit] {
        PickDeptFullName(edit->text(), this, [edit](const QString &path) { edit->setText(path); });
    });
    place(caption, edit, cell);
    addDataControl(edit);
    // The cell's button is registered as a data control too; findChild returns the first
    // QPushButton found under the cell.
    addDataControl(cell->findChild<QPushButton *>());
    return edit;
}
