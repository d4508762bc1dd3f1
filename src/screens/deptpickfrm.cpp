/*
 * Builds the department picker. It holds a TDeptTree that is filled at construction, a pick
 * button, a close button, and a functions button that pops up the tree's own menu. A pick handler
 * decides, through CloseWithResult, whether the chosen department closes the dialog.
 */
#include "deptpickfrm.h"

#include "widgets/commandroute.h"
#include "depttree.h"
#include "widgets/zwmenu.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void CloseWithResult(QDialog *picker, int answer)
{
    // Example: a handler returning 2 or -1 cancels the picker, while 0 leaves it open for another
    // choice.
    if (answer == 1)
        picker->accept();
    else if (answer != 0)
        picker->reject();
}

TDeptPickFrm::TDeptPickFrm(QWidget *parent)
    : QDialog(parent), TaFrm(this), m_tree(nullptr), m_pick(new QPushButton(QStringLiteral("选定"), this)),
      m_close(new QPushButton(QStringLiteral("关闭"), this)), m_functions(new QPushButton(QStringLiteral("功能 ▼"), this))
{
    setObjectName(QStringLiteral("DeptPickFrm"));
    setWindowTitle(QStringLiteral("选择"));
    resize(320, 420);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    m_tree = new TDeptTree(panel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_tree);

    m_pick->setObjectName(QStringLiteral("Button1"));
    m_close->setObjectName(QStringLiteral("Button2"));
    m_functions->setObjectName(QStringLiteral("edtBtn1"));
    m_pick->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_functions);
    buttons->addStretch();
    buttons->addWidget(m_pick);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);

    TCommandRoute::Connect(m_pick, &QPushButton::clicked, this, &TDeptPickFrm::Button1Click);
    TCommandRoute::Connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    TCommandRoute::Connect(m_functions, &QPushButton::clicked, this, [this] { PopupUnder(m_tree->PopupMenu(), m_functions); });
    TCommandRoute::Connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &TDeptPickFrm::leafPick);

    m_tree->Fill();
}

bool TDeptPickFrm::Execute(const QString &code, TDeptPickEvent onPick, QWidget *parent)
{
    TDeptPickFrm form(parent);
    form.SetOnPick(std::move(onPick));
    // The constructor has already filled the tree, so the code can be looked up here.
    form.m_tree->SelectCode(code);
    return form.exec() == QDialog::Accepted;
}

void TDeptPickFrm::ShowSetup(QWidget *parent)
{
    TDeptPickFrm form(parent);
    form.exec();
}

void TDeptPickFrm::SetOnPick(TDeptPickEvent onPick)
{
    m_onPick = std::move(onPick);
    // Without a handler the button is disabled. A window from ShowSetup never calls this, so its
    // button stays enabled and closes the window with OK.
    m_pick->setEnabled(bool(m_onPick));
}

void TDeptPickFrm::Button1Click()
{
    if (!m_onPick) {
        accept();
        return;
    }
    pick();
}

void TDeptPickFrm::leafPick(QTreeWidgetItem *node)
{
    // a department with sub-departments only opens or closes on a double-click
    if (m_onPick && node && node == m_tree->currentItem() && node->childCount() == 0)
        pick();
}

void TDeptPickFrm::pick()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node)
        return;
    // For the root, this hands on an empty code and an empty path.
    const RDept dept{TDeptTree::CodeOf(node), node->text(0), m_tree->SelectedPath()};
    CloseWithResult(this, m_onPick(dept));
}
