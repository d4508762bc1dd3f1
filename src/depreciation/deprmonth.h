#pragma once
#include <QDate>
#include <QString>

// A month of depreciation is the number yyyymm (202501); 0 means none.
namespace DeprMonth {
inline int Of(const QDate &date) { return date.isValid() ? date.year() * 100 + date.month() : 0; }
inline bool IsValid(int month) { return month / 100 >= 1 && month % 100 >= 1 && month % 100 <= 12; }
// The month `count` months after `month` (before it for a negative count).
inline int Add(int month, int count)
{
    const int index = (month / 100) * 12 + (month % 100 - 1) + count;
    return (index / 12) * 100 + index % 12 + 1;
}
// How many months `to` lies after `from`.
inline int Between(int from, int to) { return ((to / 100) * 12 + to % 100) - ((from / 100) * 12 + from % 100); }
// "2025-01"
inline QString Text(int month) { return QStringLiteral("%1-%2").arg(month / 100, 4, 10, QLatin1Char('0')).arg(month % 100, 2, 10, QLatin1Char('0')); }
// "2025-01", "202501", "2025/1", "2025.01" or "2025年1月"; 0 when the text is not a month
int Parse(const QString &text);
} // namespace DeprMonth
