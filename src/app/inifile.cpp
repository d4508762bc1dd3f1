#include "inifile.h"

#include "data/errors.h"
#include "data/zwlib.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

namespace {
const QByteArray CrLf("\r\n");

// One line of the file with its own line break, so that a rewrite gives back every line
// that was not changed byte for byte.
struct Line {
    QByteArray text;
    QByteArray eol;
};
using Lines = QList<Line>;

Lines loadLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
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

void saveLines(const QString &path, const Lines &lines)
{
    const auto fail = [&path] { return Exception(QStringLiteral("无法写入配置文件 %1").arg(path)); };
    if (!QFile::exists(path)) {
        // Created empty with owner-only rights first; the atomic rewrite keeps them.
        QFile created(path);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw fail();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw fail();
    for (const Line &line : lines) {
        file.write(line.text);
        file.write(line.eol);
    }
    if (!file.commit())
        throw fail();
}

// The name of a "[name]" line; a null string for any other line.
QString sectionName(const Line &line)
{
    const QString text = FromAnsi(line.text).trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return QString();
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    if (close < 0)
        return QString();
    const QString name = text.mid(1, close - 1).trimmed();
    return name.isNull() ? QStringLiteral("") : name;
}

// The key of a "key=value" line; empty for comments and lines without a key. Searching
// the bytes for "=" is safe: no trail byte of a double-byte character is below 0x40.
QString keyName(const Line &line)
{
    if (line.text.trimmed().startsWith(';'))
        return QString();
    const qsizetype eq = line.text.indexOf('=');
    if (eq <= 0)
        return QString();
    return FromAnsi(line.text.left(eq)).trimmed();
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

struct Section {
    qsizetype header = -1; // index of the "[name]" line, -1 when missing
    qsizetype end = 0;     // index after the section's last line
};

Section findSection(const Lines &lines, const QString &section)
{
    Section found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i));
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

qsizetype findKey(const Lines &lines, const Section &section, const QString &key)
{
    if (section.header < 0)
        return -1;
    for (qsizetype i = section.header + 1; i < section.end; ++i) {
        const QString name = keyName(lines.at(i));
        if (!name.isEmpty() && sameName(name, key))
            return i;
    }
    return -1;
}

QByteArray valueOf(const Line &line) { return line.text.mid(line.text.indexOf('=') + 1); }
} // namespace

TIniFile::TIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

bool TIniFile::SectionExists(const QString &section) const
{
    return findSection(loadLines(m_fileName), section).header >= 0;
}

QByteArray TIniFile::ReadBytes(const QString &section, const QString &key, const QByteArray &def) const
{
    const Lines lines = loadLines(m_fileName);
    const qsizetype at = findKey(lines, findSection(lines, section), key);
    return at < 0 ? def : valueOf(lines.at(at));
}

void TIniFile::WriteBytes(const QString &section, const QString &key, const QByteArray &value)
{
    // A line break inside a value would cut the file's structure apart.
    QByteArray oneLine = value;
    oneLine.replace('\r', ' ').replace('\n', ' ');
    const QByteArray text = ToAnsi(key) + '=' + oneLine;

    Lines lines = loadLines(m_fileName);
    const Section sec = findSection(lines, section);
    const qsizetype at = findKey(lines, sec, key);
    if (at >= 0) {
        lines[at].text = text;
    } else if (sec.header >= 0) {
        // After the section's last non-blank line, ahead of the blank lines that part it
        // from the next section.
        qsizetype insertAt = sec.end;
        while (insertAt - 1 > sec.header && lines.at(insertAt - 1).text.trimmed().isEmpty())
            --insertAt;
        if (lines.at(insertAt - 1).eol.isEmpty())
            lines[insertAt - 1].eol = CrLf;
        lines.insert(insertAt, {text, CrLf});
    } else {
        if (!lines.isEmpty() && lines.last().eol.isEmpty())
            lines.last().eol = CrLf;
        lines.append({ToAnsi(QLatin1Char('[') + section + QLatin1Char(']')), CrLf});
        lines.append({text, CrLf});
    }
    saveLines(m_fileName, lines);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const Lines lines = loadLines(m_fileName);
    const qsizetype at = findKey(lines, findSection(lines, section), key);
    return at < 0 ? def : FromAnsi(valueOf(lines.at(at))).trimmed();
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    WriteBytes(section, key, ToAnsi(value));
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int value = ReadString(section, key, QString()).toInt(&ok);
    return ok ? value : def;
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
