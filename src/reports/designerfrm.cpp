#include "designerfrm.h"

#include "commandguard.h"
#include "data/errors.h"
#include "data/zwlib.h"
#include "designitems.h"
#include "preparedreport.h"
#include "previewfrm.h"
#include "rep.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportnode.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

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

const QStringList HAligns = {QStringLiteral("haLeft"), QStringLiteral("haCenter"), QStringLiteral("haRight"), QStringLiteral("haBlock")};
const QStringList FormatKinds = {QStringLiteral("fkText"), QStringLiteral("fkNumeric"), QStringLiteral("fkDateTime"), QStringLiteral("fkBoolean")};
const QStringList StretchModes = {QStringLiteral("smDontStretch"), QStringLiteral("smActualHeight"), QStringLiteral("smMaxHeight")};

const QString FieldMime = QStringLiteral("text/plain");

} // namespace

// One step of the undo stack: the whole template before and after it.
class TSnapshotCommand : public QUndoCommand {
public:
    TSnapshotCommand(TDesignerFrm *designer, QByteArray before, QByteArray after, const QString &text)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void undo() override { m_designer->restore(m_before); }
    void redo() override
    {
        // the change is in place when the step is pushed
        if (m_first) {
            m_first = false;
            return;
        }
        m_designer->restore(m_after);
    }

private:
    TDesignerFrm *m_designer;
    QByteArray m_before;
    QByteArray m_after;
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
    auto guarded = [](std::function<void()> f) { return [f] { RunGuarded(f); }; };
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
    for (QMenu *menu : {bandMenu, objectMenu}) {
        auto *button = new QToolButton(bar);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
    }
    add(QStringLiteral("删除"), "DeleteAction", [this] { DeleteSelected(); }, QKeySequence::Delete);
    add(QStringLiteral("左对齐"), "AlignLeftAction", [this] { AlignLeft(); });
    add(QStringLiteral("顶端对齐"), "AlignTopAction", [this] { AlignTop(); });
    layout->addWidget(bar);

    auto *splitter = new QSplitter(this);
    m_scene = new QGraphicsScene(this);
    m_view = new TDesignView(m_scene, splitter);
    m_view->setObjectName(QStringLiteral("DesignView"));
    m_view->setAcceptDrops(true);
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    m_view->OnDrop = [this](const QPointF &pos, const QString &text) { InsertField(text, pos); };
    m_view->OnNudge = [this](int dx, int dy, bool resize) { Nudge(dx, dy, resize); };
    connect(m_scene, &QGraphicsScene::selectionChanged, this, &TDesignerFrm::showProperties);

