/*
 * Keeps an INI file's lines as raw bytes with their own line breaks and decodes only the names it
 * is looking for, so a rewrite changes just the lines it touches. refresh compares a file stamp
 * (type, size, write time) with the one last loaded and calls load when they differ. load decides
 * whether the bytes are UTF-8 or code page 936 and records any reason not to use the file. Reads
 * go through rawValue. Writes build a changed copy of the lines in putRaw or removeKey and hand it
 * to store, which replaces the cached lines and stamp only after the commit.
 */
#include "inifile.h"

#include "data/errors.h"
#include "data/messagebox.h"
#include "data/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {
using Line = TIniFile::Line;
using Lines = QList<Line>;

const QByteArray CrLf("\r\n");
const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QString Utf8Suffix = QStringLiteral(".utf8");

// Shared by every TIniFile object; it counts loads that actually opened the file, not calls to
// refresh.
int &diskReads()
{
    static int reads = 0;
    return reads;
}

// True when the text comes back unchanged after conversion to code page 936 and back.
bool roundTrips(const QString &text) { return FromAnsi(ToAnsi(text)) == text; }

// Example: "a\r\nb\nc" gives ("a","\r\n"), ("b","\n"), ("c",""). A lone "\r" is a break of one
// byte. Empty data gives no lines, and data ending in a break gets no empty last line.
Lines splitLines(const QByteArray &data)
{
    Lines lines;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype end = pos;
        while (end < data.size() && data.at(end) != '\r' && data.at(end) != '\n')
            ++end;
        qsizetype next = end;
        if (next < data.size())
            next += (data.at(next) == '\r' && next + 1 < data.size() && data.at(next + 1) == '\n') ? 2 : 1;
        lines.append({data.mid(pos, end - pos), data.mid(end, next - end)});
        pos = next;
    }
    return lines;
}

// Text in UTF-16 has a zero byte in every other place for the Latin letters of keys.
bool looksUtf16(const QByteArray &data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return true;
    // Zeros at even and odd offsets are counted apart. A quarter or more of all bytes being zeros
    // at one parity counts as UTF-16: 10 bytes with 3 zeros at odd offsets gives 12 > 10.
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i < data.size(); ++i)
        if (data.at(i) == '\0')
            ++(i % 2 ? oddZeros : evenZeros);
    return std::max(evenZeros, oddZeros) * 4 > data.size();
}

bool isUtf8(const QByteArray &data)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(data);
    // The decoded text is not used; only whether the decoder met an invalid sequence matters.
    return !decoder.hasError();
}

