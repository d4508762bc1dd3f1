/*
 * The report designer dialog: a toolbar and menus of commands, a graphics scene that draws the
 * current page with its bands and objects, a property panel and a list of fields to insert. Each
 * edit goes through TTemplateEditor; when it reports a change or an undo, the dialog clears and
 * rebuilds the whole scene from the template and reselects the node remembered in m_selectedPath,
 * so scene items never outlive an edit. Selection in the scene drives the property panel through
 * showProperties, which records the path of a single selected node. TDesignView hands text drops
 * and arrow keys to the dialog through its OnDrop and OnNudge callbacks. Saving writes to the
 * database, or to the file once SetFile named one, and the undo stack's clean state decides
 * whether leaving asks to save.
 */
#include "designerfrm.h"

#include "widgets/commandroute.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "designitems.h"
#include "pictureprop.h"
#include "preparedreport.h"
#include "previewfrm.h"
#include "propertypanel.h"
#include "rep.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportnode.h"
#include "templateeditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>
#include <optional>

namespace {

// Used by AskFile for both the open and the save-as dialog; the second entry lets any file be
// chosen.
const QString FileFilter = QStringLiteral("Fr3文件 (*.Fr3 *.fr3);;所有文件 (*.*)");

// the band kinds the designer adds, in the order a page usually holds them
const QList<QPair<QString, QString>> BandKinds = {
    {QStringLiteral("TfrxReportTitle"), QStringLiteral("报表标题")}, {QStringLiteral("TfrxPageHeader"), QStringLiteral("页眉")},
    {QStringLiteral("TfrxHeader"), QStringLiteral("列头")},          {QStringLiteral("TfrxGroupHeader"), QStringLiteral("分组头")},
    {QStringLiteral("TfrxMasterData"), QStringLiteral("主数据")},    {QStringLiteral("TfrxDetailData"), QStringLiteral("从数据")},
    {QStringLiteral("TfrxGroupFooter"), QStringLiteral("分组尾")},   {QStringLiteral("TfrxFooter"), QStringLiteral("列尾")},
    {QStringLiteral("TfrxReportSummary"), QStringLiteral("报表合计")}, {QStringLiteral("TfrxPageFooter"), QStringLiteral("页脚")},
    {QStringLiteral("TfrxChild"), QStringLiteral("子带")},
};

// The kinds the object menu adds in one step; pictures have their own command because they need a
// file first.
const QList<QPair<QString, QString>> ObjectKinds = {
    {QStringLiteral("TfrxMemoView"), QStringLiteral("文本")},      {QStringLiteral("TfrxLineView"), QStringLiteral("线条")},
    {QStringLiteral("TfrxShapeView"), QStringLiteral("矩形")},     {QStringLiteral("TfrxBarCodeView"), QStringLiteral("条形码")},
    {QStringLiteral("TfrxBarcode2DView"), QStringLiteral("二维码")},
};

// Filter of the file dialog in InsertPicture.
const QString PictureFilter = QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif);;所有文件 (*.*)");

// the align menu, in the order of the edges
struct AlignCommand {
    TDesignerFrm::Edge edge;
    const char *action;
};
// The captions come from TTemplateEditor::EdgeCaption; the action names give each align action an
// object name of its own.
const AlignCommand AlignCommands[] = {{TDesignerFrm::Edge::Left, "AlignLeftAction"},   {TDesignerFrm::Edge::HCenter, "AlignHCenterAction"},
                                      {TDesignerFrm::Edge::Right, "AlignRightAction"}, {TDesignerFrm::Edge::Top, "AlignTopAction"},
                                      {TDesignerFrm::Edge::VCenter, "AlignVCenterAction"}, {TDesignerFrm::Edge::Bottom, "AlignBottomAction"}};

// copied bands and objects on the clipboard, as a template holding just them
const QString ClipMime = QStringLiteral("application/x-tavlo-report-objects");

} // namespace

// Only drags carrying text are accepted; any other drag gets no drop cursor over the page.
void TDesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

// Each move has to be accepted as well, or the view would not take the drop that follows.
void TDesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

