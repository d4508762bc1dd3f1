#pragma once
#include <QSize>
#include <QString>

// The embedded image of a picture object as the templates keep it in Picture.PropData: the
// hexadecimal bytes of the picture's class name (a length byte and the name), the image's
// length in four bytes and the image file itself. JPEG files go in as they are; other images
// become bitmaps, which every reader of such templates knows.
class TPictureProp {
public:
    // Throws Exception with a message for the user when the file cannot be read or is not an
    // image. size gets the image's size in pixels.
    static QString FromFile(const QString &path, QSize *size = nullptr);
};
