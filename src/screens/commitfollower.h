#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QWidget;
class TQuerySet;

// Brings what a window shows in line with what other workstations commit (TCommitWatch): the
// window's follow function hears of each commit, a table and the Ids of its rows (no Ids: every
// row may have changed; no table: something, no one knows what, was committed). While a modal
// box is open the commit waits: a question on screen (delete this row?) is about the rows as
// they are. A failure of the follow function is shown as a command's would be.
class TCommitFollower : public QObject {
    Q_OBJECT
public:
    using TFollow = std::function<void(const QString &table, const QList<qint64> &ids)>;

    TCommitFollower(QWidget *window, TFollow follow);

    // Whether the engine tells of other workstations' commits at all; where it does not, a
    // window that must follow them reads again by itself.
    static bool Hears();

private:
    void committed(const QString &table, const QList<qint64> &ids);

    TFollow m_follow;
};

// A table whose rows a list shows, and the field of the list's rows that holds their Ids.
struct TFollowedTable {
    QString Table;
    QString KeyField;
};

// Has a list window follow other workstations' commits: the rows of set whose key field holds
// an Id a commit names are read again under the set's own statement, and so its criteria and
// the operator's data rights, and merged in place (TQuerySet::RefreshRows); every row when the
// commit names none. set and followed are asked at each commit.
TCommitFollower *FollowList(QWidget *window, std::function<TQuerySet &()> set, std::function<QList<TFollowedTable>()> followed);
