#include "designerfrm.h"

#include "widgets/commandroute.h"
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

#include <QAction>
#include <QApplication>
#include <QClipboard>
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

const QList<QPair<QString, QString>> ObjectKinds = {
    {QStringLiteral("TfrxMemoView"), QStringLiteral("文本")},      {QStringLiteral("TfrxLineView"), QStringLiteral("线条")},
    {QStringLiteral("TfrxShapeView"), QStringLiteral("矩形")},     {QStringLiteral("TfrxBarCodeView"), QStringLiteral("条形码")},
    {QStringLiteral("TfrxBarcode2DView"), QStringLiteral("二维码")},
};

const QString PictureFilter = QStringLiteral("图片文件 (*.png *.jpg *.jpeg *.bmp *.gif);;所有文件 (*.*)");

// in the order of TDesignerFrm::Edge
struct AlignCommand {
    TDesignerFrm::Edge edge;
    const char *caption;
    const char *action;
};
const AlignCommand AlignCommands[] = {{TDesignerFrm::Edge::Left, "左对齐", "AlignLeftAction"},
                                      {TDesignerFrm::Edge::HCenter, "水平居中", "AlignHCenterAction"},
                                      {TDesignerFrm::Edge::Right, "右对齐", "AlignRightAction"},
                                      {TDesignerFrm::Edge::Top, "顶端对齐", "AlignTopAction"},
                                      {TDesignerFrm::Edge::VCenter, "垂直居中", "AlignVCenterAction"},
                                      {TDesignerFrm::Edge::Bottom, "底端对齐", "AlignBottomAction"}};

// copied bands and objects on the clipboard, as a template holding just them
const QString ClipMime = QStringLiteral("application/x-tavlo-report-objects");

// between the margins, in pixels
double printableWidth(const TReportNode &page)
{
    return (page.Number(QStringLiteral("PaperWidth"), 210) - page.Number(QStringLiteral("LeftMargin"), 10)
            - page.Number(QStringLiteral("RightMargin"), 10)) * PxPerMm;
}

} // namespace

// One step of the undo stack: the whole template before and after it, and the page it was
// made on, which undo and redo show.
class TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(TDesignerFrm *designer, QByteArray before, QByteArray after, const QString &text)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after)),
          m_page(designer->m_pageIndex)
    {
    }
    void undo() override { m_designer->restore(m_before, m_page); }
    void redo() override
    {
        // the change is in place when the step is pushed
        if (m_first) {
            m_first = false;
            return;
        }
        m_designer->restore(m_after, m_page);
    }

private:
    TDesignerFrm *m_designer;
    QByteArray m_before;
    QByteArray m_after;
    int m_page;
    bool m_first = true;
};

void TDesignView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TDesignView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TDesignView::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText() || !OnDrop)
        return;
    OnDrop(mapToScene(event->position().toPoint()), event->mimeData()->text());
    event->acceptProposedAction();
}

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

