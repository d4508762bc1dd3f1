#pragma once
#include "reportpainter.h"

#include <QStyledItemDelegate>

class TPreparedReport;

// Draws each entry of the preview's page list as a small picture of its page over the page's
// caption. The pictures are painted straight onto the list when it shows them, through the
// same painter as the page itself, and never kept: a list of thousands of pages costs no
// memory for them.
class TPageThumbnails : public QStyledItemDelegate {
public:
    // Thumbnails are this wide; their height follows the first page.
    static constexpr int Width = 96;

    TPageThumbnails(const TPreparedReport &report, QObject *parent);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QSize thumbnailSize() const;

    const TPreparedReport &m_report;
    // painting keeps the laid-out texts, so that scrolling the list lays nothing out again
    mutable TReportPainter m_painter;
};
