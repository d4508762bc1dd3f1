/*
 * Renders a prepared report's texts in two forms: a dump with one line per item, and a flat list.
 * Both skip items with empty text and walk pages and items in their stored order.
 */
#include "preparedreport.h"

#include <QStringList>
#include <cmath>

QString TPreparedReport::Dump() const
{
    QString out;
    for (size_t p = 0; p < pages.size(); ++p) {
        out += QStringLiteral("page %1 %2x%3mm\n").arg(p + 1).arg(pages[p].sizeMm.width()).arg(pages[p].sizeMm.height());
        for (const TPreparedItem &item : pages[p].items) {
            if (item.text.isEmpty())
                continue;
            QString text = item.text;
            // Line breaks become a literal \n so that each item stays on a single dump line.
            text.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
            const char *kind = item.style->Kind == TViewKind::BarCode ? "code" : "text";
            // Coordinates round to whole pixels, with halves rounded away from zero: an x of 12.5
            // prints as 13.
            out += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                       .arg(p + 1)
                       .arg(QLatin1String(kind))
                       .arg(std::lround(item.rect.x()))
                       .arg(std::lround(item.rect.y()))
                       .arg(std::lround(item.rect.width()))
                       .arg(std::lround(item.rect.height()))
                       .arg(text);
        }
    }
    return out;
}

QStringList TPreparedReport::Texts() const
{
    QStringList out;
    for (const TPreparedPage &page : pages)
        for (const TPreparedItem &item : page.items)
            if (!item.text.isEmpty())
                out << item.text;
    return out;
}
