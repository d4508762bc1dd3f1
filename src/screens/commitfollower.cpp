/*
 * Connects each follower to the shared commit watch and passes every commit to its follow
 * function. While any modal widget is active the commit is retried every TCommitWatch::IntervalMs
 * until none is open. FollowList builds a follower that refreshes a list's rows by key field for
 * each followed table matching the commit's table, ignoring case.
 */
#include "commitfollower.h"

#include "data/commitwatch.h"
#include "data/queryset.h"
#include "widgets/commandroute.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

TCommitFollower::TCommitFollower(QWidget *window, TFollow follow) : QObject(window), m_follow(std::move(follow))
{
    connect(&CommitWatch(), &TCommitWatch::committed, this, &TCommitFollower::committed);
    CommitWatch().Watch();
}

bool TCommitFollower::Hears() { return CommitWatch().Hears(); }

void TCommitFollower::committed(const QString &table, const QList<qint64> &ids)
{
    if (QApplication::activeModalWidget()) {
        // The retry copies table and ids and is tied to this object, so it is dropped if the
        // follower is destroyed first.
        QTimer::singleShot(TCommitWatch::IntervalMs, this, [this, table, ids] { committed(table, ids); });
        return;
    }
    TCommandRoute::RunCommand([&] { m_follow(table, ids); });
}

TCommitFollower *FollowList(QWidget *window, std::function<TQuerySet &()> set, std::function<QList<TFollowedTable>()> followed)
{
    return new TCommitFollower(window, [set = std::move(set), followed = std::move(followed)](const QString &table, const QList<qint64> &ids) {
        TQuerySet &list = set();
        // A list whose query is not active has nothing to refresh.
        if (!list.Query().Active())
            return;
        if (table.isEmpty()) {
            list.RefreshRows(QString(), {});
            return;
        }
        for (const TFollowedTable &f : followed())
            if (f.Table.compare(table, Qt::CaseInsensitive) == 0)
                list.RefreshRows(f.KeyField, ids);
    });
}
