#pragma once
#include <QMarginsF>
#include <QSizeF>
#include <span>

class TReportNode;

// A paper kind the templates keep in PaperSize (the printer's paper number) with its portrait
// size in mm. The last kind, "自定义", has no size of its own.
struct TPaperKind {
    int code;
    const char *name;
    double width, height;
};

constexpr int CustomPaperCode = 256;
std::span<const TPaperKind> PaperKinds();
// The kind of paper a size is, either way round; the custom kind when none fits.
int PaperKindOfSize(double width, double height);

// Paper, orientation and margins of a template's pages: read from the first page, written to
// every page of a copy that is printed with them, so one printing can differ from the template.
struct TPageSetup {
    int paperCode = 9;
    QSizeF paperMm{210, 297}; // as the page lies: wider than high when landscape
    bool landscape = false;
    QMarginsF marginsMm{10, 10, 10, 10};

    static TPageSetup Of(const TReportNode &report);
    void ApplyTo(TReportNode &report) const;
    bool operator==(const TPageSetup &) const = default;
};