bool hasNonAscii(const QByteArray &data)
{
    return std::any_of(data.cbegin(), data.cend(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

QString problemText(const QString &path, const QString &what, const QString &todo)
{
    return QStringLiteral("配置文件 \"%1\" %2.\r\n程序按没有配置文件处理,设置也不会保存到这个文件里.\r\n请%3,然后重新启动程序.")
        .arg(QDir::toNativeSeparators(path), what, todo);
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Section {
    qsizetype header = -1; // index of the "[name]" line, -1 when missing
    qsizetype end = 0;     // index after the section's last line
};
} // namespace

namespace {
// The text as the old program reads it: code page 936, with "?" for what it lacks.
QByteArray lossyAnsi(QString text)
{
    // Each pass finds the first character code page 936 lacks and replaces every occurrence of it,
    // so the loop ends once none is left; a surrogate pair becomes a single "?".
    for (QString ch = FirstNonAnsiChar(text); !ch.isEmpty(); ch = FirstNonAnsiChar(text))
        text.replace(ch, QStringLiteral("?"));
    return ToAnsi(text);
}
} // namespace

QString FirstNonAnsiChar(const QString &text)
{
    // One round trip of the whole text settles the usual case; only when it fails is each
    // character tried alone.
    if (roundTrips(text))
        return QString();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A high surrogate with a character after it is tried together with that character, and
        // the step below then skips the low half.
        const qsizetype len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, len);
        if (!roundTrips(ch))
            return ch;
        i += len - 1;
    }
    return QString();
}

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

TIniFile &TIniFile::Shared(const QString &fileName)
{
    static std::map<QString, std::unique_ptr<TIniFile>> files;
    // Keyed by absolute path, so "cfg.ini" and "./cfg.ini" from the same working folder share one
    // object. The map lives until the program ends, so the references it hands out stay valid.
    const QString key = QFileInfo(fileName).absoluteFilePath();
    std::unique_ptr<TIniFile> &file = files[key];
    if (!file)
        file = std::make_unique<TIniFile>(key);
    return *file;
}

int TIniFile::DiskReads() { return diskReads(); }

TIniFile::Stamp TIniFile::currentStamp() const
{
    // Errors are not checked: a missing file reads as not_found. Size and time are taken only for
    // a regular file, so for anything else only a change of type triggers a reload.
    std::error_code ec;
    const fs::path path = m_fileName.toStdU16String();
    Stamp stamp;
    stamp.type = fs::status(path, ec).type();
    if (stamp.type == fs::file_type::regular) {
        stamp.size = fs::file_size(path, ec);
        stamp.written = fs::last_write_time(path, ec);
    }
    return stamp;
}

void TIniFile::refresh() const
{
    // m_stamp is empty before the first call, so the first call always loads.
    const Stamp stamp = currentStamp();
    if (m_stamp != stamp)
        load(stamp);
}

void TIniFile::load(const Stamp &stamp) const
{
    // The stamp is taken before reading, and every cached field is reset, so a load that fails
    // leaves an empty file behind.
    m_stamp = stamp;
    m_lines.clear();
    m_utf8 = m_bom = false;
    m_problem.clear();
    // A missing file is an empty file with no problem.
    if (stamp.type == fs::file_type::not_found)
        return;
    if (stamp.type != fs::file_type::regular) {
        m_problem = problemText(m_fileName, QStringLiteral("不是普通文件(它是目录、管道或设备)"), QStringLiteral("删除或改名它"));
    } else if (stamp.size > std::uintmax_t(MaxSize)) {
        m_problem = problemText(m_fileName, QStringLiteral("太大(%1 字节),不是本程序的配置文件").arg(stamp.size),
                                QStringLiteral("删除或改名它"));
    } else {
        QFile file(m_fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            m_problem = problemText(m_fileName, QStringLiteral("无法读取(%1)").arg(file.errorString()),
                                    QStringLiteral("检查它的访问权限"));
        } else {
            ++diskReads();
            // At most one byte past MaxSize is read, which bounds memory if the file grew after
            // its size was taken.
            QByteArray data = file.read(MaxSize + 1);
            if (looksUtf16(data)) {
                m_problem = problemText(m_fileName, QStringLiteral("是 UTF-16 编码的,程序无法读取"),
                                        QStringLiteral("用文本编辑器把它另存为 UTF-8 或 GBK 编码"));
            } else if (data.contains('\0')) {
                m_problem = problemText(m_fileName, QStringLiteral("已损坏(含有不是文字的数据)"),
                                        QStringLiteral("删除它或从备份恢复它"));
            } else {
                // The byte order mark is remembered so that store writes it back.
                m_bom = data.startsWith(Utf8Bom);
                if (m_bom)
                    data.remove(0, Utf8Bom.size());
                m_lines = splitLines(data);
                // the exact copies are UTF-8 in any file, so they do not tell how the file is written
                QByteArray written;
                for (const Line &line : std::as_const(m_lines))
                    if (!line.text.left(line.text.indexOf('=')).trimmed().endsWith(Utf8Suffix.toLatin1()))
                        written += line.text + '\n';
                // A file of ASCII bytes only counts as code page 936, and so does one whose other
                // bytes are not valid UTF-8.
                m_utf8 = m_bom || (hasNonAscii(written) && isUtf8(written));
            }
        }
    }
    // load runs only when the stamp changes, so a problem is shown once for each state the file is
    // found in.
    if (!m_problem.isEmpty())
        InfoBox(m_problem);
}

QString TIniFile::Problem() const
{
    refresh();
    return m_problem;
}

// decode and encode follow the encoding found by the last load.
QString TIniFile::decode(const QByteArray &bytes) const { return m_utf8 ? QString::fromUtf8(bytes) : FromAnsi(bytes); }

QByteArray TIniFile::encode(const QString &text) const { return m_utf8 ? text.toUtf8() : ToAnsi(text); }

namespace {
// The name of a "[name]" line; a null string for any other line.
template <typename Decode> QString sectionName(const Line &line, Decode decode)
{
    const QByteArray text = line.text.trimmed();
    if (!text.startsWith('['))
        return QString();
    const qsizetype close = text.indexOf(']');
    if (close < 0)
        return QString();
    const QString name = decode(text.mid(1, close - 1)).trimmed();
    // A header that decodes to a null string, as "[]" may, is turned into an empty name so that it
    // still counts as a header. A "[" line with no "]" is not a header.
    return name.isNull() ? QStringLiteral("") : name;
}

// The key of a "key=value" line; empty for comments and lines without a key. Searching
// the bytes for "=" is safe: no trail byte of a double-byte character is below 0x40.
template <typename Decode> QString keyName(const Line &line, Decode decode)
{
    if (line.text.trimmed().startsWith(';'))
        return QString();
    const qsizetype eq = line.text.indexOf('=');
    // No "=" at all, or "=" as the first byte, means the line has no key.
    if (eq <= 0)
        return QString();
    return decode(line.text.left(eq)).trimmed();
}

// Finds the first section whose name matches, ending at the next header of any name or at the line
// count. When none matches, header stays -1 and end is the line count. Later sections with the
// same name are never searched.
template <typename Decode> Section findSection(const Lines &lines, const QString &section, Decode decode)
{
    Section found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i), decode);
        if (name.isNull())
            continue;
        if (found.header >= 0) {
            found.end = i;
            return found;
        }
        if (sameName(name, section))
            found.header = i;
    }
    found.end = lines.size();
    return found;
}

