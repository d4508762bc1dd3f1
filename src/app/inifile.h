#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <filesystem>
#include <optional>

// The first character of Text that code page 936 cannot hold (a whole surrogate pair for a
// character beyond the basic plane), or an empty text when every character fits.
QString FirstNonAnsiChar(const QString &text);

// A Windows-style INI file ("[section]", "key=value", CRLF), so that files written by the
// Windows program keep working. Text is in code page 936; a file in UTF-8 (with or without
// its byte order mark, as modern editors write it) is read and written in UTF-8. Section and
// key names match without regard to case; the first occurrence wins.
//
// The file is read once and kept; it is read again only when it changes on disk. Every write
// rewrites it at once, atomically, leaving all other lines as they were. A file this class
// creates is readable by its owner only. A write that cannot reach the disk throws Exception.
//
// A plain value that code page 936 cannot hold is stored under its key as well as the old
// program can take it and exactly, in UTF-8, under the key with ".utf8" appended, which the
// old program ignores; reading prefers that copy as long as the old program has not changed
// the value since.
//
// Only a regular text file of at most MaxSize bytes is read. Anything else (a folder, a pipe,
// a device, a huge file, UTF-16, binary data) reads as an empty file: the problem is shown
// once in an information box, and writes throw instead of replacing what is there.
class TIniFile {
public:
    static constexpr qint64 MaxSize = 1024 * 1024;

    explicit TIniFile(QString fileName);
    // The one object of a file that several parts of the program share.
    static TIniFile &Shared(const QString &fileName);
    // How many times the content of any INI file was read from disk.
    static int DiskReads();

    const QString &FileName() const { return m_fileName; }
    bool SectionExists(const QString &section) const;
    // Why the file is not used, or empty when it is (a missing file is no problem).
    QString Problem() const;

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

    // One line of the file with its own line break, so that a rewrite gives back every line
    // that was not changed byte for byte.
    struct Line {
        QByteArray text;
        QByteArray eol;
    };

private:
    struct Stamp {
        std::filesystem::file_type type = std::filesystem::file_type::not_found;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        bool operator==(const Stamp &) const = default;
    };

    // Reads the file when it changed since it was last looked at.
    void refresh() const;
    Stamp currentStamp() const;
    void load(const Stamp &stamp) const;
    // Writes the lines to disk at once and keeps them.
    void store(const QList<Line> &lines);
    QString decode(const QByteArray &bytes) const;
    QByteArray encode(const QString &text) const;
    std::optional<QByteArray> rawValue(const QString &section, const QString &key) const;
    void putRaw(const QString &section, const QString &key, const QByteArray &value);
    void removeKey(const QString &section, const QString &key);

    QString m_fileName;
    mutable std::optional<Stamp> m_stamp;
    mutable QList<Line> m_lines;
    mutable bool m_utf8 = false;
    mutable bool m_bom = false;
    mutable QString m_problem;
};
