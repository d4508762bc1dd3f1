#pragma once
#include "preparedreport.h"

#include <QFont>
#include <QHash>
#include <QTextLayout>
#include <memory>

class QPainter;
class QPaintDevice;

// Draws prepared pages with QPainter, the same for preview, printer, PDF and images. The
// painter works in pixels of 96 per inch with the paper's top left corner at the origin.
//
// Texts are laid out once and kept: a list repeats its departments, places and
// states on every page, and a PDF writer would otherwise shape each again. Draw every page of
// one output through the same TReportPainter.
class TReportPainter {
public:
    void DrawPage(QPainter &painter, const TPreparedPage &page);
    // One item alone, as the designer shows it while it is edited.
    void DrawItem(QPainter &painter, const TPreparedItem &item);
    // The page in pixels of 96 per inch.
    static QSizeF PageSizePx(const TPreparedPage &page);

    // How many laid-out texts are kept at most; then the store starts again.
    static constexpr int MaxKeptTexts = 20000;

private:
    // A text laid out in a memo: its lines placed from the memo's inner corner, and whether
    // they reach beyond the memo and must be cut at its edges.
    struct TLaidOutText {
        std::shared_ptr<QTextLayout> layout;
        QPointF origin;
        bool overflows = false;
    };
    struct TTextKey {
        const TViewStyle *style;
        QString text;
        double width, height;
        bool operator==(const TTextKey &o) const
        {
            return style == o.style && width == o.width && height == o.height && text == o.text;
        }
    };
    friend size_t qHash(const TTextKey &key, size_t seed);
    // A memo's font resolved for the device once: resolving it anew for each text costs as
    // much as laying the text out.
    struct TDeviceFont {
        QFont font;
        double leading;
    };

    static TLaidOutText layOut(const QString &text, const TViewStyle &style, const TDeviceFont &font, QPaintDevice *device,
                               const QRectF &inner, const QRectF &memo);
    void drawText(QPainter &painter, const TPreparedItem &item);
    const TLaidOutText &laidOut(QPainter &painter, const TPreparedItem &item);

    QHash<TTextKey, TLaidOutText> m_texts;
    QHash<const TViewStyle *, TDeviceFont> m_fonts;
    QPaintDevice *m_device = nullptr;
};
