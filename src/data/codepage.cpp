/*
 * Converts between QString and GBK bytes, and falls back to the local 8-bit encoding where Qt has
 * no GBK codec.
 */
#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

QByteArray ToAnsi(const QString &text)
{
    QStringEncoder enc("GBK");
    if (!enc.isValid())
        return text.toLocal8Bit();
    return enc.encode(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    QStringDecoder dec("GBK");
    if (!dec.isValid())
        return QString::fromLocal8Bit(bytes);
    return dec.decode(bytes);
}

// Counts encoded bytes, not characters.
int AnsiLength(const QString &text) { return int(ToAnsi(text).size()); }