TDesignerFrm::TDesignerFrm(TRep &rep, QWidget *parent) : QDialog(parent), TaFrm(this), m_rep(rep)
{
    setObjectName(QStringLiteral("DesignerFrm"));
    setWindowTitle(QStringLiteral("报表设计"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    m_undo = new QUndoStack(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const QString &text, const char *name, auto slot, const QKeySequence &key = QKeySequence()) {
        QAction *a = bar->addAction(text, this, slot);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    auto guarded = [](std::function<void()> f) { return [f] { TCommandRoute::RunPlainCommand(f); }; };
    add(QStringLiteral("保存"), "SaveAction", guarded([this] { Save(); }), QKeySequence::Save);
    add(QStringLiteral("另存为..."), "SaveAsAction", guarded([this] { SaveAsClick(); }));
    add(QStringLiteral("打开..."), "OpenAction", guarded([this] { OpenClick(); }), QKeySequence::Open);
    add(QStringLiteral("预览"), "PreviewAction", guarded([this] { PreviewClick(); }));
    bar->addSeparator();
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("撤销"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("重做"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(undo);
    bar->addAction(redo);
    bar->addSeparator();
    auto *bandMenu = new QMenu(QStringLiteral("添加带区"), this);
    bandMenu->setObjectName(QStringLiteral("BandMenu"));
    for (const auto &k : BandKinds)
        bandMenu->addAction(k.second, this, [this, tag = k.first] { AddBand(tag); });
    auto *objectMenu = new QMenu(QStringLiteral("添加对象"), this);
    objectMenu->setObjectName(QStringLiteral("ObjectMenu"));
    for (const auto &k : ObjectKinds)
        objectMenu->addAction(k.second, this, [this, tag = k.first] { AddObject(tag); });
    objectMenu->addAction(QStringLiteral("图片..."), this, guarded([this] { InsertPicture(); }))
        ->setObjectName(QStringLiteral("PictureAction"));
    auto *pageMenu = new QMenu(QStringLiteral("页面"), this);
    pageMenu->setObjectName(QStringLiteral("PageMenu"));
    pageMenu->addAction(QStringLiteral("添加页"), this, [this] { AddPage(); })->setObjectName(QStringLiteral("AddPageAction"));
    pageMenu->addAction(QStringLiteral("删除页"), this, [this] { DeletePage(); })->setObjectName(QStringLiteral("DeletePageAction"));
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
        add(QStringLiteral("剪切"), "CutAction", guarded([this] { Cut(); }), QKeySequence::Cut),
        add(QStringLiteral("复制"), "CopyAction", guarded([this] { Copy(); }), QKeySequence::Copy),
        add(QStringLiteral("粘贴"), "PasteAction", guarded([this] { Paste(); }), QKeySequence::Paste),
    };
    auto *alignMenu = new QMenu(QStringLiteral("对齐"), this);
    alignMenu->setObjectName(QStringLiteral("AlignMenu"));
    for (const AlignCommand &c : AlignCommands)
        alignMenu->addAction(QString::fromUtf8(c.caption), this, [this, edge = c.edge] { Align(edge); })->setObjectName(QLatin1String(c.action));
    addMenu(alignMenu);
    layout->addWidget(bar);

    auto *splitter = new QSplitter(this);
    auto *pageColumn = new QWidget(splitter);
    auto *pageLayout = new QVBoxLayout(pageColumn);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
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
    m_view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_view->addActions(editActions);
    m_view->OnDrop = [this](const QPointF &pos, const QString &text) { InsertField(text, pos); };
    m_view->OnNudge = [this](int dx, int dy, bool resize) { Nudge(dx, dy, resize); };
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &TDesignerFrm::showProperties);

    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    QStringList dataSets;
    for (const auto &ds : m_rep.DataSets())
        dataSets << ds.first;
    m_props = new TPropertyPanel(dataSets, side);
    sideLayout->addWidget(m_props, 2);
    auto *apply = new QPushButton(QStringLiteral("应用(&P)"), side);
    apply->setObjectName(QStringLiteral("ApplyBtn"));
    // Enter in a field of the panel applies it
    apply->setDefault(true);
    TCommandRoute::Connect(apply, &QPushButton::clicked, this, &TDesignerFrm::ApplyProperties);
    sideLayout->addWidget(apply);
    auto *fieldsLabel = new QLabel(QStringLiteral("字段和变量(&V):"), side);
    sideLayout->addWidget(fieldsLabel);
    m_fields = new QTreeWidget(side);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    m_fields->setHeaderHidden(true);
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    fieldsLabel->setBuddy(m_fields);
    TCommandRoute::Connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = item->data(0, Qt::UserRole).toString();
        if (!text.isEmpty())
            InsertField(text);
    });
    sideLayout->addWidget(m_fields, 1);
    splitter->addWidget(pageColumn);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(m_status);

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

TReportNode *TDesignerFrm::page() const
{
    const auto pages = m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage"));
    return pages.isEmpty() ? nullptr : pages[qBound(0, m_pageIndex, int(pages.size()) - 1)];
}

void TDesignerFrm::ShowPage(int index)
{
    if (index == m_pageIndex)
        return;
    m_pageIndex = index;
    m_selectedPath.clear();
    rebuild();
}

void TDesignerFrm::rebuild()
{
    m_scene->blockSignals(true);
    m_scene->clear();
    m_scene->blockSignals(false);
    const auto pages = m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage"));
    m_pageIndex = qBound(0, m_pageIndex, qMax(0, int(pages.size()) - 1));
    {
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
        m_pages->setCurrentIndex(m_pageIndex);
    }
    TReportNode *p = page();
    if (!p) {
        showProperties();
        return;
    }
    const double w = p->Number(QStringLiteral("PaperWidth"), 210) * PxPerMm;
    const double h = p->Number(QStringLiteral("PaperHeight"), 297) * PxPerMm;
    const double left = p->Number(QStringLiteral("LeftMargin"), 10) * PxPerMm;
    const double top = p->Number(QStringLiteral("TopMargin"), 10) * PxPerMm;
    m_scene->addRect(0, 0, w, h, QPen(Qt::gray), Qt::white)->setZValue(-2);
    m_scene->addRect(left, top, w - left - p->Number(QStringLiteral("RightMargin"), 10) * PxPerMm,
                     h - top - p->Number(QStringLiteral("BottomMargin"), 10) * PxPerMm, QPen(Qt::lightGray, 0, Qt::DashLine))
        ->setZValue(-1);
    auto *origin = m_scene->addRect(0, 0, 0, 0, Qt::NoPen);
    origin->setPos(left, top);
    TDesignItem *select = nullptr;
    const TReportNode *selected = m_selectedPath.isEmpty() ? nullptr : nodeAt(m_selectedPath);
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
    m_scene->setSceneRect(-20, -20, w + 40, h + 40);
    if (select)
        select->setSelected(true);
    showProperties();
}

QList<TDesignItem *> TDesignerFrm::SelectedItems() const
{
    QList<TDesignItem *> out;
    for (QGraphicsItem *i : m_scene->selectedItems())
        if (i->type() == TDesignItem::Type)
            out << static_cast<TDesignItem *>(i);
    return out;
}

TReportNode *TDesignerFrm::Selected() const
{
    const auto items = SelectedItems();
    return items.size() == 1 ? items.front()->Node() : nullptr;
}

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

void TDesignerFrm::SelectAll(const QStringList &names)
{
    m_scene->clearSelection();
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && names.contains(static_cast<TDesignItem *>(i)->Node()->Name()))
            i->setSelected(true);
}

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

TDesignerFrm::TNodePath TDesignerFrm::pathOf(const TReportNode *node)
{
    TNodePath path;
    for (; node && node->Parent(); node = node->Parent())
        path.prepend(node->Parent()->IndexOf(node));
    return path;
}

TReportNode *TDesignerFrm::nodeAt(const TNodePath &path) const
{
    TReportNode *node = &m_rep.Report();
    for (int index : path) {
        if (index < 0 || index >= int(node->Children().size()))
            return nullptr;
        node = node->Children()[size_t(index)].get();
    }
    return node;
}

QPlainTextEdit *TDesignerFrm::TextEdit() const { return m_props->TextEdit(); }

QCheckBox *TDesignerFrm::BoldCheck() const { return m_props->BoldCheck(); }

void TDesignerFrm::showProperties()
{
    TReportNode *n = Selected();
    m_selectedPath = n ? pathOf(n) : TNodePath();
    m_props->Show(n, page());
}

void TDesignerFrm::change(const QString &what, const std::function<void(TReportNode &root)> &edit)
{
    const QByteArray before = TReportFile::Save(m_rep.Report());
    edit(m_rep.Report());
    const QByteArray after = TReportFile::Save(m_rep.Report());
    if (before == after)
        return;
    // a template that could not be opened again is never made
    if (after.size() > TReportFile::MaxBytes) {
        m_rep.SetReport(TReportFile::Load(before));
        rebuild();
        TReportFile::CheckSize(after.size());
    }
    m_undo->push(new TSnapshotCommand(this, before, after, what));
    rebuild();
    setWindowModified(true);
}

void TDesignerFrm::restore(const QByteArray &bytes, int page)
{
    m_rep.SetReport(TReportFile::Load(bytes));
    if (page != m_pageIndex)
        m_selectedPath.clear();
    m_pageIndex = page;
    rebuild();
}

QString TDesignerFrm::newName(const QString &base) const
{
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!m_rep.Report().FindByName(name))
            return name;
    }
}

