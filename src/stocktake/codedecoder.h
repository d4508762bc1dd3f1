#pragma once
#include <QImage>
#include <QStringList>

// Reads the codes in a picture (a camera's frame, a rendered label): QR codes and the common
// one-dimensional codes, every different text found once, in no particular order.
class TCodeDecoder {
public:
    static QStringList Decode(const QImage &image);
};
