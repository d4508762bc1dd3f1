/*
 * Draws one template band or object on the designer's page and lets the mouse move it, or resize
 * it from its bottom-right corner, on a grid of Grid units. The constructor reads size and place
 * from the node, and bands always sit at x 0. Mouse press clears the change flag, and moves and
 * resizes set it. Release sends GeometryChanged once per drag, so the designer gets one step for
 * the whole gesture. Bands paint as tinted dashed strips with their name, and objects paint
 * through the report painter as they print.
 */
#include "designitems.h"

#include "barcode.h"
#include "preparedreport.h"
#include "reportlayout.h"
#include "reportnode.h"
#include "reportpainter.h"

#include <QCursor>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

TDesignItem::TDesignItem(TReportNode *node, bool isBand, QGraphicsItem *parent)
    : QGraphicsRectItem(parent), m_node(node), m_isBand(isBand)
{
    // ItemSendsGeometryChanges is what routes position changes through itemChange; without it
    // moves would not snap and would not set m_changed.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges | ItemIsFocusable);
    setAcceptHoverEvents(true);
    const double w = node->Number(QStringLiteral("Width"));
    const double h = node->Number(QStringLiteral("Height"));
    // A node with zero or negative size still gets a 1×1 rect, so it stays visible and clickable.
    setRect(0, 0, qMax(w, 1.0), qMax(h, 1.0));
    setPos(isBand ? 0 : node->Number(QStringLiteral("Left")), node->Number(QStringLiteral("Top")));
    setToolTip(node->Name());
    // Only objects get a style, and paint reads m_style only on the object branch.
    if (!isBand)
        m_style = TReportLayout::StyleOf(*node);
    // Moved() and Resized() compare against these values from construction.
    m_shownPos = pos();
    m_shownSize = rect().size();
}

bool TDesignItem::nearCorner(const QPointF &pos) const
{
    const QRectF r = rect();
    // The handle zone runs from 6 units inside the corner to 2 past it; for a 100×40 rect that is
    // x 94..102, y 34..42.
    return QRectF(r.right() - 6, r.bottom() - 6, 8, 8).contains(pos);
}

QVariant TDesignItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange) {
        // Snap rounds to the nearest multiple of Grid: x 10.1 gives qRound(2.525)=3, so 12; y 5.9
        // gives qRound(1.475)=1, so 4.
        QPointF p = value.toPointF();
        // bands move only up and down
        return QPointF(m_isBand ? 0 : Snap(p.x()), Snap(p.y()));
    }
    // Any finished position change marks the item, including one made by setPos; only
    // mouseReleaseEvent reports it.
    if (change == ItemPositionHasChanged)
        m_changed = true;
    return QGraphicsRectItem::itemChange(change, value);
}

void TDesignItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(nearCorner(event->pos()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    QGraphicsRectItem::hoverMoveEvent(event);
}

void TDesignItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_changed = false;
    // Resizing starts only with the left button on the corner handle; any other press is a plain
    // select or drag handled by the base class.
    m_resizing = event->button() == Qt::LeftButton && nearCorner(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void TDesignItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsRectItem::mouseMoveEvent(event);
        return;
    }
    // The pointer's item-local position becomes the new size, snapped and never below one grid
    // step. A pointer at (1.5, 30) gives width 4 and height Snap(30)=32. Bands keep their width.
    const QPointF p = event->pos();
    prepareGeometryChange();
    setRect(0, 0, m_isBand ? rect().width() : qMax(Grid, Snap(p.x())), qMax(Grid, Snap(p.y())));
    m_changed = true;
}

void TDesignItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class ends the drag first. The flag is cleared before emitting, so a click without
    // movement sends nothing.
    QGraphicsRectItem::mouseReleaseEvent(event);
    m_resizing = false;
    if (m_changed) {
        m_changed = false;
        Q_EMIT GeometryChanged();
    }
}

void TDesignItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF r = rect();
    if (m_isBand) {
        painter->fillRect(r, QColor(245, 245, 250));
        painter->setPen(QPen(QColor(150, 150, 180), 0, Qt::DashLine));
        painter->drawRect(r);
        QFont f = painter->font();
        f.setPixelSize(10);
        painter->setFont(f);
        painter->setPen(QColor(120, 120, 160));
        // The label shows the tag without its first four characters.
        painter->drawText(r.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignBottom,
                          m_node->Name() + QStringLiteral(" (") + m_node->Tag().mid(4) + QLatin1Char(')'));
    } else {
        // the object as it prints, over a faint outline that shows where it is
        painter->setPen(QPen(QColor(200, 200, 200), 0, Qt::DotLine));
        painter->drawRect(r);
        const TViewStyle &style = *m_style;
        bool drawn = true;
        if (style.Kind == TViewKind::BarCode) {
            // a sample value stands in for the expression
            drawn = TBarcode::Draw(*painter, r, style.Symbology, QStringLiteral("123456789012"), true, style.ShowText);
        } else if (style.Kind == TViewKind::Picture && style.Picture.isNull()) {
            // An empty picture gets the tag text in place of an image.
            drawn = false;
        } else {
            painter->save();
            // a line runs by its own width and height, one of which is 0
            const QRectF at = style.Kind == TViewKind::Line
                                  ? QRectF(0, 0, m_node->Number(QStringLiteral("Width")), m_node->Number(QStringLiteral("Height")))
                                  : r;
            // a fresh painter: its kept layouts are keyed by the style, which the designer edits
            TReportPainter().DrawItem(*painter, TPreparedItem{&style, at, TReportLayout::MemoText(*m_node)});
            painter->restore();
        }
        // A barcode that Draw reports as not drawn, or an empty picture, shows its tag centred.
        if (!drawn) {
            painter->setPen(Qt::darkGray);
            painter->setFont(QFont());
            painter->drawText(r, Qt::AlignCenter, m_node->Tag().mid(4));
        }
    }
    // The 5×5 handle square lies inside the nearCorner zone, so it marks where a resize can be
    // grabbed.
    if (isSelected()) {
        painter->setPen(QPen(Qt::blue, 0));
        painter->drawRect(r);
        painter->fillRect(QRectF(r.right() - 5, r.bottom() - 5, 5, 5), Qt::blue);
    }
}