void TDesignerFrm::AddBand(const QString &tag)
{
    TReportNode *p = page();
    if (!p)
        return;
    double bottom = 0;
    for (const auto &c : p->Children())
        if (TReportLayout::IsBandTag(c->Tag()))
            bottom = qMax(bottom, c->Number(QStringLiteral("Top")) + c->Number(QStringLiteral("Height")));
    const double width = printableWidth(*p);
    const QString name = newName(tag.mid(4));
    TReportNode *added = nullptr;
    change(QStringLiteral("添加带区"), [&](TReportNode &) {
        auto band = std::make_unique<TReportNode>(tag);
        band->SetAttr(QStringLiteral("Name"), name);
        band->SetNumber(QStringLiteral("Left"), 0);
        band->SetNumber(QStringLiteral("Top"), TDesignItem::Snap(bottom + 20));
        band->SetNumber(QStringLiteral("Width"), width);
        band->SetNumber(QStringLiteral("Height"), 24);
        if (tag == QLatin1String("TfrxMasterData") || tag == QLatin1String("TfrxDetailData")) {
            const QString ds = tag == QLatin1String("TfrxMasterData") ? QStringLiteral("d0") : QStringLiteral("d1");
            band->SetAttr(QStringLiteral("DataSet"), ds);
            band->SetAttr(QStringLiteral("DataSetName"), ds);
            band->SetAttr(QStringLiteral("RowCount"), QStringLiteral("0"));
        }
        added = p->AddChild(std::move(band));
    });
    selectNodes({added});
}

