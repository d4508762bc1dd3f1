#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// The image files of the equipment's pictures: read and checked before anything is stored,
// kept with the bytes the file had, and decoded only as large as they are shown, so that a
// picture of hundreds of megapixels never sits in memory whole.
namespace PictureFile {
// Files above this are refused: a picture is stored as the file was, not re-encoded.
inline constexpr qint64 MaxBytes = qint64(32) << 20;
// Images above this many pixels are refused: even one decoded small takes seconds and, in
// formats that cannot scale while decoding (PNG), the whole image in memory.
inline constexpr qint64 MaxPixels = 250'000'000;
// The longer side of the small copy kept for lists, strips and the ledger.
inline constexpr int ThumbSide = 160;

// The file's bytes after checking that they are an image Qt can read whole and within the
// size limit; anything else throws EPlainError naming the file and the reason. Only a regular
// file is read (not a device or a pipe, which would never end). The check decodes the image at
// the small copy's size: small, when given, receives that image, so that it is not decoded again.
QByteArray Read(const QString &fileName, QImage *small = nullptr);
// The bytes of an open device up to its end, checked as Read does; a device that goes on past
// the size limit is refused once the limit is passed, whatever size it claimed.
QByteArray ReadDevice(QIODevice &device, const QString &name, QImage *small = nullptr);
// The same checks on bytes that came from elsewhere (the clipboard, an archive); name is what
// the message calls them.
void Check(const QByteArray &bytes, const QString &name, QImage *small = nullptr);
// The image decoded to fit within bound (never larger than it is), turned as its EXIF
// orientation says; a null image when the bytes cannot be decoded.
QImage Decode(const QByteArray &bytes, const QSize &bound);
// The kind of a picture Qt has no reader for here, known by its first 16 bytes, so that a
// message names it; empty when the bytes are no picture known.
QString UnreadableFormat(const QByteArray &bytes);
// The small copy (JPEG) of an image.
QByteArray Thumbnail(const QByteArray &bytes);
// The same of the image already decoded within ThumbSide.
QByteArray Thumbnail(const QImage &small);
// The file name filter of the open dialog: every format this Qt reads.
QString DialogFilter();
} // namespace PictureFile
