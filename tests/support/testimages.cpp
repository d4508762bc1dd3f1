/*
 * Paints one colour into an RGB32 image, then encodes it into a byte array through an in-memory
 * buffer.
 */
#include "testimages.h"

#include <QBuffer>
#include <QImage>

QByteArray FilledImage(const QColor &colour, const QSize &size, const char *format)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
