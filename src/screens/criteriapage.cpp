/*
 * Builds criteria pages on a grid layout: each add places a label and its control as one item, two
 * items per row, so item N lands in row N/2, label column 0 or 2 and control column 1 or 3.
 * Columns 1 and 3 stretch, and Finish stretches the first empty row so the items stay at the top.
 * Free helpers wrap an edit with a "..." button, open the department picker, and fill a page with
 * the move criteria in a fixed order.
 */
#include "criteriapage.h"

#include "widgets/commandroute.h"
#include "deptpickfrm.h"
#include "eqifindfra.h"
#include "widgets/zwdbctrls.h"

#include "admin/optionlist.h"
#include "admin/options.h"
#include "ledger/move.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Date editors are made here rather than through add because DateRange puts two of them in one
// grid cell.
TDBDateTimeEditEh *dateEdit(QWidget *parent, const QString &name, TField *field)
{
    auto *edit = new TDBDateTimeEditEh(parent);
    edit->setObjectName(name);
    edit->SetField(field);
    return edit;
}

} // namespace

// The page is created without a parent, so it belongs to whoever takes it from Finish.
TCriteriaPage::TCriteriaPage(const QString &name) : m_page(new QWidget), m_grid(new QGridLayout(m_page))
{
    m_page->setObjectName(name);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

QWidget *TCriteriaPage::Finish()
{
    // (m_count + 1) / 2 is the first row with no items: with 5 items rows 0 to 2 are used and row
    // 3 stretches; with 4, row 2 stretches.
    m_grid->setRowStretch((m_count + 1) / 2, 1);
    return m_page;
}

TDBEdit *TCriteriaPage::Edit(const QString &caption, const QString &name, TField *field)
{
    auto *edit = new TDBEdit(m_page);
    edit->setObjectName(name);
    edit->SetField(field);
    add(caption, edit);
    return edit;
}

TDBComboBox *TCriteriaPage::Combo(const QString &caption, const QString &name, TField *field, const QString &list)
{
    auto *combo = new TDBComboBox(m_page);
    combo->setObjectName(name);
    combo->SetField(field);
    // The choices come from the named pick list; the combo stays bound to field as well.
    combo->addItems(PickListItems(list));
    add(caption, combo);
    return combo;
}

void TCriteriaPage::DateRange(const QString &caption, const QString &name, TField *from, TField *to)
{
    auto *cell = new QWidget(m_page);
    // The editors are named name plus '1' and name plus '2'; "至" is the buddy of the second.
    auto *first = dateEdit(cell, name + QLatin1Char('1'), from);
    auto *second = dateEdit(cell, name + QLatin1Char('2'), to);
    auto *until = new QLabel(QStringLiteral("至"), cell);
    until->setBuddy(second);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(first, 1);
    row->addWidget(until);
    row->addWidget(second, 1);
    // The whole cell goes into the grid, while the caption's buddy is the first date editor.
    add(caption, first, cell);
}

TDBEdit *TCriteriaPage::DeptEdit(const QString &caption, const QString &name, TField *field, const QString &buttonName,
                                 std::function<void()> onClick)
{
    auto *edit = new TDBEdit(m_page);
    edit->setObjectName(name);
    edit->SetField(field);
    // NewPickerCell reparents the edit into its cell; the caption label still takes the edit as
    // buddy.
    add(caption, edit, NewPickerCell(m_page, edit, caption, buttonName, std::move(onClick)));
    return edit;
}

void TCriteriaPage::add(const QString &caption, QWidget *field, QWidget *cell)
{
    auto *label = new QLabel(caption, m_page);
    // Label names are "lbl" plus the control's name, so a control must be named before add is
    // called.
    label->setObjectName(QStringLiteral("lbl") + field->objectName());
    label->setBuddy(field);
    // E.g. the third item (m_count 2) goes to row 1, columns 0 and 1; the fourth (m_count 3) to
    // row 1, columns 2 and 3.
    const int row = m_count / 2;
    const int column = (m_count % 2) * 2;
    m_grid->addWidget(label, row, column);
    m_grid->addWidget(cell ? cell : field, row, column + 1);
    ++m_count;
}

QWidget *NewPickerCell(QWidget *parent, QWidget *edit, const QString &caption, const QString &buttonName,
                       std::function<void()> onClick)
{
    auto *cell = new QWidget(parent);
    // A fixed vertical policy keeps the cell one line high even when its grid row is the
    // stretching one.
    cell->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    edit->setParent(cell);
    auto *button = new QPushButton(QStringLiteral("..."), cell);
    button->setObjectName(buttonName);
    button->setAccessibleName(caption);
    // The button is as wide as its "..." text plus 16 pixels of room.
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    TCommandRoute::Connect(button, &QPushButton::clicked, button, std::move(onClick));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    return cell;
}

void PickDeptFullName(const QString &current, QWidget *parent, const std::function<void(const QString &path)> &put)
{
    // The callback holds put by reference, so put stays valid only while this call is running.
    TDeptPickFrm::Execute(
        current,
        [&put](const RDept &dept) {
            put(dept.Path);
            return 1;
        },
        parent);
}

void PickDeptCode(TField *code, QWidget *parent)
{
    TDeptPickFrm::Execute(
        code->AsString(),
        [code](const RDept &dept) {
            // Unlike PickDeptFullName, this writes back the department's code, not its path.
            code->SetValue(dept.Code);
            return 1;
        },
        parent);
}

void AddMoveCriteria(TCriteriaPage &page, TMoveWhere &w, QWidget *owner)
{
    // list maps an OptionList position to the pick-list name that Combo loads its choices from.
    auto list = [](int position) { return PickLists().GetList(position); };
    // pickInto builds one click handler per field: it opens the picker on the field's current text
    // and writes the chosen full name back into that same field.
    auto pickInto = [owner](TField *field) {
        return [field, owner] { PickDeptFullName(field->AsString(), owner, [field](const QString &path) { field->SetValue(path); }); };
    };
    // Call order sets the layout: the 10 items fill rows 0 to 4 in pairs, date range and former
    // department first, reason and remark last, and row 5 takes the spare height.
    page.DateRange(QStringLiteral("调拨日期"), QStringLiteral("edtMoveDate"), w.MoveDate1Fld, w.MoveDate2Fld);
    page.DeptEdit(QStringLiteral("原使用部门"), QStringLiteral("edtFormerDept1"), w.FormerDeptFld, QStringLiteral("btnFormerDept1"),
                  pickInto(w.FormerDeptFld));
    page.DeptEdit(QStringLiteral("现使用部门"), QStringLiteral("edtCurrentDept1"), w.CurrentDeptFld, QStringLiteral("btnCurrentDept1"),
                  pickInto(w.CurrentDeptFld));
    page.Combo(QStringLiteral("原安装地点"), QStringLiteral("cmbFormerPlace1"), w.FormerPlaceFld, list(OptionList::Places));
    page.Combo(QStringLiteral("现安装地点"), QStringLiteral("cmbCurrentPlace1"), w.CurrentPlaceFld, list(OptionList::Places));
    page.Combo(QStringLiteral("原操作人"), QStringLiteral("cmbFormerOpman1"), w.FormerOpmanFld, list(OptionList::People));
    page.Combo(QStringLiteral("现操作人"), QStringLiteral("cmbCurrentOpman1"), w.CurrentOpmanFld, list(OptionList::People));
    page.Combo(QStringLiteral("批准人"), QStringLiteral("cmbMoveSanctionman1"), w.SanctionmanFld, list(OptionList::People));
    page.Edit(QStringLiteral("调拨原因"), QStringLiteral("edtMoveReason1"), w.MoveReasonFld);
    page.Edit(QStringLiteral("备注"), QStringLiteral("edtMoveRemark1"), w.RemarkFld);
}