    auto *side = new QWidget(splitter);
    auto *sideLayout = new QVBoxLayout(side);
    auto *form = new QFormLayout;
    m_name = new QLabel(side);
    m_name->setObjectName(QStringLiteral("NameLabel"));
    form->addRow(QStringLiteral("名称:"), m_name);
    m_text = new QPlainTextEdit(side);
    m_text->setObjectName(QStringLiteral("TextEdit"));
    m_text->setMaximumHeight(70);
    AddLabeledRow(form, QStringLiteral("文本(&T):"), m_text);
    m_fontName = new QLineEdit(side);
    m_fontName->setObjectName(QStringLiteral("FontNameEdit"));
    AddLabeledRow(form, QStringLiteral("字体(&F):"), m_fontName);
    m_fontSize = new QSpinBox(side);
    m_fontSize->setObjectName(QStringLiteral("FontSizeEdit"));
    m_fontSize->setRange(4, 200);
    AddLabeledRow(form, QStringLiteral("字号(像素):"), m_fontSize);
    m_bold = new QCheckBox(QStringLiteral("粗体(&B)"), side);
    m_bold->setObjectName(QStringLiteral("BoldCheck"));
    form->addRow(QString(), m_bold);
    auto *frames = new QWidget(side);
    auto *frameRow = new QHBoxLayout(frames);
    frameRow->setContentsMargins(0, 0, 0, 0);
    const char *frameNames[4] = {"左", "右", "上", "下"};
    for (int i = 0; i < 4; ++i) {
        m_frame[i] = new QCheckBox(QString::fromUtf8(frameNames[i]), frames);
        m_frame[i]->setObjectName(QStringLiteral("Frame%1").arg(i));
        frameRow->addWidget(m_frame[i]);
    }
    form->addRow(QStringLiteral("边框:"), frames);
    m_halign = new QComboBox(side);
    m_halign->setObjectName(QStringLiteral("HAlignCombo"));
    m_halign->addItems({QStringLiteral("左"), QStringLiteral("居中"), QStringLiteral("右"), QStringLiteral("两端")});
    AddLabeledRow(form, QStringLiteral("对齐(&A):"), m_halign);
    m_formatKind = new QComboBox(side);
    m_formatKind->setObjectName(QStringLiteral("FormatKindCombo"));
    m_formatKind->addItems({QStringLiteral("文本"), QStringLiteral("数字"), QStringLiteral("日期时间"), QStringLiteral("逻辑")});
    AddLabeledRow(form, QStringLiteral("显示格式:"), m_formatKind);
    m_formatStr = new QLineEdit(side);
    m_formatStr->setObjectName(QStringLiteral("FormatStrEdit"));
    AddLabeledRow(form, QStringLiteral("格式串:"), m_formatStr);
    m_stretch = new QComboBox(side);
    m_stretch->setObjectName(QStringLiteral("StretchCombo"));
    m_stretch->addItems({QStringLiteral("不拉伸"), QStringLiteral("按内容"), QStringLiteral("最大高度")});
    AddLabeledRow(form, QStringLiteral("拉伸:"), m_stretch);
    m_dataSet = new QComboBox(side);
    m_dataSet->setObjectName(QStringLiteral("DataSetCombo"));
    m_dataSet->setEditable(true);
    for (const auto &ds : m_rep.DataSets())
        m_dataSet->addItem(ds.first);
    AddLabeledRow(form, QStringLiteral("数据集(&D):"), m_dataSet);
    m_condition = new QLineEdit(side);
    m_condition->setObjectName(QStringLiteral("ConditionEdit"));
    AddLabeledRow(form, QStringLiteral("分组条件(&C):"), m_condition);
    sideLayout->addLayout(form);
    auto *apply = new QPushButton(QStringLiteral("应用(&P)"), side);
    apply->setObjectName(QStringLiteral("ApplyBtn"));
    connect(apply, &QPushButton::clicked, this, &TDesignerFrm::ApplyProperties);
    sideLayout->addWidget(apply);
    auto *fieldsLabel = new QLabel(QStringLiteral("字段和变量(&V):"), side);
    sideLayout->addWidget(fieldsLabel);
    m_fields = new QTreeWidget(side);
    m_fields->setObjectName(QStringLiteral("FieldList"));
    m_fields->setHeaderHidden(true);
    m_fields->setDragEnabled(true);
    m_fields->setDragDropMode(QAbstractItemView::DragOnly);
    fieldsLabel->setBuddy(m_fields);
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        const QString text = item->data(0, Qt::UserRole).toString();
        if (!text.isEmpty())
            InsertField(text);
    });
    sideLayout->addWidget(m_fields, 1);
    splitter->addWidget(m_view);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    layout->addWidget(m_status);

    TDesignItem::OnGeometryChanged = [this](TDesignItem *item) { geometryChanged(item); };
    fillFieldList();
    rebuild();
    resize(1100, 760);
}

