#pragma once
#include <QByteArray>
#include <QString>

// A Windows-style INI file ("[section]", "key=value", CRLF, text in code page 936), so that
// files written by the Windows program keep working. Section and key names match without
// regard to case; the first occurrence wins. Every read looks at the file on disk and every
// write rewrites it at once, atomically, leaving all other lines as they were. A missing or
// unreadable file reads as empty; a file this class creates is readable by its owner only.
// A write that cannot reach the disk throws Exception.
class TIniFile {
public:
    explicit TIniFile(QString fileName);

    const QString &FileName() const { return m_fileName; }
    bool SectionExists(const QString &section) const;

    // The value with surrounding blanks removed, or def when the key is missing.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    void WriteString(const QString &section, const QString &key, const QString &value);
    // A value that is not a whole number gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    void WriteInteger(const QString &section, const QString &key, int value);
    // Stored as "1"/"0"; any whole number other than 0 reads as true.
    bool ReadBool(const QString &section, const QString &key, bool def) const;
    void WriteBool(const QString &section, const QString &key, bool value);
    // The stored bytes exactly as they follow the "=", for values kept scrambled.
    QByteArray ReadBytes(const QString &section, const QString &key, const QByteArray &def) const;
    void WriteBytes(const QString &section, const QString &key, const QByteArray &value);

private:
    QString m_fileName;
};