// The drop point is turned into scene coordinates before OnDrop gets it; without a callback the
// drop is left unaccepted.
void TDesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText() || !OnDrop)
        return;
    OnDrop(mapToScene(event->position().toPoint()), event->mimeData()->text());
    event->acceptProposedAction();
}

// Arrow keys move the selection by one grid step, and with Shift they resize it instead;
// Shift+Left, for example, calls OnNudge(-Grid, 0, true). Arrows are consumed even without a
// callback, so they never scroll the view; every other key goes to QGraphicsView.
void TDesignView::keyPressEvent(QKeyEvent *event)
{
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    const int step = int(TDesignItem::Grid);
    switch (event->key()) {
    case Qt::Key_Left: if (OnNudge) OnNudge(-step, 0, resize); return;
    case Qt::Key_Right: if (OnNudge) OnNudge(step, 0, resize); return;
    case Qt::Key_Up: if (OnNudge) OnNudge(0, -step, resize); return;
    case Qt::Key_Down: if (OnNudge) OnNudge(0, step, resize); return;
    default: QGraphicsView::keyPressEvent(event);
    }
}

// The undo stack belongs to the editor. An edit rebuilds the scene and marks the window modified;
// an undo or redo only rebuilds, and when it lands on another page the remembered selection is
// dropped, since its path belongs to the old page.
TDesignerFrm::TDesignerFrm(TRep &rep, QWidget *parent) : QDialog(parent), TaFrm(this), m_rep(rep)
{
    setObjectName(QStringLiteral("DesignerFrm"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    m_editor = new TTemplateEditor(rep, this);
    m_undo = m_editor->UndoStack();
    connect(m_editor, &TTemplateEditor::changed, this, [this] {
        rebuild();
        setWindowModified(true);
    });
    connect(m_editor, &TTemplateEditor::restored, this, [this](bool otherPage) {
        if (otherPage)
            m_selectedPath.clear();
        rebuild();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // every command of the designer runs on the command route: a limit of the template (its
    // size, its pictures) refuses plainly, whichever command meets it
    auto command = [this](QWidget *owner, const QString &text, std::function<void()> run) {
        QAction *a = owner->addAction(text);
        TCommandRoute::ConnectPlain(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    // Toolbar commands also get an object name and, when one is given, a shortcut.
    auto add = [&](const QString &text, const char *name, std::function<void()> run, const QKeySequence &key = QKeySequence()) {
        QAction *a = command(bar, text, std::move(run));
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    add(QStringLiteral("保存"), "SaveAction", [this] { Save(); }, QKeySequence::Save);
    add(QStringLiteral("另存为..."), "SaveAsAction", [this] { SaveAsClick(); });
    add(QStringLiteral("打开..."), "OpenAction", [this] { OpenClick(); }, QKeySequence::Open);
    add(QStringLiteral("预览"), "PreviewAction", [this] { PreviewClick(); });
    bar->addSeparator();
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    redo->setShortcut(QKeySequence::Redo);
    // the stack's own actions keep their texts ("撤销 移动"); their commands take the route
    for (QAction *action : {undo, redo})
        disconnect(action, &QAction::triggered, m_undo, nullptr);
    TCommandRoute::ConnectPlain(undo, &QAction::triggered, this, [this] { m_undo->undo(); });
    TCommandRoute::ConnectPlain(redo, &QAction::triggered, this, [this] { m_undo->redo(); });
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    auto *bandMenu = new QMenu(QStringLiteral("添加带区"), this);
    bandMenu->setObjectName(QStringLiteral("BandMenu"));
    // One action per band kind, each capturing its tag by value so every action adds its own kind.
    for (const auto &k : BandKinds)
        command(bandMenu, k.second, [this, tag = k.first] { AddBand(tag); });
    auto *objectMenu = new QMenu(QStringLiteral("添加对象"), this);
    objectMenu->setObjectName(QStringLiteral("ObjectMenu"));
    for (const auto &k : ObjectKinds)
        command(objectMenu, k.second, [this, tag = k.first] { AddObject(tag); });
    command(objectMenu, QStringLiteral("图片..."), [this] { InsertPicture(); })
        ->setObjectName(QStringLiteral("PictureAction"));
    auto *pageMenu = new QMenu(QStringLiteral("页面"), this);
    pageMenu->setObjectName(QStringLiteral("PageMenu"));
    command(pageMenu, QStringLiteral("添加页"), [this] { AddPage(); })->setObjectName(QStringLiteral("AddPageAction"));
    command(pageMenu, QStringLiteral("删除页"), [this] { DeletePage(); })->setObjectName(QStringLiteral("DeletePageAction"));
    // Each menu appears on the toolbar as a button that opens it at once and carries the menu's
    // title.
    auto addMenu = [bar](QMenu *menu) {
        auto *button = new QToolButton(bar);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    };
    for (QMenu *menu : {pageMenu, bandMenu, objectMenu})
        addMenu(menu);
    // the page's context menu offers these too
    const QList<QAction *> editActions = {
        add(QStringLiteral("删除"), "DeleteAction", [this] { DeleteSelected(); }, QKeySequence::Delete),
        add(QStringLiteral("剪切"), "CutAction", [this] { Cut(); }, QKeySequence::Cut),
        add(QStringLiteral("复制"), "CopyAction", [this] { Copy(); }, QKeySequence::Copy),
        add(QStringLiteral("粘贴"), "PasteAction", [this] { Paste(); }, QKeySequence::Paste),
    };
    // Added after the edit actions, so the align menu stands last on the toolbar.
    auto *alignMenu = new QMenu(QStringLiteral("对齐"), this);
    alignMenu->setObjectName(QStringLiteral("AlignMenu"));
    for (const AlignCommand &c : AlignCommands)
        command(alignMenu, TTemplateEditor::EdgeCaption(c.edge), [this, edge = c.edge] { Align(edge); })
            ->setObjectName(QLatin1String(c.action));
    addMenu(alignMenu);
    layout->addWidget(bar);

    auto *splitter = new QSplitter(this);
    auto *pageColumn = new QWidget(splitter);
    auto *pageLayout = new QVBoxLayout(pageColumn);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    // The page tabs sit below the view; an index of -1, which a tab bar reports when it has no
    // tabs, is ignored.
    m_pages = new QTabBar(pageColumn);
    m_pages->setObjectName(QStringLiteral("PageTabs"));
    m_pages->setShape(QTabBar::RoundedSouth);
    connect(m_pages, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            ShowPage(index);
    });
    m_scene = new QGraphicsScene(this);
    m_view = new TDesignView(m_scene, pageColumn);
    pageLayout->addWidget(m_view, 1);
    pageLayout->addWidget(m_pages);
    m_view->setObjectName(QStringLiteral("DesignView"));
    m_view->setAcceptDrops(true);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    // Right-clicking the page shows editActions, the same delete, cut, copy and paste commands as
    // the toolbar.
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->addActions(editActions);
    // Drops and arrow keys do not come through a QAction, so they are wrapped in RunPlainCommand
    // to pass the same route as the other commands.
    m_view->OnDrop = [this](const QPointF &pos, const QString &text) { TCommandRoute::RunPlainCommand([&] { InsertField(text, pos); }); };
    m_view->OnNudge = [this](int dx, int dy, bool resize) { TCommandRoute::RunPlainCommand([&] { Nudge(dx, dy, resize); }); };
    // Every change of selection refreshes the property panel and the remembered path.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &TDesignerFrm::showProperties);

    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    QStringList dataSets;
    for (const auto &ds : m_rep.DataSets())
        dataSets << ds.first;
    // The panel is given the names of the report's data sets.
    m_props = new TPropertyPanel(dataSets, side);
    sideLayout->addWidget(m_props, 2);
    auto *apply = new QPushButton(QStringLiteral("应用(&P)"), side);
    apply->setObjectName(QStringLiteral("ApplyBtn"));
    // Enter in a field of the panel applies it
    apply->setDefault(true);
    TCommandRoute::ConnectPlain(apply, &QPushButton::clicked, this, [this] { ApplyProperties(); });
    sideLayout->addWidget(apply);
    auto *fieldsLabel = new QLabel(QStringLiteral("字段和变量(&V):"), side);
    sideLayout->addWidget(fieldsLabel);
    m_fields = new QTreeWidget(side);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    m_fields->setHeaderHidden(true);
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    fieldsLabel->setBuddy(m_fields);
    // Only field and variable items carry insertable text; a double-click on a data set or on the
    // variables heading does nothing.
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = item->data(0, Qt::UserRole).toString();
        if (!text.isEmpty())
            TCommandRoute::RunPlainCommand([&] { InsertField(text); });
    });
    sideLayout->addWidget(m_fields, 1);
    splitter->addWidget(pageColumn);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(m_status);

    // The field list is filled once, here; the first rebuild draws the starting page.
    fillFieldList();
    rebuild();
    resize(1100, 760);
}

TDesignerFrm::~TDesignerFrm()
{
    // the items go before the panel they would report their selection to
    m_scene->blockSignals(true);
    m_scene->clear();
}

// Builds one top item per data set, holding its fields as [set."field"], and a variables item
// holding [name]. A variable stored as "Title=abc" is listed as Title and inserts [Title]; Date,
// Time, Page#, TotalPages# and Line# are always appended after the report's own variables.
void TDesignerFrm::fillFieldList()
{
    m_fields->clear();
    for (const auto &[name, data] : m_rep.DataSets()) {
        auto *top = new QTreeWidgetItem(m_fields, {name});
        for (const QString &field : data->FieldNames()) {
            auto *item = new QTreeWidgetItem(top, {field});
            item->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(name, field));
        }
    }
    auto *vars = new QTreeWidgetItem(m_fields, {QStringLiteral("变量")});
    QStringList names;
    for (const QString &v : m_rep.Variables())
        names << v.section(QLatin1Char('='), 0, 0);
    names << QStringLiteral("Date") << QStringLiteral("Time") << QStringLiteral("Page#") << QStringLiteral("TotalPages#")
          << QStringLiteral("Line#");
    for (const QString &n : names) {
        auto *item = new QTreeWidgetItem(vars, {n});
        item->setData(0, Qt::UserRole, QLatin1Char('[') + n + QLatin1Char(']'));
    }
    m_fields->expandAll();
}

TReportNode *TDesignerFrm::page() const { return m_editor->Page(); }

// Selecting the tab of the page already shown changes nothing; otherwise the selection is dropped,
// because its path points into the old page.
void TDesignerFrm::ShowPage(int index)
{
    if (index == m_editor->PageIndex())
        return;
    m_editor->SetPageIndex(index);
    m_selectedPath.clear();
    rebuild();
}

// Signals stay blocked while clearing: otherwise selectionChanged would reach showProperties,
// which would empty m_selectedPath before the node could be reselected below.
void TDesignerFrm::rebuild()
{
    m_scene->blockSignals(true);
    m_scene->clear();
    m_scene->blockSignals(false);
    const auto pages = m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage"));
    // Keeps the page index inside the page list after a page was deleted: with three pages an
    // index of 3 becomes 2, and with no pages it is 0.
    m_editor->SetPageIndex(qBound(0, m_editor->PageIndex(), qMax(0, int(pages.size()) - 1)));
    {
        // The blocker keeps tab updates from calling ShowPage. Existing tabs are reused, surplus
        // ones removed, and an unnamed page gets the caption 第n页.
        const QSignalBlocker quiet(m_pages);
        while (m_pages->count() > pages.size())
            m_pages->removeTab(m_pages->count() - 1);
        for (int i = 0; i < pages.size(); ++i) {
            const QString caption = pages[i]->Name().isEmpty() ? QStringLiteral("第%1页").arg(i + 1) : pages[i]->Name();
            if (i < m_pages->count())
                m_pages->setTabText(i, caption);
            else
                m_pages->addTab(caption);
        }
        m_pages->setCurrentIndex(m_editor->PageIndex());
    }
    TReportNode *p = page();
    // Without a page the scene stays empty and the panel is told that nothing is selected.
    if (!p) {
        showProperties();
        return;
    }
    // Paper sizes and margins are read in millimetres, defaulting to 210 by 297 with 10 mm
    // margins, and converted with PxPerMm. The white sheet and the dashed margin frame lie at
    // negative Z, under every band.
    const double w = p->Number(QStringLiteral("PaperWidth"), 210) * PxPerMm;
    const double h = p->Number(QStringLiteral("PaperHeight"), 297) * PxPerMm;
    const double left = p->Number(QStringLiteral("LeftMargin"), 10) * PxPerMm;
    const double top = p->Number(QStringLiteral("TopMargin"), 10) * PxPerMm;
    m_scene->addRect(0, 0, w, h, QPen(Qt::gray), Qt::white)->setZValue(-2);
    m_scene->addRect(left, top, w - left - p->Number(QStringLiteral("RightMargin"), 10) * PxPerMm,
                     h - top - p->Number(QStringLiteral("BottomMargin"), 10) * PxPerMm, QPen(Qt::lightGray, 0, Qt::DashLine))
        ->setZValue(-1);
    // An invisible item at the top-left margin corner is the parent of every top-level item, so
    // band positions are measured from the margins.
    auto *origin = m_scene->addRect(0, 0, 0, 0, Qt::NoPen);
    origin->setPos(left, top);
    TDesignItem *select = nullptr;
    const TReportNode *selected = m_selectedPath.isEmpty() ? nullptr : m_editor->NodeAt(m_selectedPath);
    // Only direct children of the page that are bands or views are drawn; views inside a band
    // become its child items and move with it. Deeper nodes are not drawn.
    for (const auto &child : p->Children()) {
        TReportNode *node = child.get();
        const bool band = TReportLayout::IsBandTag(node->Tag());
        if (!band && !TReportLayout::IsViewTag(node->Tag()))
            continue;
        auto *item = new TDesignItem(node, band, origin);
        connect(item, &TDesignItem::GeometryChanged, this, [this, item] { geometryChanged(item); });
        if (node == selected)
            select = item;
        if (!band)
            continue;
        for (const auto &v : node->Children()) {
            if (!TReportLayout::IsViewTag(v->Tag()))
                continue;
            auto *vi = new TDesignItem(v.get(), false, item);
            connect(vi, &TDesignItem::GeometryChanged, this, [this, vi] { geometryChanged(vi); });
            if (v.get() == selected)
                select = vi;
        }
    }
    // The scene reaches 20 pixels beyond the sheet on every side.
    m_scene->setSceneRect(-20, -20, w + 40, h + 40);
    // Selecting the item reports to the panel through selectionChanged; the explicit call after it
    // also covers the case where nothing is selected.
    if (select)
        select->setSelected(true);
    showProperties();
}

// Filters out the sheet, the margin frame and the origin, which are plain rectangles.
QList<TDesignItem *> TDesignerFrm::SelectedItems() const
{
    QList<TDesignItem *> out;
    for (QGraphicsItem *i : m_scene->selectedItems())
        if (i->type() == TDesignItem::Type)
            out << static_cast<TDesignItem *>(i);
    return out;
}

// A node is returned only for exactly one selected item; with none or several the panel shows
// nothing.
TReportNode *TDesignerFrm::Selected() const
{
    const auto items = SelectedItems();
    return items.size() == 1 ? items.front()->Node() : nullptr;
}

// Clears the selection and selects the first item whose node has the name; returns false when none
// has it.
bool TDesignerFrm::Select(const QString &name)
{
    m_scene->clearSelection();
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && static_cast<TDesignItem *>(i)->Node()->Name() == name) {
            i->setSelected(true);
            return true;
        }
    return false;
}

// Unlike Select, every item whose node name is in the list is selected.
void TDesignerFrm::SelectAll(const QStringList &names)
{
    m_scene->clearSelection();
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && names.contains(static_cast<TDesignItem *>(i)->Node()->Name()))
            i->setSelected(true);
}

// Selects the items of the given nodes; nodes with no item on the current page are passed over.
void TDesignerFrm::selectNodes(const QList<TReportNode *> &nodes)
{
    {
        // the panel shows the selection once it is complete
        const QSignalBlocker quiet(m_scene);
        m_scene->clearSelection();
        for (QGraphicsItem *i : m_scene->items())
            if (i->type() == TDesignItem::Type && nodes.contains(static_cast<TDesignItem *>(i)->Node()))
                i->setSelected(true);
    }
    showProperties();
}

QPlainTextEdit *TDesignerFrm::TextEdit() const { return m_props->TextEdit(); }

QCheckBox *TDesignerFrm::BoldCheck() const { return m_props->BoldCheck(); }

// The path, rather than the node, is kept because each rebuild replaces every item; it is empty
// when nothing or several items are selected.
void TDesignerFrm::showProperties()
{
    TReportNode *n = Selected();
    m_selectedPath = n ? TTemplateEditor::PathOf(n) : TTemplateEditor::TNodePath();
    m_props->Show(n, page());
}

// The editor returns null when no band was added, and then the selection is left as it is.
void TDesignerFrm::AddBand(const QString &tag)
{
    if (TReportNode *added = m_editor->AddBand(tag))
        selectNodes({added});
}

// Without a band to put it in, objectTarget has already told the user and nothing is added.
void TDesignerFrm::AddObject(const QString &tag)
{
    if (TReportNode *target = objectTarget())
        selectNodes({m_editor->AddObject(target, tag)});
}

// TTemplateEditor::ObjectTarget derives the target from the single selected node; a null result
// shows the message.
TReportNode *TDesignerFrm::objectTarget() const
{
    TReportNode *target = TTemplateEditor::ObjectTarget(Selected());
    if (!target)
        Inform(QStringLiteral("请先选中一个带区."));
    return target;
}

// Delete, cut, copy and nudge all work on the nodes that TTemplateEditor::Tops keeps from the
// selection.
QList<TReportNode *> TDesignerFrm::selectedTops() const
{
    QList<TReportNode *> nodes;
    for (TDesignItem *i : SelectedItems())
        nodes << i->Node();
    return TTemplateEditor::Tops(nodes);
}

void TDesignerFrm::DeleteSelected()
{
    const QList<TReportNode *> nodes = selectedTops();
    if (!nodes.isEmpty())
        m_editor->Remove(nodes, QStringLiteral("删除"));
}

void TDesignerFrm::AddPage() { m_editor->AddPage(); }

// The editor refuses to delete the last page, and the user is told why.
void TDesignerFrm::DeletePage()
{
    if (!m_editor->DeletePage())
        Inform(QStringLiteral("报表至少要有一页."));
}

// The clipboard takes ownership of the mime data; its content is a template holding the selected
// nodes.
void TDesignerFrm::Copy()
{
    const auto tops = selectedTops();
    if (tops.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(ClipMime, TTemplateEditor::Clip(tops));
    QApplication::clipboard()->setMimeData(mime);
}

// Copies before removing, since after Remove the nodes are gone; the removal is one undo step
// named 剪切.
void TDesignerFrm::Cut()
{
    const QList<TReportNode *> nodes = selectedTops();
    if (nodes.isEmpty())
        return;
    Copy();
    m_editor->Remove(nodes, QStringLiteral("剪切"));
}

// Clipboard content that is not the designer's own format is ignored. The pasted nodes are
// selected only while a page is shown.
void TDesignerFrm::Paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ClipMime))
        return;
    const QList<TReportNode *> pasted = m_editor->Paste(mime->data(ClipMime), Selected());
    if (page())
        selectNodes(pasted);
}

