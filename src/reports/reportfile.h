#pragma once
#include "reportnode.h"

#include <QByteArray>
#include <QString>
#include <memory>

// How a template's bytes were written, so that saving writes it back the same way: the old
// program reads templates as it wrote them, often in code page 936 whatever they declare.
struct TReportForm {
    // "UTF-8", "GBK" (code page 936) or "windows-1251"
    QByteArray Codec = "UTF-8";
    bool Bom = false;
    QByteArray LineEnd = "\r\n";
    // the XML declaration as it stood; empty when there was none
    QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>");
};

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

    // Throws Exception with a message for the user when the bytes are not a template; form,
    // when given, receives how the bytes were written.
    static std::unique_ptr<TReportNode> Load(const QByteArray &bytes, TReportForm *form = nullptr);
    // In the form given; a character the code page lacks as a numeric character reference.
    static QByteArray Save(const TReportNode &root, const TReportForm &form = TReportForm());
    // Refuses bytes that would not open again, naming their size and the limit.
    static void CheckSize(qsizetype size);
    // Files of the old program say utf-8 but often hold code page 936 bytes, and some hold
    // Russian code page 1251 ones: valid UTF-8 is read as UTF-8, bytes that read as Russian
    // and not as Chinese as code page 1251, anything else as code page 936.
    // codec, when given, receives the code page used (see TReportForm).
    static QString Decode(const QByteArray &bytes, QByteArray *codec = nullptr);
    static QByteArray ReadFile(const QString &path);
    static std::unique_ptr<TReportNode> LoadFile(const QString &path, TReportForm *form = nullptr);
    static void SaveFile(const TReportNode &root, const QString &path, const TReportForm &form = TReportForm());
    // Writes beside the file and renames, so a failed write leaves the old file whole.
    static void WriteFile(const QByteArray &bytes, const QString &path);
};
