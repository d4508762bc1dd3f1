#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>

// An image file's bytes decoded to fit within bound (never larger than the image is), turned
// as its EXIF orientation says; decoders that can (JPEG) scale while decoding, so a picture of
// hundreds of megapixels is never made whole. A null image when the bytes cannot be decoded.
QImage DecodeImageWithin(const QByteArray &bytes, const QSize &bound);
