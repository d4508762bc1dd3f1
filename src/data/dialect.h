#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "accountfieldtype.h"
#include "dbdef.h"

class QIODevice;
class QSqlDatabase;
class TDatabase;
class TResultReader;
class TResultSink;
class TBatchStatement;
struct TDBParameter;
using TDBParameters = std::vector<TDBParameter>;

// The blob column of one row, found by its key. The names are the program's own, never input.
struct TBlobCell {
    QString Table;
    QString Column;
    QString KeyColumn;
    qint64 Key = 0;
};
// Told after every chunk of a blob copy how many of its bytes are done; returning false stops
// the copy with EAbort.
using TBlobProgress = std::function<bool(qint64 done, qint64 total)>;

enum class TSqlEngine { Sqlite, Postgres, SqlServer };

// Every difference between the engines lives here: how statements are rewritten, and, like a
// database driver object, how a connection is set up, how a transaction begins, which errors
// mean "busy, try again", how tables are written and how rows are read.
// The statements of the program are written in the Jet/SQL Server dialect; each engine
// rewrites only what it lacks.
class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;
    virtual TSqlEngine Engine() const = 0;
    // Qt driver name for this engine.
    virtual QString DriverName() const = 0;

    // ---- statements
    // Rewrites a statement for this engine.
    virtual QString Translate(const QString &sql) const = 0;
    // Date literal for search conditions ('yyyy-mm-dd'; the time of day is dropped).
    QString DateLiteral(const QDate &date) const;
    virtual QString ServerNowSql() const = 0;
    // Converts a bound value to what the engine stores.
    virtual QVariant BindValue(const QVariant &value) const { return value; }
    // Column type names for sub-ledger fields of each type.
    virtual QString ColumnType(TAccountFieldType fldType) const = 0;
    // Where a connection string's data lives, as the user reads it: the embedded engine's file,
    // a server's host, port and database.
    virtual QString Location(const QString &connStr) const;
    // The file an engine that keeps its data in one file reads; a null text for a server.
    virtual QString DatabaseFile(const QString &) const { return QString(); }

    // ---- blobs
    // The statement that gives the key of the row the connection inserted last.
    virtual QString LastInsertIdSql() const = 0;
    // Copy a blob between a device and a row chunk by chunk (see TDatabase). This form sends
    // and receives the value whole, so it is in memory once, besides the driver's copies.
    virtual void WriteBlob(TDatabase &db, const TBlobCell &cell, QIODevice &source, qint64 size, const TBlobProgress &progress) const;
    virtual bool ReadBlob(TDatabase &db, const TBlobCell &cell, QIODevice &target, const TBlobProgress &progress) const;

    // ---- the shipped database
    // How the table definitions (TSchema) write, on this engine, a name of the program's own and
    // a column: name, type, key and default.
    virtual QString DdlName(const QString &name) const { return QLatin1Char('[') + name + QLatin1Char(']'); }
    QString ColumnDefinition(const TDbColumn &column) const;
    // The insert statement of a starting row, written for this engine.
    QString InsertStatement(const TStartingRow &row) const;

    // ---- connection
    // Whether the database named by the connection string can only be read.
    virtual bool ReadOnlySource(const QString &connStr) const;
    // Sets up a connection before it opens; connStr ends with ";".
    virtual void Configure(QSqlDatabase &db, const QString &connStr, bool readOnly) const = 0;
    // Whether the open connection can only read although its source could be written: a server
    // database or session that is read-only.
    virtual bool ReadOnlySession(QSqlDatabase &db) const;
    // Runs once the connection is open; throws EDatabaseError when it is no usable database.
    virtual void Prepare(QSqlDatabase &db) const;
    virtual void BeginTransaction(QSqlDatabase &db) const;
    // True when a failed statement leaves the transaction unusable until it is rolled back.
    virtual bool FailureAbortsTransaction() const { return false; }
    // True when the statement failed only because another connection was writing.
    virtual bool IsBusy(const QString &engineText) const;
    // Reads the rows of a statement into the sink.
    virtual void ReadResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink) const;
    // A statement that writes, prepared for many rows.
    virtual std::unique_ptr<TBatchStatement> CreateBatch(TDatabase &db, const QString &sql) const;
    // Runs a statement whose rows the caller reads as it needs them. An engine that can only
    // hand over a whole result reads it here into the sink and returns no reader.
    virtual std::unique_ptr<TResultReader> OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                                      TResultSink &sink) const;
    // True when a result being read takes the connection until its last row: no other
    // statement can run on it meanwhile.
    virtual bool ReadHoldsConnection() const { return false; }
    // True when a statement kept prepared between uses stays right after a table changes, also
    // by another connection: the engine prepares it again by itself. Elsewhere a kept statement
    // could fail on a table that gained columns meanwhile.
    virtual bool KeepsStatements() const { return false; }

    // ---- other workstations
    // The statement that reads the row of a table whose Id is ":Id" and keeps other connections
    // from changing it until the transaction ends. An engine whose transactions take the write
    // lock as they begin reads the row plainly.
    virtual QString LockRowSql(const QString &table) const;
    // Sends the notes (each a short text naming a table and rows) to every connection that
    // listens, as the transaction running this commits; an engine without messages between
    // connections sends nothing.
    virtual void AnnounceChanges(TDatabase &db, const QStringList &notes) const;
    // Whether AnnounceChanges reaches the other connections.
    virtual bool AnnouncesChanges() const { return false; }
    // Has the open connection receive the notes of the other connections (QSqlDriver's
    // notification signal on ChangeChannel); false for an engine without such messages.
    virtual bool ListenForChanges(QSqlDatabase &db) const;
    // The notes of other connections that the client library read along with a result of the
    // connection's own and keeps queued: the driver hands on only what arrives while the
    // connection is idle, so these would wait for the next note. Taken off the queue.
    virtual QStringList TakeQueuedChanges(QSqlDatabase &db) const;
    // For an engine without messages: the statement giving a number that changes whenever
    // another connection commits; empty for one that announces its changes.
    virtual QString CommitCounterSql() const { return QString(); }
    // The channel the notes travel on.
    static const QString ChangeChannel;

    // Chosen by the connection string's provider: the Jet provider selects the embedded engine,
    // "PostgreSQL" the server engine, anything else SQL Server.
    static std::unique_ptr<TSqlDialect> ForProvider(const QString &provider);

    static const QString JetProvider;
    static const QString PostgresProvider;

