#include "imagedecode.h"

#include <QBuffer>
#include <QImageReader>

namespace {
// The size to ask the reader for, as the reader decodes (before it turns the image); invalid
// when the header gives no size.
QSize scaledSize(QImageReader &reader, const QSize &bound)
{
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // the orientation turns the image after decoding: fit the turned size into the bound
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? size.transposed() : size;
    QSize target = shown;
    if (shown.width() > bound.width() || shown.height() > bound.height())
        target = shown.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return turned ? target.transposed() : target;
}
} // namespace

QImage DecodeImageWithin(const QByteArray &bytes, const QSize &bound)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize target = scaledSize(reader, bound);
    if (!target.isValid())
        return {};
    reader.setScaledSize(target);
    return reader.read();
}

QSize ImageSizeWithin(const QByteArray &bytes, const QSize &bound)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return scaledSize(reader, bound);
}
