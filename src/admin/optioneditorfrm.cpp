/*
 * Builds the options dialog: a tree of two pages over a stack, the drop-down list page and the
 * caption page. Both pages edit one TOptions copy that the dialog loads itself. Each page writes
 * its edits into that copy when the focus leaves it: the list page one list at a time, the caption
 * page all its edits at once. CanClose writes the shown values once more, saves the copy, reloads
 * Options() and passes each caption-page position's saved text to TOptionCaptions.
 */
#include "optioneditorfrm.h"

#include "optionlist.h"
#include "options.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A list name paired with its option position, for the fixed entries of the list page.
struct NamedPosition {
    const char16_t *name;
    int position;
};

using OptionList::ClassCaptions;
using OptionList::ClassCount;
using OptionList::ClassLists;

// A bold label used as the title of each page.
QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

// ---- TPickListFra ----------------------------------------------------------------------------

TPickListFra::TPickListFra(const TOptionCaptions &captions, TOptions &lists, QWidget *parent)
    : QWidget(parent), m_lists(lists), m_names(new QListWidget(this)), m_text(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("PickListFra"));
    m_names->setObjectName(QStringLiteral("lstNames"));
    m_text->setObjectName(QStringLiteral("memList"));

    namespace OL = OptionList;
    static const NamedPosition before[] = {{u"设备名称", OL::EquipmentNames}, {u"验收状态", OL::AcceptanceStates},
                                           {u"设备状况", OL::Conditions},     {u"经手人", OL::People},
                                           {u"资金来源", OL::FundSources},    {u"型号规格", OL::PartNos},
                                           {u"维修级别", OL::RepairClasses},  {u"维修厂家", OL::RepairFactories},
                                           {u"资料类别", OL::DocumentKinds},  {u"制造厂家", OL::Manufacturers}};
    static const NamedPosition after[] = {{u"单位", OL::Units},
                                          {u"安装地点", OL::Places},
                                          {u"附件.分类", OL::AccessoryKinds},
                                          {u"备件.状态", OL::PartStates},
                                          {u"备件.分类", OL::PartKinds}};
    // Every entry carries its option position as Qt::UserRole data, which showList reads back.
    auto add = [this](const QString &name, int position) {
        auto *item = new QListWidgetItem(name, m_names);
        item->setData(Qt::UserRole, position);
    };
    for (const NamedPosition &n : before)
        add(QString::fromUtf16(n.name), n.position);
    // The six class lists sit at ClassLists + i and are named by their current captions at
    // ClassCaptions + i; for example, i = 2 lists position 8 under the caption at 14.
    for (int i = 0; i < ClassCount; ++i)
        add(captions.Caption(ClassCaptions + i), ClassLists + i);
    for (const NamedPosition &n : after)
        add(QString::fromUtf16(n.name), n.position);
    // the plans' lists come with the upgrade that brings the plans
    static const NamedPosition plans[] = {{u"计划.类别", OL::PlanKinds}, {u"计划.结果", OL::PlanResults}};
    // A plan list is shown only when the table has its row: a table of OptionList::Count rows (65)
    // lacks positions 65 and 66 and lists neither, while a table of 67 rows lists both.
    for (const NamedPosition &n : plans)
        if (n.position < lists.DataSet().RecordCount())
            add(QString::fromUtf16(n.name), n.position);

    auto *top = new QVBoxLayout(this);
    top->addWidget(heading(QStringLiteral("下拉选项"), this));
    top->addWidget(new QLabel(QStringLiteral("一行一项,切勿空行！"), this));
    auto *row = new QHBoxLayout;
    row->addWidget(m_names, 1);
    row->addWidget(m_text, 2);
    top->addLayout(row, 1);

    // The filter stores the text on focus out. Clicking another name takes the focus from the text
    // first, so the old list is stored under the old position before showList switches.
    m_text->installEventFilter(this);
    connect(m_names, &QListWidget::currentRowChanged, this, &TPickListFra::showList);
    // The signal is connected above, so selecting row 0 fills the text through showList.
    m_names->setCurrentRow(0);
}

void TPickListFra::showList()
{
    const QListWidgetItem *item = m_names->currentItem();
    // Without a current item the position becomes -1, which showList and Store both treat as no
    // list.
    m_position = item ? item->data(Qt::UserRole).toInt() : -1;
    m_text->setPlainText(m_position >= 0 ? m_lists.GetList(m_position) : QString());
}

void TPickListFra::Store()
{
    if (m_position >= 0)
        m_lists.SetList(m_position, m_text->toPlainText());
}

bool TPickListFra::eventFilter(QObject *watched, QEvent *event)
{
    // Only focus leaving the text is acted on; every event is still passed on.
    if (watched == m_text && event->type() == QEvent::FocusOut)
        Store();
    return QWidget::eventFilter(watched, event);
}

// ---- TOptionsOtherFra ------------------------------------------------------------------------

