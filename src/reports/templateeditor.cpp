/*
 * Edits a report template tree held by the TRep, with every change going through Change. Change
 * saves the tree to bytes before and after an edit function and pushes the pair as one undo step,
 * then emits changed. Undo and redo rebuild the whole tree from those bytes through restore, which
 * also returns to the page the step was made on and emits restored. Adding methods choose a free
 * name with NewName before the edit and build the node with default geometry inside it. PathOf and
 * NodeAt address nodes by the chain of child indices from the root.
 */
#include "templateeditor.h"

#include "designitems.h"
#include "rep.h"
#include "reportfile.h"
#include "reportlayout.h"
#include "reportnode.h"

#include <QUndoStack>

namespace {

// between the margins, in pixels
double printableWidth(const TReportNode &page)
{
    // The defaults are A4 width and 10 mm margins: 210 - 10 - 10 = 190 mm, turned into pixels by
    // PxPerMm.
    return (page.Number(QStringLiteral("PaperWidth"), 210) - page.Number(QStringLiteral("LeftMargin"), 10)
            - page.Number(QStringLiteral("RightMargin"), 10)) * PxPerMm;
}

// where a new band goes: below the lowest one
double bandsBottom(const TReportNode &page)
{
    // Only band children count, so a page with no bands gives 0 and its first band goes at the
    // snapped 20.
    double bottom = 0;
    for (const auto &c : page.Children())
        if (TReportLayout::IsBandTag(c->Tag()))
            bottom = qMax(bottom, c->Number(QStringLiteral("Top")) + c->Number(QStringLiteral("Height")));
    return bottom;
}

} // namespace

// One step of the undo stack: the whole template before and after it, and the page it was
// made on, which undo and redo show.
class TSnapshotCommand : public QUndoCommand {
public:
    // The page index is read when the command is made, which is after the edit has run, so a page
    // switch done inside an edit is the one recorded.
    TSnapshotCommand(TTemplateEditor *editor, QByteArray before, QByteArray after, const QString &text)
        : QUndoCommand(text), m_editor(editor), m_before(std::move(before)), m_after(std::move(after)),
          m_page(editor->m_pageIndex)
    {
    }
    void undo() override { m_editor->restore(m_before, m_page); }
    void redo() override
    {
        // the change is in place when the step is pushed
        if (m_first) {
            m_first = false;
            return;
        }
        m_editor->restore(m_after, m_page);
    }

private:
    TTemplateEditor *m_editor;
    QByteArray m_before;
    QByteArray m_after;
    int m_page;
    bool m_first = true;
};

TTemplateEditor::TTemplateEditor(TRep &rep, QObject *parent) : QObject(parent), m_rep(rep), m_undo(new QUndoStack(this)) {}

TReportNode *TTemplateEditor::Page() const
{
    // An out-of-range index is clamped: index 5 with three pages shows the third page, and no
    // pages gives null.
    const auto pages = m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage"));
    return pages.isEmpty() ? nullptr : pages[qBound(0, m_pageIndex, int(pages.size()) - 1)];
}

QString TTemplateEditor::NewName(const QString &base) const
{
    // Counts up from 1 and returns the first unused name, so base Memo gives Memo1, or Memo2 when
    // Memo1 already exists.
    for (int i = 1;; ++i) {
        const QString name = base + QString::number(i);
        if (!m_rep.Report().FindByName(name))
            return name;
    }
}

TTemplateEditor::TNodePath TTemplateEditor::PathOf(const TReportNode *node)
{
    TNodePath path;
    // Walks up to the root, prepending each node's index in its parent; the root itself gives an
    // empty path.
    for (; node && node->Parent(); node = node->Parent())
        path.prepend(node->Parent()->IndexOf(node));
    return path;
}

TReportNode *TTemplateEditor::NodeAt(const TNodePath &path) const
{
    TReportNode *node = &m_rep.Report();
    for (int index : path) {
        // A path that leaves the current tree yields null instead of some other node.
        if (index < 0 || index >= int(node->Children().size()))
            return nullptr;
        node = node->Children()[size_t(index)].get();
    }
    return node;
}