TDesignerFrm::~TDesignerFrm()
{
    TDesignItem::OnGeometryChanged = nullptr;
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

TReportNode *TDesignerFrm::page() const { return m_rep.Report().FirstChild(QStringLiteral("TfrxReportPage")); }

void TDesignerFrm::rebuild()
{
    m_scene->blockSignals(true);
    m_scene->clear();
    m_scene->blockSignals(false);
    TReportNode *p = page();
    if (!p)
        return;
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
    for (const auto &child : p->Children()) {
        TReportNode *node = child.get();
        const bool band = TReportLayout::IsBandTag(node->Tag());
        if (!band && !TReportLayout::IsViewTag(node->Tag()))
            continue;
        auto *item = new TDesignItem(node, band, origin);
        if (node->Name() == m_selectedName)
            select = item;
        if (!band)
            continue;
        for (const auto &v : node->Children()) {
            if (!TReportLayout::IsViewTag(v->Tag()))
                continue;
            auto *vi = new TDesignItem(v.get(), false, item);
            if (v->Name() == m_selectedName)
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

void TDesignerFrm::showProperties()
{
    TReportNode *n = Selected();
    m_selectedName = n ? n->Name() : QString();
    m_name->setText(n ? n->Name() + QStringLiteral(" (") + n->Tag().mid(4) + QLatin1Char(')') : QString());
    const bool band = n && TReportLayout::IsBandTag(n->Tag());
    m_text->setPlainText(n && !band ? (n->Tag().contains(QLatin1String("BarCode"), Qt::CaseInsensitive) || n->Tag().contains(QLatin1String("Barcode2D"))
                                           ? n->Attr(QStringLiteral("Expression"))
                                           : TReportLayout::MemoText(*n))
                                    : QString());
    m_fontName->setText(n ? n->Attr(QStringLiteral("Font.Name"), QStringLiteral("宋体")) : QString());
    m_fontSize->setValue(n ? qAbs(n->Integer(QStringLiteral("Font.Height"), -13)) : 13);
    m_bold->setChecked(n && (n->Integer(QStringLiteral("Font.Style")) & 1));
    const int typ = n ? n->Integer(QStringLiteral("Frame.Typ")) : 0;
    for (int i = 0; i < 4; ++i)
        m_frame[i]->setChecked(typ & (1 << i));
    m_halign->setCurrentIndex(n ? qMax(0, int(HAligns.indexOf(n->Attr(QStringLiteral("HAlign"), QStringLiteral("haLeft"))))) : 0);
    m_formatKind->setCurrentIndex(n ? qMax(0, int(FormatKinds.indexOf(n->Attr(QStringLiteral("DisplayFormat.Kind"), QStringLiteral("fkText"))))) : 0);
    m_formatStr->setText(n ? n->Attr(QStringLiteral("DisplayFormat.FormatStr")) : QString());
    m_stretch->setCurrentIndex(n ? qMax(0, int(StretchModes.indexOf(n->Attr(QStringLiteral("StretchMode"), QStringLiteral("smDontStretch"))))) : 0);
    m_dataSet->setCurrentText(n ? n->Attr(QStringLiteral("DataSetName")) : QString());
    m_condition->setText(n ? n->Attr(QStringLiteral("Condition")) : QString());
    const bool data = n && TReportLayout::BandKind(n->Tag()) != TBandKind::Other
                      && (n->Tag() == QLatin1String("TfrxMasterData") || n->Tag() == QLatin1String("TfrxDetailData"));
    m_dataSet->setEnabled(data);
    m_condition->setEnabled(n && n->Tag() == QLatin1String("TfrxGroupHeader"));
    for (QWidget *w : std::initializer_list<QWidget *>{m_text, m_fontName, m_fontSize, m_bold, m_halign, m_formatKind, m_formatStr, m_stretch})
        w->setEnabled(n && !band);
    for (QCheckBox *c : m_frame)
        c->setEnabled(n && !band);
}

void TDesignerFrm::change(const QString &what, const std::function<void(TReportNode &root)> &edit)
{
    const QByteArray before = TReportFile::Save(m_rep.Report());
    edit(m_rep.Report());
    const QByteArray after = TReportFile::Save(m_rep.Report());
    if (before == after)
        return;
    m_undo->push(new TSnapshotCommand(this, before, after, what));
    rebuild();
    setWindowModified(true);
}

void TDesignerFrm::restore(const QByteArray &bytes)
{
    m_rep.LoadFromBytes(bytes);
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
    const double width = (p->Number(QStringLiteral("PaperWidth"), 210) - p->Number(QStringLiteral("LeftMargin"), 10)
                          - p->Number(QStringLiteral("RightMargin"), 10)) * PxPerMm;
    const QString name = newName(tag.mid(4));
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
        p->AddChild(std::move(band));
    });
    Select(name);
}

void TDesignerFrm::AddObject(const QString &tag)
{
    // objects go into the selected band (or the band of the selected object)
    TReportNode *target = Selected();
    if (target && !TReportLayout::IsBandTag(target->Tag()))
        target = target->Parent();
    if (!target || !TReportLayout::IsBandTag(target->Tag())) {
        Inform(QStringLiteral("请先选中一个带区."));
        return;
    }
    const QString name = newName(tag.mid(4).remove(QStringLiteral("View")));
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
        target->AddChild(std::move(obj));
    });
    Select(name);
}

void TDesignerFrm::DeleteSelected()
{
    QStringList names;
    for (TDesignItem *i : SelectedItems())
        names << i->Node()->Name();
    if (names.isEmpty())
        return;
    change(QStringLiteral("删除"), [&](TReportNode &root) {
        for (const QString &n : names)
            if (TReportNode *node = root.FindByName(n); node && node->Parent())
                node->Parent()->TakeChild(node);
    });
}

void TDesignerFrm::AlignLeft() { alignSelected(QStringLiteral("Left"), QStringLiteral("左对齐")); }

void TDesignerFrm::AlignTop() { alignSelected(QStringLiteral("Top"), QStringLiteral("顶端对齐")); }