template <typename Decode> qsizetype findKey(const Lines &lines, const Section &section, const QString &key, Decode decode)
{
    if (section.header < 0)
        return -1;
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const QString name = keyName(lines.at(i), decode);
        if (!name.isEmpty() && sameName(name, key))
            return i;
    }
    return -1;
}

// The bytes after the first "=", with surrounding blanks kept.
QByteArray valueOf(const Line &line) { return line.text.mid(line.text.indexOf('=') + 1); }
} // namespace

std::optional<QByteArray> TIniFile::rawValue(const QString &section, const QString &key) const
{
    refresh();
    const auto decoder = [this](const QByteArray &b) { return decode(b); };
    // Looks only in the first section of that name, and returns the first key that matches in it.
    const qsizetype at = findKey(m_lines, findSection(m_lines, section, decoder), key, decoder);
    if (at < 0)
        return std::nullopt;
    return valueOf(m_lines.at(at));
}

bool TIniFile::SectionExists(const QString &section) const
{
    refresh();
    return findSection(m_lines, section, [this](const QByteArray &b) { return decode(b); }).header >= 0;
}

QByteArray TIniFile::ReadBytes(const QString &section, const QString &key, const QByteArray &def) const
{
    return rawValue(section, key).value_or(def);
}

void TIniFile::putRaw(const QString &section, const QString &key, const QByteArray &value)
{
    refresh();
    // A line break inside a value would cut the file's structure apart.
    QByteArray oneLine = value;
    // Example: "a\r\nb" becomes "a  b".
    oneLine.replace('\r', ' ').replace('\n', ' ');
    // Only the key is encoded here. The value's bytes go in as given, and WriteString encodes them
    // beforehand.
    const QByteArray text = encode(key) + '=' + oneLine;

    const auto decoder = [this](const QByteArray &b) { return decode(b); };
    // Works on a copy. m_lines changes only when store succeeds, so a failed write leaves the
    // cache matching the disk.
    Lines lines = m_lines;
    const Section sec = findSection(lines, section, decoder);
    const qsizetype at = findKey(lines, sec, key, decoder);
    if (at >= 0) {
        lines[at].text = text;
    } else if (sec.header >= 0) {
        // After the section's last non-blank line, ahead of the blank lines that part it
        // from the next section.
        qsizetype insertAt = sec.end;
        // Example: for "[A]", "x=1", "", "[B]", sec.end is 3 and insertAt stops at 2, so the new
        // line goes between "x=1" and the blank line. The loop stops at the header, so in an empty
        // section the line lands right after it.
        while (insertAt - 1 > sec.header && lines.at(insertAt - 1).text.trimmed().isEmpty())
            --insertAt;
        // A line without a break can only be the file's last line; giving it CRLF keeps the new
        // line from being joined onto it.
        if (lines.at(insertAt - 1).eol.isEmpty())
            lines[insertAt - 1].eol = CrLf;
        lines.insert(insertAt, {text, CrLf});
    } else {
        if (!lines.isEmpty() && lines.last().eol.isEmpty())
            lines.last().eol = CrLf;
        // A missing section is added at the end of the file, its header encoded like the rest of
        // the file.
        lines.append({encode(QLatin1Char('[') + section + QLatin1Char(']')), CrLf});
        lines.append({text, CrLf});
    }
    store(lines);
}

