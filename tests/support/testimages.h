#pragma once
#include <QByteArray>
#include <QColor>
#include <QSize>

// An image of one colour, encoded in a format Qt writes ("PNG", "JPG"), as a picture file
// would hold it.
QByteArray FilledImage(const QColor &colour, const QSize &size = QSize(64, 48), const char *format = "PNG");
