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

// A JPEG is whole when its segments lead to the end-of-image marker: the decoder fills a cut-off
// one with grey and reports no error. What follows the marker (the video of a phone's motion
// photo) is not part of the picture and does not matter.
bool wholeJpeg(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype n = bytes.size();
    const auto isRestart = [](uchar m) { return m >= 0xD0 && m <= 0xD7; };
    qsizetype i = 2;
    while (i + 1 < n) {
        // stray bytes between segments are skipped, as the decoder does
        if (p[i] != 0xFF || p[i + 1] == 0xFF) {
            ++i;
            continue;
        }
        const uchar marker = p[i + 1];
        i += 2;
        if (marker == 0xD9)
            return true;
        if (marker == 0x00 || marker == 0x01 || isRestart(marker))
            continue;
        if (i + 1 >= n)
            return false;
        const int length = (p[i] << 8) | p[i + 1];
        if (length < 2)
            return false;
        i += length;
        if (marker == 0xDA) // the coded data runs to the next marker that is not a stuffed byte or a restart
            while (i + 1 < n && !(p[i] == 0xFF && p[i + 1] != 0x00 && !isRestart(p[i + 1])))
                ++i;
    }
    return false;
}

} // namespace

QString UnreadableFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("WebP");
    if (bytes.mid(4, 4) == "ftyp") {
        const QByteArray brand = bytes.mid(8, 4);
        if (brand == "avif" || brand == "avis")
            return QStringLiteral("AVIF");
        static const QList<QByteArray> heif = {"heic", "heix", "hevc", "hevx", "heim", "heis", "mif1", "msf1"};
        if (heif.contains(brand))
            return QStringLiteral("HEIC");
    }
    if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
        return QStringLiteral("TIFF");
    if (bytes.startsWith(QByteArray("\0\0\0\x0CjP  ", 8)) || bytes.startsWith(QByteArray("\xFF\x4F\xFF\x51", 4)))
        return QStringLiteral("JPEG 2000");
    if (bytes.startsWith("8BPS"))
        return QStringLiteral("Photoshop (PSD)");
    return QString();
}

void Check(const QByteArray &bytes, const QString &name, QImage *small)
{
    if (bytes.size() > MaxBytes)
        refuse(name, QStringLiteral("文件有 %1 MB, 超过了图片的上限 %2 MB.").arg(megabytes(bytes.size()), megabytes(MaxBytes)));
    if (bytes.startsWith("\xFF\xD8") && !wholeJpeg(bytes))
        refuse(name, QStringLiteral("图片文件不完整 (文件被截断)."));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    if (!reader.canRead() || !reader.size().isValid()) {
        const QString format = UnreadableFormat(bytes);
        if (!format.isEmpty())
            refuse(name, QStringLiteral("这是 %1 格式的图片, 本机不能读出这种格式; 请先转换为 JPEG 或 PNG 再添加.").arg(format));
        refuse(name, QStringLiteral("这不是可以识别的图片文件."));
    }
    const QSize size = reader.size();
    if (qint64(size.width()) * size.height() > MaxPixels)
        refuse(name, QStringLiteral("图片有 %1 × %2 像素, 超过了 %3 亿像素的上限; 请缩小后再添加.")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(double(MaxPixels) / 1e8));
    const QImage decoded = Decode(bytes, QSize(ThumbSide, ThumbSide));
    if (decoded.isNull()) {
        // a decoder that cannot scale while decoding would need the whole image in memory
        if (qint64(size.width()) * size.height() > qint64(QImageReader::allocationLimit()) * (1 << 20) / 4)
            refuse(name, QStringLiteral("图片有 %1 × %2 像素, 这种格式的图片这样大时不能在内存限度内读出; 请存为 JPEG 后再添加.")
                             .arg(size.width())
                             .arg(size.height()));
        refuse(name, QStringLiteral("图片文件已损坏, 不能读出图像."));
    }
    if (small)
        *small = decoded;
}

QByteArray ReadDevice(QIODevice &device, const QString &name, QImage *small)
{
    QByteArray bytes;
    if (!device.isSequential())
        bytes.reserve(qMin(device.size(), MaxBytes + 1));
    // a device may hand over less than asked at each call: read on to its end, or to one byte
    // past the limit, which Check refuses
    while (bytes.size() <= MaxBytes) {
        const qsizetype at = bytes.size();
        const qint64 want = qMin<qint64>(qint64(1) << 20, MaxBytes + 1 - at);
        bytes.resize(at + want);
        const qint64 got = device.read(bytes.data() + at, want);
        if (got < 0)
            refuse(name, device.errorString());
        bytes.resize(at + got);
        if (got == 0)
            break;
    }
    Check(bytes, name, small);
    return bytes;
}

QByteArray Read(const QString &fileName, QImage *small)
{
    const QFileInfo info(fileName);
    if (info.isDir())
        refuse(fileName, QStringLiteral("这是一个文件夹."));
    // a device or a pipe (or a link to one) would be read without end, or would wait for a writer
    if (info.exists() && !info.isFile())
        refuse(fileName, QStringLiteral("这不是普通的文件 (而是设备或管道等), 不能作为图片读取."));
    if (info.size() > MaxBytes)
        refuse(fileName, QStringLiteral("文件有 %1 MB, 超过了图片的上限 %2 MB.").arg(megabytes(info.size()), megabytes(MaxBytes)));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        refuse(fileName, file.errorString());
    return ReadDevice(file, fileName, small);
}

QImage Decode(const QByteArray &bytes, const QSize &bound) { return DecodeImageWithin(bytes, bound); }

QByteArray Thumbnail(const QByteArray &bytes) { return Thumbnail(Decode(bytes, QSize(ThumbSide, ThumbSide))); }

QByteArray Thumbnail(const QImage &image)
{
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