void TDesignerFrm::alignSelected(const QString &edge, const QString &what)
{
    const auto items = SelectedItems();
    if (items.size() < 2)
        return;
    double to = 1e9;
    QStringList names;
    for (TDesignItem *i : items) {
        to = qMin(to, i->Node()->Number(edge));
        names << i->Node()->Name();
    }
    change(what, [&](TReportNode &root) {
        for (const QString &n : names)
            if (TReportNode *node = root.FindByName(n); node && !TReportLayout::IsBandTag(node->Tag()))
                node->SetNumber(edge, to);
    });
    // the objects stay selected for the next step
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && names.contains(static_cast<TDesignItem *>(i)->Node()->Name()))
            i->setSelected(true);
}

void TDesignerFrm::Nudge(int dx, int dy, bool resize)
{
    TReportNode *n = Selected();
    if (!n)
        return;
    const QString name = n->Name();
    change(resize ? QStringLiteral("改变大小") : QStringLiteral("移动"), [&](TReportNode &root) {
        TReportNode *node = root.FindByName(name);
        const bool band = TReportLayout::IsBandTag(node->Tag());
        if (resize) {
            if (!band)
                node->SetNumber(QStringLiteral("Width"), qMax(0.0, node->Number(QStringLiteral("Width")) + dx));
            node->SetNumber(QStringLiteral("Height"), qMax(0.0, node->Number(QStringLiteral("Height")) + dy));
        } else {
            if (!band)
                node->SetNumber(QStringLiteral("Left"), node->Number(QStringLiteral("Left")) + dx);
            node->SetNumber(QStringLiteral("Top"), qMax(0.0, node->Number(QStringLiteral("Top")) + dy));
        }
    });
}

