/*
 * The base of the equipment file's grid pages. A row of buttons sits over a stack that shows
 * either the grid or a notice, inside a splitter that can take widgets beside it. Descendants must
 * call BindSet before any load, because LoadEquipment, Reload and HasCurrent all use m_set.
 * LoadEquipment chooses between grid and notice and opens the rows. The first time rows open it
 * also applies the grid's default and saved layouts.
 */
#include "gridpage.h"

#include "data/database.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/queryset.h"
#include "data/schema.h"
#include "screens/defaultlayouts.h"
#include "screens/zwgridcx.h"
#include "widgets/commandroute.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

// Used by commands that write to the module's newer tables.
void RequireUpgraded(const QString &what)
{
    if (TSchema::NeedsUpgrade(Database()))
        throw EInformation(UpgradeNeededText(what));
}

TGridPage::TGridPage(QWidget *parent, int layoutKey, const QStringList &columns, bool needsUpgrade)
    : TEqiPage(parent), m_columns(columns), m_needsUpgrade(needsUpgrade)
{
    m_layout = new QVBoxLayout(this);
    m_buttons = new QHBoxLayout;
    // The stretch comes first. AddButton inserts each button at m_buttonCount, so the buttons keep
    // their order at the left: add, edit, delete, then the descendant's own.
    m_buttons->addStretch();
    m_layout->addLayout(m_buttons);
    m_add = AddButton(QStringLiteral("增加..."), QStringLiteral("btnAdd"), [this] { AddRow(); });
    m_edit = AddButton(QStringLiteral("修改..."), QStringLiteral("btnEdit"), [this] {
        if (HasCurrent())
            EditRow();
    });
    m_delete = AddButton(QStringLiteral("删除"), QStringLiteral("btnDelete"), [this] {
        if (HasCurrent())
            DeleteRow();
    });
    m_splitter = new QSplitter(this);
    m_stack = new QStackedWidget(m_splitter);
    m_grid = new TzwGridcx(m_stack);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->SetTag(layoutKey);
    // A double-click is routed through TCommandRoute like the buttons, and needs a current row
    // just as the edit button does.
    m_grid->SetOnDblClick([this] { TCommandRoute::RunCommand([this] {
        if (HasCurrent())
            EditRow();
    }); });
    m_notice = new QLabel(m_stack);
    m_notice->setObjectName(QStringLiteral("lblNotice"));
    m_notice->setWordWrap(true);
    m_notice->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_notice);
    m_splitter->addWidget(m_stack);
    m_layout->addWidget(m_splitter, 1);
}

QPushButton *TGridPage::AddButton(const QString &caption, const QString &name, std::function<void()> command)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    TCommandRoute::Connect(button, &QPushButton::clicked, this, std::move(command));
    // the buttons stay together before the stretch that ends the row
    m_buttons->insertWidget(m_buttonCount++, button);
    return button;
}

void TGridPage::BindSet(TQuerySet &set)
{
    m_set = &set;
    m_grid->SetDataSet(&set.Query());
}

void TGridPage::AddBeside(QWidget *widget) { m_splitter->addWidget(widget); }

// Index 1 is just after the button row at index 0, so the widget lands above the splitter.
void TGridPage::AddAbove(QWidget *widget) { m_layout->insertWidget(1, widget); }

QString TGridPage::Notice() const { return m_stack->currentWidget() == m_notice ? m_notice->text() : QString(); }

void TGridPage::LoadEquipment(const REquipment &rec)
{
    // Only pages built with needsUpgrade check the schema. While the tables are lacking, every
    // button on the page is disabled, the descendant's included, and the notice replaces the grid.
    const bool missing = m_needsUpgrade && TSchema::NeedsUpgrade(Database());
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setEnabled(!missing);
    if (missing) {
        m_notice->setText(UpgradeNeededText(QStringLiteral("这一页")));
        m_stack->setCurrentWidget(m_notice);
        return;
    }
    m_stack->setCurrentWidget(m_grid);
    TCommandRoute::RunCommand([&] {
        OpenRows(rec.Id);
        // The layout is set once, on the first load that opens rows. The default is built from the
        // opened query's columns, and the saved layout under the grid's tag then overrides it.
        if (!m_laidOut) {
            m_laidOut = true;
            m_grid->SetDefaultLayout(ShownColumnsLayout(m_set->Query(), m_columns));
            m_grid->LoadLayout(m_grid->Tag());
        }
    });
}

void TGridPage::Reload(int currentId)
{
    OpenRows(Equipment().Id);
    // An Id of 0 or less locates nothing and leaves the reopened query's own current row.
    if (currentId > 0)
        m_set->Query().Locate(QStringLiteral("Id"), currentId);
}

bool TGridPage::HasCurrent() const
{
    // A query that is not open counts the same as an empty one.
    if (m_set->Query().Active() && !m_set->Query().IsEmpty())
        return true;
    ShowHint(QStringLiteral("请先从列表中选中一项."));
    return false;
}