protected:
    // The size of one chunk of a blob copy.
    static constexpr qint64 BlobChunk = qint64(1) << 20;
    // Reads exactly n bytes; a device that holds fewer or fails throws.
    static void readChunk(QIODevice &source, char *buffer, qint64 n);
    static void writeChunk(QIODevice &target, const char *data, qint64 n);
    // Moves size bytes chunk by chunk: take(offset, n) gives the chunk's bytes, put(data,
    // offset, n) stores them; the progress hears of every chunk, and of the start, and throws
    // EAbort when it says stop.
    using TChunkTake = std::function<const char *(qint64 offset, qint64 n)>;
    using TChunkPut = std::function<void(const char *data, qint64 offset, qint64 n)>;
    static void copyChunks(qint64 size, const TChunkTake &take, const TChunkPut &put, const TBlobProgress &progress);
    // The whole value of a blob: stored as one bound value, and fetched and handed to use
    // while it is held (false when there is no such row; a null value is empty).
    using TBlobUse = std::function<void(const char *data, qint64 size)>;
    virtual void storeBlob(TDatabase &db, const TBlobCell &cell, const QByteArray &bytes) const;
    virtual bool fetchBlob(TDatabase &db, const TBlobCell &cell, const TBlobUse &use) const;
    // The statements of storeBlob and fetchBlob, with the parameter markers given.
    static QString storeBlobSql(const TBlobCell &cell, const QString &blob, const QString &key);
    static QString fetchBlobSql(const TBlobCell &cell, const QString &key);

    QString valueLiteral(const QVariant &value) const;
    // A column's type with its key clause, as a table definition writes it.
    virtual QString columnDdl(const TDbColumn &column) const = 0;
    virtual QString quoteName(const QString &bracketed) const { return bracketed; }
    virtual QString textLiteral(const QString &text) const;
    virtual QString booleanLiteral(bool value) const { return value ? QStringLiteral("1") : QStringLiteral("0"); }
    virtual QString concatOperator() const { return QStringLiteral("||"); }
    // The character of a code as an expression.
    virtual QString charCode(int code) const { return QStringLiteral("char(%1)").arg(code); }
};

