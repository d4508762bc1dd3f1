#include "pgreader.h"

#include "dialect.h"
#include "errors.h"
#include "resultreader.h"

#include <QSqlQuery>
#include <QSqlResult>
#include <charconv>
#include <cstdlib>
#include <libpq-fe.h>
#include <memory>

namespace {

// Type numbers of the server's built-in types, as its catalogue fixes them.
enum : Oid {
    BoolOid = 16, ByteaOid = 17, Int8Oid = 20, Int2Oid = 21, Int4Oid = 23, RegprocOid = 24, XidOid = 28,
    CidOid = 29, Float4Oid = 700, Float8Oid = 701, AbstimeOid = 702, ReltimeOid = 703, DateOid = 1082,
    TimeOid = 1083, TimestampOid = 1114, TimestampTzOid = 1184, TimeTzOid = 1266, NumericOid = 1700,
    // Qt's driver takes 2278 for the type of object numbers and reads it as a number
    QtOidOid = 2278,
};

// How the cells of a result column become stored text. Qt's driver turns each value into a
// QVariant first; the forms here give the same bytes directly wherever the server's text is
// already that, and go through the same QVariant otherwise.
enum class TCellForm { Text, Verbatim, Atoi, Boolean, Number, Date, Time, Timestamp, Bytes };

TCellForm formOf(Oid type)
{
    switch (type) {
    case BoolOid: return TCellForm::Boolean;
    case Int8Oid: case Int2Oid: case Int4Oid: return TCellForm::Verbatim;
    case RegprocOid: case XidOid: case CidOid: case QtOidOid: return TCellForm::Atoi;
    case NumericOid: case Float4Oid: case Float8Oid: return TCellForm::Number;
    case AbstimeOid: case ReltimeOid: case DateOid: return TCellForm::Date;
    case TimeOid: case TimeTzOid: return TCellForm::Time;
    case TimestampOid: case TimestampTzOid: return TCellForm::Timestamp;
    case ByteaOid: return TCellForm::Bytes;
    default: return TCellForm::Text;
    }
}

// The type of the values Qt's driver gives for a column of this form, which decides its kind.
int metaTypeOf(TCellForm form, Oid type)
{
    switch (form) {
    case TCellForm::Boolean: return QMetaType::Bool;
    case TCellForm::Verbatim: return type == Int8Oid ? QMetaType::LongLong : QMetaType::Int;
    case TCellForm::Atoi: return QMetaType::Int;
    case TCellForm::Number: return QMetaType::Double;
    case TCellForm::Date: return QMetaType::QDate;
    case TCellForm::Time: return QMetaType::QTime;
    case TCellForm::Timestamp: return QMetaType::QDateTime;
    case TCellForm::Bytes: return QMetaType::QByteArray;
    case TCellForm::Text: break;
    }
    return QMetaType::QString;
}

bool digits(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

bool isoDate(const char *p) { return digits(p, 4) && p[4] == '-' && digits(p + 5, 2) && p[7] == '-' && digits(p + 8, 2); }

// Whether the bytes are well-formed UTF-8, which Qt's decoding would pass through unchanged.
bool wellFormedUtf8(const unsigned char *s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        unsigned char low = 0x80, high = 0xBF; // range of the second byte
        if (c >= 0xC2 && c <= 0xDF)
            more = 1;
        else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0; // overlong
            else if (c == 0xED)
                high = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F; // beyond U+10FFFF
        } else
            return false;
        if (i + size_t(more) >= n)
            return false;
        if (s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k <= more; ++k)
            if ((s[i + size_t(k)] & 0xC0) != 0x80)
                return false;
        i += size_t(more) + 1;
    }
    return true;
}

// A timestamp's value as Qt's driver reads it: an offset "+08" is completed to "+08:00", and
// the time is taken to the machine's zone.
QVariant qtTimestamp(const char *value)
{
    QString text = QString::fromLatin1(value);
    if (text.size() < 10)
        return QVariant(QDateTime());
    const QChar sign = text[text.size() - 3];
    if (sign == QLatin1Char('-') || sign == QLatin1Char('+'))
        text += QStringLiteral(":00");
    return QVariant(QDateTime::fromString(text, Qt::ISODate).toLocalTime());
}