void TDesignerFrm::AddObject(const QString &tag)
{
    TReportNode *target = objectTarget();
    if (!target)
        return;
    const QString name = newName(tag.mid(4).remove(QStringLiteral("View")));
    TReportNode *added = nullptr;
    change(QStringLiteral("添加对象"), [&](TReportNode &) {
        auto obj = std::make_unique<TReportNode>(tag);
        obj->SetAttr(QStringLiteral("Name"), name);
        obj->SetNumber(QStringLiteral("Left"), 0);
        obj->SetNumber(QStringLiteral("Top"), 0);
        const bool line = tag == QLatin1String("TfrxLineView");
        const bool qr = tag == QLatin1String("TfrxBarcode2DView");
        obj->SetNumber(QStringLiteral("Width"), qr ? 80 : 120);
        obj->SetNumber(QStringLiteral("Height"), line ? 0 : (qr ? 80 : 20));
        if (line)
            obj->SetAttr(QStringLiteral("Frame.Typ"), QStringLiteral("4"));
        if (tag == QLatin1String("TfrxMemoView")) {
            obj->SetAttr(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
            obj->SetAttr(QStringLiteral("Font.Height"), QStringLiteral("-13"));
            obj->SetAttr(QStringLiteral("Text"), QString());
        }
        if (tag == QLatin1String("TfrxBarCodeView"))
            obj->SetAttr(QStringLiteral("BarType"), QStringLiteral("bcCode128"));
        if (qr)
            obj->SetAttr(QStringLiteral("BarType"), QStringLiteral("bcCodeQR"));
        added = target->AddChild(std::move(obj));
    });
    selectNodes({added});
}

TReportNode *TDesignerFrm::objectTarget() const
{
    // objects go into the selected band, or beside the selected object: in its band, or on the
    // page in forms whose objects stand on the page itself
    TReportNode *target = Selected();
    if (target && !TReportLayout::IsBandTag(target->Tag()))
        target = target->Parent();
    if (!target || !(TReportLayout::IsBandTag(target->Tag()) || target->Tag() == QLatin1String("TfrxReportPage"))) {
        Inform(QStringLiteral("请先选中一个带区."));
        return nullptr;
    }
    return target;
}

QList<TReportNode *> TDesignerFrm::selectedTops() const
{
    QList<TReportNode *> nodes;
    for (TDesignItem *i : SelectedItems())
        nodes << i->Node();
    QList<TReportNode *> tops;
    for (TReportNode *n : nodes) {
        bool inside = false;
        for (TReportNode *up = n->Parent(); up && !inside; up = up->Parent())
            inside = nodes.contains(up);
        if (!inside)
            tops << n;
    }
    return tops;
}

void TDesignerFrm::removeNodes(const QList<TReportNode *> &nodes, const QString &what)
{
    change(what, [&](TReportNode &) {
        for (TReportNode *node : nodes)
            if (node->Parent())
                node->Parent()->TakeChild(node);
    });
}

void TDesignerFrm::DeleteSelected()
{
    const QList<TReportNode *> nodes = selectedTops();
    if (!nodes.isEmpty())
        removeNodes(nodes, QStringLiteral("删除"));
}

void TDesignerFrm::AddPage()
{
    TReportNode *current = page();
    const QString name = newName(QStringLiteral("Page"));
    const int index = int(m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage")).size());
    change(QStringLiteral("添加页"), [&](TReportNode &root) {
        // the new page has the paper and margins of the one shown
        auto added = std::make_unique<TReportNode>(QStringLiteral("TfrxReportPage"));
        added->SetAttr(QStringLiteral("Name"), name);
        if (current)
            for (const auto &[attr, value] : current->Attributes())
                if (attr != QLatin1String("Name"))
                    added->SetAttr(attr, value);
        int at = -1;
        for (const auto &c : root.Children())
            if (c->Tag() == QLatin1String("TfrxReportPage"))
                at = root.IndexOf(c.get()) + 1;
        root.AddChild(std::move(added), at);
        m_pageIndex = index;
    });
}

void TDesignerFrm::DeletePage()
{
    TReportNode *p = page();
    if (!p)
        return;
    if (m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage")).size() < 2) {
        Inform(QStringLiteral("报表至少要有一页."));
        return;
    }
    change(QStringLiteral("删除页"), [&](TReportNode &root) { root.TakeChild(p); });
}

void TDesignerFrm::Copy()
{
    const auto tops = selectedTops();
    if (tops.isEmpty())
        return;
    TReportNode clip(QStringLiteral("TfrxReport"));
    for (TReportNode *n : tops)
        clip.AddChild(std::make_unique<TReportNode>(*n));
    auto *mime = new QMimeData;
    mime->setData(ClipMime, TReportFile::Save(clip));
    QApplication::clipboard()->setMimeData(mime);
}

void TDesignerFrm::Cut()
{
    const QList<TReportNode *> nodes = selectedTops();
    if (nodes.isEmpty())
        return;
    Copy();
    removeNodes(nodes, QStringLiteral("剪切"));
}

void TDesignerFrm::Paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(ClipMime))
        return;
    const auto clip = TReportFile::Load(mime->data(ClipMime));
    TReportNode *p = page();
    if (!p)
        return;
    // objects go into the selected band, or the selected object's band or page; bands onto the page
    TReportNode *target = Selected();
    if (target && !TReportLayout::IsBandTag(target->Tag()))
        target = target->Parent();
    if (!target)
        target = p;
    QList<TReportNode *> pasted;
    change(QStringLiteral("粘贴"), [&](TReportNode &) {
        double bottom = 0;
        for (const auto &c : p->Children())
            if (TReportLayout::IsBandTag(c->Tag()))
                bottom = qMax(bottom, c->Number(QStringLiteral("Top")) + c->Number(QStringLiteral("Height")));
        // every name in a template is unique: a copy and everything in it get new ones, and
        // bands and objects that had none get one
        std::function<void(TReportNode &)> rename = [&](TReportNode &n) {
            if (n.Has(QStringLiteral("Name")) || TReportLayout::IsBandTag(n.Tag()) || TReportLayout::IsViewTag(n.Tag())) {
                QString base = n.Name();
                while (!base.isEmpty() && base.back().isDigit())
                    base.chop(1);
                n.SetAttr(QStringLiteral("Name"), newName(base.isEmpty() ? n.Tag().mid(4).remove(QStringLiteral("View")) : base));
            }
            for (const auto &child : n.Children())
                rename(*child);
        };
        for (const auto &c : clip->Children()) {
            const bool band = TReportLayout::IsBandTag(c->Tag());
            if (!band && !TReportLayout::IsViewTag(c->Tag()))
                continue;
            auto copy = std::make_unique<TReportNode>(*c);
            TReportNode *into = band ? p : target;
            if (band) {
                copy->SetNumber(QStringLiteral("Top"), TDesignItem::Snap(bottom + 20));
                bottom = copy->Number(QStringLiteral("Top")) + copy->Number(QStringLiteral("Height"));
            } else {
                // a copy lands beside what it would cover
                auto covered = [&] {
                    for (const auto &s : into->Children())
                        if (TReportLayout::IsViewTag(s->Tag()) && s->Number(QStringLiteral("Left")) == copy->Number(QStringLiteral("Left"))
                            && s->Number(QStringLiteral("Top")) == copy->Number(QStringLiteral("Top")))
                            return true;
                    return false;
                };
                while (covered()) {
                    copy->SetNumber(QStringLiteral("Left"), copy->Number(QStringLiteral("Left")) + 2 * TDesignItem::Grid);
                    copy->SetNumber(QStringLiteral("Top"), copy->Number(QStringLiteral("Top")) + 2 * TDesignItem::Grid);
                }
            }
            TReportNode *added = into->AddChild(std::move(copy));
            rename(*added);
            pasted << added;
        }
    });
    selectNodes(pasted);
}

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
        // the selected picture keeps its place and size
        change(QStringLiteral("更换图片"), [&](TReportNode &) { selected->SetAttr(QStringLiteral("Picture.PropData"), data); });
        selectNodes({selected});
        return;
    }
    // shown at its own size, but no larger than the band is wide
    const double width =
        target->Tag() == QLatin1String("TfrxReportPage") ? printableWidth(*target) : target->Number(QStringLiteral("Width"));
    const QSizeF shown = size.width() > width ? QSizeF(size).scaled(width, 1e9, Qt::KeepAspectRatio) : QSizeF(size);
    const QString name = newName(QStringLiteral("Picture"));
    TReportNode *added = nullptr;
    change(QStringLiteral("插入图片"), [&](TReportNode &) {
        auto obj = std::make_unique<TReportNode>(QStringLiteral("TfrxPictureView"));
        obj->SetAttr(QStringLiteral("Name"), name);
        obj->SetNumber(QStringLiteral("Left"), 0);
        obj->SetNumber(QStringLiteral("Top"), 0);
        obj->SetNumber(QStringLiteral("Width"), qRound(shown.width()));
        obj->SetNumber(QStringLiteral("Height"), qRound(shown.height()));
        obj->SetAttr(QStringLiteral("KeepAspectRatio"), QStringLiteral("True"));
        obj->SetAttr(QStringLiteral("Picture.PropData"), data);
        added = target->AddChild(std::move(obj));
    });
    selectNodes({added});
}

