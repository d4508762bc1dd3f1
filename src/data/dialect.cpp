/*
 * Maps the program's single SQL dialect onto three engines. ForProvider picks the engine from the
 * provider name: the Jet provider gets the embedded SQLite engine, PostgreSQL gets PostgreSQL, and
 * any other name gets SQL Server. The base class builds literals, insert statements for starting
 * rows and column definitions, and each engine supplies its own type names through columnDdl and
 * ColumnType. Engine subclasses rewrite statement text in Translate only outside string literals,
 * convert bound values, and set up connections. Blob transfers go through copyChunks so that
 * progress can be reported and cancelled between chunks of BlobChunk bytes.
 */
#include "dialect.h"

#include "batchstatement.h"
#include "connstr.h"
#include "database.h"
#include "errors.h"
#include "resultreader.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

// ForProvider compares against these names exactly, so a provider name spelled with different case
// falls through to SQL Server.
const QString TSqlDialect::JetProvider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
const QString TSqlDialect::PostgresProvider = QStringLiteral("PostgreSQL");

namespace {

// Calls fn on every stretch of the statement that lies outside string literals, letting it
// rewrite that stretch; literals ('...' with '' inside) pass unchanged.
template <typename Fn>
QString rewriteOutsideLiterals(const QString &sql, Fn fn)
{
    // Reserves a little more than the input size because rewrites such as "left(" to "tavlo_left("
    // make the text slightly longer.
    QString out;
    out.reserve(sql.size() + 16);
    qsizetype i = 0;
    while (i < sql.size()) {
        // Each pass hands the code before the next quote to fn and then copies the whole literal.
        // For example, "a 'it''s' b" gives fn("a "), then the literal 'it''s' unchanged, then fn("
        // b").
        const qsizetype quote = sql.indexOf(QLatin1Char('\''), i);
        const qsizetype codeEnd = quote < 0 ? sql.size() : quote;
        out += fn(sql.mid(i, codeEnd - i));
        if (quote < 0)
            break;
        qsizetype j = quote + 1;
        while (j < sql.size()) {
            if (sql[j] == QLatin1Char('\'')) {
                // A doubled quote is an escaped quote inside the literal, so the scan skips both
                // characters and keeps going.
                if (j + 1 < sql.size() && sql[j + 1] == QLatin1Char('\''))
                    j += 2;
                else
                    break;
            } else {
                ++j;
            }
        }
        // If the literal is never closed, j has reached the end, so the rest of the text is copied
        // unchanged and i moves past the end, which ends the loop.
        out += sql.mid(quote, j + 1 - quote);
        i = j + 1;
    }
    return out;
}

// "select top N ..." becomes "select ... limit N" (a trailing ";" stays last).
QString topToLimit(const QString &sql)
{
    // Only a "top" right after the leading "select" matches; a "top" inside a subquery is left
    // alone.
    static const QRegularExpression top(QStringLiteral("^(\\s*select\\s+)top\\s+(\\d+)\\s+"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = top.match(sql);
    if (!m.hasMatch())
        return sql;
    // For "select top 5 * from T;", captured(1) is "select " and body becomes "select * from T;".
    QString body = m.captured(1) + sql.mid(m.capturedEnd());
    QString tail;
    // Trailing semicolons and whitespace move into tail, keeping their order, so "select * from
    // T;" becomes "select * from T limit 5;".
    while (body.endsWith(QLatin1Char(';')) || (body.size() && body.back().isSpace())) {
        tail.prepend(body.back());
        body.chop(1);
    }
    return body + QStringLiteral(" limit ") + m.captured(2) + tail;
}

// Declared to return QString so that the switch defaults in ColumnType can return it, but it
// always throws an Exception that names the invalid type number.
QString badType(TAccountFieldType fldType)
{
    throw Exception(QStringLiteral("字段类型 %1 无效,只能是 0 到 4.").arg(int(fldType)));
}

} // namespace

// An empty or unknown provider also gets the SQL Server dialect.
std::unique_ptr<TSqlDialect> TSqlDialect::ForProvider(const QString &provider)
{
    if (provider == JetProvider)
        return std::make_unique<TSqliteDialect>();
    if (provider == PostgresProvider)
        return std::make_unique<TPostgresDialect>();
    return std::make_unique<TSqlServerDialect>();
}

QString TSqlDialect::DateLiteral(const QDate &date) const
{
    // Writes the date as quoted ISO text in yyyy-MM-dd form.
    return QLatin1Char('\'') + date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

QString TSqlDialect::Location(const QString &connStr) const
{
    // Appends a ";" before looking up Data Source, the same way every ConnStrValue lookup in this
    // file does.
    return ConnStrValue(connStr + QLatin1Char(';'), QStringLiteral("Data Source"));
}

QString TSqlDialect::textLiteral(const QString &text) const
{
    QString quoted = text;
    // Single quotes are doubled, so it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString TSqlDialect::valueLiteral(const QVariant &value) const
{
    // Booleans go through the engine's booleanLiteral. Other non-text values, such as numbers, are
    // written with toString and no quotes.
    if (value.typeId() == QMetaType::Bool)
        return booleanLiteral(value.toBool());
    if (value.typeId() != QMetaType::QString)
        return value.toString();
    const QString text = value.toString();
    // Text without CR LF becomes a single quoted literal. Text with a bare LF also stays as one
    // literal.
    if (!text.contains(QLatin1String("\r\n")))
        return textLiteral(text);
    // a text of several lines is written one line of the statement per line of text, joined
    // by the characters CR LF
    const QString op = QLatin1Char(' ') + concatOperator();
    const QString lineBreak = op + QLatin1Char(' ') + charCode(13) + op + QLatin1Char(' ') + charCode(10);
    // For "a\r\nb" the parts are 'a' followed by the concatenated character codes 13 and 10, then
    // 'b'. A trailing CR LF leaves an empty last line, which is skipped, so the value still ends
    // with the two codes.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QStringList parts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i + 1 < lines.size())
            parts << textLiteral(lines[i]) + lineBreak;
        else if (!lines[i].isEmpty())
            parts << textLiteral(lines[i]);
    }
    // The result starts with a newline, and InsertStatement checks for that newline to decide
    // which separator to use.
    return QStringLiteral("\n  ") + parts.join(op + QStringLiteral("\n  "));
}

QString TSqlDialect::ColumnDefinition(const TDbColumn &c) const
{
    QString line = DdlName(c.Name) + QLatin1Char(' ') + columnDdl(c);
    // A non-Boolean default is written as its raw text, so it must already be valid in the
    // statement, as a number is.
    if (!c.Default.isNull())
        line += QStringLiteral(" default ") + (c.Kind == TColumnKind::Boolean ? booleanLiteral(c.Default.toBool()) : c.Default.toString());
    return line;
}

QString TSqlDialect::InsertStatement(const TStartingRow &row) const
{
    QStringList columns;
    for (const QString &c : row.Columns)
        columns << quoteName(c);
    QString values;
    for (const QVariant &v : row.Values) {
        const QString literal = valueLiteral(v);
        if (!values.isEmpty())
            values += literal.startsWith(QLatin1Char('\n')) ? QStringLiteral(",") : QStringLiteral(", ");
        values += literal;
    }
    return QStringLiteral("insert into %1(%2) values (%3)").arg(quoteName(row.Table), columns.join(QStringLiteral(", ")), values);
}

// Base defaults: the source is never read-only, preparation does nothing, and change notifications
// are neither sent nor received. Engines override only what they support.
bool TSqlDialect::ReadOnlySource(const QString &) const { return false; }

void TSqlDialect::Prepare(QSqlDatabase &) const {}

bool TSqlDialect::ReadOnlySession(QSqlDatabase &) const { return false; }

const QString TSqlDialect::ChangeChannel = QStringLiteral("tavlo_changes");

// The table name is inserted verbatim, and the caller binds :Id. Without engine hints this is a
// plain select that takes no lock.
QString TSqlDialect::LockRowSql(const QString &table) const { return QStringLiteral("select * from %1 where Id=:Id").arg(table); }

void TSqlDialect::AnnounceChanges(TDatabase &, const QStringList &) const {}

bool TSqlDialect::ListenForChanges(QSqlDatabase &) const { return false; }

QStringList TSqlDialect::TakeQueuedChanges(QSqlDatabase &) const { return {}; }

QString TSqlServerDialect::LockRowSql(const QString &table) const
{
    // SQL Server's updlock and rowlock hints hold an update lock on just that row until the
    // transaction ends.
    return QStringLiteral("select * from %1 with (updlock, rowlock) where Id=:Id").arg(table);
}

namespace {
// Whether the first value a server gives for Sql reads ReadOnly (case ignored).
bool serverSays(QSqlDatabase &db, const QString &sql, const QString &readOnly)
{
    QSqlQuery query(db);
    // Returns false if the query fails or returns no row, so a server that cannot answer counts as
    // writable.
    return query.exec(sql) && query.next() && query.value(0).toString().compare(readOnly, Qt::CaseInsensitive) == 0;
}
} // namespace

bool TPostgresDialect::ReadOnlySession(QSqlDatabase &db) const
{
    // PostgreSQL answers "on" or "off".
    return serverSays(db, QStringLiteral("show transaction_read_only"), QStringLiteral("on"));
}

bool TSqlServerDialect::ReadOnlySession(QSqlDatabase &db) const
{
    // databasepropertyex returns a sql_variant, so the value is converted to varchar before it is
    // compared with READ_ONLY.
    return serverSays(db, QStringLiteral("select convert(varchar(20), databasepropertyex(db_name(), 'Updateability'))"),
                      QStringLiteral("READ_ONLY"));
}

void TSqlDialect::BeginTransaction(QSqlDatabase &db) const
{
    // A failed start throws EDatabaseError with the engine's own error text.
    if (!db.transaction())
        throw EDatabaseError(EngineText(db.lastError()));
}

bool TSqlDialect::IsBusy(const QString &) const { return false; }

void TSqlDialect::ReadResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink) const
{
    ReadQueryResult(db, sql, params, sink);
}

void TSqlDialect::readChunk(QIODevice &source, char *buffer, qint64 n)
{
    // A single read may return fewer bytes than asked for, so the loop runs until all n bytes have
    // arrived.
    for (qint64 got = 0; got < n;) {
        const qint64 r = source.read(buffer + got, n - got);
        // A return of 0 means the source ended before n bytes. The message then says the file
        // became shorter than when reading started; a negative return reports the device's own
        // error.
        if (r <= 0) {
            const auto *file = qobject_cast<const QFileDevice *>(&source);
            const QString reason = r < 0 ? source.errorString() : QStringLiteral("文件比开始读取时短了.");
            throw Exception(QStringLiteral("不能读取文件 %1:\r\n%2").arg(file ? file->fileName() : QString(), reason));
        }
        got += r;
    }
}

void TSqlDialect::writeChunk(QIODevice &target, const char *data, qint64 n)
{
    // A short write counts as a failure just like an error does. The file name is shown only when
    // the device is a file.
    if (target.write(data, n) != n) {
        const auto *file = qobject_cast<const QFileDevice *>(&target);
        throw Exception(QStringLiteral("不能写入文件 %1:\r\n%2").arg(file ? file->fileName() : QString(), target.errorString()));
    }
}

void TSqlDialect::copyChunks(qint64 size, const TChunkTake &take, const TChunkPut &put, const TBlobProgress &progress)
{
    // The progress callback is optional. When it is set and returns false, the copy stops with
    // EAbort.
    auto report = [&progress, size](qint64 done) {
        if (progress && !progress(done, size))
            throw EAbort();
    };
    // Progress is reported at 0 before the first chunk. With a size of 0 that is the only report
    // and no chunk is copied.
    report(0);
    for (qint64 done = 0; done < size;) {
        // For a size of 2.5 BlobChunk the chunks are BlobChunk, BlobChunk and then the remaining
        // half chunk.
        const qint64 n = qMin(BlobChunk, size - done);
        put(take(done, n), done, n);
        done += n;
        report(done);
    }
}

void TSqlDialect::WriteBlob(TDatabase &db, const TBlobCell &cell, QIODevice &source, qint64 size, const TBlobProgress &progress) const
{
    // The whole blob is read into memory first. The put step does nothing, and a single storeBlob
    // writes everything, so an abort or read error leaves the stored value unchanged.
    QByteArray bytes(size, Qt::Uninitialized);
    copyChunks(
        size,
        [&](qint64 offset, qint64 n) {
            readChunk(source, bytes.data() + offset, n);
            return bytes.constData() + offset;
        },
        [](const char *, qint64, qint64) {}, progress);
    storeBlob(db, cell, bytes);
}

bool TSqlDialect::ReadBlob(TDatabase &db, const TBlobCell &cell, QIODevice &target, const TBlobProgress &progress) const
{
    // Returns false, writing nothing to the target, when no row has the key. Otherwise the fetched
    // bytes are written out in chunks with progress.
    return fetchBlob(db, cell, [&](const char *data, qint64 size) {
        copyChunks(
            size, [data](qint64 offset, qint64) { return data + offset; },
            [&target](const char *chunk, qint64, qint64 n) { writeChunk(target, chunk, n); }, progress);
    });
}

QString TSqlDialect::storeBlobSql(const TBlobCell &cell, const QString &blob, const QString &key)
{
    // The table, column and key column names come from the cell verbatim. blob and key are the
    // placeholders passed in by the caller.
    return QStringLiteral("update %1 set %2=%3 where %4=%5").arg(cell.Table, cell.Column, blob, cell.KeyColumn, key);
}

QString TSqlDialect::fetchBlobSql(const TBlobCell &cell, const QString &key)
{
    return QStringLiteral("select %1 from %2 where %3=%4").arg(cell.Column, cell.Table, cell.KeyColumn, key);
}

void TSqlDialect::storeBlob(TDatabase &db, const TBlobCell &cell, const QByteArray &bytes) const
{
    const QString sql = storeBlobSql(cell, QStringLiteral(":Blob"), QStringLiteral(":Key"));
    // Execute returns the affected row count, and anything other than exactly one row means the
    // keyed row no longer exists.
    if (db.Execute(sql, {DBParam(QStringLiteral("Blob"), bytes), DBParam(QStringLiteral("Key"), cell.Key)}) != 1)
        throw EDatabaseError(QStringLiteral("要写入的记录已不存在."), sql);
}

bool TSqlDialect::fetchBlob(TDatabase &db, const TBlobCell &cell, const TBlobUse &use) const
{
    QByteArray bytes;
    {
        // The bytes are copied out inside this block, so the query is released before the possibly
        // long write to the target.
        auto query = db.OpenQuery(fetchBlobSql(cell, QStringLiteral(":Key")), {DBParam(QStringLiteral("Key"), cell.Key)});
        if (!query->next())
            return false;
        bytes = query->value(0).toByteArray();
        // the driver's copy of the value goes with the query
    }
    use(bytes.constData(), bytes.size());
    return true;
}

std::unique_ptr<TBatchStatement> TSqlDialect::CreateBatch(TDatabase &db, const QString &sql) const
{
    // The default batch is a TQueryBatch over the same database.
    return std::make_unique<TQueryBatch>(db, sql);
}

std::unique_ptr<TResultReader> TSqlDialect::OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                                       TResultSink &sink) const
{
    // Reads the whole result into the sink before returning and gives back no reader.
    ReadResult(db, sql, params, sink);
    return nullptr;
}

// ---- embedded engine ---------------------------------------------------------------------

QString TSqliteDialect::Translate(const QString &sql) const
{
    // "left" is a keyword of the embedded engine, so the function registered for it has
    // another name
    static const QRegularExpression left(QStringLiteral("\\bleft\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    // Rewrites left( to tavlo_left( outside literals, then turns a leading "top N" into "limit N".
    // The word boundary keeps names such as "myleft(" unchanged.
    return topToLimit(rewriteOutsideLiterals(sql, [](QString code) { return code.replace(left, QStringLiteral("tavlo_left(")); }));
}

// The localtime modifier gives the local wall-clock time rather than UTC.
QString TSqliteDialect::ServerNowSql() const { return QStringLiteral("select datetime('now','localtime')"); }

QString TSqliteDialect::StoredDateTime(const QDateTime &value)
{
    char text[19];
    // The fast path covers valid dates with years 0 through 9999. Anything else falls back to Qt's
    // own formatting.
    if (const int length = StoredDateTimeChars(value, text))
        return QString::fromLatin1(text, length);
    // Midnight is stored as the date alone, the same as in StoredDateTimeChars.
    if (value.time() == QTime(0, 0))
        return value.date().toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

int TSqliteDialect::StoredDateTimeChars(const QDateTime &value, char (&text)[19])
{
    const QDate date = value.date();
    const QTime time = value.time();
    // written digit by digit: an import stores hundreds of thousands of them
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // Returns 0 for an invalid date or time, or for a year that does not fit in four digits. No
    // terminating zero is ever written.
    if (!date.isValid() || year < 0 || year > 9999 || !time.isValid())
        return 0;
    // Writes the digits from right to left with zero padding, so year 7 becomes "0007".
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, year, 4);
    text[4] = '-';
    put(5, month, 2);
    text[7] = '-';
    put(8, day, 2);
    // A time of exactly midnight gives only the 10 date characters, so stored dates match the
    // date-only text that BindValue writes for a QDate.
    if (time == QTime(0, 0))
        return 10;
    text[10] = ' ';
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    return 19;
}

QVariant TSqliteDialect::BindValue(const QVariant &value) const
{
    // A null stays a null whatever its type, so it binds as SQL NULL.
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return StoredDateTime(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::Bool:
        // SQLite has no Boolean type, so Booleans are stored as 1 or 0.
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

QString TSqliteDialect::ColumnType(TAccountFieldType fldType) const
{
    switch (fldType) {
    // "number" gives the column numeric affinity in SQLite.
    case TAccountFieldType::Number: return QStringLiteral("number");
    // "string(50)" would give the column numeric affinity and turn "0123" into 123
    case TAccountFieldType::Text: return QStringLiteral("varchar(50)");
    case TAccountFieldType::Date: return QStringLiteral("datetime");
    case TAccountFieldType::Memo: return QStringLiteral("ntext");
    case TAccountFieldType::YesNo: return QStringLiteral("yesno");
    default: return badType(fldType);
    }
}

QString TSqliteDialect::DatabaseFile(const QString &connStr) const
{
    // A relative Data Source is resolved against the current working directory.
    return QFileInfo(ConnStrValue(connStr + QLatin1Char(';'), QStringLiteral("Data Source"))).absoluteFilePath();
}

QString TSqliteDialect::columnDdl(const TDbColumn &c) const
{
    // Jet's type names where SQLite gives them the right meaning; long text is "text", not
    // "memo", which would get numeric affinity and turn "0123" into 123
    switch (c.Kind) {
    // a whole-number key is the table's row key
    case TColumnKind::Integer: return c.PrimaryKey ? QStringLiteral("integer not null primary key") : QStringLiteral("int");
    // In SQLite an "integer primary key" column is an alias of the rowid. With autoincrement, the
    // key values of deleted rows are never reused.
    case TColumnKind::AutoId: return QStringLiteral("integer primary key autoincrement");
    case TColumnKind::SmallInt: return QStringLiteral("smallint");
    case TColumnKind::Text: return QStringLiteral("varchar(%1)").arg(c.Size) + (c.PrimaryKey ? QStringLiteral(" not null primary key") : QString());
    case TColumnKind::Memo: return QStringLiteral("text");
    case TColumnKind::Float: return QStringLiteral("float");
    case TColumnKind::DateTime: return QStringLiteral("datetime");
    case TColumnKind::Boolean: return QStringLiteral("yesno");
    case TColumnKind::Blob: return QStringLiteral("blob");
    }
    // Reached only for a kind value outside the enumeration and gives an empty type.
    return {};
}

// ---- PostgreSQL --------------------------------------------------------------------------

QString TPostgresDialect::Translate(const QString &sql) const
{
    // Replaces [Name] with "name" in lowercase. PostgreSQL folds unquoted names to lowercase, so a
    // quoted lowercase name matches tables created without quotes.
    static const QRegularExpression bracket(QStringLiteral("\\[([^\\]]+)\\]"));
    static const QRegularExpression len(QStringLiteral("\\blen\\s*\\("), QRegularExpression::CaseInsensitiveOption);
    // the program's like ignores case, as it does on the embedded engine
    static const QRegularExpression like(QStringLiteral("\\blike\\b"), QRegularExpression::CaseInsensitiveOption);
    const QString rewritten = rewriteOutsideLiterals(sql, [](QString code) {
        QString out;
        qsizetype last = 0;
        auto it = bracket.globalMatch(code);
        while (it.hasNext()) {
            const auto m = it.next();
            out += code.mid(last, m.capturedStart() - last);
            // For example, select [Amount] from T where Memo like 'a%' becomes select "amount"
            // from T where Memo ilike 'a%'.
            out += QLatin1Char('"') + m.captured(1).toLower() + QLatin1Char('"');
            last = m.capturedEnd();
        }
        out += code.mid(last);
        out.replace(len, QStringLiteral("length("));
        out.replace(like, QStringLiteral("ilike"));
        return out;
    });
    return topToLimit(rewritten);
}

QString TPostgresDialect::Location(const QString &connStr) const
{
    const QString s = connStr + QLatin1Char(';');
    const int port = ConnStrValue(s, QStringLiteral("Port")).toInt();
    // Gives host:port/catalog and uses port 5432 when Port is missing, zero or not a number.
    return QStringLiteral("%1:%2/%3").arg(ConnStrValue(s, QStringLiteral("Data Source"))).arg(port > 0 ? port : 5432)
        .arg(ConnStrValue(s, QStringLiteral("Initial Catalog")));
}

QString TPostgresDialect::ServerNowSql() const { return QStringLiteral("select localtimestamp"); }

QString TPostgresDialect::quoteName(const QString &bracketed) const
{
    // Strips the brackets and leaves the name unquoted, so PostgreSQL folds it to lowercase, which
    // matches the lowercase quoting in Translate.
    if (bracketed.startsWith(QLatin1Char('[')) && bracketed.endsWith(QLatin1Char(']')))
        return bracketed.mid(1, bracketed.size() - 2);
    return bracketed;
}

void TPostgresDialect::Configure(QSqlDatabase &db, const QString &connStr, bool) const
{
    // The connection string's host, port, catalog, user and password keys map onto the Qt
    // PostgreSQL driver's settings. The third argument is ignored.
    db.setHostName(ConnStrValue(connStr, QStringLiteral("Data Source")));
    const int port = ConnStrValue(connStr, QStringLiteral("Port")).toInt();
    db.setPort(port > 0 ? port : 5432);
    db.setDatabaseName(ConnStrValue(connStr, QStringLiteral("Initial Catalog")));
    db.setUserName(ConnStrValue(connStr, QStringLiteral("User ID")));
    db.setPassword(ConnStrValue(connStr, QStringLiteral("Password")));
    // The connection attempt gives up after 120 seconds.
    db.setConnectOptions(QStringLiteral("connect_timeout=120"));
}

QString TPostgresDialect::ColumnType(TAccountFieldType fldType) const
{
    switch (fldType) {
    case TAccountFieldType::Number: return QStringLiteral("float8");
    case TAccountFieldType::Text: return QStringLiteral("varchar(50)");
    case TAccountFieldType::Date: return QStringLiteral("timestamp");
    case TAccountFieldType::Memo: return QStringLiteral("text");
    case TAccountFieldType::YesNo: return QStringLiteral("boolean");
    default: return badType(fldType);
    }
}

QString TPostgresDialect::columnDdl(const TDbColumn &c) const
{
    // Every kind except AutoId, Memo, Float, DateTime, Boolean and Blob can take the primary-key
    // suffix.
    const QString key = c.PrimaryKey ? QStringLiteral(" not null primary key") : QString();
    switch (c.Kind) {
    case TColumnKind::Integer: return QStringLiteral("int") + key;
    // "By default" lets an insert supply its own key value while still generating one when the key
    // is omitted.
    case TColumnKind::AutoId: return QStringLiteral("int generated by default as identity primary key");
    case TColumnKind::SmallInt: return QStringLiteral("smallint") + key;
    case TColumnKind::Text: return QStringLiteral("varchar(%1)").arg(c.Size) + key;
    case TColumnKind::Memo: return QStringLiteral("text");
    case TColumnKind::Float: return QStringLiteral("float8");
    case TColumnKind::DateTime: return QStringLiteral("timestamp");
    case TColumnKind::Boolean: return QStringLiteral("boolean");
    case TColumnKind::Blob: return QStringLiteral("bytea");
    }
    return {};
}

// ---- SQL Server --------------------------------------------------------------------------

QString TSqlServerDialect::ServerNowSql() const { return QStringLiteral("select GetDate()"); }

QString TSqlServerDialect::Location(const QString &connStr) const
{
    // the server may carry its port as "host,port"
    const QString s = connStr + QLatin1Char(';');
    // The result is host/catalog, or host,port/catalog when a port is given.
    return ConnStrValue(s, QStringLiteral("Data Source")) + QLatin1Char('/') + ConnStrValue(s, QStringLiteral("Initial Catalog"));
}

void TSqlServerDialect::Configure(QSqlDatabase &db, const QString &connStr, bool) const
{
    // The Qt ODBC driver takes the whole ODBC connection string as its database name.
    db.setDatabaseName(OdbcConnectString(connStr));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=120;SQL_ATTR_CONNECTION_TIMEOUT=120"));
}

QString TSqlServerDialect::ColumnType(TAccountFieldType fldType) const
{
    switch (fldType) {
    case TAccountFieldType::Number: return QStringLiteral("float");
    case TAccountFieldType::Text: return QStringLiteral("nvarchar(50)");
    case TAccountFieldType::Date: return QStringLiteral("datetime");
    case TAccountFieldType::Memo: return QStringLiteral("ntext");
    case TAccountFieldType::YesNo: return QStringLiteral("bit");
    default: return badType(fldType);
    }
}

QString TSqlServerDialect::columnDdl(const TDbColumn &c) const
{
    // Unicode text, so that Chinese is kept whatever the database's collation
    const QString key = c.PrimaryKey ? QStringLiteral(" not null primary key") : QString();
    switch (c.Kind) {
    case TColumnKind::Integer: return QStringLiteral("int") + key;
    // Keys start at 1 and go up by 1.
    case TColumnKind::AutoId: return QStringLiteral("int identity(1,1) not null primary key");
    case TColumnKind::SmallInt: return QStringLiteral("smallint") + key;
    case TColumnKind::Text: return QStringLiteral("nvarchar(%1)").arg(c.Size) + key;
    case TColumnKind::Memo: return QStringLiteral("nvarchar(max)");
    case TColumnKind::Float: return QStringLiteral("float");
    case TColumnKind::DateTime: return QStringLiteral("datetime");
    case TColumnKind::Boolean: return QStringLiteral("bit");
    case TColumnKind::Blob: return QStringLiteral("varbinary(max)");
    }
    return {};
}

QString TSqlServerDialect::OdbcConnectString(const QString &oledb)
{
    // ODBC values with ";" or braces are written between braces, "}" doubled.
    auto quoted = [](const QString &v) {
        // For example, a password a;b} is written as {a;b}}}, and a value without ;, { or } is
        // left as it is.
        if (!v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) && !v.contains(QLatin1Char('}')))
            return v;
        QString e = v;
        e.replace(QLatin1Char('}'), QStringLiteral("}}"));
        return QLatin1Char('{') + e + QLatin1Char('}');
    };
    const QString source = ConnStrValue(oledb + QLatin1Char(';'), QStringLiteral("Data Source"));
    QString out = QStringLiteral("DRIVER={FreeTDS};");
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    // "host,port" is split into SERVER and PORT with both parts trimmed. Without a comma the value
    // goes to SERVERNAME as one piece.
    if (comma >= 0)
        out += QStringLiteral("SERVER=%1;PORT=%2;").arg(quoted(source.left(comma).trimmed()), source.mid(comma + 1).trimmed());
    else
        out += QStringLiteral("SERVERNAME=%1;").arg(quoted(source));
    // Sets TDS protocol 7.3 and UTF-8 as the client character set, so the Unicode nvarchar columns
    // arrive as UTF-8 text.
    out += QStringLiteral("DATABASE=%1;UID=%2;PWD=%3;TDS_Version=7.3;ClientCharset=UTF-8")
               .arg(quoted(ConnStrValue(oledb + QLatin1Char(';'), QStringLiteral("Initial Catalog"))),
                    quoted(ConnStrValue(oledb + QLatin1Char(';'), QStringLiteral("User ID"))),
                    quoted(ConnStrValue(oledb + QLatin1Char(';'), QStringLiteral("Password"))));
    return out;
}
