// The ledger on a PostgreSQL server, read in slices: the first screen at once, and memory that
// holds the row cache and one row of the client library's, at a million equipment.
#include "bench.h"

#include "admin/operator.h"
#include "data/dataset.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"

#include <cstdio>

void MeasureServerSlices(const QString &name, const QString &connStr, const std::function<bool(const QByteArray &)> &wanted)
{
    auto tag = [&](const char *what) { return (QString(what) + "_" + name).toUtf8(); };
    const bool million = name == QLatin1String("pg_1m");
    // the window checks the operator's rights
    if (wanted(tag("first_paint"))) {
        CurrentOperator().Load(QStringLiteral("sa"));
        if (million || name == QLatin1String("pg_10k"))
            std::printf("paint first_paint_%s %.2f ms\n", name.toUtf8().constData(), firstPaintMs());
    }
    TEquipmentWhere where;
    TEquipmentSet set;
    const QString all = QStringLiteral("select * from equipments");
    if (million) {
        if (wanted(tag("ledger_open")))
            figure(tag("ledger_open"), timeMs([&] { openLedger(set, where); }), "ms", psqlMs(connStr, all), 1.0);
        else
            openLedger(set, where);
        if (wanted(tag("requery"))) {
            set.Query().SetRecNo(set.Query().RecordCount() / 2);
            figure(tag("requery"), timeMs([&] { set.Requery(QStringLiteral("Id")); }), "ms", psqlMs(connStr, all), 1.0);
        }
        // every repetition sorts the rows from the order of their numbers; psql has the server
        // sort them
        if (wanted(tag("sort")))
            figure(tag("sort"),
                   timeMs([&] { set.Query().SetSort(QStringLiteral("EqiName ASC")); },
                          [&] { set.Query().SetSort(QStringLiteral("Id ASC")); }),
                   "ms", psqlMs(connStr, all + QStringLiteral(" order by EqiName")), 1.0);
    }
    // the peak of opening the ledger and sorting it by a header click
    const QByteArray rss = million ? tag("peak_rss") : QByteArray("peak_rss_pg_100k");
    if ((million || name == QLatin1String("pg")) && wanted(rss)) {
        set.Query().Close();
        forgetEvictionBuffer();
        openLedger(set, where);
        set.Query().SetSort(QStringLiteral("EqiName ASC"));
        const double limit = million ? 500 : 150;
        std::printf("figure %s ours %ld MB baseline %.0f MB ratio %.2f target 1.0\n", rss.constData(), peakRssMb(), limit,
                    double(peakRssMb()) / limit);
    }
}
