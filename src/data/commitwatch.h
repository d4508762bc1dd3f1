#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTimer>

class TDatabase;

// Hears of what other connections commit to the database of one connection. Where the engine
// carries the notes of TDatabase::NoteChange, it tells of the rows they name; elsewhere it
// reads the engine's commit counter while the program is idle and tells that something, no
// one knows what, was committed.
class TCommitWatch : public QObject {
    Q_OBJECT
public:
    // How often the counter is read, a connection opened again is listened to, and the notes read
    // along with a result of the connection's own are handed on.
    static constexpr int IntervalMs = 500;

    explicit TCommitWatch(TDatabase &db, QObject *parent = nullptr);
    // Starts watching the connection, telling nothing yet; it follows the connection when it
    // is opened again.
    void Watch();
    // Whether the engine tells of other connections' commits at all (by their notes, or by its
    // commit counter); where it does not, a window that must follow them reads again by itself.
    bool Hears() const;

Q_SIGNALS:
    // Rows of a table that another connection changed; no ids: which rows is not known, and
    // with no table, nor which table.
    void committed(const QString &table, const QList<qint64> &ids);

private:
    // Listens, or reads the counter, telling of a commit only when tell is true.
    void check(bool tell);
    void notified(const QString &name, QSqlDriver::NotificationSource source, const QVariant &payload);
    void tellOf(const QString &payload);

    TDatabase &m_db;
    QTimer m_timer;
    // the driver whose notifications come here; a connection made anew has another
    QPointer<QSqlDriver> m_listening;
    bool sameConnection(const QSqlDatabase &db) const;

    // the connection watched: its driver (gone when the connection is made anew) and the
    // engine's handle
    QPointer<QSqlDriver> m_driver;
    const void *m_connection = nullptr;
    qint64 m_counter = -1;
};

// The watch of the process-wide connection.
TCommitWatch &CommitWatch();
