#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// An image file's bytes decoded to fit within bound (never larger than the image is), turned
// as its EXIF orientation says; decoders that can (JPEG) scale while decoding, so a picture of
// hundreds of megapixels is never made whole. A null image when the bytes cannot be decoded.
QImage DecodeImageWithin(const QByteArray &bytes, const QSize &bound);
// The size DecodeImageWithin decodes to (before turning), from the header alone: nothing is
// decoded. An invalid size when the bytes are no image Qt reads.
QSize ImageSizeWithin(const QByteArray &bytes, const QSize &bound);