void TTemplateEditor::Change(const QString &what, const std::function<void(TReportNode &root)> &edit)
{
    const QByteArray before = TReportFile::Save(m_rep.Report());
    edit(m_rep.Report());
    const QByteArray after = TReportFile::Save(m_rep.Report());
    // An edit that changes nothing leaves no undo step and emits no changed.
    if (before == after)
        return;
    // a template that could not be opened again is never made
    if (after.size() > TReportFile::MaxBytes) {
        m_rep.SetReport(TReportFile::Load(before));
        emit restored(false);
        TReportFile::CheckSize(after.size());
    }
    m_undo->push(new TSnapshotCommand(this, before, after, what));
    emit changed();
}

void TTemplateEditor::Open(const QByteArray &file)
{
    // a template that cannot be read leaves the one in work untouched; one that can is saved
    // in the form the file has
    const QByteArray before = TReportFile::Save(m_rep.Report());
    // Unlike Change, this pushes an undo step even when the file gives the same bytes as the
    // template before it.
    m_rep.LoadFromBytes(file);
    const QByteArray bytes = TReportFile::Save(m_rep.Report());
    m_undo->push(new TSnapshotCommand(this, before, bytes, QStringLiteral("打开")));
    emit changed();
}

void TTemplateEditor::restore(const QByteArray &bytes, int page)
{
    m_rep.SetReport(TReportFile::Load(bytes));
    // otherPage tells listeners whether the step moved to another page.
    const bool otherPage = page != m_pageIndex;
    m_pageIndex = page;
    emit restored(otherPage);
}

TReportNode *TTemplateEditor::AddBand(const QString &tag)
{
    TReportNode *p = Page();
    if (!p)
        return nullptr;
    // The position, width and name are worked out before Change, so the edit function only builds
    // the node.
    const double bottom = bandsBottom(*p);
    const double width = printableWidth(*p);
    // mid(4) drops the first four characters of the tag, so TfrxMasterData gives MasterData1.
    const QString name = NewName(tag.mid(4));
    TReportNode *added = nullptr;
    Change(QStringLiteral("添加带区"), [&](TReportNode &) {
        auto band = std::make_unique<TReportNode>(tag);
        band->SetAttr(QStringLiteral("Name"), name);
        band->SetNumber(QStringLiteral("Left"), 0);
        // A new band starts 20 below the lowest band's bottom, snapped: after a band ending at 100
        // it goes at Snap(120).
        band->SetNumber(QStringLiteral("Top"), TDesignItem::Snap(bottom + 20));
        band->SetNumber(QStringLiteral("Width"), width);
        band->SetNumber(QStringLiteral("Height"), 24);
        // Master bands bind d0 and detail bands bind d1.
        if (tag == QLatin1String("TfrxMasterData") || tag == QLatin1String("TfrxDetailData")) {
            const QString ds = tag == QLatin1String("TfrxMasterData") ? QStringLiteral("d0") : QStringLiteral("d1");
            band->SetAttr(QStringLiteral("DataSet"), ds);
            band->SetAttr(QStringLiteral("DataSetName"), ds);
            band->SetAttr(QStringLiteral("RowCount"), QStringLiteral("0"));
        }
        added = p->AddChild(std::move(band));
    });
    return added;
}

TReportNode *TTemplateEditor::ObjectTarget(TReportNode *selected)
{
    // objects go into the selected band, or beside the selected object: in its band, or on the
    // page in forms whose objects stand on the page itself
    TReportNode *target = selected;
    // An object's parent stands in for it. Anything that ends at neither a band nor a page, such
    // as the report root, gives null.
    if (target && !TReportLayout::IsBandTag(target->Tag()))
        target = target->Parent();
    if (!target || !(TReportLayout::IsBandTag(target->Tag()) || target->Tag() == QLatin1String("TfrxReportPage")))
        return nullptr;
    return target;
}

