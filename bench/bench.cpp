// Times the ledger's data work on a generated database against the sqlite3 shell doing the
// same work on the same file (psql on the same server, for a server database), and prints one
// "figure" line per measurement.
#include "concurrency.h"
#include "assetfile.h"
#include "depreciation.h"

#include "admin/operator.h"
#include "admin/options.h"
#include "data/connstr.h"
#include "data/datasetmodel.h"
#include "data/sortkeys.h"
#include "data/errors.h"
#include "ledger/account.h"
#include "ledger/accountable.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentimport.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "ledger/fieldcaptions.h"
#include "ledger/move.h"
#include "ledger/session.h"
#include "maintenance/backup.h"
#include "reports/defaultreports.h"
#include "reports/preparedreport.h"
#include "reports/rep.h"
#include "reports/reportexport.h"
#include "reports/reportpainter.h"
#include "screens/dataexport.h"
#include "screens/eqilistfrm.h"
#include "screens/equipmentgrid.h"
#include "screens/signinnotice.h"
#include "bench.h"
#include "statistics.h"
#include "stocktake.h"
#include "plans.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

void BenchAudit(const QString &name, const QString &file, const std::function<bool(const QByteArray &)> &wanted,
                const std::function<double(const std::function<void()> &, const std::function<void()> &)> &timeMs,
                const std::function<double(const QString &, const QString &)> &shellMs,
                const std::function<void(const char *, double, const char *, double, double)> &figure);
void BenchParts(const QString &name, const QString &file, const std::function<bool(const QByteArray &)> &wanted,
                const std::function<double(const std::function<void()> &, const std::function<void()> &)> &timeMs,
                const std::function<double(const QString &, const QString &)> &shellMs,
                const std::function<void(const char *, double, const char *, double, double)> &figure);

// the helpers the module benchmarks share (bench.h)
int g_repeat = 5;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Writes over twice the processor's last-level cache, so that a repetition does not find the
// data of the one before in it: 10,000 rows would fit there and 100,000 would not, and the
// growth figures would measure the cache size instead of the work. A user sorting or searching
// after other work starts from cold caches too.
std::unique_ptr<std::vector<char>> g_junk;

void evictCaches()
{
    if (!g_junk)
        g_junk = std::make_unique<std::vector<char>>(64u << 20);
    static char round = 0;
    ++round;
    for (size_t i = 0; i < g_junk->size(); i += 64)
        (*g_junk)[i] = round;
}