void TDesignerFrm::Align(Edge edge)
{
    QList<TReportNode *> nodes;
    for (TDesignItem *i : SelectedItems())
        if (!i->IsBand())
            nodes << i->Node();
    if (nodes.size() < 2)
        return;
    const bool across = edge == Edge::Left || edge == Edge::HCenter || edge == Edge::Right;
    const QString pos = across ? QStringLiteral("Left") : QStringLiteral("Top");
    const QString size = across ? QStringLiteral("Width") : QStringLiteral("Height");
    double lo = 1e9, hi = -1e9;
    for (TReportNode *n : nodes) {
        lo = qMin(lo, n->Number(pos));
        hi = qMax(hi, n->Number(pos) + n->Number(size));
    }
    change(QString::fromUtf8(AlignCommands[int(edge)].caption), [&](TReportNode &) {
        for (TReportNode *node : nodes) {
            const double extent = node->Number(size);
            const bool low = edge == Edge::Left || edge == Edge::Top;
            const bool high = edge == Edge::Right || edge == Edge::Bottom;
            node->SetNumber(pos, low ? lo : high ? hi - extent : (lo + hi - extent) / 2);
        }
    });
    // the objects stay selected for the next step
    selectNodes(nodes);
}

void TDesignerFrm::Nudge(int dx, int dy, bool resize)
{
    const QList<TReportNode *> nodes = selectedTops();
    if (nodes.isEmpty())
        return;
    // only the coordinate that changes is written
    auto shift = [](TReportNode &node, const QString &attr, int by, double least) {
        if (by)
            node.SetNumber(attr, qMax(least, node.Number(attr) + by));
    };
    change(resize ? QStringLiteral("改变大小") : QStringLiteral("移动"), [&](TReportNode &) {
        for (TReportNode *node : nodes) {
            // bands span the page: they only move up and down, and grow downwards
            const int across = TReportLayout::IsBandTag(node->Tag()) ? 0 : dx;
            if (resize) {
                shift(*node, QStringLiteral("Width"), across, 0);
                shift(*node, QStringLiteral("Height"), dy, 0);
            } else {
                shift(*node, QStringLiteral("Left"), across, -1e9);
                shift(*node, QStringLiteral("Top"), dy, 0);
            }
        }
    });
    selectNodes(nodes);
}

