/*
 * Converts each field's values between the raw bytes of the row store, QVariant values, display
 * text and stored bytes, each choice made by the field's kind or the value's type. A TField holds
 * no value of its own: Value reads the data set's current row through CurrentValue, and SetValue
 * writes back through SetCurrentValue. convert parses raw bytes per kind, formatted builds the
 * text a grid shows, and encode turns a variant back into bytes.
 */
#include "field.h"

#include "dataset.h"
#include "errors.h"

#include <charconv>

namespace {

// Expects two ASCII digits that the caller has already checked; "07" gives 7.
int twoDigits(const char *p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

bool allDigits(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss[.zzz]" or with "T" between date and time.
QDateTime parseDateTime(QByteArrayView raw)
{
    const char *p = raw.data();
    const qsizetype n = raw.size();
    // Fast path, checked by fixed positions: year at 0-3, month at 5-6, day at 8-9, dashes at 4
    // and 7; a month or day out of range yields an invalid date rather than the ISO fallback.
    if (n >= 10 && allDigits(p, 4) && p[4] == '-' && allDigits(p + 5, 2) && p[7] == '-' && allDigits(p + 8, 2)) {
        const QDate date((p[0] - '0') * 1000 + (p[1] - '0') * 100 + twoDigits(p + 2), twoDigits(p + 5), twoDigits(p + 8));
        // A date alone means midnight.
        QTime time(0, 0);
        if (n >= 19 && (p[10] == ' ' || p[10] == 'T') && allDigits(p + 11, 2) && p[13] == ':' && allDigits(p + 14, 2)
            && p[16] == ':' && allDigits(p + 17, 2)) {
            int ms = 0;
            // Only three digits after the dot are read; any further digits are ignored, and fewer
            // than three leave the milliseconds at 0.
            if (n >= 23 && p[19] == '.' && allDigits(p + 20, 3))
                ms = (p[20] - '0') * 100 + twoDigits(p + 21);
            time = QTime(twoDigits(p + 11), twoDigits(p + 14), twoDigits(p + 17), ms);
        }
        return QDateTime(date, time);
    }
    // Other text goes to Qt's ISO parser; text it cannot read gives an invalid QDateTime.
    return QDateTime::fromString(QString::fromUtf8(raw), Qt::ISODate);
}

bool parseBool(QByteArrayView raw)
{
    if (raw.isEmpty())
        return false;
    switch (raw[0]) {
    case 't': case 'T': case 'y': case 'Y':
        return true;
    case 'f': case 'F': case 'n': case 'N':
        return false;
    default:
        // Any other text is read as a number: "2" is true; "0" and non-numeric text both give 0,
        // so false.
        return QByteArray(raw.data(), raw.size()).toDouble() != 0;
    }
}

} // namespace

// String kinds start at size 20, which DisplayWidth uses as their column width; other kinds start
// at 0.
TField::TField(TDataSet *dataSet, TFieldKind kind, const QString &name, int column)
    : m_dataSet(dataSet), m_kind(kind), m_name(name),
      m_size(kind == TFieldKind::String || kind == TFieldKind::WideString ? 20 : 0), m_column(column)
{
}

int TField::DisplayWidth() const
{
    switch (m_kind) {
    case TFieldKind::String:
    case TFieldKind::WideString:
        return m_size;
    case TFieldKind::DateTime:
        return 18;
    case TFieldKind::Boolean:
        return 5;
    case TFieldKind::Memo:
    case TFieldKind::Blob:
        return 10;
    default:
        return 10;
    }
}

void TField::SetLookup(const QString &keyField, LookupFn fn)
{
    m_keyField = keyField;
    m_lookup = std::move(fn);
}

QVariant TField::Value() const { return m_dataSet->CurrentValue(this); }

QString TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_kind) {
    case TFieldKind::Boolean:
        // Unlike formatted, which shows 是/否, this gives "True"/"False".
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldKind::DateTime:
    case TFieldKind::Float:
        return formatted(v);
    default:
        return v.toString();
    }
}

int TField::AsInteger() const
{
    const QVariant v = Value();
    // Text kinds are trimmed and parsed: blank text gives 0, and text that is not an integer
    // throws.
    if (m_kind == TFieldKind::String || m_kind == TFieldKind::WideString || m_kind == TFieldKind::Memo) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok && !v.toString().trimmed().isEmpty())
            throw Exception(QStringLiteral("\"%1\" 不是有效的整数.").arg(v.toString()));
        return n;
    }
    return v.toInt();
}

double TField::AsFloat() const { return Value().toDouble(); }
bool TField::AsBoolean() const { return Value().toBool(); }
QDateTime TField::AsDateTime() const { return Value().toDateTime(); }
QByteArray TField::AsBytes() const { return Value().toByteArray(); }
QString TField::DisplayText() const { return formatted(Value()); }

void TField::SetValue(const QVariant &value) { m_dataSet->SetCurrentValue(this, value); }

QVariant TField::convert(QByteArrayView raw) const
{
    switch (m_kind) {
    case TFieldKind::Integer: {
        qint64 n = 0;
        // The whole text must be an integer; otherwise it is read as a double and truncated, so
        // "12.7" gives 12.
        const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), n);
        if (ec != std::errc() || end != raw.data() + raw.size())
            n = qint64(QByteArray(raw.data(), raw.size()).toDouble());
        // Values that fit are returned as int, larger ones stay qint64.
        if (n >= INT_MIN && n <= INT_MAX)
            return QVariant(int(n));
        return QVariant(n);
    }
    case TFieldKind::Float:
        return QVariant(QByteArray(raw.data(), raw.size()).toDouble());
    case TFieldKind::Boolean:
        return QVariant(parseBool(raw));
    case TFieldKind::DateTime:
        return QVariant(parseDateTime(raw));
    case TFieldKind::Blob:
        return QVariant(QByteArray(raw.data(), raw.size()));
    default:
        return QVariant(QString::fromUtf8(raw.data(), raw.size()));
    }
}

QString TField::formatted(const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (m_kind) {
    case TFieldKind::DateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight shows the date alone, matching how encode stores such values.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case TFieldKind::Float:
        // 15 significant digits hides binary noise such as 0.1+0.2 showing 0.30000000000000004.
        return QString::number(v.toDouble(), 'g', 15);
    case TFieldKind::Boolean:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case TFieldKind::Blob:
        return QStringLiteral("(BLOB)");
    default:
        return v.toString();
    }
}

QByteArray TField::encode(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is stored as the date alone; any other time keeps its milliseconds.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits, so that reading the text back yields the same double.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray:
        return v.toByteArray();
    default:
        return v.toString().toUtf8();
    }
}
