#pragma once
#include "preparedreport.h"

class QPainter;

// Draws prepared pages with QPainter, the same for preview, printer, PDF and images. The
// painter works in pixels of 96 per inch with the paper's top left corner at the origin.
class TReportPainter {
public:
    static void DrawPage(QPainter &painter, const TPreparedPage &page);
    static void DrawItem(QPainter &painter, const TPreparedItem &item);
    // The page in pixels of 96 per inch.
    static QSizeF PageSizePx(const TPreparedPage &page);
};