void TDesignerFrm::geometryChanged(TDesignItem *item)
{
    // the mouse moves every selected item along with the one it holds; only what was moved or
    // resized is written, so objects keep coordinates off the grid until the user moves them
    struct Geometry {
        TNodePath path;
        bool band;
        std::optional<QPointF> pos;
        std::optional<QSizeF> size;
    };
    QList<TDesignItem *> items = SelectedItems();
    if (!items.contains(item))
        items << item;
    QList<Geometry> moved;
    bool resized = false;
    for (TDesignItem *i : items) {
        if (!i->Moved() && !i->Resized())
            continue;
        Geometry g{pathOf(i->Node()), i->IsBand(), std::nullopt, std::nullopt};
        if (i->Moved())
            g.pos = i->pos();
        if (i->Resized())
            g.size = i->rect().size();
        resized = resized || i->Resized();
        moved << g;
    }
    if (moved.isEmpty())
        return;
    // the item is still handling its mouse event: the scene is rebuilt afterwards
    QTimer::singleShot(0, this, [this, moved, resized] {
        QList<TReportNode *> nodes;
        change(resized ? QStringLiteral("改变大小") : QStringLiteral("移动"), [&](TReportNode &root) {
            for (const Geometry &g : moved) {
                TReportNode *node = nodeAt(g.path);
                if (!node || node == &root)
                    continue;
                nodes << node;
                if (g.pos) {
                    if (!g.band)
                        node->SetNumber(QStringLiteral("Left"), g.pos->x());
                    node->SetNumber(QStringLiteral("Top"), g.pos->y());
                }
                if (g.size) {
                    if (!g.band)
                        node->SetNumber(QStringLiteral("Width"), g.size->width());
                    node->SetNumber(QStringLiteral("Height"), g.size->height());
                }
            }
        });
        selectNodes(nodes);
    });
}

