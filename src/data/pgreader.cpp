#include "pgreader.h"

#include "dialect.h"
#include "errors.h"
#include "resultreader.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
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

// A value's text as a parameter of the client library, formatted as Qt's driver formats it
// for the server; bytes go in binary. Null for a null value.
struct TParameter {
    QByteArray Bytes;
    bool Null = true;
    bool Binary = false;
};

TParameter parameterOf(const QVariant &value)
{
    TParameter p;
    if (!value.isValid() || value.isNull())
        return p;
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        // Qt's driver sends the moment in UTC, which the session's zone (UTC, set by the
        // driver) makes the stored time
        const QDateTime t = value.toDateTime();
        if (!t.isValid())
            return p;
        p.Bytes = t.toUTC().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz")).toLatin1() + 'Z';
        break;
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return p;
        p.Bytes = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            return p;
        p.Bytes = value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::Bool:
        p.Bytes = value.toBool() ? "true" : "false";
        break;
    case QMetaType::QByteArray:
        p.Bytes = value.toByteArray();
        p.Binary = true;
        break;
    default:
        p.Bytes = value.toString().toUtf8();
    }
    p.Null = false;
    return p;
}

// The statement with each ":Name" outside string literals replaced by the client library's next
// numbered parameter ($1, $2, ...), as Qt's driver numbers them; params gets their values.
QByteArray numberedStatement(const QString &sql, const TDBParameters &values, const TSqlDialect &dialect, std::vector<TParameter> &params)
{
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    QString out;
    out.reserve(sql.size());
    bool literal = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\''))
            literal = !literal;
        const bool marker = !literal && c == QLatin1Char(':') && i + 1 < sql.size()
                            && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))
                            && (i == 0 || (sql[i - 1] != QLatin1Char(':') && !word(sql[i - 1])));
        if (!marker) {
            out += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && word(sql[end]))
            ++end;
        const QString name = sql.mid(i + 1, end - i - 1);
        QVariant value;
        for (const TDBParameter &p : values)
            if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
                value = dialect.BindValue(p.Value);
        params.push_back(parameterOf(value));
        out += QLatin1Char('$') + QString::number(params.size());
        i = end - 1;
    }
    return out.toUtf8();
}

// A statement sent with its values bound to the client library, its rows read in the library's
// single-row mode: the server sends them as they are produced and the reader takes them as it
// is asked, so memory holds one row of the library's besides the row store.
class TPostgresReader : public TResultReader {
public:
    TPostgresReader(PGconn *conn, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink);
    ~TPostgresReader() override;
    TPostgresReader(const TPostgresReader &) = delete;
    TPostgresReader &operator=(const TPostgresReader &) = delete;
    bool ReadMore(int rows) override;

private:
    void appendRow(const PGresult *r);
    // Ends the statement before its last row.
    void endEarly();
    // Reads what the server still sends of the statement; its error text, if it ended in one.
    QString drain();

    PGconn *m_conn;
    QString m_sql;
    // the result holding the next row, or the end; null when the statement has ended
    PGresult *m_next = nullptr;
    // a statement ended early is cancelled on the server, unless that would spoil the
    // transaction it runs in; then the rest of its rows are read and thrown away
    bool m_cancelEarlyEnd;
    std::vector<TCellForm> m_forms;
    const std::vector<int> *m_source = nullptr;
    TRowStore *m_store = nullptr;
};

