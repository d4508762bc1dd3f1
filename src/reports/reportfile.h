#pragma once
#include "reportnode.h"

#include <QByteArray>
#include <memory>

// Reads and writes the template byte stream: an XML document whose root is TfrxReport, in the
// structure of the old program's .fr3 files.
class TReportFile {
public:
    // Larger streams and deeper nesting are refused: no template of ours comes near them.
    static constexpr qsizetype MaxBytes = 16 * 1024 * 1024;
    static constexpr int MaxDepth = 64;
    // Qt's reader compares every attribute of an element with all before it; our objects have
    // a few dozen.
    static constexpr int MaxAttributes = 256;

    // Throws Exception with a message for the user when the bytes are not a template.
    static std::unique_ptr<TReportNode> Load(const QByteArray &bytes);
    static QByteArray Save(const TReportNode &root);
    // Files of the old program say utf-8 but often hold code page 936 bytes, and some hold
    // Russian code page 1251 ones: valid UTF-8 is read as UTF-8, bytes that read as Russian
    // and not as Chinese as code page 1251, anything else as code page 936.
    static QString Decode(const QByteArray &bytes);
    static std::unique_ptr<TReportNode> LoadFile(const QString &path);
    static void SaveFile(const TReportNode &root, const QString &path);
};
