#include "scanfile.h"

#include "ledger/importtable.h"

#include <QStringTokenizer>

namespace {

QString unquoted(QStringView field)
{
    field = field.trimmed();
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"'))
        return field.sliced(1, field.size() - 2).toString().replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return field.toString();
}

QDateTime timeOf(const QString &text)
{
    for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy/MM/dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",
                               "yyyy-MM-ddTHH:mm:ss", "yyyyMMddHHmmss"}) {
        const QDateTime t = QDateTime::fromString(text, QLatin1String(format));
        if (t.isValid())
            return t;
    }
    return {};
}

RScanLine lineOf(QStringView line)
{
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0)
        return {line.toString(), {}, {}};
    const QList<QStringView> fields = line.split(u',');
    if (fields.size() > 3)
        return {line.toString(), {}, {}};
    RScanLine r{unquoted(fields[0]), {}, fields.size() > 2 ? unquoted(fields[2]) : QString()};
    const QString time = unquoted(fields[1]);
    if (!time.isEmpty()) {
        r.Time = timeOf(time);
        if (!r.Time.isValid())
            return {line.toString(), {}, {}};
    }
    return r;
}

} // namespace

std::vector<RScanLine> TScanFile::Read(const QString &fileName) { return Parse(ReadTextFile(fileName)); }

std::vector<RScanLine> TScanFile::Parse(const QString &text)
{
    std::vector<RScanLine> lines;
    lines.reserve(size_t(text.count(u'\n')) + 1);
    for (QStringView line : qTokenize(text, u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        lines.push_back(lineOf(line));
    }
    return lines;
}
