/*
 * Turns report values into display text. Format chooses by the kind. Numbers go to the
 * printf-style formatter when the format holds a % conversion, and to the picture formatter
 * otherwise. Dates use the date pattern reader, and booleans pick one of two comma-separated
 * words. Null values, unreadable input, empty formats and the Text kind fall back to ReportText. A
 * width, precision or decimal count above MaxFormatDigits throws an Exception instead of
 * formatting.
 */
#include "displayformat.h"

#include "data/errors.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Widths and precisions past any page are refused: the number formatter aborts on some and
// padding to them would take gigabytes.
constexpr int MaxFormatDigits = 255;

[[noreturn]] void tooManyDigits(const QString &pattern)
{
    // Only the first 40 characters of the pattern go into the message.
    throw Exception(QStringLiteral("显示格式 \"%1\" 的宽度或小数位数超过了 %2 的上限").arg(pattern.left(40)).arg(MaxFormatDigits));
}

int boundedDigits(QStringView digits, const QString &pattern)
{
    // An empty digit run means that part was absent, so it counts as 0. A run that overflows int
    // fails toInt and throws as well.
    if (digits.isEmpty())
        return 0;
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n > MaxFormatDigits)
        tooManyDigits(pattern);
    return n;
}

// A separator goes before each group of three digits counted from the right. "1234567" becomes
// "1,234,567": the separator falls at i=1 (6 digits left) and at i=4 (3 left).
QString group(const QString &digits, const QString &sep)
{
    if (sep.isEmpty())
        return digits;
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += sep;
        out += digits[i];
    }
    return out;
}

// value rounded to decimals, as integer part and decimals part
QString fixed(double value, int decimals, const QString &decimalSep, const QString &thousandSep)
{
    // The absolute value is used, so grouping sees only digits and the sign is added at the end.
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = text, frac;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        intPart = text.left(dot);
        frac = text.mid(dot + 1);
    }
    QString out = group(intPart, thousandSep);
    if (!frac.isEmpty())
        out += decimalSep + frac;
    // A minus is added only when a nonzero digit survives rounding: -0.004 with 2 decimals gives
    // "0.00", not "-0.00".
    const bool negative = value < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace

bool IsNumberValue(const QVariant &value)
{
    // Bool and text values do not count here; ToNumber accepts them separately.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool ToNumber(const QVariant &value, double &out)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (IsNumberValue(value) || value.typeId() == QMetaType::Bool) {
        out = value.toDouble();
        return true;
    }
    bool ok = false;
    QString text = value.toString().trimmed();
    out = text.toDouble(&ok);
    if (!ok) {
        // This retries with a comma as the decimal point, so "3,5" reads as 3.5, and "1,234" reads
        // as 1.234 rather than 1234.
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        out = text.toDouble(&ok);
    }
    return ok;
}

QString ReportText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A datetime at exactly midnight prints as the date alone.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits hide binary noise: 0.1+0.2 prints as "0.3".
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

QString FormatNumberPrintf(const QString &pattern, double value, const QString &decimalSep, const QString &thousandSep)
{
    // The captures are the left-align flag, the width, the precision and the conversion letter.
    // Text that is not a full conversion is copied as it stands.
    static const QRegularExpression spec(QStringLiteral("%(-?)(\\d*)(?:\\.(\\d+))?([dufegnmsxDUFEGNMSX])"));
    QString out;
    qsizetype pos = 0;
    auto it = spec.globalMatch(pattern);
    while (it.hasNext()) {
        const auto m = it.next();
        out += pattern.mid(pos, m.capturedStart() - pos);
        pos = m.capturedEnd();
        const bool left = !m.captured(1).isEmpty();
        const int width = boundedDigits(m.capturedView(2), pattern);
        const bool hasPrec = m.capturedLength(3) > 0;
        const int prec = boundedDigits(m.capturedView(3), pattern);
        QString piece;
        // The letter is compared in lower case, so %D behaves like %d.
        switch (m.captured(4).at(0).toLower().unicode()) {
        case 'd':
        case 'u':
            // The value is rounded half away from zero (2.5 gives 3), and a precision pads with
            // zeros: "%.4d" of 42 gives "0042".
            piece = QString::number(qint64(std::llround(value)));
            if (hasPrec && piece.size() < prec)
                piece = piece.rightJustified(prec, QLatin1Char('0'));
            break;
        case 'f':
            // f defaults to 2 decimals without grouping; n and m add thousands, so "%n" of 1234.5
            // gives "1,234.50".
            piece = fixed(value, hasPrec ? prec : 2, decimalSep, QString());
            break;
        case 'n':
        case 'm':
            piece = fixed(value, hasPrec ? prec : 2, decimalSep, thousandSep);
            break;
        case 'e':
            piece = QString::number(value, 'e', hasPrec ? prec : 15);
            break;
        case 'x':
            // Hex is of the rounded value, in upper case: 255 gives "FF".
            piece = QString::number(qint64(std::llround(value)), 16).toUpper();
            break;
        case 's':
        case 'g':
        default:
            // A precision of 0 is raised to 1 significant digit.
            piece = QString::number(value, 'g', hasPrec ? qMax(1, prec) : 15);
            if (decimalSep != QLatin1String("."))
                piece.replace(QLatin1Char('.'), decimalSep);
            break;
        }
        // Width pads with spaces, on the right for "-": "%-6d" of 42 gives "42    ". Longer pieces
        // are never cut.
        if (piece.size() < width)
            piece = left ? piece.leftJustified(width) : piece.rightJustified(width);
        out += piece;
    }
    out += pattern.mid(pos);
    return out;
}