TOptionsOtherFra::TOptionsOtherFra(const TOptionCaptions &captions, TOptions &lists, QWidget *parent)
    : QWidget(parent), m_lists(lists)
{
    setObjectName(QStringLiteral("OptionsOtherFra"));
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabCaptions"));

    auto addTab = [&](const QString &title, const QString &headingText, const QList<QPair<QString, int>> &rows) {
        auto *scroll = new QScrollArea(tabs);
        scroll->setWidgetResizable(true);
        auto *page = new QWidget(scroll);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(heading(headingText, page));
        auto *form = new QFormLayout;
        layout->addLayout(form);
        layout->addStretch(1);
        // Each edit is named after its position and remembered with it, so that Store, Positions
        // and CaptionEdit can find it again.
        for (const auto &[label, position] : rows) {
            QLineEdit *edit = AddLabeledEdit(form, label, QStringLiteral("edtCaption%1").arg(position));
            edit->setText(captions.Caption(position));
            m_edits.append({position, edit});
        }
        scroll->setWidget(page);
        tabs->addTab(scroll, title);
    };
    // Rows labelled prefix + 1 to prefix + count at consecutive positions; for example, count 3
    // from position 43 gives positions 43, 44 and 45.
    auto numbered = [](const QString &prefix, int count, int firstPosition) {
        QList<QPair<QString, int>> rows;
        for (int i = 0; i < count; ++i)
            rows.append({prefix + QString::number(i + 1), firstPosition + i});
        return rows;
    };

    QList<QPair<QString, int>> equipment;
    const QString classNames[ClassCount] = {QStringLiteral("类别一"), QStringLiteral("类别二"), QStringLiteral("类别三"),
                                            QStringLiteral("类别四"), QStringLiteral("类别五"), QStringLiteral("类别六")};
    for (int i = 0; i < ClassCount; ++i)
        equipment.append({classNames[i], ClassCaptions + i});
    equipment += numbered(QStringLiteral("字符型"), 6, OptionList::StrCaptions) + numbered(QStringLiteral("数字型"), 9, OptionList::FloatCaptions)
                 + numbered(QStringLiteral("日期型"), 3, OptionList::DateCaptions);
    addTab(QStringLiteral("设备"), QStringLiteral("设备标签自定义"), equipment);
    addTab(QStringLiteral("附件"), QStringLiteral("附件标签自定义"),
           numbered(QStringLiteral("字符型"), 3, OptionList::AccStrCaptions) + numbered(QStringLiteral("数字型"), 3, OptionList::AccFloatCaptions));
    QList<QPair<QString, int>> spareParts;
    // Positions 55 to 63, the four text and five number captions, labelled with their current
    // captions rather than with numbers.
    for (int position = OptionList::PartStrCaptions; position < OptionList::PartFloatCaptions + 5; ++position)
        spareParts.append({captions.Caption(position), position});
    addTab(QStringLiteral("备件"), QStringLiteral("备件标签自定义"), spareParts);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tabs, 1);
    layout->addWidget(new QLabel(QStringLiteral("以上改动只在软件重新启动后生效！"), this));

    // Stores only when the focus moves from a widget inside the page to one outside it or to none;
    // moves within the page store nothing.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
            Store();
    });
}

// The connection is to qApp, so it is dropped here, before the child widgets are destroyed, and
// the lambda cannot run while the page is being torn down.
TOptionsOtherFra::~TOptionsOtherFra() { disconnect(m_focusWatch); }

void TOptionsOtherFra::Store()
{
    // Every edit is written, changed or not, to its position.
    for (const auto &[position, edit] : m_edits)
        m_lists.SetList(position, edit->text());
}

QList<int> TOptionsOtherFra::Positions() const
{
    QList<int> positions;
    for (const auto &[position, edit] : m_edits)
        positions.append(position);
    return positions;
}

QLineEdit *TOptionsOtherFra::CaptionEdit(int position) const
{
    for (const auto &[p, edit] : m_edits)
        if (p == position)
            return edit;
    return nullptr;
}

// ---- TOptionEditorFrm ------------------------------------------------------------------------

TOptionEditorFrm::TOptionEditorFrm(TOptionCaptions &captions, QWidget *parent)
    : TADlgFrm(parent), m_captions(captions), m_tree(new QTreeWidget(Body())), m_stack(new QStackedWidget(Body()))
{
    setObjectName(QStringLiteral("OptionEditorFrm"));
    setWindowTitle(QStringLiteral("选项"));
    // A separate TOptions loaded here holds all the edits, so Cancel leaves Options() and the
    // table untouched.
    m_lists.Load();
    m_pickLists = new TPickListFra(captions, m_lists, m_stack);
    m_others = new TOptionsOtherFra(captions, m_lists, m_stack);
    m_stack->addWidget(m_pickLists);
    m_stack->addWidget(m_others);

    m_tree->setObjectName(QStringLiteral("tvPages"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("下拉选项")}));
    m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{QStringLiteral("标签自定义")}));
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // The top-level index doubles as the stack index: 0 is the list page and 1 is the caption
        // page.
        const int page = current ? m_tree->indexOfTopLevelItem(current) : 0;
        m_stack->setCurrentIndex(page);
        // CanClose writes the caption edits back only when this page was shown at least once.
        if (m_stack->currentWidget() == m_others)
            m_captionsVisited = true;
    });
    // Setting the item triggers the handler above, so the list page shows first.
    m_tree->setCurrentItem(m_tree->topLevelItem(0));

    auto *layout = new QHBoxLayout(Body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tree, 1);
    layout->addWidget(m_stack, 4);
    resize(720, 520);
}

bool TOptionEditorFrm::Execute(TOptionCaptions &captions, QWidget *parent)
{
    TOptionEditorFrm frm(captions, parent);
    return frm.exec() == QDialog::Accepted;
}

bool TOptionEditorFrm::CanClose()
{
    // OK pressed from the keyboard leaves the focus where it was: take what is shown.
    m_pickLists->Store();
    // Unvisited caption edits still hold the loaded texts, so storing them is skipped.
    if (m_captionsVisited)
        m_others->Store();
    m_lists.Save();
    // the editors' lists and the captions follow the saved rows from now on
    Options().Load();
    // Every caption-page position gets its saved text, whether it changed or not.
    for (int position : m_others->Positions())
        m_captions.SetCaption(position, m_lists.GetList(position));
    return true;
}