// The eviction buffer is not the ledger's memory: it goes back to the system and the peak
// starts again from what is resident now.
void forgetEvictionBuffer()
{
    g_junk.reset();
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Median time of work; prepare runs untimed before each repetition. Quick work is repeated
// until 300 ms of it were timed (at most 101 times), so that the median of a figure under a
// millisecond is as steady as that of a long one.
double timeMs(const std::function<void()> &work, const std::function<void()> &prepare)
{
    std::vector<double> runs;
    double total = 0;
    for (int i = 0; i < g_repeat || (total < 300 && i < 101); ++i) {
        if (prepare)
            prepare();
        evictCaches();
        QElapsedTimer t;
        t.start();
        work();
        runs.push_back(double(t.nsecsElapsed()) / 1e6);
        total += runs.back();
    }
    return median(runs);
}

// Median time of a command line tool run with the given arguments, its output thrown away.
double toolMs(const QString &program, const QStringList &args)
{
    return timeMs([&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(program, args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            throw Exception(program + QStringLiteral(" failed: ") + args.join(QLatin1Char(' ')) + QLatin1Char('\n')
                            + QString::fromLocal8Bit(p.readAllStandardError()));
    });
}

double shellMs(const QString &file, const QStringList &options, const QString &sql)
{
    return toolMs(QStringLiteral("sqlite3"), QStringList(options) << file << sql);
}

long peakRssMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return 0;
}

void figure(const char *name, double ours, const char *unit, double baseline, double target)
{
    std::printf("figure %s ours %.2f %s baseline %.2f %s ratio %.2f target %.1f\n", name, ours, unit, baseline, unit,
                ours / baseline, target);
    std::fflush(stdout);
}

// Opens the ledger as its window does: every equipment, the grid model, the first screen. The
// window reads a large ledger in slices while it is idle; here the whole result is read, the
// data work the shell's full scan is compared with.
void openLedger(TEquipmentSet &set, TEquipmentWhere &where)
{
    set.Query().SetReadInSlices(true);
    set.Search(where);
    set.Query().FetchAll();
    TDataSetModel model(&set.Query());
    const int rows = std::min(40, model.rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.data(model.index(r, c));
}

// Times psql printing a statement's rows to nowhere, on the server and database of connStr.
double psqlMs(const QString &connStr, const QString &sql)
{
    const QString s = connStr + QLatin1Char(';');
    const QStringList args = {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                              QStringLiteral("-h"), ConnStrValue(s, QStringLiteral("Data Source")),
                              QStringLiteral("-p"), ConnStrValue(s, QStringLiteral("Port")),
                              QStringLiteral("-U"), ConnStrValue(s, QStringLiteral("User ID")),
                              QStringLiteral("-d"), ConnStrValue(s, QStringLiteral("Initial Catalog")),
                              QStringLiteral("-c"), sql, QStringLiteral("-o"), QStringLiteral("/dev/null")};
    return toolMs(QStringLiteral("psql"), args);
}

// The ledger's reading work on a PostgreSQL server, each against psql reading the same rows
// from the same server.
void measureServer(const QString &name, const QString &connStr, const std::function<bool(const QByteArray &)> &wanted)
{
    auto tag = [&](const char *what) { return (QString(what) + "_" + name).toUtf8(); };
    TEquipmentWhere where;
    TEquipmentSet set;
    const QString all = QStringLiteral("select * from equipments");
    // requery works on the opened ledger, measured or not
    if (wanted(tag("ledger_open")))
        figure(tag("ledger_open"), timeMs([&] { openLedger(set, where); }), "ms", psqlMs(connStr, all), 1.2);
    else
        openLedger(set, where);

    if (wanted(tag("requery"))) {
        set.Query().SetRecNo(set.Query().RecordCount() / 2);
        const double requery = timeMs([&] { set.Requery(QStringLiteral("Id")); });
        figure(tag("requery"), requery, "ms", psqlMs(connStr, all), 1.2);
    }

    if (wanted(tag("search_by_move"))) {
        TMoveWhere moveWhere;
        moveWhere.MoveReasonFld->SetValue(QStringLiteral("调整"));
        TEquipmentSet byMove;
        const double move = timeMs([&] { byMove.SearchByMove(moveWhere); });
        figure(tag("search_by_move"), move, "ms",
               psqlMs(connStr, "select * from equipments m where m.Id in (select EqiId from move where MoveReason ilike '%调整%')"), 1.5);
    }

    if (!AccountDefs().empty() && wanted(tag("subledger_query"))) {
        TAccountableSet accountable(AccountDefs().front());
        const double account = timeMs([&] { accountable.Search(); });
        figure(tag("subledger_query"), account, "ms",
               psqlMs(connStr, QStringLiteral("select * from equipments e, accountable%1 a where e.Id=a.MsrId").arg(AccountDefs().front().Id)),
               1.5);
    }
}

// From the ledger window's creation, as "设备台账" makes it, to the end of the first painting of
// its grid with rows in it.
double firstPaintMs()
{
    struct PaintWatch : QObject {
        bool painted = false;
        const TDataSetModel *model = nullptr;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && model && model->rowCount() > 0)
                painted = true;
            return false;
        }
    };
    return timeMs([] {
        auto window = std::make_unique<TEqiListFrm>();
        PaintWatch watch;
        watch.model = window->Grid()->DataSource();
        window->Grid()->viewport()->installEventFilter(&watch);
        window->resize(1200, 800);
        window->show();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
    });
}