void TIniFile::removeKey(const QString &section, const QString &key)
{
    refresh();
    const auto decoder = [this](const QByteArray &b) { return decode(b); };
    const qsizetype at = findKey(m_lines, findSection(m_lines, section, decoder), key, decoder);
    // A key that is not there causes no write.
    if (at < 0)
        return;
    Lines lines = m_lines;
    lines.removeAt(at);
    store(lines);
}

void TIniFile::store(const QList<Line> &lines)
{
    // a file that was not read must not be replaced by what little was written since
    if (!m_problem.isEmpty())
        throw Exception(m_problem);
    const QString path = QDir::toNativeSeparators(m_fileName);
    const auto fail = [&path](const QString &why) {
        return Exception(QStringLiteral("无法写入配置文件 \"%1\"(%2).\r\n请检查这个文件和它所在目录的写入权限.").arg(path, why));
    };
    const QFileInfo existing(m_fileName);
    // the atomic rewrite would replace a file its owner made read-only
    if (existing.exists() && !existing.isWritable())
        throw fail(QStringLiteral("文件是只读的"));
    if (!existing.exists()) {
        // Created empty with owner-only rights first; the atomic rewrite keeps them.
        QFile created(m_fileName);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw fail(created.errorString());
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw fail(file.errorString());
    // A byte order mark is written only if the file had one when it was read; a new file gets
    // none.
    if (m_bom)
        file.write(Utf8Bom);
    for (const Line &line : lines) {
        file.write(line.text);
        file.write(line.eol);
    }
    if (!file.commit())
        throw fail(file.errorString());
    // what was just written needs no reading
    m_lines = lines;
    // The stamp is taken after the commit, so the next refresh sees no change and the file's own
    // write is not read back.
    m_stamp = currentStamp();
}

void TIniFile::WriteBytes(const QString &section, const QString &key, const QByteArray &value)
{
    putRaw(section, key, value);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const std::optional<QByteArray> raw = rawValue(section, key);
    if (!raw)
        return def;
    const QString plain = decode(*raw).trimmed();
    // Only a code page 936 file can have an exact copy that counts.
    if (!m_utf8) {
        // the exact copy counts only while the old program has left the value as written
        const std::optional<QByteArray> exact = rawValue(section, key + Utf8Suffix);
        if (exact) {
            const QString text = QString::fromUtf8(*exact).trimmed();
            // Example: the plain value is "a?" and the copy is "aX", where X is a character code
            // page 936 lacks. lossyAnsi("aX") is "a?", so the copy is returned. If the old program
            // later wrote "b", the two differ and "b" is returned.
            if (lossyAnsi(text) == raw->trimmed())
                return text;
        }
    }
    return plain;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    refresh();
    // When the value fits, an old exact copy is removed. Without this, a copy whose lossy form
    // equals the new value would still win: after "X" was stored as "?", writing a literal "?"
    // would read back as "X".
    if (m_utf8 || roundTrips(value)) {
        putRaw(section, key, encode(value));
        removeKey(section, key + Utf8Suffix);
        return;
    }
    // These are two separate writes, and each one rewrites the whole file.
    putRaw(section, key, lossyAnsi(value));
    putRaw(section, key + Utf8Suffix, value.toUtf8());
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    // The empty default makes a missing key fail toInt and give def; ReadString has already
    // trimmed the blanks.
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // def is passed on as 1 or 0, so a missing value or one that is not a number returns def
    // unchanged.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
