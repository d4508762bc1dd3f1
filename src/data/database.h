#pragma once
#include "changenotes.h"
#include "dialect.h"

#include <QDateTime>
#include <QIODevice>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <unordered_map>
#include <vector>

struct TDBParameter {
    QString Name; // without the colon
    QVariant Value;
};
using TDBParameters = std::vector<TDBParameter>;

// A blob parameter; the stream belongs to the caller.
struct TxDBParameter {
    QString Name;
    QIODevice *Stream = nullptr;
};
using TxDBParameters = std::vector<TxDBParameter>;

inline TDBParameter DBParam(const QString &name, const QVariant &value) { return {name, value}; }

class QSqlError;
class QSqlQuery;
class TBatchStatement;

// The names of a statement's parameters (":Name"), outside string literals, in their order
// and in lower case.
QStringList PlaceholderNames(const QString &sql);

// A result left part way on a connection, which the connection has finished before it writes
// or closes.
class TPendingRead {
public:
    virtual void FinishRead() = 0;

protected:
    ~TPendingRead() = default;
};

// The engine's own text of an error, or Qt's when the engine gave none.
QString EngineText(const QSqlError &error);

// The one database connection of the program. Statements are written in the program's own
// dialect and rewritten for the engine by the dialect object chosen when connecting.
class TDatabase {
public:
    // connectionName distinguishes extra connections (tests use a second one); the process-wide
    // connection is Database().
    explicit TDatabase(const QString &connectionName = QStringLiteral("tavlo"));
    ~TDatabase();
    TDatabase(const TDatabase &) = delete;
    TDatabase &operator=(const TDatabase &) = delete;

    // Closes, sets the string and opens; throws EDatabaseError with the engine's text on failure
    // (the string stays set).
    void Open(const QString &connStr);
    bool Connected() const;
    // True when the database can only be read (an embedded file that cannot be written is
    // opened for reading); statements that write are then refused with EReadOnlyDatabase.
    bool IsReadOnly() const { return m_readOnly; }
    void SetConnected(bool connected);
    const QString &ConnectionString() const { return m_connStr; }

    // Runs a statement that returns no rows; returns the rows affected.
    int Execute(const QString &sql, const TDBParameters &params = {}, const TxDBParameters &blobs = {});
    // A prepared statement on the connection, translated for the engine; the caller owns it.
    std::unique_ptr<QSqlQuery> CreateCommand(const QString &sql);
    // A statement that writes, to be run for many rows (a long series of inserts).
    std::unique_ptr<TBatchStatement> CreateBatch(const QString &sql);
    // The statement of that text as the connection keeps it prepared from one call to the next,
    // on an engine that keeps statements (else a new one each call); it reads one row
    // (ExecRow) or writes. Pending reads are finished first, as before any write. A kept
    // statement is the connection's, dropped when it closes: hold it no longer than the work
    // at hand.
    std::shared_ptr<TBatchStatement> KeptStatement(const QString &sql);
    // Prepares, binds and runs a statement that returns rows, forward-only (used by the data
    // sets).
    std::unique_ptr<QSqlQuery> OpenQuery(const QString &sql, const TDBParameters &params);

    QString ConnValue(const QString &key) const;
    QString DataSource() const { return ConnValue(QStringLiteral("Data Source")); }
    // Where the data lives, for the user to read: the embedded file, or "host:port/database".
    QString Location() const { return m_dialect ? m_dialect->Location(m_connStr) : DataSource(); }
    QString Provider() const { return ConnValue(QStringLiteral("Provider")); }
    const TSqlDialect &Dialect() const;
    TSqlEngine Engine() const { return Dialect().Engine(); }
    QString DateLiteral(const QDateTime &value) const { return Dialect().DateLiteral(value.date()); }
    QString DateLiteral(const QDate &value) const { return Dialect().DateLiteral(value); }
    QDateTime ServerNow();

    // The key the database gave the row this connection inserted last (an identity or
    // autoincrement column).
    qint64 LastInsertId();
    // Stores size bytes read from source in the cell, chunk by chunk; throws when the row is
    // gone or source holds fewer bytes. All or nothing: inside the caller's transaction or its
    // own.
    void WriteBlob(const TBlobCell &cell, QIODevice &source, qint64 size, const TBlobProgress &progress = {});
    // Writes the cell's bytes to target chunk by chunk (nothing for a null value); false when
    // there is no such row.
    bool ReadBlob(const TBlobCell &cell, QIODevice &target, const TBlobProgress &progress = {});

    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool InTransaction() const { return m_inTransaction; }

    // Notes that a row of a table was written or deleted: the other workstations hear of it
    // when the transaction under way commits (at once outside a transaction); a rollback
    // forgets it.
    void NoteChange(const QString &table, qint64 id);
    // Notes that every row of a table may have changed (the table was emptied): the other
    // workstations read their lists of it again.
    void NoteTableChange(const QString &table);

    // The underlying Qt connection. On an engine where a result being read takes the
    // connection, the results read part way are read to their end first: the driver would
    // otherwise throw their rows away before it runs anything else.
    QSqlDatabase Handle();
    // Opens the connection again with the current string if it was closed.
    void EnsureOpen();
    // Throws EDatabaseError when a bound value's name does not occur in the statement as :Name.
    void CheckParameters(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs = {}) const;

    // Results read part way on this connection. Each is read to its end before a statement
    // writes, a transaction begins or the connection closes: a statement still open would see
    // an undefined mix of old and new rows, keep a table from being dropped or replaced, and
    // cannot outlive its connection.
    void AddPendingRead(TPendingRead *read);
    void RemovePendingRead(TPendingRead *read);
    void FinishReads();
    // Whether a result being read part way holds the connection: then anything that reaches the
    // connection (Handle()) first reads it to its end.
    bool ReadHoldsConnection() const { return m_dialect && m_dialect->ReadHoldsConnection() && !m_pendingReads.empty(); }

    // Throws the error of a statement; a transaction the failure has spoilt is rolled back first,
    // so that nothing else runs in it. Readers that run statements of their own report them here.
    [[noreturn]] void Fail(const QString &engineText, const QString &sql);

private:
    std::unique_ptr<QSqlQuery> prepare(const QString &sql);
    void bind(QSqlQuery &query, const QString &sql, const TDBParameters &params, const TxDBParameters &blobs);
    // Throws the statement's error; a transaction the failure has spoilt is rolled back first,
    // while the statement still exists, so that nothing else runs in it.
    [[noreturn]] void fail(const QSqlQuery &query, const QString &sql);
    // Reads every pending result as far as it goes: the connection closes, and a read that
    // fails keeps the rows it had.
    void finishReadsClosing();
    void checkWritable() const;
    // Closes the connection, dropping its kept statements first (an engine cannot close a
    // connection while statements of it are prepared).
    void close();

    QString m_name;
    QString m_connStr;
    std::unique_ptr<TSqlDialect> m_dialect;
    bool m_inTransaction = false;
    bool m_readOnly = false;
    int m_depth = 0;
    std::vector<TPendingRead *> m_pendingReads;
    TChangeNotes m_changes;
    std::unordered_map<QString, std::shared_ptr<TBatchStatement>> m_kept;
};

// The program's connection, owned by the session (TSession).
TDatabase &Database();

// Rolls back unless committed; every change of several statements uses one.
class TTransaction {
public:
    explicit TTransaction(TDatabase &db = Database()) : m_db(db) { m_db.BeginTrans(); }
    ~TTransaction();
    void Commit();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

private:
    TDatabase &m_db;
    bool m_done = false;
};