TPostgresReader::TPostgresReader(PGconn *conn, TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
    : m_conn(conn), m_sql(sql), m_cancelEarlyEnd(!db.InTransaction())
{
    db.CheckParameters(sql, params);
    std::vector<TParameter> values;
    const QByteArray text = numberedStatement(db.Dialect().Translate(sql), params, db.Dialect(), values);
    std::vector<const char *> data;
    std::vector<int> lengths, formats;
    for (const TParameter &p : values) {
        data.push_back(p.Null ? nullptr : p.Bytes.constData());
        lengths.push_back(int(p.Bytes.size()));
        formats.push_back(p.Binary ? 1 : 0);
    }
    // what Qt's driver left unread of its own last statement goes, as the driver itself does
    // before it sends one
    drain();
    if (!PQsendQueryParams(conn, text.constData(), int(values.size()), nullptr, data.data(), lengths.data(), formats.data(), 0))
        db.Fail(QString::fromUtf8(PQerrorMessage(conn)).trimmed(), sql);
    PQsetSingleRowMode(conn);
    // the first row, or the end of an empty result, comes with the columns' names and types
    m_next = PQgetResult(conn);
    const ExecStatusType status = PQresultStatus(m_next);
    if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK) {
        QString error = QString::fromUtf8(m_next ? PQresultErrorMessage(m_next) : PQerrorMessage(conn)).trimmed();
        PQclear(std::exchange(m_next, nullptr));
        drain();
        if (error.isEmpty())
            error = QStringLiteral("语句没有返回数据.");
        db.Fail(error, sql);
    }
    const int columns = PQnfields(m_next);
    QStringList names;
    std::vector<TFieldKind> kinds;
    for (int i = 0; i < columns; ++i) {
        names << QString::fromUtf8(PQfname(m_next, i));
        m_forms.push_back(formOf(PQftype(m_next, i)));
        kinds.push_back(KindOfMetaType(metaTypeOf(m_forms.back(), PQftype(m_next, i))));
    }
    try {
        m_source = &sink.BindColumns(names, kinds);
    } catch (...) {
        // the destructor does not run for a constructor that throws
        endEarly();
        throw;
    }
    m_store = &sink.Rows();
}

TPostgresReader::~TPostgresReader() { endEarly(); }

void TPostgresReader::endEarly()
{
    if (!m_next)
        return;
    PQclear(std::exchange(m_next, nullptr));
    if (m_cancelEarlyEnd) {
        if (PGcancel *cancel = PQgetCancel(m_conn)) {
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
    }
    drain();
}

QString TPostgresReader::drain()
{
    QString error;
    while (PGresult *r = PQgetResult(m_conn)) {
        if (PQresultStatus(r) == PGRES_FATAL_ERROR && error.isEmpty())
            error = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        PQclear(r);
    }
    return error;
}

void TPostgresReader::appendRow(const PGresult *r)
{
    TRowStore &store = *m_store;
    store.beginRow();
    for (const int column : *m_source) {
        if (PQgetisnull(r, 0, column))
            store.appendCell(nullptr, 0, true);
        else
            appendCell(store, m_forms[size_t(column)], PQgetvalue(r, 0, column), PQgetlength(r, 0, column));
    }
    store.endRow();
}

bool TPostgresReader::ReadMore(int rows)
{
    for (int read = 0; m_next && read < rows; ++read) {
        const ExecStatusType status = PQresultStatus(m_next);
        if (status == PGRES_SINGLE_TUPLE) {
            appendRow(m_next);
            PQclear(m_next);
            m_next = PQgetResult(m_conn);
            continue;
        }
        // the end of the rows, or a failure part way (a connection lost): the rows read stay
        QString error = status == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(m_next)).trimmed();
        if (status != PGRES_TUPLES_OK && error.isEmpty())
            error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQclear(std::exchange(m_next, nullptr));
        const QString more = drain();
        if (error.isEmpty())
            error = more;
        if (!error.isEmpty())
            throw EDatabaseError(error, m_sql);
    }
    return m_next != nullptr;
}

} // namespace

PGconn *PostgresHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // the driver names the client library's structure behind the PGconn type
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(v.data());
}

std::unique_ptr<TResultReader> OpenPostgresResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink)
{
    PGconn *conn = PostgresHandle(db.Handle());
    if (!conn) {
        // another driver than the one the reader knows: the whole result through QVariants
        ReadQueryResult(db, sql, params, sink);
        return nullptr;
    }
    return std::make_unique<TPostgresReader>(conn, db, sql, params, sink);
}

std::unique_ptr<TResultReader> TPostgresDialect::OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                                            TResultSink &sink) const
{
    return OpenPostgresResult(db, sql, params, sink);
}