void TDesignerFrm::InsertField(const QString &text, const QPointF &scenePos)
{
    TReportNode *n = Selected();
    if (scenePos.x() >= 0) {
        // dropped: into the object under the point, or as a new text in the band under it
        n = nullptr;
        for (QGraphicsItem *i : m_scene->items(scenePos))
            if (i->type() == TDesignItem::Type) {
                n = static_cast<TDesignItem *>(i)->Node();
                break;
            }
    }
    if (!n)
        return;
    if (n->Tag() == QLatin1String("TfrxMemoView") || n->Tag() == QLatin1String("TfrxSysMemoView")) {
        change(QStringLiteral("插入字段"), [&](TReportNode &) {
            const QString attr = n->Has(QStringLiteral("Memo.Text")) && !n->Has(QStringLiteral("Text")) ? QStringLiteral("Memo.Text")
                                                                                                     : QStringLiteral("Text");
            n->SetAttr(attr, n->Attr(attr) + text);
        });
        selectNodes({n});
        return;
    }
    if (!TReportLayout::IsBandTag(n->Tag()))
        return;
    QPointF at(0, 0);
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && static_cast<TDesignItem *>(i)->Node() == n && scenePos.x() >= 0)
            at = i->mapFromScene(scenePos);
    const QString memo = newName(QStringLiteral("Memo"));
    TReportNode *added = nullptr;
    change(QStringLiteral("插入字段"), [&](TReportNode &) {
        auto obj = std::make_unique<TReportNode>(QStringLiteral("TfrxMemoView"));
        obj->SetAttr(QStringLiteral("Name"), memo);
        obj->SetNumber(QStringLiteral("Left"), TDesignItem::Snap(at.x()));
        obj->SetNumber(QStringLiteral("Top"), TDesignItem::Snap(qMax(0.0, at.y())));
        obj->SetNumber(QStringLiteral("Width"), 120);
        obj->SetNumber(QStringLiteral("Height"), 20);
        obj->SetAttr(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
        obj->SetAttr(QStringLiteral("Font.Height"), QStringLiteral("-13"));
        obj->SetAttr(QStringLiteral("Text"), text);
        added = n->AddChild(std::move(obj));
    });
    selectNodes({added});
}

