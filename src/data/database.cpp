/*
 * Keeps the program's one named Qt connection together with the dialect that translates its
 * statements, the read-only flag, the transaction depth, the change notes and the kept statements.
 * Every write first finishes the results read part way and checks the read-only flag. Transactions
 * nest by a depth count: only the outermost commit or any rollback reaches the engine, and the
 * change notes leave with that commit. Failures become EDatabaseError through Fail, which first
 * rolls back where the engine spoils a failed transaction.
 */
#include "database.h"
#include "newerschema.h"
#include "sessionslot.h"

#include "batchstatement.h"

#include "connstr.h"
#include "errors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

QStringList PlaceholderNames(const QString &sql)
{
    // The lookbehind skips "::" casts and colons inside words. Quotes split the text, and only the
    // parts outside literals are scanned, so "where a = :A and b = ':c' and d::int > 0" gives
    // ["a"].
    static const QRegularExpression name(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QStringList names;
    bool inLiteral = false;
    qsizetype start = 0;
    auto scan = [&](qsizetype from, qsizetype to) {
        auto it = name.globalMatch(sql.mid(from, to - from));
        while (it.hasNext())
            names << it.next().captured(1).toLower();
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
        // A doubled quote inside a literal toggles twice and scans an empty part, so the literal
        // goes on.
        if (sql[i] == QLatin1Char('\'')) {
            if (!inLiteral)
                scan(start, i);
            inLiteral = !inLiteral;
            start = i + 1;
        }
    }
    if (!inLiteral)
        scan(start, sql.size());
    return names;
}

QString EngineText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

TDatabase &Database() { return TSessionSlot<TDatabase>::Get("Database()"); }

TDatabase::TDatabase(const QString &connectionName) : m_name(connectionName) {}

TDatabase::~TDatabase()
{
    // Pending reads end before the connection they read from closes.
    finishReadsClosing();
    if (QSqlDatabase::contains(m_name)) {
        close();
        QSqlDatabase::removeDatabase(m_name);
    }
}

void TDatabase::close()
{
    m_kept.clear();
    QSqlDatabase::database(m_name, false).close();
}

QSqlDatabase TDatabase::Handle()
{
    if (ReadHoldsConnection())
        FinishReads();
    return QSqlDatabase::database(m_name, false);
}

const TSqlDialect &TDatabase::Dialect() const
{
    if (!m_dialect)
        throw Exception(QStringLiteral("数据库尚未连接."));
    return *m_dialect;
}

QString TDatabase::ConnValue(const QString &key) const { return ConnStrValue(m_connStr, key); }

void TDatabase::Open(const QString &connStr)
{
    // Closes and forgets the old connection, resets the depth and drops unannounced notes. The Qt
    // connection is then removed so that a new provider's driver is used.
    SetConnected(false);
    m_connStr = connStr;
    m_inTransaction = false;
    m_depth = 0;
    m_dialect = TSqlDialect::ForProvider(Provider());
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
    EnsureOpen();
}

void TDatabase::EnsureOpen()
{
    if (Connected())
        return;
    if (!m_dialect)
        throw EDatabaseError(QStringLiteral("没有指定数据库连接."));
    // A connection that is registered but closed is reopened with its own driver; otherwise one is
    // added for the dialect's driver.
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(m_dialect->DriverName(), m_name);
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("数据库驱动 %1 不可用.").arg(m_dialect->DriverName()));
    // every connection string carries a ";" after each value we read, so look the keys up in
    // the string with one appended
    const QString s = m_connStr + QLatin1Char(';');
    m_readOnly = m_dialect->ReadOnlySource(s);
    m_dialect->Configure(db, s, m_readOnly);
    if (!db.open())
        throw EDatabaseError(EngineText(db.lastError()));
    try {
        m_dialect->Prepare(db);
        // The connection is also read-only when the session is, or when NewerSchemaVersion reports
        // more than zero.
        m_readOnly = m_readOnly || m_dialect->ReadOnlySession(db) || NewerSchemaVersion(db) > 0;
    } catch (...) {
        // A failure after opening closes the connection, so that the next EnsureOpen starts over
        // instead of finding it connected.
        close();
        throw;
    }
}

bool TDatabase::Connected() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

