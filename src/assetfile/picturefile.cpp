#include "picturefile.h"

#include "data/errors.h"
#include "reports/imagedecode.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QStringList>

namespace PictureFile {

namespace {
[[noreturn]] void refuse(const QString &name, const QString &reason)
{
    throw EPlainError(QStringLiteral("图片 %1 不能保存:\r\n%2").arg(name, reason));
}

QString megabytes(qint64 bytes) { return QString::number(double(bytes) / (1 << 20), 'f', 1); }

// A JPEG ends with its end-of-image marker; the decoder fills a cut-off one with grey and
// reports no error, so the end is checked here.
bool truncatedJpeg(const QByteArray &bytes)
{
    if (!bytes.startsWith("\xFF\xD8"))
        return false;
    QByteArray tail = bytes.right(64);
    while (!tail.isEmpty() && (tail.endsWith('\0') || tail.endsWith('\n') || tail.endsWith('\r')))
        tail.chop(1);
    return !tail.endsWith("\xFF\xD9");
}

} // namespace

void Check(const QByteArray &bytes, const QString &name)
{
    if (bytes.size() > MaxBytes)
        refuse(name, QStringLiteral("文件有 %1 MB, 超过了图片的上限 %2 MB.").arg(megabytes(bytes.size()), megabytes(MaxBytes)));
    if (truncatedJpeg(bytes))
        refuse(name, QStringLiteral("图片文件不完整 (文件被截断)."));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !reader.size().isValid())
        refuse(name, QStringLiteral("这不是可以识别的图片文件."));
    if (Decode(bytes, QSize(ThumbSide, ThumbSide)).isNull()) {
        const QSize size = reader.size();
        // a decoder that cannot scale while decoding would need the whole image in memory
        if (qint64(size.width()) * size.height() > qint64(QImageReader::allocationLimit()) * (1 << 20) / 4)
            refuse(name, QStringLiteral("图片有 %1 × %2 像素, 这种格式的图片这样大时不能在内存限度内读出; 请存为 JPEG 后再添加.")
                             .arg(size.width())
                             .arg(size.height()));
        refuse(name, QStringLiteral("图片文件已损坏, 不能读出图像."));
    }
}

QByteArray Read(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        refuse(fileName, QStringLiteral("这是一个文件夹."));
    if (info.size() > MaxBytes)
        refuse(fileName, QStringLiteral("文件有 %1 MB, 超过了图片的上限 %2 MB.").arg(megabytes(info.size()), megabytes(MaxBytes)));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(fileName, file.errorString());
    const QByteArray bytes = file.readAll();
    Check(bytes, fileName);
    return bytes;
}

QImage Decode(const QByteArray &bytes, const QSize &bound) { return DecodeImageWithin(bytes, bound); }

QByteArray Thumbnail(const QByteArray &bytes)
{
    const QImage image = Decode(bytes, QSize(ThumbSide, ThumbSide));
    if (image.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(85);
    // a transparent picture gets a white ground rather than black
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    writer.write(flat);
    return out;
}

QString DialogFilter()
{
    QStringList patterns;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return QStringLiteral("图片 (%1);;所有文件 (*)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace PictureFile
