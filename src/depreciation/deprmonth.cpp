/*
 * Reads a user's month text into yyyymm.
 */
#include "deprmonth.h"

#include <QRegularExpression>

int DeprMonth::Parse(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{4})(?:\\s*[-/.年]\\s*(\\d{1,2})\\s*月?|(\\d{2}))\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return 0;
    // One month group is empty, so joining gives the other: "2025年1月" → 202501.
    const int month = m.captured(1).toInt() * 100 + (m.captured(2) + m.captured(3)).toInt();
    return IsValid(month) ? month : 0;
}