class TSqliteDialect : public TSqlDialect {
public:
    TSqlEngine Engine() const override { return TSqlEngine::Sqlite; }
    QString DriverName() const override { return QStringLiteral("QSQLITE"); }
    QString Translate(const QString &sql) const override;
    QString ServerNowSql() const override;
    QVariant BindValue(const QVariant &value) const override;
    QString ColumnType(TAccountFieldType fldType) const override;
    QString DatabaseFile(const QString &connStr) const override;
    QString LastInsertIdSql() const override { return QStringLiteral("select last_insert_rowid()"); }
    // The engine's incremental blob I/O: the value goes straight between the device and the
    // file's pages, a chunk at a time.
    void WriteBlob(TDatabase &db, const TBlobCell &cell, QIODevice &source, qint64 size, const TBlobProgress &progress) const override;
    bool ReadBlob(TDatabase &db, const TBlobCell &cell, QIODevice &target, const TBlobProgress &progress) const override;
    bool ReadOnlySource(const QString &connStr) const override;
    void Configure(QSqlDatabase &db, const QString &connStr, bool readOnly) const override;
    void Prepare(QSqlDatabase &db) const override;
    void BeginTransaction(QSqlDatabase &db) const override;
    bool IsBusy(const QString &engineText) const override;
    // the file's counter of other connections' commits
    QString CommitCounterSql() const override { return QStringLiteral("pragma data_version"); }
    void ReadResult(TDatabase &db, const QString &sql, const TDBParameters &params, TResultSink &sink) const override;
    std::unique_ptr<TBatchStatement> CreateBatch(TDatabase &db, const QString &sql) const override;
    std::unique_ptr<TResultReader> OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                              TResultSink &sink) const override;
    bool KeepsStatements() const override { return true; }
    // The stored text of a date-time: the date alone at midnight, so that comparisons with
    // a date literal treat it as that day's start, and date plus time otherwise.
    static QString StoredDateTime(const QDateTime &value);
    // The same as Latin-1 characters: their number (10 or 19), or 0 for a value they cannot
    // show (invalid, or a year outside 0 to 9999).
    static int StoredDateTimeChars(const QDateTime &value, char (&text)[19]);

protected:
    QString columnDdl(const TDbColumn &column) const override;
};

class TPostgresDialect : public TSqlDialect {
public:
    TSqlEngine Engine() const override { return TSqlEngine::Postgres; }
    QString DriverName() const override { return QStringLiteral("QPSQL"); }
    QString Translate(const QString &sql) const override;
    QString ServerNowSql() const override;
    QString ColumnType(TAccountFieldType fldType) const override;
    QString Location(const QString &connStr) const override;
    // the identity column takes its numbers from a sequence
    QString LastInsertIdSql() const override { return QStringLiteral("select lastval()"); }
    void Configure(QSqlDatabase &db, const QString &connStr, bool readOnly) const override;
    bool ReadOnlySession(QSqlDatabase &db) const override;
    bool FailureAbortsTransaction() const override { return true; }
    QString LockRowSql(const QString &table) const override;
    // NOTIFY: the server delivers the notes when the transaction commits, and drops them when
    // it rolls back
    void AnnounceChanges(TDatabase &db, const QStringList &notes) const override;
    bool AnnouncesChanges() const override { return true; }
    bool ListenForChanges(QSqlDatabase &db) const override;
    QStringList TakeQueuedChanges(QSqlDatabase &db) const override;
    // the client library's single-row mode: the rows come as they are read
    std::unique_ptr<TResultReader> OpenResult(TDatabase &db, const QString &sql, const TDBParameters &params,
                                              TResultSink &sink) const override;
    bool ReadHoldsConnection() const override { return true; }

protected:
    // Through the client library with the value in binary: the Qt driver would spell it out
    // as text several times the size.
    void storeBlob(TDatabase &db, const TBlobCell &cell, const QByteArray &bytes) const override;
    bool fetchBlob(TDatabase &db, const TBlobCell &cell, const TBlobUse &use) const override;
    // the tables are created with unquoted names, which PostgreSQL folds to lower case
    QString quoteName(const QString &bracketed) const override;
    QString booleanLiteral(bool value) const override { return value ? QStringLiteral("true") : QStringLiteral("false"); }
    QString charCode(int code) const override { return QStringLiteral("chr(%1)").arg(code); }
    QString columnDdl(const TDbColumn &column) const override;
    // tables and columns are made with lower-case names, which the program's statements reach
    QString DdlName(const QString &name) const override { return QLatin1Char('"') + name.toLower() + QLatin1Char('"'); }
};

class TSqlServerDialect : public TSqlDialect {
public:
    TSqlEngine Engine() const override { return TSqlEngine::SqlServer; }
    QString DriverName() const override { return QStringLiteral("QODBC"); }
    QString Translate(const QString &sql) const override { return sql; }
    QString ServerNowSql() const override;
    QString ColumnType(TAccountFieldType fldType) const override;
    QString Location(const QString &connStr) const override;
    // the driver prepares statements in a scope of their own, which scope_identity() would miss
    QString LastInsertIdSql() const override { return QStringLiteral("select @@IDENTITY"); }
    void Configure(QSqlDatabase &db, const QString &connStr, bool readOnly) const override;
    bool ReadOnlySession(QSqlDatabase &db) const override;
    QString LockRowSql(const QString &table) const override;
    // ODBC connection string for the FreeTDS driver built from an SQLOLEDB one. A server
    // written "host,port" gives that port; otherwise FreeTDS's alias of that name applies.
    static QString OdbcConnectString(const QString &oledb);

protected:
    // Unicode literals, so that Chinese text is stored whatever the database's collation
    QString textLiteral(const QString &text) const override { return QLatin1Char('N') + TSqlDialect::textLiteral(text); }
    QString concatOperator() const override { return QStringLiteral("+"); }
    QString columnDdl(const TDbColumn &column) const override;
};