// Stores one non-null cell of the given form.
void appendCell(TRowStore &store, TCellForm form, const char *value, int length)
{
    switch (form) {
    case TCellForm::Verbatim:
        store.appendCell(value, size_t(length), false);
        return;
    case TCellForm::Text:
        // Qt's decoding drops a byte order mark at the start; other well-formed text passes
        if (wellFormedUtf8(reinterpret_cast<const unsigned char *>(value), size_t(length))
            && !(length >= 3 && qstrncmp(value, "\xEF\xBB\xBF", 3) == 0))
            store.appendCell(value, size_t(length), false);
        else
            AppendValue(store, QString::fromUtf8(value));
        return;
    case TCellForm::Atoi:
        AppendValue(store, QVariant(std::atoi(value)));
        return;
    case TCellForm::Boolean:
        store.appendCell(value[0] == 't' ? "1" : "0", 1, false);
        return;
    case TCellForm::Number: {
        double number = 0;
        const auto [end, ec] = std::from_chars(value, value + length, number);
        if (ec == std::errc() && end == value + length) {
            const QByteArray text = ShortestDouble(number);
            store.appendCell(text.constData(), size_t(text.size()), false);
        } else {
            store.appendCell(nullptr, 0, true); // Qt's driver gives no value for what is no number
        }
        return;
    }
    case TCellForm::Date:
        if (length == 10 && isoDate(value))
            store.appendCell(value, 10, false);
        else
            AppendValue(store, QVariant(QDate::fromString(QString::fromLatin1(value), Qt::ISODate)));
        return;
    case TCellForm::Time:
        AppendValue(store, QVariant(QTime::fromString(QString::fromLatin1(value), Qt::ISODate)));
        return;
    case TCellForm::Timestamp: {
        // "yyyy-mm-dd hh:mm:ss" with up to three decimals is stored as the date alone at
        // midnight and with milliseconds otherwise; the rest (offsets, microseconds, years
        // beyond four digits) goes the driver's way. The stored time is kept as it is even
        // where the machine's clock skips it for summer time, which the driver's conversion
        // would turn into no time at all.
        const bool plain = length >= 19 && isoDate(value) && value[10] == ' ' && digits(value + 11, 2) && value[13] == ':'
                           && digits(value + 14, 2) && value[16] == ':' && digits(value + 17, 2);
        const int decimals = length - 20;
        if (plain && length == 19 && qstrncmp(value + 11, "00:00:00", 8) == 0) {
            store.appendCell(value, 10, false);
        } else if (plain && (length == 19 || (decimals >= 1 && decimals <= 3 && value[19] == '.' && digits(value + 20, decimals)))) {
            char text[23];
            memcpy(text, value, 19);
            text[19] = '.';
            for (int i = 0; i < 3; ++i)
                text[20 + i] = i < decimals ? value[20 + i] : '0';
            store.appendCell(text, sizeof text, false);
        } else {
            AppendValue(store, qtTimestamp(value));
        }
        return;
    }
    case TCellForm::Bytes: {
        size_t size = 0;
        const std::unique_ptr<unsigned char, decltype(&PQfreemem)> bytes(
            PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &size), &PQfreemem);
        store.appendCell(reinterpret_cast<const char *>(bytes.get()), size, false);
        return;
    }
    }
}

} // namespace

void TPostgresDialect::ReadResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink) const
{
    ReadPostgresResult(db, sql, params, sink);
}

void ReadPostgresResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
{
    // The statement runs through Qt's driver as for the general reader, so that its values are
    // bound and its errors reported the same way; not forward-only, the driver fetches the
    // whole result at once, and the cells are then read from the client library's result.
    auto query = db.OpenQuery(sql, params, false);
    const QVariant handle = query->result()->handle();
    // Qt names the type by the library's structure
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_result*") != 0 && qstrcmp(handle.typeName(), "PGresult*") != 0)) {
        ReadQueryRows(*query, sink);
        return;
    }
    const PGresult *r = *static_cast<PGresult *const *>(handle.data());
    const int columns = PQnfields(r);
    QStringList names;
    std::vector<TFieldKind> kinds;
    std::vector<TCellForm> forms;
    for (int i = 0; i < columns; ++i) {
        names << QString::fromUtf8(PQfname(r, i));
        forms.push_back(formOf(PQftype(r, i)));
        kinds.push_back(KindOfMetaType(metaTypeOf(forms.back(), PQftype(r, i))));
    }
    const std::vector<int> &source = sink.BindColumns(names, kinds);
    TRowStore &store = sink.Rows();
    const int rows = PQntuples(r);
    for (int row = 0; row < rows; ++row) {
        store.beginRow();
        for (const int column : source) {
            if (PQgetisnull(r, row, column))
                store.appendCell(nullptr, 0, true);
            else
                appendCell(store, forms[size_t(column)], PQgetvalue(r, row, column), PQgetlength(r, row, column));
        }
        store.endRow();
    }
}
