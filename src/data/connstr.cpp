#include "connstr.h"

QString ConnStrValue(const QString &connStr, const QString &key)
{
    const qsizetype at = connStr.indexOf(key);
    if (at < 0)
        return QString();
    // skip the key and the one character after it (the "=")
    const qsizetype start = at + key.size() + 1;
    const qsizetype end = connStr.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        return QString();
    return connStr.mid(start, end - start);
}
