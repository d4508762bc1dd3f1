#pragma once
#include "reportlayout.h"

#include <QMarginsF>
#include <QSizeF>
#include <memory>
#include <vector>

// One printed object on a page: where it is (pixels of 96 per inch from the paper's corner),
// what it shows and the object of the template whose look it has.
struct TPreparedItem {
    const TViewStyle *style;
    QRectF rect;
    QString text;
};

struct TPreparedPage {
    QSizeF sizeMm;
    QMarginsF marginsMm; // the template's, for writers that keep them
    std::vector<TPreparedItem> items;
};

// The laid-out pages of a report: light records drawn on demand by TReportPainter.
class TPreparedReport {
public:
    std::vector<TPreparedPage> pages;
    // keeps the looks of the template alive for the items
    std::vector<std::shared_ptr<TViewStyle>> styles;

    int PageCount() const { return int(pages.size()); }
    // Every text with its page and place, one per line: "page x y w h text", coordinates in
    // whole pixels of 96 per inch; the golden tests compare this.
    QString Dump() const;
    // All texts of all pages, in order.
    QStringList Texts() const;
};
