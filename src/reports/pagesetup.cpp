/*
 * Reads and writes the paper, orientation and margins of a template's TfrxReportPage nodes, and
 * matches paper sizes against a fixed table of kinds. TPageSetup::Of takes its values from the
 * first page and fills any gaps from the table and from defaults. ApplyTo writes one setup to
 * every page, and PaperKindOfSize returns an index into the same table that PaperKinds exposes.
 */
#include "pagesetup.h"

#include "reportnode.h"

#include <QtGlobal>
#include <iterator>

namespace {

// The custom kind must stay last, because PaperKindOfSize stops searching when it reaches it and
// returns its index when no size matches.
const TPaperKind Kinds[] = {{9, "A4", 210, 297},          {8, "A3", 297, 420},         {11, "A5", 148, 210}, {13, "B5", 182, 257},
                            {1, "Letter", 215.9, 279.4}, {5, "Legal", 215.9, 355.6}, {CustomPaperCode, "自定义", 0, 0}};

const char *const MarginNames[4] = {"LeftMargin", "TopMargin", "RightMargin", "BottomMargin"};

} // namespace

std::span<const TPaperKind> PaperKinds() { return Kinds; }

int PaperKindOfSize(double width, double height)
{
    for (int i = 0; Kinds[i].code != CustomPaperCode; ++i) {
        const TPaperKind &p = Kinds[i];
        // A size matches when both sides are within half a millimetre, either way round: 297 x 210
        // finds A4 at index 0, and 216 x 279 finds Letter.
        if ((qAbs(p.width - width) < 0.5 && qAbs(p.height - height) < 0.5) || (qAbs(p.width - height) < 0.5 && qAbs(p.height - width) < 0.5))
            return i;
    }
    return int(std::size(Kinds)) - 1;
}

TPageSetup TPageSetup::Of(const TReportNode &report)
{
    TPageSetup s;
    const TReportNode *page = report.FirstChild(QStringLiteral("TfrxReportPage"));
    if (!page)
        return s;
    // A missing width or height reads as 210 or 297; if either value is not positive, paperMm
    // keeps its A4 default.
    const double w = page->Number(QStringLiteral("PaperWidth"), 210), h = page->Number(QStringLiteral("PaperHeight"), 297);
    if (w > 0 && h > 0)
        s.paperMm = QSizeF(w, h);
    const QString orientation = page->Attr(QStringLiteral("Orientation"));
    // Without an Orientation attribute the shape of the paper decides; with one, any value other
    // than poLandscape means portrait.
    s.landscape = orientation.isEmpty() ? s.paperMm.width() > s.paperMm.height() : orientation == QLatin1String("poLandscape");
    s.paperCode = page->Integer(QStringLiteral("PaperSize"), Kinds[PaperKindOfSize(s.paperMm.width(), s.paperMm.height())].code);
    s.marginsMm = QMarginsF(page->Number(QLatin1String(MarginNames[0]), 10), page->Number(QLatin1String(MarginNames[1]), 10),
                            page->Number(QLatin1String(MarginNames[2]), 10), page->Number(QLatin1String(MarginNames[3]), 10));
    return s;
}

void TPageSetup::ApplyTo(TReportNode &report) const
{
    const double margins[4] = {marginsMm.left(), marginsMm.top(), marginsMm.right(), marginsMm.bottom()};
    for (TReportNode *page : report.ChildrenByTag(QStringLiteral("TfrxReportPage"))) {
        page->SetAttr(QStringLiteral("PaperSize"), QString::number(paperCode));
        page->SetAttr(QStringLiteral("Orientation"), landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
        page->SetNumber(QStringLiteral("PaperWidth"), paperMm.width());
        page->SetNumber(QStringLiteral("PaperHeight"), paperMm.height());
        for (int i = 0; i < 4; ++i)
            page->SetNumber(QLatin1String(MarginNames[i]), margins[i]);
    }
}
