/*
 * Builds a layout text with one "name=TrueWidth" line, ended by CR LF, for each named field that
 * exists and is visible.
 */
#include "defaultlayouts.h"

#include "data/dataset.h"

#include <algorithm>

QString ShownColumnsLayout(const TDataSet &dataSet, const QStringList &fieldNames)
{
    QString text;
    for (const QString &name : fieldNames) {
        const TField *field = dataSet.FindField(name);
        if (!field || !field->Visible())
            continue;
        // display widths count characters; a Chinese character takes about two
        const int width = std::clamp(field->DisplayWidth() * 2 + 20, 70, 120);
        text += QStringLiteral("%1=True%2\r\n").arg(name).arg(width);
    }
    return text;
}