// Checked before the file dialog opens, so no file is asked for that could not be placed: either a
// picture is selected, to be replaced, or there is a band to put a new one in.
void TDesignerFrm::InsertPicture()
{
    TReportNode *selected = Selected();
    if (!(selected && selected->Tag() == QLatin1String("TfrxPictureView")) && !objectTarget())
        return;
    QFileDialog dialog(this, QStringLiteral("插入图片"), QString(), PictureFilter);
    dialog.setObjectName(QStringLiteral("PictureDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        InsertPictureFile(dialog.selectedFiles().first());
}

// A selected picture keeps its node and only its data is replaced; its parent is used just to
// check that there is one. A new picture gets the size read from the file.
void TDesignerFrm::InsertPictureFile(const QString &path)
{
    TReportNode *selected = Selected();
    const bool replace = selected && selected->Tag() == QLatin1String("TfrxPictureView");
    TReportNode *target = replace ? selected->Parent() : objectTarget();
    if (!target)
        return;
    QSize size;
    const QString data = TPictureProp::FromFile(path, &size);
    if (replace) {
        m_editor->ReplacePicture(selected, data);
        selectNodes({selected});
        return;
    }
    selectNodes({m_editor->AddPicture(target, data, size)});
}

// Unlike the other edits, every selected node is passed, not only the tops.
void TDesignerFrm::Align(Edge edge)
{
    QList<TReportNode *> nodes;
    for (TDesignItem *i : SelectedItems())
        nodes << i->Node();
    const QList<TReportNode *> aligned = m_editor->Align(nodes, edge);
    // the objects stay selected for the next step
    if (!aligned.isEmpty())
        selectNodes(aligned);
}

// Nodes are reselected afterwards, so repeated arrow presses keep moving the same objects.
void TDesignerFrm::Nudge(int dx, int dy, bool resize)
{
    const QList<TReportNode *> nodes = selectedTops();
    if (nodes.isEmpty())
        return;
    m_editor->Nudge(nodes, dx, dy, resize);
    selectNodes(nodes);
}

void TDesignerFrm::geometryChanged(TDesignItem *item)
{
    // the mouse moves every selected item along with the one it holds; only what was moved or
    // resized is written, so objects keep coordinates off the grid until the user moves them
    QList<TDesignItem *> items = SelectedItems();
    // The item that was dragged or resized may not be among the selected ones, so it is added.
    if (!items.contains(item))
        items << item;
    QList<RItemGeometry> moved;
    bool resized = false;
    for (TDesignItem *i : items) {
        if (!i->Moved() && !i->Resized())
            continue;
        // A part left unset keeps its stored value: a moved item writes only its position, a
        // resized one its size as well.
        RItemGeometry g{TTemplateEditor::PathOf(i->Node()), i->IsBand(), std::nullopt, std::nullopt};
        if (i->Moved())
            g.Pos = i->pos();
        if (i->Resized())
            g.Size = i->rect().size();
        resized = resized || i->Resized();
        moved << g;
    }
    if (moved.isEmpty())
        return;
    // the item is still handling its mouse event: the scene is rebuilt afterwards
    QTimer::singleShot(0, this, [this, moved, resized] { selectNodes(m_editor->SetGeometry(moved, resized)); });
}

// A negative x means the call has no point, as after a double-click, and the text goes to the
// selected node; a drop left of the sheet, where scene x is negative, is treated the same way.
void TDesignerFrm::InsertField(const QString &text, const QPointF &scenePos)
{
    TReportNode *n = Selected();
    if (scenePos.x() >= 0) {
        // dropped: into the object under the point, or as a new text in the band under it
        n = nullptr;
        // The scene lists items from the top down, so the first design item found is an object
        // before the band holding it.
        for (QGraphicsItem *i : m_scene->items(scenePos))
            if (i->type() == TDesignItem::Type) {
                n = static_cast<TDesignItem *>(i)->Node();
                break;
            }
    }
    if (!n)
        return;
    // For a drop the point is turned into the node's own item coordinates; without one the text
    // goes in at (0, 0).
    QPointF at(0, 0);
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && static_cast<TDesignItem *>(i)->Node() == n && scenePos.x() >= 0)
            at = i->mapFromScene(scenePos);
    if (TReportNode *shown = m_editor->InsertField(n, text, at))
        selectNodes({shown});
}

// The node comes from the remembered path, and the panel's changes are applied inside one undo
// step named 修改属性; afterwards the node is selected again in the rebuilt scene.
void TDesignerFrm::ApplyProperties()
{
    TReportNode *node = m_selectedPath.isEmpty() ? nullptr : m_editor->NodeAt(m_selectedPath);
    m_editor->Change(QStringLiteral("修改属性"), [&](TReportNode &) { m_props->Apply(node, page()); });
    if (node)
        selectNodes({node});
}

// Without a file name the template is saved to the database, otherwise to that file. The stack is
// marked clean only after saving succeeded, so leaving after a failed save still asks.
void TDesignerFrm::Save()
{
    if (m_file.isEmpty())
        m_rep.SaveToDatabase();
    else
        TReportFile::SaveFile(m_rep.Report(), m_file, m_rep.Form());
    setWindowModified(false);
    m_undo->setClean();
    m_status->setText(QStringLiteral("已保存."));
}

// Returns the chosen path, or an empty string when the dialog is cancelled. Saving adds the fr3
// suffix when none is typed; opening requires a file that exists.
QString TDesignerFrm::AskFile(QWidget *parent, bool save)
{
    QFileDialog dialog(parent, save ? QStringLiteral("另存为") : QStringLiteral("打开"), QString(), FileFilter);
    dialog.setObjectName(save ? QStringLiteral("SaveDialog") : QStringLiteral("OpenDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("fr3"));
    else
        dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Leaves m_file and the clean state as they are, so a later Save still writes to the earlier
// target and leaving still asks about unsaved changes.
void TDesignerFrm::SaveToFile(const QString &path)
{
    TReportFile::SaveFile(m_rep.Report(), path, m_rep.Form());
    m_status->setText(QStringLiteral("已保存到 %1").arg(path));
}

// The editor opens the file's bytes in place of the current template.
void TDesignerFrm::LoadFromFile(const QString &path) { m_editor->Open(TReportFile::ReadFile(path)); }

// Checks the design right before anything is read. A load error is thrown again named after the
// report, whose title is the file's path. The designer runs modally with m_file set, so Save
// writes back to that file.
void TDesignerFrm::DesignFile(const std::vector<std::shared_ptr<TReportData>> &dataSets, const QString &path, QWidget *parent)
{
    CheckRight(Rights::PrintDesign);
    TProjRep rep;
    rep.AddDataSets(dataSets);
    rep.SetTitle(QDir::toNativeSeparators(path));
    try {
        rep.LoadFromBytes(TReportFile::ReadFile(path));
    } catch (const Exception &e) {
        throw rep.Named(e);
    }
    TDesignerFrm designer(rep, parent);
    designer.SetFile(path);
    designer.exec();
}

void TDesignerFrm::SetFile(const QString &path)
{
    m_file = path;
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(QDir::toNativeSeparators(path)));
}

void TDesignerFrm::SaveAsClick()
{
    const QString path = AskFile(this, true);
    if (!path.isEmpty())
        SaveToFile(path);
}

void TDesignerFrm::OpenClick()
{
    const QString path = AskFile(this, false);
    if (!path.isEmpty())
        LoadFromFile(path);
}

void TDesignerFrm::PreviewClick() { TPreviewFrm::ShowReport(m_rep, this); }

// A clean stack leaves at once. Yes saves and leaves, or shows the error and stays if saving
// throws; No leaves without saving; Cancel, or closing the question, stays.
bool TDesignerFrm::confirmLeave()
{
    if (m_undo->isClean())
        return true;
    switch (AskYesNoCancel(QStringLiteral("报表已经修改,要保存吗?"))) {
    case MessageBoxes::Answer::Yes:
        try {
            Save();
        } catch (const Exception &e) {
            ShowError(e.message());
            return false;
        }
        return true;
    case MessageBoxes::Answer::No:
        return true;
    default:
        return false;
    }
}

// The dialog is rejected only when confirmLeave allows it.
void TDesignerFrm::reject()
{
    // Esc, the close button and close() all end here (QDialog's close event rejects)
    if (confirmLeave())
        QDialog::reject();
}
