#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

// How a memo shows its values: the display format of the template (kind, format text and
// separators, as the old program's files write them).
struct TDisplayFormat {
    enum class Kind { Text, Numeric, DateTime, Boolean };
    Kind kind = Kind::Text;
    QString formatStr;
    QString decimalSeparator = QStringLiteral(".");
    QString thousandSeparator = QStringLiteral(",");

    // Text kind shows a value in its default form.
    QString Format(const QVariant &value) const;
};

// The default text of a value: dates as yyyy-mm-dd (with the time when it is not midnight),
// numbers with up to 15 significant digits, texts as they are.
QString ReportText(const QVariant &value);
// Format() of the old program's language for one number: "%2.2f", "%d", "%n", "%g", "%s".
QString FormatNumberPrintf(const QString &pattern, double value, const QString &decimalSep = QStringLiteral("."),
                           const QString &thousandSep = QStringLiteral(","));
// FormatFloat() patterns: "#,##0.00", "0.0", "0%".
QString FormatNumberPicture(const QString &pattern, double value, const QString &decimalSep = QStringLiteral("."),
                            const QString &thousandSep = QStringLiteral(","));
// Date patterns of that language: yyyy, mm (minutes after hours), dd, hh, nn, ss, "quoted".
QString FormatDelphiDate(const QString &pattern, const QDateTime &value);
// The value holds a number (not a text that reads as one).
bool IsNumberValue(const QVariant &value);
// Reads numbers that come as text as well.
bool ToNumber(const QVariant &value, double &out);