void TDesignerFrm::ApplyProperties()
{
    TReportNode *node = m_selectedPath.isEmpty() ? nullptr : nodeAt(m_selectedPath);
    change(QStringLiteral("修改属性"), [&](TReportNode &) { m_props->Apply(node, page()); });
    if (node)
        selectNodes({node});
}

void TDesignerFrm::Save()
{
    m_rep.SaveToDatabase();
    setWindowModified(false);
    m_undo->setClean();
    m_status->setText(QStringLiteral("已保存."));
}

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

void TDesignerFrm::SaveToFile(const QString &path)
{
    TReportFile::SaveFile(m_rep.Report(), path, m_rep.Form());
    m_status->setText(QStringLiteral("已保存到 %1").arg(path));
}

void TDesignerFrm::LoadFromFile(const QString &path)
{
    // a template that cannot be read leaves the one in work untouched; one that can is saved
    // in the form the file has
    const QByteArray file = TReportFile::ReadFile(path);
    const QByteArray before = TReportFile::Save(m_rep.Report());
    m_rep.LoadFromBytes(file);
    const QByteArray bytes = TReportFile::Save(m_rep.Report());
    m_undo->push(new TSnapshotCommand(this, before, bytes, QStringLiteral("打开")));
    rebuild();
    setWindowModified(true);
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

void TDesignerFrm::reject()
{
    // Esc, the close button and close() all end here (QDialog's close event rejects)
    if (confirmLeave())
        QDialog::reject();
}
