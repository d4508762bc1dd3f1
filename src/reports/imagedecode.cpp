#include "imagedecode.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodeImageWithin(const QByteArray &bytes, const QSize &bound)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // the orientation turns the image after decoding: fit the turned size into the bound
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize shown = turned ? size.transposed() : size;
    QSize target = shown;
    if (shown.width() > bound.width() || shown.height() > bound.height())
        target = shown.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    reader.setScaledSize(turned ? target.transposed() : target);
    return reader.read();
}
