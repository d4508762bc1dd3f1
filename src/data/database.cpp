#include "database.h"

#include "connstr.h"
#include "errors.h"
#include "zwlib.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {

// Placeholder names (":Name") of a statement, outside string literals.
QSet<QString> placeholderNames(const QString &sql)
{
    static const QRegularExpression name(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QSet<QString> names;
    bool inLiteral = false;
    qsizetype start = 0;
    auto scan = [&](qsizetype from, qsizetype to) {
        auto it = name.globalMatch(sql.mid(from, to - from));
        while (it.hasNext())
            names.insert(it.next().captured(1).toLower());
    };
    for (qsizetype i = 0; i < sql.size(); ++i) {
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

QString engineText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

// left(x, n) and len(x) for the embedded engine, counting characters as the other engines do.
qsizetype utf8Chars(const unsigned char *s, qsizetype bytes, qsizetype maxChars, qsizetype *usedBytes)
{
    qsizetype chars = 0, i = 0;
    while (i < bytes && chars < maxChars) {
        ++i;
        while (i < bytes && (s[i] & 0xC0) == 0x80)
            ++i;
        ++chars;
    }
    if (usedBytes)
        *usedBytes = i;
    return chars;
}

void sqlLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    const sqlite3_int64 n = sqlite3_value_int64(argv[1]);
    qsizetype used = 0;
    utf8Chars(text, bytes, n < 0 ? 0 : n, &used);
    sqlite3_result_text(ctx, reinterpret_cast<const char *>(text), int(used), SQLITE_TRANSIENT);
}

void sqlLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *text = sqlite3_value_text(argv[0]);
    const int bytes = sqlite3_value_bytes(argv[0]);
    sqlite3_result_int64(ctx, utf8Chars(text, bytes, bytes, nullptr));
}

void registerSqliteFunctions(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(v.data());
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(handle, "tavlo_left", 2, flags, nullptr, sqlLeft, nullptr, nullptr);
    sqlite3_create_function(handle, "len", 1, flags, nullptr, sqlLen, nullptr, nullptr);
}

} // namespace

TDatabase &Database()
{
    // Never destroyed: Qt's registry of connections may be gone by the time static objects are
    // torn down, and the close steps of the program disconnect explicitly.
    static TDatabase *db = new TDatabase;
    return *db;
}

TDatabase::TDatabase(const QString &connectionName) : m_name(connectionName) {}

TDatabase::~TDatabase()
{
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
}

QSqlDatabase TDatabase::Handle() const { return QSqlDatabase::database(m_name, false); }

const TSqlDialect &TDatabase::Dialect() const
{
    if (!m_dialect)
        throw Exception(QStringLiteral("数据库尚未连接."));
    return *m_dialect;
}

QString TDatabase::ConnValue(const QString &key) const { return ConnStrValue(m_connStr, key); }

bool TDatabase::Connect(const QString &connStr)
{
    try {
        Open(connStr);
        return true;
    } catch (const Exception &e) {
        InfoBox(QStringLiteral("连接时失败,提示如下:\r\n%1").arg(e.message()));
        return false;
    }
}

void TDatabase::Open(const QString &connStr)
{
    SetConnected(false);
    m_connStr = connStr;
    m_inTransaction = false;
    m_depth = 0;
    m_dialect = TSqlDialect::forProvider(Provider());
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
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                    : QSqlDatabase::addDatabase(m_dialect->driverName(), m_name);
    if (!db.isValid())
        throw EDatabaseError(QStringLiteral("数据库驱动 %1 不可用.").arg(m_dialect->driverName()));
    // every connection string carries a ";" after each value we read, so look the keys up in
    // the string with one appended
    const QString s = m_connStr + QLatin1Char(';');
    switch (m_dialect->engine()) {
    case TSqlDialect::Engine::Sqlite: {
        const QString file = ConnStrValue(s, QStringLiteral("Data Source"));
        if (file.isEmpty() || !QFileInfo(file).isFile())
            throw EDatabaseError(QStringLiteral("找不到数据库文件 \"%1\".").arg(file));
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        break;
    }
    case TSqlDialect::Engine::Postgres: {
        db.setHostName(ConnStrValue(s, QStringLiteral("Data Source")));
        const int port = ConnStrValue(s, QStringLiteral("Port")).toInt();
        db.setPort(port > 0 ? port : 5432);
        db.setDatabaseName(ConnStrValue(s, QStringLiteral("Initial Catalog")));
        db.setUserName(ConnStrValue(s, QStringLiteral("User ID")));
        db.setPassword(ConnStrValue(s, QStringLiteral("Password")));
        db.setConnectOptions(QStringLiteral("connect_timeout=120"));
        break;
    }
    case TSqlDialect::Engine::SqlServer:
        db.setDatabaseName(TSqlServerDialect::odbcConnectString(m_connStr));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=120;SQL_ATTR_CONNECTION_TIMEOUT=120"));
        break;
    }
    if (!db.open())
        throw EDatabaseError(engineText(db.lastError()));
    if (m_dialect->engine() == TSqlDialect::Engine::Sqlite) {
        registerSqliteFunctions(db);
        // the file is also a valid SQLite database only if its header can be read
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("pragma schema_version"))) {
            const QString text = engineText(check.lastError());
            db.close();
            throw EDatabaseError(text);
        }
        // The engine's own page cache is 2 MB: a ledger of 100,000 rows would be read from the
        // file again on every search. 64 MB keeps it in memory; pages are only taken as read.
        check.exec(QStringLiteral("pragma cache_size = -65536"));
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
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::database(m_name, false).close();
    m_inTransaction = false;
    m_depth = 0;
}

