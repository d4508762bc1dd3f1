/*
 * Carries out the PostgreSQL dialect's blob reads and writes, row locking and change notices. It
 * works on the client library's connection behind Qt's driver whenever PostgresHandle finds one,
 * and otherwise falls back to the general dialect. Blob statements go through execBlobStatement,
 * which sends the key as text and the blob as a binary parameter and asks for a binary result, so
 * bytes cross without escaping. Notices are sent with pg_notify on ChangeChannel; ListenForChanges
 * subscribes a connection once, and TakeQueuedChanges empties the library's queue.
 */
#include "dialect.h"

#include "database.h"
#include "errors.h"
#include "pgreader.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <libpq-fe.h>
#include <memory>

namespace {

// Lets TResult clear the result on every exit, including when execBlobStatement throws.
struct TResultFree {
    void operator()(PGresult *result) const { PQclear(result); }
};
using TResult = std::unique_ptr<PGresult, TResultFree>;

// Runs a statement with the key as its second or only parameter ($2 or $1), the blob (if any)
// as $1 in binary; the result is in binary too.
TResult execBlobStatement(PGconn *conn, const QString &sql, const TBlobCell &cell, const QByteArray *blob, ExecStatusType expected)
{
    const QByteArray text = sql.toUtf8();
    const QByteArray key = QByteArray::number(cell.Key);
    // With a blob, the values are blob then key, so $1 is the blob and $2 the key. Without one,
    // only the first entry is sent, and it is the key as $1. Text parameters ignore their length,
    // hence 0.
    const char *values[] = {blob ? blob->constData() : key.constData(), key.constData()};
    const int lengths[] = {blob ? int(blob->size()) : 0, 0};
    const int formats[] = {blob ? 1 : 0, 0};
    TResult result(PQexecParams(conn, text.constData(), blob ? 2 : 1, nullptr, values, lengths, formats, 1));
    // A null result has the fatal-error status, so it throws with the connection's message.
    if (PQresultStatus(result.get()) != expected)
        throw EDatabaseError(QString::fromUtf8(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn)).trimmed(), sql);
    return result;
}

} // namespace

void TPostgresDialect::storeBlob(TDatabase &db, const TBlobCell &cell, const QByteArray &bytes) const
{
    PGconn *conn = PostgresHandle(db.Handle());
    if (!conn) {
        TSqlDialect::storeBlob(db, cell, bytes);
        return;
    }
    const QString sql = storeBlobSql(cell, QStringLiteral("$1"), QStringLiteral("$2"));
    const TResult result = execBlobStatement(conn, sql, cell, &bytes, PGRES_COMMAND_OK);
    // PQcmdTuples gives the count of rows changed as text; "0", when the row is gone, throws.
    if (qstrcmp(PQcmdTuples(result.get()), "1") != 0)
        throw EDatabaseError(QStringLiteral("要写入的记录已不存在."), sql);
}

bool TPostgresDialect::fetchBlob(TDatabase &db, const TBlobCell &cell, const TBlobUse &use) const
{
    PGconn *conn = PostgresHandle(db.Handle());
    if (!conn)
        return TSqlDialect::fetchBlob(db, cell, use);
    const TResult result = execBlobStatement(conn, fetchBlobSql(cell, QStringLiteral("$1")), cell, nullptr, PGRES_TUPLES_OK);
    // No row for the key gives false. A null cell reaches use with length 0.
    if (PQntuples(result.get()) == 0)
        return false;
    // the value is used where the client library holds it
    use(PQgetvalue(result.get(), 0, 0), PQgetisnull(result.get(), 0, 0) ? 0 : PQgetlength(result.get(), 0, 0));
    return true;
}

QString TPostgresDialect::LockRowSql(const QString &table) const
{
    // The lock holds until the surrounding transaction ends.
    return QStringLiteral("select * from %1 where Id=:Id for update").arg(table);
}

void TPostgresDialect::AnnounceChanges(TDatabase &db, const QStringList &notes) const
{
    // Each note is its own statement, with the channel and the text bound as parameters.
    for (const QString &note : notes)
        db.Execute(QStringLiteral("select pg_notify(:Channel, :Note)"),
                   {DBParam(QStringLiteral("Channel"), ChangeChannel), DBParam(QStringLiteral("Note"), note)});
}

QStringList TPostgresDialect::TakeQueuedChanges(QSqlDatabase &db) const
{
    QStringList notes;
    PGconn *conn = PostgresHandle(db);
    if (!conn)
        return notes;
    const QByteArray channel = ChangeChannel.toUtf8();
    // Only notices already received are returned; each is freed after being read.
    while (PGnotify *note = PQnotifies(conn)) {
        // this connection's own commits are already shown where they were made
        if (note->be_pid != PQbackendPID(conn) && channel == note->relname)
            notes << QString::fromUtf8(note->extra);
        PQfreemem(note);
    }
    return notes;
}

bool TPostgresDialect::ListenForChanges(QSqlDatabase &db) const
{
    QSqlDriver *driver = db.driver();
    // closing the connection ends its subscriptions
    if (!driver->subscribedToNotifications().contains(ChangeChannel) && !driver->subscribeToNotification(ChangeChannel))
        throw EDatabaseError(EngineText(driver->lastError()));
    // Either the connection is subscribed or this threw, so the result is always true.
    return true;
}
