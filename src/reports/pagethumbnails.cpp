/*
 * Paints each entry of the preview's page list as a scaled picture of its page with a caption
 * below. Every entry is drawn through the shared TReportPainter each time the list paints it. All
 * entries have one size, taken from the shape of the first page.
 */
#include "pagethumbnails.h"

#include "preparedreport.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int Margin = 6;

} // namespace

TPageThumbnails::TPageThumbnails(const TPreparedReport &report, QObject *parent) : QStyledItemDelegate(parent), m_report(report) {}

QSize TPageThumbnails::thumbnailSize() const
{
    if (m_report.PageCount() == 0)
        return QSize(Width, Width);
    const QSizeF page = TReportPainter::PageSizePx(m_report.pages.front());
    // The height follows the first page's shape: a 210 x 297 page gives a 96 x 136 thumbnail (96 ×
    // 297 / 210 = 135.8, rounded).
    return QSize(Width, qMax(1, qRound(Width * page.height() / page.width())));
}

QSize TPageThumbnails::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    const QSize thumb = thumbnailSize();
    return QSize(thumb.width() + 2 * Margin, thumb.height() + option.fontMetrics.height() + 3 * Margin);
}

void TPageThumbnails::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // the selection and focus look of the list, without its text
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const int row = index.row();
    const QSize thumb = thumbnailSize();
    const QRect frame(opt.rect.left() + (opt.rect.width() - thumb.width()) / 2, opt.rect.top() + Margin, thumb.width(), thumb.height());
    painter->save();
    painter->fillRect(frame, Qt::white);
    // A row with no page behind it keeps an empty white frame.
    if (row >= 0 && row < m_report.PageCount()) {
        const TPreparedPage &page = m_report.pages[size_t(row)];
        const QSizeF size = TReportPainter::PageSizePx(page);
        // The smaller of the two factors fits the whole page inside the frame, so a page shaped
        // differently from the first one is still shown entire, with white space left over.
        const double scale = qMin(frame.width() / size.width(), frame.height() / size.height());
        painter->setClipRect(frame);
        painter->translate(frame.topLeft());
        painter->scale(scale, scale);
        m_painter.DrawPage(*painter, page);
    }
    // Restoring drops the clip and the scaling before the border and caption are drawn in item
    // coordinates.
    painter->restore();
    painter->setPen(opt.palette.color(QPalette::Mid));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect caption(opt.rect.left(), frame.bottom() + Margin / 2, opt.rect.width(), opt.fontMetrics.height() + Margin);
    painter->drawText(caption, Qt::AlignHCenter | Qt::AlignTop, index.data().toString());
}
