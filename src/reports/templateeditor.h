#pragma once
#include <QList>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

class QUndoStack;
class TRep;
class TReportNode;

// Where the mouse left a band or object: only what was moved or resized is written.
struct RItemGeometry {
    QList<int> Path;
    bool Band = false;
    std::optional<QPointF> Pos;
    std::optional<QSizeF> Size;
};

// The editing of a template in the designer, without a window: adding and removing bands,
// objects and pages, pasting, aligning and moving, each change one step of undo and redo. The
// operations take the selection they work on and give back what should be selected after them.
class TTemplateEditor : public QObject {
    Q_OBJECT
public:
    explicit TTemplateEditor(TRep &rep, QObject *parent = nullptr);

    TRep &Rep() const { return m_rep; }
    QUndoStack *UndoStack() const { return m_undo; }
    // The page edited: new bands go onto it, undo and redo show the page of their step.
    int PageIndex() const { return m_pageIndex; }
    void SetPageIndex(int index) { m_pageIndex = index; }
    TReportNode *Page() const;
    // The first free name base1, base2, ... in the template.
    QString NewName(const QString &base) const;

    // Bands and objects are addressed by where they stand (child indices from the root): names
    // may be missing or repeated in templates made elsewhere.
    using TNodePath = QList<int>;
    static TNodePath PathOf(const TReportNode *node);
    TReportNode *NodeAt(const TNodePath &path) const;

    // One undoable step: edit changes the template; nothing is recorded when it changed nothing.
    // A template too large to be opened again is put back and the step refused with a message.
    void Change(const QString &what, const std::function<void(TReportNode &root)> &edit);
    // Replaces the template with a file's, as one step.
    void Open(const QByteArray &file);

    TReportNode *AddBand(const QString &tag);
    // Where new objects go, given the single selected node: the selected band, or the band or
    // page of the selected object; null when there is none.
    static TReportNode *ObjectTarget(TReportNode *selected);
    TReportNode *AddObject(TReportNode *target, const QString &tag);
    void Remove(const QList<TReportNode *> &nodes, const QString &what);
    // The new page has the paper and margins of the one edited, and becomes the one edited.
    void AddPage();
    // False (and nothing changed) for the last page.
    bool DeletePage();
    // The nodes without those inside another of them.
    static QList<TReportNode *> Tops(const QList<TReportNode *> &nodes);
    // Copies of the nodes, as a template holding just them.
    static QByteArray Clip(const QList<TReportNode *> &tops);
    // Adds a clip's bands to the page and its objects into the selected band (or the selected
    // object's band or page), all under names of their own.
    QList<TReportNode *> Paste(const QByteArray &clip, TReportNode *selected);
    // A picture of the given size, no wider than its band or page.
    TReportNode *AddPicture(TReportNode *target, const QString &data, const QSize &size);
    void ReplacePicture(TReportNode *picture, const QString &data);
    // A field into a text object, or as a new text where it was dropped in a band; null when
    // the node is neither.
    TReportNode *InsertField(TReportNode *node, const QString &text, const QPointF &at);

    // Lines the objects up on one edge or centre line of the box around them all.
    enum class Edge { Left, HCenter, Right, Top, VCenter, Bottom };
    static QString EdgeCaption(Edge edge);
    // The objects aligned (bands are left where they are); none for fewer than two.
    QList<TReportNode *> Align(const QList<TReportNode *> &nodes, Edge edge);
    void Nudge(const QList<TReportNode *> &nodes, int dx, int dy, bool resize);
    // What the mouse moved or resized; the nodes written.
    QList<TReportNode *> SetGeometry(const QList<RItemGeometry> &moved, bool resized);

signals:
    // A step was made: the template changed and is not saved.
    void changed();
    // The template was put back (undo, redo, a refused step); otherPage: on another page.
    void restored(bool otherPage);

private:
    friend class TSnapshotCommand;
    // The template from a step of the undo stack, on the step's page.
    void restore(const QByteArray &bytes, int page);

    TRep &m_rep;
    QUndoStack *m_undo;
    int m_pageIndex = 0;
};