void TDesignerFrm::geometryChanged(TDesignItem *item)
{
    const QString name = item->Node()->Name();
    const QPointF pos = item->pos();
    const QSizeF size = item->rect().size();
    const bool band = item->IsBand();
    // the item is still handling its mouse event: the scene is rebuilt afterwards
    QTimer::singleShot(0, this, [this, name, pos, size, band] {
        change(QStringLiteral("移动"), [&](TReportNode &root) {
            TReportNode *node = root.FindByName(name);
            if (!node)
                return;
            if (!band)
                node->SetNumber(QStringLiteral("Left"), pos.x());
            node->SetNumber(QStringLiteral("Top"), pos.y());
            if (!band)
                node->SetNumber(QStringLiteral("Width"), size.width());
            node->SetNumber(QStringLiteral("Height"), size.height());
        });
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
    const QString name = n->Name();
    if (n->Tag() == QLatin1String("TfrxMemoView") || n->Tag() == QLatin1String("TfrxSysMemoView")) {
        change(QStringLiteral("插入字段"), [&](TReportNode &root) {
            TReportNode *node = root.FindByName(name);
            const QString attr = node->Has(QStringLiteral("Memo.Text")) && !node->Has(QStringLiteral("Text")) ? QStringLiteral("Memo.Text")
                                                                                                           : QStringLiteral("Text");
            node->SetAttr(attr, node->Attr(attr) + text);
        });
        Select(name);
        return;
    }
    if (!TReportLayout::IsBandTag(n->Tag()))
        return;
    QPointF at(0, 0);
    for (QGraphicsItem *i : m_scene->items())
        if (i->type() == TDesignItem::Type && static_cast<TDesignItem *>(i)->Node() == n && scenePos.x() >= 0)
            at = i->mapFromScene(scenePos);
    const QString memo = newName(QStringLiteral("Memo"));
    change(QStringLiteral("插入字段"), [&](TReportNode &root) {
        auto obj = std::make_unique<TReportNode>(QStringLiteral("TfrxMemoView"));
        obj->SetAttr(QStringLiteral("Name"), memo);
        obj->SetNumber(QStringLiteral("Left"), TDesignItem::Snap(at.x()));
        obj->SetNumber(QStringLiteral("Top"), TDesignItem::Snap(qMax(0.0, at.y())));
        obj->SetNumber(QStringLiteral("Width"), 120);
        obj->SetNumber(QStringLiteral("Height"), 20);
        obj->SetAttr(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
        obj->SetAttr(QStringLiteral("Font.Height"), QStringLiteral("-13"));
        obj->SetAttr(QStringLiteral("Text"), text);
        root.FindByName(name)->AddChild(std::move(obj));
    });
    Select(memo);
}

void TDesignerFrm::ApplyProperties()
{
    TReportNode *n = Selected();
    if (!n)
        return;
    const QString name = n->Name();
    change(QStringLiteral("修改属性"), [&](TReportNode &root) {
        TReportNode *node = root.FindByName(name);
        if (TReportLayout::IsBandTag(node->Tag())) {
            if (m_dataSet->isEnabled()) {
                node->SetAttr(QStringLiteral("DataSet"), m_dataSet->currentText());
                node->SetAttr(QStringLiteral("DataSetName"), m_dataSet->currentText());
            }
            if (m_condition->isEnabled())
                node->SetAttr(QStringLiteral("Condition"), m_condition->text());
            return;
        }
        const bool barcode = node->Tag() == QLatin1String("TfrxBarCodeView") || node->Tag() == QLatin1String("TfrxBarcode2DView");
        if (barcode)
            node->SetAttr(QStringLiteral("Expression"), m_text->toPlainText());
        else if (node->Has(QStringLiteral("Memo.Text")) && !node->Has(QStringLiteral("Text")))
            node->SetAttr(QStringLiteral("Memo.Text"), m_text->toPlainText());
        else
            node->SetAttr(QStringLiteral("Text"), m_text->toPlainText());
        node->SetAttr(QStringLiteral("Font.Name"), m_fontName->text());
        node->SetAttr(QStringLiteral("Font.Height"), QString::number(-m_fontSize->value()));
        const int style = (node->Integer(QStringLiteral("Font.Style")) & ~1) | (m_bold->isChecked() ? 1 : 0);
        node->SetAttr(QStringLiteral("Font.Style"), QString::number(style));
        node->SetAttr(QStringLiteral("ParentFont"), QStringLiteral("False"));
        int typ = 0;
        for (int i = 0; i < 4; ++i)
            if (m_frame[i]->isChecked())
                typ |= 1 << i;
        if (typ || node->Has(QStringLiteral("Frame.Typ")))
            node->SetAttr(QStringLiteral("Frame.Typ"), QString::number(typ));
        node->SetAttr(QStringLiteral("HAlign"), HAligns[m_halign->currentIndex()]);
        if (m_formatKind->currentIndex() > 0 || node->Has(QStringLiteral("DisplayFormat.Kind"))) {
            node->SetAttr(QStringLiteral("DisplayFormat.Kind"), FormatKinds[m_formatKind->currentIndex()]);
            node->SetAttr(QStringLiteral("DisplayFormat.FormatStr"), m_formatStr->text());
        }
        if (m_stretch->currentIndex() > 0 || node->Has(QStringLiteral("StretchMode")))
            node->SetAttr(QStringLiteral("StretchMode"), StretchModes[m_stretch->currentIndex()]);
    });
    Select(name);
}

void TDesignerFrm::Save()
{
    m_rep.SaveToDatabase();
    setWindowModified(false);
    m_undo->setClean();
    m_status->setText(QStringLiteral("已保存."));
}

QString TDesignerFrm::askFile(bool save)
{
    QFileDialog dialog(this, save ? QStringLiteral("另存为") : QStringLiteral("打开"), QString(), FileFilter);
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
    TReportFile::SaveFile(m_rep.Report(), path);
    m_status->setText(QStringLiteral("已保存到 %1").arg(path));
}

void TDesignerFrm::LoadFromFile(const QString &path)
{
    // a template that cannot be read leaves the one in work untouched
    const QByteArray bytes = TReportFile::Save(*TReportFile::LoadFile(path));
    const int tag = m_rep.Tag();
    const QByteArray before = TReportFile::Save(m_rep.Report());
    m_rep.LoadFromBytes(bytes);
    m_rep.SetTag(tag);
    m_undo->push(new TSnapshotCommand(this, before, bytes, QStringLiteral("打开")));
    rebuild();
    setWindowModified(true);
}

void TDesignerFrm::SaveAsClick()
{
    const QString path = askFile(true);
    if (!path.isEmpty())
        SaveToFile(path);
}

void TDesignerFrm::OpenClick()
{
    const QString path = askFile(false);
    if (!path.isEmpty())
        LoadFromFile(path);
}

void TDesignerFrm::PreviewClick() { TPreviewFrm::ShowReport(m_rep, this); }

void TDesignerFrm::closeEvent(QCloseEvent *event)
{
    if (!m_undo->isClean()) {
        switch (AskYesNoCancel(QStringLiteral("报表已经修改,要保存吗?"))) {
        case MessageBoxes::Answer::Yes:
            try {
                Save();
            } catch (const Exception &e) {
                ShowError(e.message());
                event->ignore();
                return;
            }
            break;
        case MessageBoxes::Answer::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    QDialog::closeEvent(event);
}