void TDatabase::SetConnected(bool connected)
{
    if (connected) {
        EnsureOpen();
        return;
    }
    finishReadsClosing();
    if (QSqlDatabase::contains(m_name))
        close();
    // The engine's transaction ends with the connection, so the depth and the unsent notes are
    // dropped too.
    m_inTransaction = false;
    m_depth = 0;
    m_changes.Clear();
}

void TDatabase::AddPendingRead(TPendingRead *read) { m_pendingReads.push_back(read); }

void TDatabase::RemovePendingRead(TPendingRead *read) { std::erase(m_pendingReads, read); }

void TDatabase::FinishReads()
{
    while (!m_pendingReads.empty()) {
        // Each read is popped before it is finished, so one that throws is already off the list;
        // the last one added finishes first.
        TPendingRead *read = m_pendingReads.back();
        m_pendingReads.pop_back();
        read->FinishRead();
    }
}

void TDatabase::finishReadsClosing()
{
    // A throwing read stops FinishReads, so it is called again until the list is empty.
    while (!m_pendingReads.empty()) {
        try {
            FinishReads();
        } catch (const std::exception &) {
            // the failed read has ended; the others go on
        }
    }
}

void TDatabase::fail(const QSqlQuery &query, const QString &sql) { Fail(EngineText(query.lastError()), sql); }

void TDatabase::Fail(const QString &engineText, const QString &sql)
{
    // A depth above zero means that BeginTrans opened the connection, so the dialect exists.
    if (m_depth > 0 && m_dialect->FailureAbortsTransaction())
        RollbackTrans();
    throw EDatabaseError(engineText, sql);
}

void TDatabase::checkWritable() const
{
    if (m_readOnly)
        throw EReadOnlyDatabase();
}

void TDatabase::CheckParameters(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs) const
{
    if (params.empty() && blobs.empty())
        return;
    const QStringList names = PlaceholderNames(sql);
    auto check = [&](const QString &name) {
        // Names compare in lower case, so :Name matches a parameter named NAME.
        if (!names.contains(name.toLower()))
            throw EDatabaseError(QStringLiteral("参数 %1 不存在.").arg(name), sql);
    };
    for (const TDBParameter &p : params)
        check(p.Name);
    for (const TxDBParameter &b : blobs)
        check(b.Name);
}

void TDatabase::bind(QSqlQuery &query, const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    CheckParameters(sql, params, blobs);
    for (const TDBParameter &p : params)
        query.bindValue(QLatin1Char(':') + p.Name, m_dialect->BindValue(p.Value));
    for (const TxDBParameter &b : blobs) {
        QByteArray bytes;
        // A closed stream is opened for reading and read whole; a null stream binds empty bytes.
        if (b.Stream) {
            if (!b.Stream->isOpen())
                b.Stream->open(QIODevice::ReadOnly);
            bytes = b.Stream->readAll();
        }
        query.bindValue(QLatin1Char(':') + b.Name, bytes, QSql::In | QSql::Binary);
    }
}

std::unique_ptr<QSqlQuery> TDatabase::CreateCommand(const QString &sql)
{
    // a prepared command may write
    FinishReads();
    return prepare(sql);
}

std::unique_ptr<QSqlQuery> TDatabase::prepare(const QString &sql)
{
    EnsureOpen();
    auto query = std::make_unique<QSqlQuery>(Handle());
    if (!query->prepare(m_dialect->Translate(sql)))
        fail(*query, sql);
    return query;
}

std::unique_ptr<TBatchStatement> TDatabase::CreateBatch(const QString &sql)
{
    checkWritable();
    EnsureOpen();
    // the batch writes
    FinishReads();
    return m_dialect->CreateBatch(*this, sql);
}

std::shared_ptr<TBatchStatement> TDatabase::KeptStatement(const QString &sql)
{
    EnsureOpen();
    FinishReads();
    if (!m_dialect->KeepsStatements())
        return m_dialect->CreateBatch(*this, sql);
    // The cache is keyed by the untranslated text and lives until close clears it.
    std::shared_ptr<TBatchStatement> &kept = m_kept[sql];
    if (!kept)
        kept = m_dialect->CreateBatch(*this, sql);
    return kept;
}

std::unique_ptr<QSqlQuery> TDatabase::OpenQuery(const QString &sql, const TDBParameters &params)
{
    // A read finishes other reads only where a read holds the connection, through Handle() in
    // prepare.
    auto query = prepare(sql);
    query->setForwardOnly(true);
    bind(*query, sql, params, {});
    if (!query->exec())
        fail(*query, sql);
    return query;
}

int TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    // every statement run here writes
    checkWritable();
    FinishReads();
    if (params.empty() && blobs.empty()) {
        // PostgreSQL cannot prepare table definitions, and a statement without values gains
        // nothing from preparing
        EnsureOpen();
        QSqlQuery query(Handle());
        if (!query.exec(m_dialect->Translate(sql)))
            fail(query, sql);
        return query.numRowsAffected();
    }
    auto query = CreateCommand(sql);
    bind(*query, sql, params, blobs);
    if (!query->exec())
        fail(*query, sql);
    return query->numRowsAffected();
}

QDateTime TDatabase::ServerNow()
{
    const QString sql = Dialect().ServerNowSql();
    auto query = OpenQuery(sql, {});
    if (!query->next())
        throw EDatabaseError(QStringLiteral("没有返回数据."), sql);
    const QVariant v = query->value(0);
    QDateTime now = v.toDateTime();
    if (!now.isValid())
        now = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return now;
}

qint64 TDatabase::LastInsertId()
{
    const QString sql = Dialect().LastInsertIdSql();
    auto query = OpenQuery(sql, {});
    if (!query->next())
        throw EDatabaseError(QStringLiteral("没有返回数据."), sql);
    return query->value(0).toLongLong();
}

void TDatabase::WriteBlob(const TBlobCell &cell, QIODevice &source, qint64 size, const TBlobProgress &progress)
{
    // Inside the caller's transaction this only deepens it, so the blob commits or rolls back with
    // the caller's work.
    TTransaction transaction(*this);
    Dialect().WriteBlob(*this, cell, source, size, progress);
    transaction.Commit();
}

bool TDatabase::ReadBlob(const TBlobCell &cell, QIODevice &target, const TBlobProgress &progress)
{
    return Dialect().ReadBlob(*this, cell, target, progress);
}

void TDatabase::NoteChange(const QString &table, qint64 id)
{
    m_changes.Add(table, id);
    // Outside a transaction, the note is announced at once on its own.
    if (m_depth == 0)
        m_dialect->AnnounceChanges(*this, m_changes.Take());
}

void TDatabase::NoteTableChange(const QString &table)
{
    m_changes.AddTable(table);
    if (m_depth == 0)
        m_dialect->AnnounceChanges(*this, m_changes.Take());
}

void TDatabase::BeginTrans()
{
    EnsureOpen();
    // a transaction is only ever begun to write
    checkWritable();
    FinishReads();
    // A nested begin only counts, so one engine transaction spans every level.
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    QSqlDatabase db = Handle();
    m_dialect->BeginTransaction(db);
    m_depth = 1;
    m_inTransaction = true;
}

void TDatabase::CommitTrans()
{
    if (m_depth == 0)
        throw EDatabaseError(QStringLiteral("没有活动的事务可以提交."));
    // Only the outermost commit announces; notes added at inner levels wait for it.
    if (m_depth == 1 && !m_changes.IsEmpty()) {
        // sent inside the transaction, so that they go out with its commit and not without it
        const QStringList notes = m_changes.Take();
        m_dialect->AnnounceChanges(*this, notes);
    }
    if (--m_depth > 0)
        return;
    // Cleared before the commit, because the transaction is over whether the commit succeeds or is
    // rolled back below.
    m_inTransaction = false;
    if (!Handle().commit()) {
        const QString text = EngineText(Handle().lastError());
        Handle().rollback();
        throw EDatabaseError(text);
    }
}

void TDatabase::RollbackTrans()
{
    // a rollback at any depth undoes the whole transaction
    m_changes.Clear();
    if (m_depth == 0)
        return;
    // After a rollback inside nested levels the depth is zero, so an outer CommitTrans throws
    // instead of committing the rest.
    m_depth = 0;
    m_inTransaction = false;
    Handle().rollback();
}

TTransaction::~TTransaction()
{
    if (!m_done)
        m_db.RollbackTrans();
}

void TTransaction::Commit()
{
    // Marked done first, so that a commit that throws is not rolled back again by the destructor;
    // CommitTrans has already rolled back a failed commit.
    m_done = true;
    m_db.CommitTrans();
}
