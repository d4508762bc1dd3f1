#include "criteriapage.h"

#include "eqifindfra.h"
#include "widgets/zwdbctrls.h"

#include "data/field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

TDBDateTimeEditEh *dateEdit(QWidget *parent, const QString &name, TField *field)
{
    auto *edit = new TDBDateTimeEditEh(parent);
    edit->setObjectName(name);
    edit->SetField(field);
    return edit;
}

} // namespace

TCriteriaPage::TCriteriaPage(const QString &name, QWidget *page) : m_page(page ? page : new QWidget), m_grid(new QGridLayout(m_page))
{
    m_page->setObjectName(name);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
}

QWidget *TCriteriaPage::Finish()
{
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
    combo->addItems(PickListItems(list));
    add(caption, combo);
    return combo;
}

void TCriteriaPage::DateRange(const QString &caption, const QString &name, TField *from, TField *to)
{
    auto *cell = new QWidget(m_page);
    auto *first = dateEdit(cell, name + QLatin1Char('1'), from);
    auto *second = dateEdit(cell, name + QLatin1Char('2'), to);
    auto *until = new QLabel(QStringLiteral("至"), cell);
    until->setBuddy(second);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(first, 1);
    row->addWidget(until);
    row->addWidget(second, 1);
    add(caption, first, cell);
}

TDBEdit *TCriteriaPage::DeptEdit(const QString &caption, const QString &name, TField *field, const QString &buttonName,
                                 std::function<void()> onClick)
{
    auto *cell = new QWidget(m_page);
    auto *edit = new TDBEdit(cell);
    edit->setObjectName(name);
    edit->SetField(field);
    auto *button = new QPushButton(QStringLiteral("..."), cell);
    button->setObjectName(buttonName);
    button->setAccessibleName(caption);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 16);
    QObject::connect(button, &QPushButton::clicked, button, std::move(onClick));
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(edit, 1);
    row->addWidget(button);
    add(caption, edit, cell);
    return edit;
}

void TCriteriaPage::add(const QString &caption, QWidget *field, QWidget *cell)
{
    auto *label = new QLabel(caption, m_page);
    label->setObjectName(QStringLiteral("lbl") + field->objectName());
    label->setBuddy(field);
    const int row = m_count / 2;
    const int column = (m_count % 2) * 2;
    m_grid->addWidget(label, row, column);
    m_grid->addWidget(cell ? cell : field, row, column + 1);
    ++m_count;
}

void PickDepartmentInto(TField *field, const std::function<QString(const RDept &dept)> &take, QWidget *parent)
{
    TDeptPickFrm::Execute(
        field->AsString(),
        [field, &take](const RDept &dept) {
            field->SetValue(take(dept));
            return 1;
        },
        parent);
}