TReportNode *TTemplateEditor::AddObject(TReportNode *target, const QString &tag)
{
    // TfrxMemoView gives the name base Memo, and TfrxBarcode2DView gives Barcode2D.
    const QString name = NewName(tag.mid(4).remove(QStringLiteral("View")));
    TReportNode *added = nullptr;
    Change(QStringLiteral("添加对象"), [&](TReportNode &) {
        auto obj = std::make_unique<TReportNode>(tag);
        obj->SetAttr(QStringLiteral("Name"), name);
        obj->SetNumber(QStringLiteral("Left"), 0);
        obj->SetNumber(QStringLiteral("Top"), 0);
        const bool line = tag == QLatin1String("TfrxLineView");
        const bool qr = tag == QLatin1String("TfrxBarcode2DView");
        // 2D barcodes start at 80 by 80, lines at 120 wide with no height, and all other objects
        // at 120 by 20.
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
    return added;
}

QList<TReportNode *> TTemplateEditor::Tops(const QList<TReportNode *> &nodes)
{
    QList<TReportNode *> tops;
    // A node is kept only when none of its ancestors is also in the list. Selecting a band and a
    // memo in it gives only the band, whose copy or removal already covers the memo.
    for (TReportNode *n : nodes) {
        bool inside = false;
        for (TReportNode *up = n->Parent(); up && !inside; up = up->Parent())
            inside = nodes.contains(up);
        if (!inside)
            tops << n;
    }
    return tops;
}

void TTemplateEditor::Remove(const QList<TReportNode *> &nodes, const QString &what)
{
    Change(what, [&](TReportNode &) {
        // A node without a parent, the root, is left in place.
        for (TReportNode *node : nodes)
            if (node->Parent())
                node->Parent()->TakeChild(node);
    });
}

void TTemplateEditor::AddPage()
{
    TReportNode *current = Page();
    const QString name = NewName(QStringLiteral("Page"));
    // The page count before adding is the new page's index among the pages, since it is inserted
    // after the last one.
    const int index = int(m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage")).size());
    Change(QStringLiteral("添加页"), [&](TReportNode &root) {
        // the new page has the paper and margins of the one shown
        auto added = std::make_unique<TReportNode>(QStringLiteral("TfrxReportPage"));
        added->SetAttr(QStringLiteral("Name"), name);
        // Name is skipped so the copy keeps the fresh name set just above.
        if (current)
            for (const auto &[attr, value] : current->Attributes())
                if (attr != QLatin1String("Name"))
                    added->SetAttr(attr, value);
        // The insert position is just after the last existing page, whatever other children follow
        // it.
        int at = -1;
        for (const auto &c : root.Children())
            if (c->Tag() == QLatin1String("TfrxReportPage"))
                at = root.IndexOf(c.get()) + 1;
        root.AddChild(std::move(added), at);
        // Setting the index inside the edit makes the undo step record the new page.
        m_pageIndex = index;
    });
}

bool TTemplateEditor::DeletePage()
{
    // With no page there is nothing to delete, which counts as success; a sole page is kept and
    // false is returned.
    TReportNode *p = Page();
    if (!p)
        return true;
    if (m_rep.Report().ChildrenByTag(QStringLiteral("TfrxReportPage")).size() < 2)
        return false;
    // m_pageIndex is left as it is; Page clamps it, so deleting the last page shows the one before
    // it.
    Change(QStringLiteral("删除页"), [&](TReportNode &root) { root.TakeChild(p); });
    return true;
}

QByteArray TTemplateEditor::Clip(const QList<TReportNode *> &tops)
{
    TReportNode clip(QStringLiteral("TfrxReport"));
    for (TReportNode *n : tops)
        clip.AddChild(std::make_unique<TReportNode>(*n));
    return TReportFile::Save(clip);
}

QList<TReportNode *> TTemplateEditor::Paste(const QByteArray &clipBytes, TReportNode *selected)
{
    // The clip is parsed before Change, so the undo step holds only the insertion.
    const auto clip = TReportFile::Load(clipBytes);
    TReportNode *p = Page();
    if (!p)
        return {};
    // objects go into the selected band, or the selected object's band or page; bands onto the page
    TReportNode *target = selected;
    if (target && !TReportLayout::IsBandTag(target->Tag()))
        target = target->Parent();
    if (!target)
        target = p;
    QList<TReportNode *> pasted;
    Change(QStringLiteral("粘贴"), [&](TReportNode &) {
        // bottom moves down with each pasted band, so several bands stack 20 apart instead of
        // overlapping.
        double bottom = bandsBottom(*p);
        // every name in a template is unique: a copy and everything in it get new ones, and
        // bands and objects that had none get one
        std::function<void(TReportNode &)> rename = [&](TReportNode &n) {
            // Trailing digits are stripped before NewName, so a copy of Memo12 gets the first free
            // MemoN; an empty base falls back to the tag.
            if (n.Has(QStringLiteral("Name")) || TReportLayout::IsBandTag(n.Tag()) || TReportLayout::IsViewTag(n.Tag())) {
                QString base = n.Name();
                while (!base.isEmpty() && base.back().isDigit())
                    base.chop(1);
                n.SetAttr(QStringLiteral("Name"), NewName(base.isEmpty() ? n.Tag().mid(4).remove(QStringLiteral("View")) : base));
            }
            for (const auto &child : n.Children())
                rename(*child);
        };
        for (const auto &c : clip->Children()) {
            // Clip children that are neither bands nor objects are skipped.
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
                // Each step moves two grid units right and down until no sibling object has the
                // same Left and Top. Pasting one object three times gives offsets of 2, 4 and 6
                // grid units.
                while (covered()) {
                    copy->SetNumber(QStringLiteral("Left"), copy->Number(QStringLiteral("Left")) + 2 * TDesignItem::Grid);
                    copy->SetNumber(QStringLiteral("Top"), copy->Number(QStringLiteral("Top")) + 2 * TDesignItem::Grid);
                }
            }
            TReportNode *added = into->AddChild(std::move(copy));
            // Renaming after adding lets NewName find the copy's old name in the tree, so the copy
            // never keeps the original's name.
            rename(*added);
            pasted << added;
        }
    });
    return pasted;
}

void TTemplateEditor::ReplacePicture(TReportNode *picture, const QString &data)
{
    // the picture keeps its place and size
    Change(QStringLiteral("更换图片"), [&](TReportNode &) { picture->SetAttr(QStringLiteral("Picture.PropData"), data); });
}

TReportNode *TTemplateEditor::AddPicture(TReportNode *target, const QString &data, const QSize &size)
{
    // shown at its own size, but no larger than the band is wide
    const double width =
        target->Tag() == QLatin1String("TfrxReportPage") ? printableWidth(*target) : target->Number(QStringLiteral("Width"));
    // Only a too-wide picture shrinks, keeping its aspect: 800 by 600 in a band 400 wide gives 400
    // by 300. The huge height bound leaves width as the only limit.
    const QSizeF shown = size.width() > width ? QSizeF(size).scaled(width, 1e9, Qt::KeepAspectRatio) : QSizeF(size);
    const QString name = NewName(QStringLiteral("Picture"));
    TReportNode *added = nullptr;
    Change(QStringLiteral("插入图片"), [&](TReportNode &) {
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
    return added;
}

TReportNode *TTemplateEditor::InsertField(TReportNode *n, const QString &text, const QPointF &at)
{
    if (n->Tag() == QLatin1String("TfrxMemoView") || n->Tag() == QLatin1String("TfrxSysMemoView")) {
        Change(QStringLiteral("插入字段"), [&](TReportNode &) {
            // A memo that stores its text in Memo.Text keeps using it, and the field is appended
            // to the existing text.
            const QString attr = n->Has(QStringLiteral("Memo.Text")) && !n->Has(QStringLiteral("Text")) ? QStringLiteral("Memo.Text")
                                                                                                     : QStringLiteral("Text");
            n->SetAttr(attr, n->Attr(attr) + text);
        });
        return n;
    }
    // A node that is neither a memo nor a band gets no change and null.
    if (!TReportLayout::IsBandTag(n->Tag()))
        return nullptr;
    const QString memo = NewName(QStringLiteral("Memo"));
    TReportNode *added = nullptr;
    Change(QStringLiteral("插入字段"), [&](TReportNode &) {
        auto obj = std::make_unique<TReportNode>(QStringLiteral("TfrxMemoView"));
        obj->SetAttr(QStringLiteral("Name"), memo);
        // The new memo goes at the snapped drop point, never above the band's top.
        obj->SetNumber(QStringLiteral("Left"), TDesignItem::Snap(at.x()));
        obj->SetNumber(QStringLiteral("Top"), TDesignItem::Snap(qMax(0.0, at.y())));
        obj->SetNumber(QStringLiteral("Width"), 120);
        obj->SetNumber(QStringLiteral("Height"), 20);
        obj->SetAttr(QStringLiteral("Font.Name"), QStringLiteral("宋体"));
        obj->SetAttr(QStringLiteral("Font.Height"), QStringLiteral("-13"));
        obj->SetAttr(QStringLiteral("Text"), text);
        added = n->AddChild(std::move(obj));
    });
    return added;
}

QString TTemplateEditor::EdgeCaption(Edge edge)
{
    switch (edge) {
    case Edge::Left: return QStringLiteral("左对齐");
    case Edge::HCenter: return QStringLiteral("水平居中");
    case Edge::Right: return QStringLiteral("右对齐");
    case Edge::Top: return QStringLiteral("顶端对齐");
    case Edge::VCenter: return QStringLiteral("垂直居中");
    case Edge::Bottom: return QStringLiteral("底端对齐");
    }
    return QString();
}

QList<TReportNode *> TTemplateEditor::Align(const QList<TReportNode *> &selected, Edge edge)
{
    QList<TReportNode *> nodes;
    // Bands are left out since they span the page; with fewer than two objects there is nothing to
    // align.
    for (TReportNode *n : selected)
        if (!TReportLayout::IsBandTag(n->Tag()))
            nodes << n;
    if (nodes.size() < 2)
        return {};
    const bool across = edge == Edge::Left || edge == Edge::HCenter || edge == Edge::Right;
    const QString pos = across ? QStringLiteral("Left") : QStringLiteral("Top");
    const QString size = across ? QStringLiteral("Width") : QStringLiteral("Height");
    // lo is the smallest position and hi the farthest far edge: Left 10 width 50 and Left 40 width
    // 20 give lo 10 and hi 70.
    double lo = 1e9, hi = -1e9;
    for (TReportNode *n : nodes) {
        lo = qMin(lo, n->Number(pos));
        hi = qMax(hi, n->Number(pos) + n->Number(size));
    }
    Change(EdgeCaption(edge), [&](TReportNode &) {
        for (TReportNode *node : nodes) {
            const double extent = node->Number(size);
            const bool low = edge == Edge::Left || edge == Edge::Top;
            const bool high = edge == Edge::Right || edge == Edge::Bottom;
            // In that example Right moves the two to 20 and 50, and centre moves them to (10 + 70
            // - 50) / 2 = 15 and 30, both centred on 40.
            node->SetNumber(pos, low ? lo : high ? hi - extent : (lo + hi - extent) / 2);
        }
    });
    return nodes;
}

void TTemplateEditor::Nudge(const QList<TReportNode *> &nodes, int dx, int dy, bool resize)
{
    // only the coordinate that changes is written
    auto shift = [](TReportNode &node, const QString &attr, int by, double least) {
        if (by)
            node.SetNumber(attr, qMax(least, node.Number(attr) + by));
    };
    Change(resize ? QStringLiteral("改变大小") : QStringLiteral("移动"), [&](TReportNode &) {
        for (TReportNode *node : nodes) {
            // bands span the page: they only move up and down, and grow downwards
            const int across = TReportLayout::IsBandTag(node->Tag()) ? 0 : dx;
            // Width and height stop at 0; Left may go negative, while Top stops at 0.
            if (resize) {
                shift(*node, QStringLiteral("Width"), across, 0);
                shift(*node, QStringLiteral("Height"), dy, 0);
            } else {
                shift(*node, QStringLiteral("Left"), across, -1e9);
                shift(*node, QStringLiteral("Top"), dy, 0);
            }
        }
    });
}

QList<TReportNode *> TTemplateEditor::SetGeometry(const QList<RItemGeometry> &moved, bool resized)
{
    QList<TReportNode *> nodes;
    Change(resized ? QStringLiteral("改变大小") : QStringLiteral("移动"), [&](TReportNode &root) {
        for (const RItemGeometry &g : moved) {
            // Paths are resolved inside the edit against the current tree, and a path that no
            // longer resolves, or that names the root, is skipped.
            TReportNode *node = NodeAt(g.Path);
            if (!node || node == &root)
                continue;
            nodes << node;
            if (g.Pos) {
                // Bands take only the vertical parts of position and size.
                if (!g.Band)
                    node->SetNumber(QStringLiteral("Left"), g.Pos->x());
                node->SetNumber(QStringLiteral("Top"), g.Pos->y());
            }
            if (g.Size) {
                if (!g.Band)
                    node->SetNumber(QStringLiteral("Width"), g.Size->width());
                node->SetNumber(QStringLiteral("Height"), g.Size->height());
            }
        }
    });
    // The nodes returned are those found and written, in the order given.
    return nodes;
}