QString FormatNumberPicture(const QString &pattern, double value, const QString &decimalSep, const QString &thousandSep)
{
    // first section only; negative numbers carry a minus sign
    QString section = pattern.section(QLatin1Char(';'), 0, 0);
    // The number part starts at the first 0 or #. A section without either is returned as it is,
    // and the value is not shown.
    const qsizetype first = section.indexOf(QRegularExpression(QStringLiteral("[0#]")));
    if (first < 0)
        return section;
    qsizetype last = first;
    // The number part runs over the following 0 # , . characters and the rest is the suffix:
    // "#,##0.00 kg" splits into "", "#,##0.00" and " kg".
    for (qsizetype i = first; i < section.size(); ++i)
        if (QStringLiteral("0#,.").contains(section[i]))
            last = i;
        else
            break;
    const QString prefix = section.left(first);
    const QString suffix = section.mid(last + 1);
    const QString number = section.mid(first, last - first + 1);
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    const QString intPat = dot < 0 ? number : number.left(dot);
    const QString fracPat = dot < 0 ? QString() : number.mid(dot + 1);
    // A % in the suffix scales by 100: 0.256 with "0%" gives "26%".
    const bool percent = suffix.contains(QLatin1Char('%'));
    const double v = percent ? value * 100 : value;
    // Each 0 after the point is a required decimal and each # an optional one: "0.0#" of 1.5
    // renders "1.50", then trims to "1.5".
    const int maxDec = int(fracPat.count(QLatin1Char('0')) + fracPat.count(QLatin1Char('#')));
    const int minDec = int(fracPat.count(QLatin1Char('0')));
    if (maxDec > MaxFormatDigits || intPat.size() > MaxFormatDigits)
        tooManyDigits(pattern);
    QString text = QString::number(std::fabs(v), 'f', maxDec);
    QString intPart = text, frac;
    if (const qsizetype d = text.indexOf(QLatin1Char('.')); d >= 0) {
        intPart = text.left(d);
        frac = text.mid(d + 1);
    }
    while (frac.size() > minDec && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    const int minInt = int(intPat.count(QLatin1Char('0')));
    // With no 0 in the integer pattern, a zero integer part is dropped: "#.00" of 0.5 gives ".50".
    if (intPart == QLatin1String("0") && minInt == 0)
        intPart.clear();
    // Each 0 in the integer pattern is a required digit: "000" of 7 gives "007".
    if (intPart.size() < minInt)
        intPart = intPart.rightJustified(minInt, QLatin1Char('0'));
    // Any comma in the integer pattern turns on grouping by threes, wherever the commas stand.
    QString out = intPat.contains(QLatin1Char(',')) ? group(intPart, thousandSep) : intPart;
    if (!frac.isEmpty())
        out += decimalSep + frac;
    // When nothing is left, "0" is shown instead: "#" of 0.2 gives "0".
    if (out.isEmpty())
        out = QStringLiteral("0");
    if (v < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

QString FormatDelphiDate(const QString &pattern, const QDateTime &value)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    // After an h run the flag survives ':' and spaces, so m or mm read as minutes in "hh:mm" and
    // as the month in "yyyy-mm".
    bool afterHour = false;
    const qsizetype n = pattern.size();
    // Counts how many characters from i repeat pattern[i], ignoring case.
    auto run = [&](qsizetype i) {
        qsizetype j = i;
        while (j < n && pattern[j].toLower() == pattern[i].toLower())
            ++j;
        return int(j - i);
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        // Quoted text is copied without its quotes; a quote that is never closed runs to the end.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // am/pm is matched before the letter runs so its m is not read as a month. The hour stays
        // 24-hour.
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const int len = run(i);
        if (lc == QLatin1Char('y')) {
            // One or two y give the last two digits, zero-padded; three or more give the full
            // year.
            out += len <= 2 ? QString::number(d.year() % 100).rightJustified(2, QLatin1Char('0')) : QString::number(d.year());
        } else if (lc == QLatin1Char('m')) {
            if (afterHour && len <= 2)
                out += len == 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0')) : QString::number(t.minute());
            else if (len >= 4)
                out += QLocale::c().monthName(d.month());
            else if (len == 3)
                out += QLocale::c().monthName(d.month(), QLocale::ShortFormat);
            else
                out += len == 2 ? QString::number(d.month()).rightJustified(2, QLatin1Char('0')) : QString::number(d.month());
        } else if (lc == QLatin1Char('d')) {
            if (len >= 4)
                out += QLocale::c().dayName(d.dayOfWeek());
            else if (len == 3)
                out += QLocale::c().dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += len == 2 ? QString::number(d.day()).rightJustified(2, QLatin1Char('0')) : QString::number(d.day());
        } else if (lc == QLatin1Char('h')) {
            out += len >= 2 ? QString::number(t.hour()).rightJustified(2, QLatin1Char('0')) : QString::number(t.hour());
        } else if (lc == QLatin1Char('n')) {
            out += len >= 2 ? QString::number(t.minute()).rightJustified(2, QLatin1Char('0')) : QString::number(t.minute());
        } else if (lc == QLatin1Char('s')) {
            out += len >= 2 ? QString::number(t.second()).rightJustified(2, QLatin1Char('0')) : QString::number(t.second());
        } else if (lc == QLatin1Char('z')) {
            // A z run of any length gives three-digit milliseconds.
            out += QString::number(t.msec()).rightJustified(3, QLatin1Char('0'));
        } else {
            // Any other character is copied, as a whole run of it.
            out += pattern.mid(i, len);
        }
        if (lc == QLatin1Char('h'))
            afterHour = true;
        else if (lc != QLatin1Char(':') && !c.isSpace())
            afterHour = false;
        i += len;
    }
    return out;
}

QString TDisplayFormat::Format(const QVariant &value) const
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case Kind::Numeric: {
        double v = 0;
        // An empty format, or a value that does not read as a number, gets the default text.
        if (formatStr.isEmpty() || !ToNumber(value, v))
            return ReportText(value);
        // Only a % followed by an optional width and precision and a letter takes the printf path,
        // so "%d" goes there while "0%" is a picture.
        if (formatStr.contains(QLatin1Char('%')) && formatStr.contains(QRegularExpression(QStringLiteral("%-?\\d*(\\.\\d+)?[a-zA-Z]"))))
            return FormatNumberPrintf(formatStr, v, decimalSeparator, thousandSeparator);
        return FormatNumberPicture(formatStr, v, decimalSeparator, thousandSeparator);
    }
    case Kind::DateTime: {
        QDateTime dt = value.toDateTime();
        // A plain date becomes that date at midnight.
        if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        if (!dt.isValid())
            dt = QDateTime::fromString(value.toString(), Qt::ISODate);
        if (!dt.isValid() || formatStr.isEmpty())
            return ReportText(value);
        return FormatDelphiDate(formatStr, dt);
    }
    case Kind::Boolean: {
        // "Yes,No" shows "Yes" for true and "No" for false. Fewer than two parts give the default
        // text, and any parts after the second are ignored.
        const QStringList parts = formatStr.split(QLatin1Char(','));
        if (parts.size() < 2)
            return ReportText(value);
        return value.toBool() ? parts[0] : parts[1];
    }
    case Kind::Text:
        break;
    }
    return ReportText(value);
}
