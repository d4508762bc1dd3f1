/*
 * Times stock-taking on the connected ledger: opening a stock-take of every equipment, single
 * scans, and a terminal file of codes. Stock-takes are opened through TStockTakeStore, and the
 * expected items are read back with TStockTakeReader. The expected items feed a TStockTakeMatcher,
 * which a TStockTakeModel grid shows. Each scan is stored with the key of the last scan already
 * read, so the matcher and that key must advance together. Stock-take tables are emptied before
 * and after the runs.
 */
#include "stocktake.h"

#include "data/database.h"
#include "data/errors.h"
#include "stocktake/scanfile.h"
#include "stocktake/stocktakematcher.h"
#include "stocktake/stocktakemodel.h"
#include "stocktake/stocktakereader.h"
#include "stocktake/stocktakestore.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>

namespace {

// Items are deleted before the stock-takes that own them.
void forgetStockTakes()
{
    Database().Execute(QStringLiteral("delete from stocktakeitem"));
    Database().Execute(QStringLiteral("delete from stocktake"));
}

// Open fills in take.Id, which callers use to read the expected items and add scans.
int openAll()
{
    RStockTake take;
    take.Title = QStringLiteral("bench");
    TStockTakeStore().Open(take);
    return take.Id;
}

// A scan as the window handles it: the scans since the last read read and recorded, the scan
// matched after them and stored, the grid's rows made again.
void handle(TStockTakeMatcher &m, TStockTakeModel &grid, int id, qint64 &lastId, const QString &text)
{
    RStockTakeScan s;
    s.Text = text;
    s.Time = QDateTime::currentDateTime();
    // AddScan receives both the matcher and lastId by reference, so the matcher and the key of the
    // last read scan move on together.
    TStockTakeStore().AddScan(id, s, m, lastId);
    grid.Refresh();
}

} // namespace

void BenchStockTake(const TStockTakeBenchTools &tools, const std::function<bool(const QByteArray &)> &wanted)
{
    if (wanted("stocktake_open_100k")) {
        // forgetStockTakes is passed as the preparation step, so every timed open starts from
        // empty stock-take tables.
        const double open = tools.TimeMs(
            [] {
                const int id = openAll();
                TStockTakeMatcher m(TStockTakeReader().Expected(id));
            },
            forgetStockTakes);
        tools.Figure("stocktake_open_100k", open, "ms", tools.LedgerOpenMs(), 1.5);
    }
    // The scan figures need one open stock-take, so leftovers from the open figure are removed
    // first.
    forgetStockTakes();
    const int id = openAll();
    const std::vector<RStockTakeExpected> expected = TStockTakeReader().Expected(id);
    if (wanted("scan_100k")) {
        TStockTakeMatcher m(expected);
        TStockTakeModel grid;
        grid.SetMatcher(&m);
        // No scan has been stored yet, so the last key read is that of the newest expected item.
        qint64 lastId = expected.back().ItemId;
        std::vector<double> ms;
        for (int i = 0; i < 400; ++i) {
            // mostly labels, some unknown tags
            const QString text = i % 10 == 9 ? QStringLiteral("UNKNOWN%1").arg(i)
                                             : expected[QRandomGenerator::global()->bounded(int(expected.size()))].Code;
            QElapsedTimer t;
            t.start();
            handle(m, grid, id, lastId, text);
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // After sorting the 400 times, index 200 gives the median and 400 * 99 / 100 = 396 gives
        // the 99th percentile. Both are compared with a 5 ms baseline.
        std::sort(ms.begin(), ms.end());
        tools.Figure("scan_100k", ms[ms.size() / 2], "ms", 5.0, 1.0);
        tools.Figure("scan_100k_p99", ms[ms.size() * 99 / 100], "ms", 5.0, 1.0);
    }
    if (wanted("scan_file_10k")) {
        QTemporaryDir dir;
        const QString codes = dir.filePath(QStringLiteral("terminal.txt"));
        {
            QFile f(codes);
            if (!f.open(QIODevice::WriteOnly))
                throw Exception(QStringLiteral("cannot write ") + codes);
            f.write("code\n");
            // Codes are picked at i * 7 modulo the number of expected items, which spreads the
            // 10,000 lines over the ledger. A "code" header line comes first, so the shell's CSV
            // import also reads a header.
            for (int i = 0; i < 10000; ++i)
                f.write(expected[size_t(i * 7 % expected.size())].Code.toUtf8() + '\n');
        }
        std::unique_ptr<TStockTakeMatcher> m;
        std::unique_ptr<TStockTakeModel> grid;
        qint64 lastId = 0;
        const double ours = tools.TimeMs(
            [&] {
                // as the window imports a file: read, matched and stored in one transaction, the
                // grid's rows made again
                const std::vector<RScanLine> lines = TScanFile::Read(codes);
                RStockTakeScan now;
                now.Time = QDateTime::currentDateTime();
                now.Station = QStringLiteral("sa@bench");
                // Every scan is a copy of now, so all of them share one time and station, and only
                // the text is set per line.
                std::vector<RStockTakeScan> scans(lines.size(), now);
                for (size_t i = 0; i < lines.size(); ++i)
                    scans[i].Text = lines[i].Text;
                TStockTakeStore().AddScans(id, scans, *m, lastId);
                grid->Refresh();
            },
            [&] {
                // Only the rows of Kind 1, the stored scans, are removed before each repetition. A
                // fresh matcher and grid are then built, so each run matches against the untouched
                // expected items.
                Database().Execute(QStringLiteral("delete from stocktakeitem where Kind=1"));
                m = std::make_unique<TStockTakeMatcher>(expected);
                grid = std::make_unique<TStockTakeModel>();
                grid->SetMatcher(m.get());
                // the key of the last scan the window has read: the snapshot's at first, then
                // the file's before (the keys of deleted rows are not given again)
                if (lastId == 0)
                    lastId = expected.back().ItemId;
            });
        const QString shellDb = dir.filePath(QStringLiteral("shell.db"));
        const double shell = tools.TimeMs(
            [&] {
                QProcess p;
                // The baseline starts a new sqlite3 process importing the same file into table t.
                // The database file is removed between repetitions, so each import creates it
                // again.
                p.start(QStringLiteral("sqlite3"), {shellDb, QStringLiteral(".import --csv %1 t").arg(codes)});
                if (!p.waitForFinished(-1) || p.exitCode() != 0)
                    throw Exception(QStringLiteral("sqlite3 .import failed"));
            },
            [&] { QFile::remove(shellDb); });
        tools.Figure("scan_file_10k", ours, "ms", shell, 2.0);
    }
    forgetStockTakes();
}
