#pragma once
#include <QGraphicsRectItem>
#include <QObject>
#include <memory>

class TReportNode;
struct TViewStyle;

// One band or object of the template on the designer's page. Items move and resize with the
// mouse on a grid; when the mouse is let go, the new place is handed to the designer, which
// writes it into the template as one step that can be undone.
class TDesignItem : public QObject, public QGraphicsRectItem {
    Q_OBJECT
public:
    static constexpr double Grid = 4;
    enum { Type = UserType + 1 };

    TDesignItem(TReportNode *node, bool isBand, QGraphicsItem *parent = nullptr);
    int type() const override { return Type; }

    TReportNode *Node() const { return m_node; }
    bool IsBand() const { return m_isBand; }
    // Whether the mouse has moved or resized the item since it was made.
    bool Moved() const { return pos() != m_shownPos; }
    bool Resized() const { return rect().size() != m_shownSize; }
    static double Snap(double v) { return qRound(v / Grid) * Grid; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

Q_SIGNALS:
    // The mouse has let go of a move or resize (which moves every selected item along).
    void GeometryChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    bool nearCorner(const QPointF &pos) const;

    TReportNode *m_node;
    // the object's look, read once: the items are made anew after every change
    std::shared_ptr<TViewStyle> m_style;
    bool m_isBand;
    QPointF m_shownPos;
    QSizeF m_shownSize;
    bool m_resizing = false;
    bool m_changed = false;
};
