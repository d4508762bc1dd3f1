/*
 * Measures and limits text lengths before rows are written: a single text, or every text field of
 * a data set's current row.
 */
#include "textlimits.h"

#include "dataset.h"
#include "errors.h"

qsizetype TextLength(const QString &text)
{
    qsizetype n = 0;
    // A surrogate pair counts as one character: "a😀" has QString size 3 and length 2. A lone
    // surrogate counts as one.
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

QString TextTooLongMessage(const QString &caption, int size)
{
    return QStringLiteral("\"%1\"最多只能有 %2 个字符, 请缩短后再保存.").arg(caption).arg(size);
}

void CheckTextLength(const QString &caption, const QString &text, int size)
{
    if (size > 0 && TextLength(text) > size)
        throw Exception(TextTooLongMessage(caption, size));
}

void CheckTextLengths(const TDataSet &ds)
{
    for (int i = 0; i < ds.FieldCount(); ++i) {
        const TField *f = ds.Fields(i);
        const bool text = f->Kind() == TFieldKind::String || f->Kind() == TFieldKind::WideString;
        // Lookup fields are skipped, since they show text taken from another table.
        if (text && !f->IsLookup())
            CheckTextLength(f->DisplayLabel(), f->AsString(), f->Size());
    }
}
