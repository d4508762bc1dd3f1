/*
 * Turns an image file into the hexadecimal Picture.PropData text a template stores, and refuses
 * files or images too large for a template. The file is read whole, then probed and decoded with
 * QImageReader. The result is either kept byte for byte or redrawn on white and saved as a BMP,
 * then wrapped with its class name and length.
 */
#include "pictureprop.h"

#include "data/errors.h"
#include "reportfile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

QString TPictureProp::FromFile(const QString &path, QSize *size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("不能打开文件 %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // the template holds the image twice as long, in hexadecimal
    if (file.size() > TReportFile::MaxBytes / 4)
        throw Exception(QStringLiteral("图片文件太大(%1 MB), 不能插入报表.").arg(file.size() / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    // other formats become bitmaps of three bytes a pixel: a large picture is refused before
    // it is unpacked
    const QSize dims = reader.size();
    if (format != "jpeg" && format != "bmp" && dims.isValid() && qint64(dims.width()) * dims.height() * 3 > TReportFile::MaxBytes / 4)
        throw Exception(QStringLiteral("图片太大(%1 × %2 像素), 不能插入报表.").arg(dims.width()).arg(dims.height()));
    const QImage image = reader.read();
    if (image.isNull())
        throw Exception(QStringLiteral("文件 %1 不是图片, 不能插入.").arg(QFileInfo(path).fileName()));
    if (size)
        *size = image.size();
    QByteArray className;
    QByteArray data;
    if (format == "jpeg") {
        className = "TJPEGImage";
        data = bytes;
    } else if (format == "bmp") {
        className = "TBitmap";
        data = bytes;
    } else {
        // bitmaps have no transparency: transparent parts print white, as on paper
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, image);
        className = "TBitmap";
        QBuffer out(&data);
        out.open(QIODevice::WriteOnly);
        opaque.save(&out, "BMP");
    }
    QByteArray prop;
    // The length byte comes before the class name; TJPEGImage has 10 characters, so the property
    // starts with byte 0x0A.
    prop += char(className.size());
    prop += className;
    char length[4];
    // The image length takes four bytes in little-endian order, whatever the host's byte order.
    qToLittleEndian<qint32>(qint32(data.size()), length);
    prop += QByteArray(length, 4);
    prop += data;
    // A converted bitmap can be larger than the file it came from, so the whole property is
    // checked once more.
    if (prop.size() > TReportFile::MaxBytes / 4)
        throw Exception(QStringLiteral("图片太大(%1 MB), 不能插入报表.").arg(prop.size() / (1024 * 1024)));
    // Each byte becomes two uppercase hex digits, so the text is twice the size of prop.
    return QString::fromLatin1(prop.toHex().toUpper());
}
