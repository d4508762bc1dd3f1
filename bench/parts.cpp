// Spare parts: the stock of 10,000 parts summed from 100,000 movements, against the shell's
// group by for the same sums.
#include "data/errors.h"
#include "parts/partstore.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>

// The benchmark runs only for the "100k" data set and only when "parts_stock_100k" is wanted. It
// rebuilds a private copy of the file, so the deletes and inserts never touch the file it was
// given.
void BenchParts(const QString &name, const QString &file, const std::function<bool(const QByteArray &)> &wanted,
                const std::function<double(const std::function<void()> &, const std::function<void()> &)> &timeMs,
                const std::function<double(const QString &, const QString &)> &shellMs,
                const std::function<void(const char *, double, const char *, double, double)> &figure)
{
    if (name != QLatin1String("100k") || !wanted("parts_stock_100k"))
        return;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("parts.mdb"));
    // Both our stock sums and the shell's group by read this copy, so both work on the same
    // 100,000 movements.
    QFile::copy(file, copy);
    {
        // The inner block ends the database object before dir is destroyed, and dir's destruction
        // removes the copy.
        TDatabase db(QStringLiteral("bench-parts"));
        db.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(copy));
        // Movements are cleared before the parts they point at, so no movement is left naming a
        // missing part.
        db.Execute(QStringLiteral("delete from partfixs"));
        db.Execute(QStringLiteral("delete from parts"));
        // The recursive select yields n = 1..10000, which gives parts 1..10000, each starting with
        // quantity 0.
        db.Execute(QStringLiteral("insert into parts(Id, Code, PartName, Quantity) select n, 'P' || n, '备件' || n, 0 from "
                                  "(with recursive s(n) as (select 1 union all select n + 1 from s where n < 10000) select n from s)"));
        // ten movements a part: receipts and issues of whole numbers
        db.Execute(QStringLiteral("insert into partfixs(Id, PartId, FixDate, Quantity) select n, (n % 10000) + 1, '2024-01-01', "
                                  "case when n % 3 = 0 then -1 else 2 end from "
                                  "(with recursive s(n) as (select 1 union all select n + 1 from s where n < 100000) select n from s)"));
        // Movement n goes to part (n % 10000) + 1: n = 9999 goes to part 10000 and n = 10000 goes
        // to part 1. Every part therefore has movements, and all 10,000 must come back as stock
        // rows.
        QHash<int, double> stocks;
        const double ours = timeMs([&] { stocks = TPartStore(db).Stocks(); }, {});
        if (stocks.size() != 10000)
            throw Exception(QStringLiteral("备件库存不是 10000 行"));
        // The last argument, 1.5, is the target ratio passed to the figure line with our time and
        // the shell's time.
        figure("parts_stock_100k", ours, "ms",
               shellMs(copy, QStringLiteral("select PartId, sum(Quantity) from partfixs group by PartId")), 1.5);
        db.SetConnected(false);
    }
}