int main(int argc, char *argv[])
{
    // the report figures lay out and draw text: fonts need a GUI application, not a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Session();
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavlo_bench NAME FILE|CONNECTION [REPEAT [FILTER]]\n"
                             "  FILTER: a regular expression; only the figures whose names it finds are measured\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (argc > 3)
        g_repeat = QString(argv[3]).toInt();
    const QRegularExpression filter(argc > 4 ? QString::fromLocal8Bit(argv[4]) : QString());
    if (!filter.isValid()) {
        std::fprintf(stderr, "invalid filter: %s\n", qPrintable(filter.errorString()));
        return 2;
    }
    auto tag = [&](const char *what) { return (QString(what) + "_" + name).toUtf8(); };
    // a connection string names a server database, whose figures are measured apart
    const bool server = file.contains(QStringLiteral("Provider="));
    auto wanted = [&](const QByteArray &figureName) { return filter.match(QString::fromUtf8(figureName)).hasMatch(); };
    // a million rows: the figures of the ledger itself, each against its target at that size
    const bool million = name == QLatin1String("1m");
    try {
        Database().Open(server ? file : QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file));
        Options().Load();
        LoadFieldCaptions();
        DeptList().Load();
        LoadAccountDefs();
        TCodeRightSet::LoadCodeRights(QStringLiteral("sa"));
        if (server) {
            if (name == QLatin1String("pg")) {
                measureServer(name, file, wanted);
                MeasureRefresh(name, file, wanted);
            }
            MeasureServerSlices(name, file, wanted);
            if (name == QLatin1String("pg") && wanted(tag("depreciate"))) {
                // the posting works on a copy of the database, which no connection may hold
                CurrentOperator().Load(QStringLiteral("sa"));
                Database().SetConnected(false);
                const auto [ours, psql] = MeasureServerDepreciation(
                    file, [](const std::function<void()> &work, const std::function<void()> &prepare) { return timeMs(work, prepare); });
                figure(tag("depreciate"), ours, "ms", psql, 3.0);
            }
            return 0;
        }
        CurrentOperator().Load(QStringLiteral("sa"));
        MeasureStatistics(name, {[](const std::function<void()> &work) { return timeMs(work); },
                                 [&](const QString &sql) { return shellMs(file, {}, sql); }, figure, wanted});

        if (wanted(tag("depreciate"))) {
            const auto [ours, shell] = MeasureDepreciation(file, [](const std::function<void()> &work, const std::function<void()> &prepare) {
                return timeMs(work, prepare);
            });
            figure(tag("depreciate"), ours, "ms", shell, 3.0);
        }

        // the time to the window's first screen, which must not grow with the ledger
        if (wanted(tag("first_paint")))
            std::printf("paint first_paint_%s %.2f ms\n", name.toUtf8().constData(), firstPaintMs());

        TEquipmentWhere where;
        TEquipmentSet set;
        // the later figures work on the opened ledger, measured or not
        if (wanted(tag("ledger_open")))
            figure(tag("ledger_open"), timeMs([&] { openLedger(set, where); }), "ms", shellMs(file, {}, "select * from equipments"),
                   million ? 0.8 : 1.5);
        else
            openLedger(set, where);

        const QString byName = QStringLiteral("select * from equipments order by EqiName");
        // every repetition sorts the rows from the order of their numbers, not an order left
        // by the repetition before
        if (wanted(tag("sort"))) {
            const double sort = timeMs([&] { set.Query().SetSort(QStringLiteral("EqiName ASC")); },
                                       [&] { set.Query().SetSort(QStringLiteral("Id ASC")); });
            figure(tag("sort"), sort, "ms", shellMs(file, {}, byName), million ? 1.0 : 2.0);
        }
        // the part of the sort that orders the names in the user's language: their collation
        // keys, built alone (against the same baseline)
        if (wanted(tag("sort_keys"))) {
            std::vector<QByteArray> names;
            const TField *name = set.Query().FieldByName(QStringLiteral("EqiName"));
            for (int row = 0; row < set.Query().RecordCount(); ++row)
                names.push_back(set.Query().CellText(row, name).toUtf8());
            TSortKeys keys;
            const double building = timeMs([&] {
                keys.Clear(int(names.size()));
                for (const QByteArray &text : names) {
                    keys.AddCollatedText(text, TCollator::Program(), false);
                    keys.EndRow();
                }
            });
            figure(tag("sort_keys"), building, "ms", shellMs(file, {}, byName), million ? 1.0 : 2.0);
        }

        if (wanted(tag("requery"))) {
            set.Query().SetRecNo(set.Query().RecordCount() / 2);
            const double requery = timeMs([&] { set.Requery(QStringLiteral("Id")); });
            figure(tag("requery"), requery, "ms", shellMs(file, {}, "select * from equipments"), 1.5);
        }

        // the other figures are measured on the smaller ledgers: at a million rows the shell's
        // own runs of them would take minutes
        auto smaller = [&](const char *what) { return !million && wanted(tag(what)); };
        const QStringList csvColumns = {"Code", "EqiName", "PartNo", "MainCode", "Manufactory", "ClassA", "ClassB",
                                        "DurableYears", "Weight", "Power", "BuyDate", "ChkAcpt", "Status", "UseDeptId",
                                        "FixPlace", "FactoryDate", "UseDate", "FundSource", "Functionary", "OriginalValue"};
        QList<const TField *> csvFields;
        for (const QString &c : csvColumns)
            csvFields << set.Query().FieldByName(c);
        // Both exports write to memory where the system has it: the figure is about the work of
        // exporting, and the disk of a virtual machine varies more than that work does (ours
        // also waits for the file to be on the disk before it replaces the old one).
        QTemporaryDir out(QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm/tavlo-bench-XXXXXX")
                                                                              : QDir::tempPath() + QStringLiteral("/tavlo-bench-XXXXXX"));
        // the import reads the exported file, measured or not
        auto exportCsv = [&] { WriteDataExport(out.filePath("ours.csv"), set.Query(), csvFields, TDataExportFormat::Csv); };
        if (smaller("csv_export")) {
            const double csv = timeMs(exportCsv);
            const QString shellCsv = out.filePath("shell.csv");
            const double shellCsvMs = timeMs([&] {
                QProcess p;
                p.setStandardOutputFile(shellCsv);
                p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), QStringLiteral("-header"), file,
                                                    QStringLiteral("select %1 from equipments").arg(csvColumns.join(','))});
                if (!p.waitForFinished(-1) || p.exitCode() != 0)
                    throw Exception(QStringLiteral("sqlite3 -csv failed"));
            });
            figure(tag("csv_export"), csv, "ms", shellCsvMs, 1.5);
        } else if (name == QLatin1String("100k") && wanted("import_csv_100k")) {
            exportCsv();
        }

        // the backups go to memory too, against the shell's own online backup of the same file
        if (smaller("backup")) {
            const double backup = timeMs([&] { TBackup::BackupTo(out.filePath("ours.bak")); });
            figure(tag("backup"), backup, "ms", shellMs(file, {}, QStringLiteral(".backup '%1'").arg(out.filePath("shell.bak"))), 1.5);
        }

        if (smaller("search_by_move")) {
            TMoveWhere moveWhere;
            moveWhere.MoveReasonFld->SetValue(QStringLiteral("调整"));
            TEquipmentSet byMove;
            const double move = timeMs([&] { byMove.SearchByMove(moveWhere); });
            figure(tag("search_by_move"), move, "ms",
                   shellMs(file, {}, "select * from equipments m where m.Id in (select EqiId from move where MoveReason like '%调整%')"),
                   1.5);
        }

        if (!AccountDefs().empty() && smaller("subledger_query")) {
            TAccountableSet accountable(AccountDefs().front());
            const double account = timeMs([&] { accountable.Search(); });
            figure(tag("subledger_query"), account, "ms",
                   shellMs(file, {}, QStringLiteral("select * from equipments e, accountable%1 a where e.Id=a.MsrId").arg(AccountDefs().front().Id)),
                   1.5);
        }
        // the peak of opening the ledger and sorting it by a header click
        if (wanted(tag("peak_rss"))) {
            forgetEvictionBuffer();
            openLedger(set, where);
            set.Query().SetSort(QStringLiteral("EqiName ASC"));
            const double rssLimit = million ? 450 : 300;
            std::printf("figure peak_rss_%s ours %ld MB baseline %.0f MB ratio %.2f target 1.0\n", name.toUtf8().constData(),
                        peakRssMb(), rssLimit, double(peakRssMb()) / rssLimit);
        }
        // the reports come after the ledger's own peak, which they would otherwise raise
        if (name == QLatin1String("10k") && (wanted("report_prepare_10k") || wanted("report_pdf_10k") || wanted("report_preview_rss_10k"))) {
            // the shipped equipment list over every row, against the shell's CSV export of its
            // columns
            TProjRep rep;
            rep.LoadFromBytes(TDefaultReports::Shipped(1, QStringLiteral("设备台账清单")));
            rep.AddDataSets({ReportData(set.Query()), ReportData(where.DataSet())});
            const QString reportColumns = QStringLiteral("Code,EqiName,PartNo,UseDeptId,FixPlace,Status,BuyDate,OriginalValue");
            const QString shellReportCsv = out.filePath("report.csv");
            const double shellReportMs = timeMs([&] {
                QProcess p;
                p.setStandardOutputFile(shellReportCsv);
                p.start(QStringLiteral("sqlite3"), {QStringLiteral("-csv"), file, QStringLiteral("select %1 from equipments").arg(reportColumns)});
                if (!p.waitForFinished(-1) || p.exitCode() != 0)
                    throw Exception(QStringLiteral("sqlite3 -csv failed"));
            });
            std::unique_ptr<TPreparedReport> prepared;
            const double prepare = timeMs([&] { prepared = rep.Prepare(); });
            figure("report_prepare_10k", prepare, "ms", shellReportMs, 15);
            std::fprintf(stderr, "report pages: %d\n", prepared->PageCount());
            const double pdf = timeMs([&] { TReportExport::Pdf(*prepared, out.filePath("report.pdf")); });
            figure("report_pdf_10k", pdf, "ms", shellReportMs, 50);
            // previewing: the prepared pages are kept, each page drawn when it is shown
            prepared.reset();
            forgetEvictionBuffer();
            prepared = rep.Prepare();
            QImage screen(1000, 1400, QImage::Format_RGB32);
            TReportPainter pages;
            for (const TPreparedPage &page : prepared->pages) {
                QPainter painter(&screen);
                pages.DrawPage(painter, page);
            }
            std::printf("figure report_preview_rss_10k ours %ld MB baseline 300 MB ratio %.2f target 1.0\n", peakRssMb(),
                        double(peakRssMb()) / 300.0);
        }
        BenchAudit(name, file, wanted, timeMs, [](const QString &f, const QString &sql) { return shellMs(f, {}, sql); }, figure);
        if (name == QLatin1String("100k"))
            BenchStockTake(TStockTakeBenchTools{timeMs, figure, [&] { return timeMs([&] { openLedger(set, where); }); }}, wanted);
        BenchPlans(name, {[](const std::function<void()> &work) { return timeMs(work); },
                                [&](const QString &sql) { return shellMs(file, {}, sql); }, figure, wanted});
        BenchParts(name, file, wanted, timeMs, [](const QString &f, const QString &sql) { return shellMs(f, {}, sql); }, figure);
        if (name == QLatin1String("100k") && wanted("import_csv_100k")) {
            // the exported rows imported again into an empty copy of the ledger, against the
            // shell's .import of the same file into a fresh table; one repetition each: a run
            // takes seconds, and the rounds of run.sh give the median
            const QString csvFile = out.filePath("ours.csv");
            const QString copyFile = out.filePath("import.mdb");
            const QString shellFile = out.filePath("shell.db");
            // the import works in the session's database: it is opened on the copy, and stays
            // there, the import being the last figure
            TDatabase &copy = Session().Db;
            const int repeat = std::exchange(g_repeat, 1);
            int imported = 0;
            const double import = timeMs(
                [&] {
                    TEquipmentImport imp(ReadCsvFile(csvFile));
                    imp.AutoMap();
                    imp.Check();
                    imported = imp.Write().Imported;
                },
                [&] {
                    copy.SetConnected(false);
                    QFile::remove(copyFile);
                    QFile::copy(file, copyFile);
                    copy.Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(copyFile));
                    copy.Execute(QStringLiteral("delete from equipments"));
                    Session().Load();
                });
            const double shellImport = timeMs(
                [&] {
                    QProcess p;
                    p.start(QStringLiteral("sqlite3"), {shellFile, QStringLiteral(".import --csv %1 t").arg(csvFile)});
                    if (!p.waitForFinished(-1) || p.exitCode() != 0)
                        throw Exception(QStringLiteral("sqlite3 .import failed"));
                },
                [&] { QFile::remove(shellFile); });
            g_repeat = repeat;
            std::fprintf(stderr, "imported %d rows\n", imported);
            figure("import_csv_100k", import, "ms", shellImport, 3.0);
        }
        if (name == QLatin1String("100k"))
            MeasureAssetFile(file, {wanted, timeMs, figure, openLedger});
    } catch (const Exception &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
