/*
 * Runs the two-step equipment picker. A stacked widget holds the criteria panel and the list
 * panel: Button1Click searches with the finder's equipment criteria and turns to the list,
 * Button5Click turns back, and Button3Click hands the current row to the pick handler. The grid
 * shows m_set's query, with the picture column added and the equipment list's saved layout, so the
 * picker lists equipment as the ledger does.
 */
#include "eqipickfrm.h"
#include "covercolumn.h"

#include "widgets/commandroute.h"
#include "deptpickfrm.h"
#include "eqifindfra.h"
#include "equipmentgrid.h"

#include "ledger/equipmentset.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The content above a row of buttons on the right.
void layOut(QWidget *panel, QWidget *content, std::initializer_list<QPushButton *> buttons)
{
    // The leading stretch pushes the buttons to the right, and the content gets stretch 1 so it
    // takes the spare height.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    auto *layout = new QVBoxLayout(panel);
    layout->addWidget(content, 1);
    layout->addLayout(row);
}

} // namespace

TEqiPickFrm::TEqiPickFrm(QWidget *parent)
    : QDialog(parent), TaFrm(this), m_set(std::make_unique<TEquipmentCustomSet>()), m_panels(new QStackedWidget(this)),
      m_panelFind(new QWidget), m_panelList(new QWidget), m_finder(new TEqiFindFra(m_panelFind)), m_grid(new TzwGridcx(m_panelList))
{
    setObjectName(QStringLiteral("EqiPickFrm"));
    resize(720, 480);
    m_panelFind->setObjectName(QStringLiteral("PanelFind1"));
    m_panelList->setObjectName(QStringLiteral("PanelList1"));
    m_grid->setObjectName(QStringLiteral("Grid1"));

    m_next = button(m_panelFind, "Button1", QStringLiteral("下一步>>"));
    QPushButton *cancelFind = button(m_panelFind, "Button2", QStringLiteral("取消"));
    QPushButton *back = button(m_panelList, "Button5", QStringLiteral("<<上一步"));
    m_ok = button(m_panelList, "Button3", QStringLiteral("确定"));
    QPushButton *cancelList = button(m_panelList, "Button4", QStringLiteral("取消"));
    layOut(m_panelFind, m_finder, {m_next, cancelFind});
    layOut(m_panelList, m_grid, {back, m_ok, cancelList});
    m_panels->addWidget(m_panelFind);
    m_panels->addWidget(m_panelList);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panels);

    // the picker shows its list in the layout of the equipment list, the picture column too
    (new TCoverColumn(m_grid))->AddTo(m_set->Query());
    m_grid->SetDataSet(&m_set->Query());
    // Tag and layout both use the equipment list's key, so columns arranged in the list show the
    // same way here.
    m_grid->SetTag(TEquipmentGrid::LayoutKey);
    m_grid->LoadLayout(TEquipmentGrid::LayoutKey);
    // A double-click picks the row just as 确定 does.
    m_grid->SetOnDblClick([this] { Button3Click(); });

    TCommandRoute::Connect(m_next, &QPushButton::clicked, this, &TEqiPickFrm::Button1Click);
    TCommandRoute::Connect(back, &QPushButton::clicked, this, &TEqiPickFrm::Button5Click);
    TCommandRoute::Connect(m_ok, &QPushButton::clicked, this, &TEqiPickFrm::Button3Click);
    TCommandRoute::Connect(cancelFind, &QPushButton::clicked, this, &QDialog::reject);
    TCommandRoute::Connect(cancelList, &QPushButton::clicked, this, &QDialog::reject);

    // Starts on the criteria step, with its title and with 下一步 as the default button.
    Button5Click();
}

// Deleting the panels here destroys the grid first; otherwise m_set, a member, would be destroyed
// before the QDialog base deletes its child widgets.
TEqiPickFrm::~TEqiPickFrm()
{
    // the grid lets go of the result set before the set goes
    delete m_panels;
}

bool TEqiPickFrm::Execute(TEqiPickEvent onPick, QWidget *parent)
{
    // The dialog lives on the stack, and exec blocks until it closes; only an accepted close
    // returns true.
    TEqiPickFrm form(parent);
    form.SetOnPick(std::move(onPick));
    return form.exec() == QDialog::Accepted;
}

void TEqiPickFrm::Button5Click()
{
    m_panels->setCurrentWidget(m_panelFind);
    setWindowTitle(QStringLiteral("查找设备"));
    // Enter goes on to the next step
    m_next->setDefault(true);
}

void TEqiPickFrm::Button1Click()
{
    // Only the finder's equipment criteria go into the search, and the list then shows whatever
    // m_set holds.
    m_set->Search(m_finder->EquipmentWhere());
    m_panels->setCurrentWidget(m_panelList);
    setWindowTitle(QStringLiteral("选择设备"));
    // From here on, Enter confirms the current row.
    m_ok->setDefault(true);
    m_grid->setFocus();
}

void TEqiPickFrm::Button3Click()
{
    REquipment rec;
    const TDataSet &rows = m_set->Query();
    // An inactive or empty query leaves rec default-built, so the handler gets a blank record.
    if (rows.Active() && !rows.IsEmpty())
        m_set->GetRec(rec);
    // With a handler, its int answer becomes the dialog's result through CloseWithResult; without
    // one, the dialog simply accepts.
    if (m_onPick)
        CloseWithResult(this, m_onPick(rec));
    else
        accept();
}