void TDatabase::fail(const QString &engineText, const QString &sql) const
{
    throw EDatabaseError(engineText, sql);
}

void TDatabase::bind(QSqlQuery &query, const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    const QSet<QString> names = placeholderNames(sql);
    auto check = [&](const QString &name) {
        if (!names.contains(name.toLower()))
            fail(QStringLiteral("参数 %1 不存在.").arg(name), sql);
    };
    for (const TDBParameter &p : params) {
        check(p.Name);
        query.bindValue(QLatin1Char(':') + p.Name, m_dialect->bindValue(p.Value));
    }
    for (const TxDBParameter &b : blobs) {
        check(b.Name);
        QByteArray bytes;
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
    EnsureOpen();
    auto query = std::make_unique<QSqlQuery>(Handle());
    if (!query->prepare(m_dialect->translate(sql)))
        fail(engineText(query->lastError()), sql);
    return query;
}

std::unique_ptr<QSqlQuery> TDatabase::OpenQuery(const QString &sql, const TDBParameters &params)
{
    auto query = CreateCommand(sql);
    query->setForwardOnly(true);
    bind(*query, sql, params, {});
    if (!query->exec())
        fail(engineText(query->lastError()), sql);
    return query;
}

int TDatabase::ExecSQL(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    if (params.empty() && blobs.empty()) {
        // PostgreSQL cannot prepare table definitions, and a statement without values gains
        // nothing from preparing
        EnsureOpen();
        QSqlQuery query(Handle());
        if (!query.exec(m_dialect->translate(sql)))
            fail(engineText(query.lastError()), sql);
        return query.numRowsAffected();
    }
    auto query = CreateCommand(sql);
    bind(*query, sql, params, blobs);
    if (!query->exec())
        fail(engineText(query->lastError()), sql);
    return query->numRowsAffected();
}

void TDatabase::Execute(const QString &sql, const TDBParameters &params, const TxDBParameters &blobs)
{
    ExecSQL(sql, params, blobs);
}

QDateTime TDatabase::ServerNow()
{
    const QString sql = Dialect().serverNowSql();
    auto query = OpenQuery(sql, {});
    if (!query->next())
        fail(QStringLiteral("没有返回数据."), sql);
    const QVariant v = query->value(0);
    QDateTime now = v.toDateTime();
    if (!now.isValid())
        now = QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return now;
}

void TDatabase::BeginTrans()
{
    EnsureOpen();
    if (m_depth++ > 0)
        return;
    if (m_dialect->engine() == TSqlDialect::Engine::Sqlite) {
        // take the write lock at once, so that two workstations allocating numbers wait for
        // each other instead of failing when the second one writes
        QSqlQuery begin(Handle());
        if (!begin.exec(QStringLiteral("begin immediate")))
            throw EDatabaseError(engineText(begin.lastError()));
    } else if (!Handle().transaction()) {
        throw EDatabaseError(engineText(Handle().lastError()));
    }
    m_inTransaction = true;
}

void TDatabase::CommitTrans()
{
    if (m_depth == 0)
        throw EDatabaseError(QStringLiteral("没有活动的事务可以提交."));
    if (--m_depth > 0)
        return;
    m_inTransaction = false;
    if (!Handle().commit()) {
        const QString text = engineText(Handle().lastError());
        Handle().rollback();
        throw EDatabaseError(text);
    }
}

void TDatabase::RollbackTrans()
{
    // a rollback at any depth undoes the whole transaction
    if (m_depth == 0)
        return;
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
    m_done = true;
    m_db.CommitTrans();
}
