#include "commitwatch.h"

#include "changenotes.h"
#include "database.h"

#include <QSqlQuery>

TCommitWatch &CommitWatch()
{
    static TCommitWatch *watch = new TCommitWatch(Database());
    return *watch;
}

TCommitWatch::TCommitWatch(TDatabase &db, QObject *parent) : QObject(parent), m_db(db)
{
    m_timer.setInterval(IntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(true); });
}

namespace {
// The engine's own handle of an open connection, which a connection opened again does not share.
const void *engineHandle(const QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    return v.isValid() ? *static_cast<void *const *>(v.constData()) : nullptr;
}
} // namespace

void TCommitWatch::Watch()
{
    if (!m_timer.isActive())
        m_timer.start();
    // listening, or the counter read, before the caller reads its rows: nothing committed
    // after them goes unheard, and nothing before them needs telling
    if (m_db.Connected() && !m_db.ReadHoldsConnection() && !sameConnection(m_db.Handle()))
        check(false);
}

bool TCommitWatch::Hears() const
{
    return m_db.Connected() && (m_db.Dialect().AnnouncesChanges() || !m_db.Dialect().CommitCounterSql().isEmpty());
}

bool TCommitWatch::sameConnection(const QSqlDatabase &db) const
{
    // a connection made anew has a driver of its own, one opened again a handle of its own
    return m_driver == db.driver() && m_connection == engineHandle(db);
}

void TCommitWatch::check(bool tell)
{
    // a connection being written by this program, or closed, has nothing to tell; one whose
    // list is still coming in is left to it (reaching the connection would read the whole list
    // at once), and heard from at a later turn
    if (!m_db.Connected() || m_db.InTransaction() || m_db.ReadHoldsConnection())
        return;
    QSqlDatabase handle = m_db.Handle();
    // the counter of one connection means nothing on another
    if (!sameConnection(handle)) {
        m_driver = handle.driver();
        m_connection = engineHandle(handle);
        m_counter = -1;
    }
    if (m_db.Dialect().ListenForChanges(handle)) {
        QSqlDriver *driver = handle.driver();
        if (driver != m_listening) {
            connect(driver, &QSqlDriver::notification, this, &TCommitWatch::notified);
            m_listening = driver;
        }
        if (tell)
            for (const QString &note : m_db.Dialect().TakeQueuedChanges(handle))
                tellOf(note);
        return;
    }
    const QString sql = m_db.Dialect().CommitCounterSql();
    if (sql.isEmpty())
        return;
    QSqlQuery query(handle);
    if (!query.exec(sql) || !query.next())
        return;
    const qint64 counter = query.value(0).toLongLong();
    const bool changed = m_counter >= 0 && counter != m_counter;
    m_counter = counter;
    if (changed && tell)
        Q_EMIT committed(QString(), {});
}

void TCommitWatch::notified(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload)
{
    // this connection's own commits are already shown where they were made
    if (source == QSqlDriver::SelfSource || name != TSqlDialect::ChangeChannel)
        return;
    tellOf(payload.toString());
}

void TCommitWatch::tellOf(const QString &payload)
{
    const TChangeNotes::RNote note = TChangeNotes::Parse(payload);
    if (!note.Table.isEmpty())
        Q_EMIT committed(note.Table, note.Ids);
}
