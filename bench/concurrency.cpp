#include "concurrency.h"

#include "data/commitwatch.h"
#include "data/database.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Rounds = 31;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

void MeasureRefresh(const QString &name, const QString &connStr, const std::function<bool(const QByteArray &)> &wanted)
{
    const QByteArray figure = (QStringLiteral("refresh_") + name).toUtf8();
    if (!wanted(figure))
        return;
    // the open list of every equipment, following the other connection's commits as its window does
    TEquipmentWhere where;
    TEquipmentSet list;
    list.Search(where);
    list.Query().FetchAll();
    QObject::connect(&CommitWatch(), &TCommitWatch::committed,
                     [&](const QString &, const QList<qint64> &ids) { list.RefreshRows(QStringLiteral("Id"), ids); });
    CommitWatch().Watch();
    TDataSet &rows = list.Query();
    rows.SetRecNo(rows.RecordCount() / 2);
    const int row = rows.RecNo();
    const int id = list.IdFld->AsInteger();

    TDatabase other(QStringLiteral("bench-other"));
    other.Open(connStr);
    REquipment rec;
    TEquipmentCustomSet::FindRec(id, rec, other);
    std::vector<double> refresh;
    std::vector<double> reread;
    // the other connection renames the equipment; the list shows the name when it has followed
    auto renameElsewhere = [&](const QString &name) {
        rec.EqiName = name;
        TEquipmentCustomSet::StoreRec(rec, other);
    };
    auto waitForTheList = [&] {
        while (rows.CellText(row, list.EqiNameFld) != rec.EqiName)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    };
    for (int round = 0; round < Rounds; ++round) {
        // from the commit to the row changed in the list
        renameElsewhere(QStringLiteral("改名%1").arg(round));
        QElapsedTimer t;
        t.start();
        waitForTheList();
        refresh.push_back(double(t.nsecsElapsed()) / 1e6);
        // the row read plainly in the same place: just after the other connection's commit,
        // before anything here read its new version, which costs the first reader more than
        // the ones after it (the list follows afterwards, untimed)
        renameElsewhere(QStringLiteral("又改名%1").arg(round));
        t.restart();
        {
            TEquipmentCustomSet one;
            one.OpenById(id);
        }
        reread.push_back(double(t.nsecsElapsed()) / 1e6);
        waitForTheList();
    }
    const double ours = median(refresh);
    const double baseline = median(reread);
    std::printf("figure %s ours %.2f ms baseline %.2f ms ratio %.2f target 1.2\n", figure.constData(), ours, baseline, ours / baseline);
    std::fflush(stdout);
}
