/*
 * Measures the equipment-file figures on a temporary copy of the ledger database, in which every
 * equipment first gets a cover photograph and its thumbnail. MeasureAssetFile runs the figures in
 * a fixed order. Ledger opening briefly switches the shared connection to the original file for
 * its baseline. Scrolling and the editor then run on the seeded copy. The import runs last because
 * it deletes every picture. Timing and reporting go through the callbacks in TAssetFileBench.
 */
#include "assetfile.h"

#include "assetfile/assetfilemodule.h"
#include "assetfile/assetfilesets.h"
#include "assetfile/pictureimport.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "data/schema.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "ledger/newid.h"
#include "screens/covercolumn.h"
#include "screens/eqicovers.h"
#include "screens/eqieditfra.h"
#include "screens/eqilistfrm.h"
#include "screens/eqipage.h"
#include "screens/equipmentgrid.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cstdio>
#include <zip.h>

namespace {
// Encodes random opaque pixels as JPEG. The fixed seed 7 makes the bytes the same on every run,
// and noise barely compresses, so the file size grows with the pixel count.
QByteArray noiseJpeg(int width, int height, int quality)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate() | 0xFF000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

// Replaces the shared Database() connection with one on the given file; later queries in this file
// all go through it.
void open(const QString &file) { Database().Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file)); }

// The editor made, shown with the equipment and every event handled: its first screen.
void showEquipment(TEqiEditFra &editor, int id)
{
    // The record is cleared before FindRec so that fields the lookup leaves unset do not keep
    // values from an earlier call.
    REquipment rec;
    ClearEquipment(rec);
    TEquipmentCustomSet::FindRec(id, rec);
    editor.ShowRecord(rec, {});
    // Events queued by ShowRecord run here, so their work is inside the timed call.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
// picture_import_10k: "导入图片..." from a zip of 10,000 photographs of 50 KB named by equipment
// code, matched and stored, against unzipping the same file with the system's unzip.
void measureImport(const TAssetFileBench &bench)
{
    QTemporaryDir dir;
    const QString zipPath = dir.filePath(QStringLiteral("pictures.zip"));
    QByteArray photo;
    // The width grows by 10 px from 180, with height at three quarters of it, until the JPEG
    // reaches 50 KB. The first size that reaches it is kept.
    for (int width = 180; photo.size() < 50 * 1024; width += 10)
        photo = noiseJpeg(width, width * 3 / 4, 92);
    {
        TRecordSet codes;
        codes.Open(QStringLiteral("select Code from equipments order by Id"));
        zipFile zip = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
        TDataSet &rows = codes.DataSet();
        int written = 0;
        // Writes at most 10,000 entries, and fewer if the table has fewer rows. Entries follow Id
        // order.
        for (rows.First(); !rows.Eof() && written < 10000; rows.Next(), ++written) {
            // Each entry is named by its equipment code so the import can match it to that
            // equipment.
            const QByteArray name = rows.Fields(0)->AsString().toUtf8() + ".jpg";
            zip_fileinfo info{};
            zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0);
            zipWriteInFileInZip(zip, photo.constData(), unsigned(photo.size()));
            zipCloseFileInZip(zip);
        }
        zipClose(zip, nullptr);
    }
    // Deletes only pictures whose Title equals their equipment's code, which is what the import
    // stores. Thumbnails go first because they refer to images by ImageId. This runs before every
    // repetition and once at the end.
    const auto removeImported = [] {
        Database().Execute(QStringLiteral("delete from eqithumb where ImageId in (select Id from eqimages where Title=(select Code from equipments "
                                          "where Id=eqimages.EqiId))"));
        Database().Execute(QStringLiteral("delete from eqimages where Title=(select Code from equipments where Id=eqimages.EqiId)"));
    };
    // the covers the ledger's figures stored would be taken for imported pictures
    Database().Execute(QStringLiteral("delete from eqithumb"));
    Database().Execute(QStringLiteral("delete from eqimages"));
    int stored = 0;
    const double ours = bench.TimeMs(
        [&] {
            TPictureImport import;
            import.ScanZip(zipPath);
            // The count of stored pictures is kept only for the stderr line.
            stored = int(import.Store().size());
        },
        removeImported);
    std::fprintf(stderr, "picture_import_10k: %d pictures of %.1f KB stored\n", stored, photo.size() / 1024.0);
    const QString out = dir.filePath(QStringLiteral("unzipped"));
    // The baseline extracts the same zip with unzip; its prepare step deletes the output folder so
    // each run extracts in full.
    const double baseline = bench.TimeMs(
        [&] {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), QStringLiteral("-o"), zipPath, QStringLiteral("-d"), out});
            // waitForFinished(-1) waits with no timeout. A failed or nonzero run throws rather
            // than yield a baseline for work that was not done.
            if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0)
                throw Exception(QStringLiteral("unzip failed: ") + QString::fromLocal8Bit(unzip.readAllStandardError()));
        },
        [&] { QDir(out).removeRecursively(); });
    bench.Figure("picture_import_10k", ours, "ms", baseline, 5.0);
    removeImported();
}

// The ledger window paged down through its first pages, each page painted, with the picture
// column "封面" shown (each page's covers read and drawn) against the same with it hidden.
void measureScroll(const TAssetFileBench &bench)
{
    // Registers CoverThumbs under this name before the window is made, so the window can draw
    // covers from it.
    TEqiCovers::Instance().Register(QStringLiteral("图片"), CoverThumbs);
    {
        TEqiListFrm window;
        window.resize(1200, 800);
        window.show();
        // A window that opened with no rows is made to search every equipment.
        if (window.Grid()->RowCount() == 0)
            window.SearchAll();
        // Reads the whole result now so scrolling never includes loading further slices.
        window.ResultSet().Query().FetchAll();
        TzwGridcx *grid = window.Grid();
        // Moves the Cover column to view position 0, since the later visibility calls toggle
        // position 0.
        for (int position = 0; position < grid->ViewColumnCount(); ++position)
            if (grid->ViewColumnField(position) == QLatin1String("Cover"))
                grid->MoveViewColumn(position, 0);
        QScrollBar *bar = grid->verticalScrollBar();
        const auto pageDown = [&] {
            // Each of 40 pages paints once, lets the queued cover reads finish, then paints again
            // with the covers.
            for (int page = 0; page < 40; ++page) {
                bar->setValue(bar->value() + bar->pageStep());
                grid->viewport()->repaint();
                // the page's covers read, then drawn
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                grid->viewport()->repaint();
            }
        };
        // Each repetition starts from the top, and Changed(0) is called on the covers before it so
        // that the pages are not already served from the previous run.
        const auto fromTop = [&] {
            bar->setValue(0);
            TEqiCovers::Instance().Changed(0);
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        };
        grid->SetViewColumnVisible(0, true);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The figure with covers shown; the baseline below pages the same way with the column
        // hidden.
        const double ours = bench.TimeMs(pageDown, fromTop);
        std::fprintf(stderr, "ledger_scroll_100k_covers: %d batches of covers read, rows %d px high\n", window.Covers()->Reads(),
                     grid->verticalHeader()->defaultSectionSize());
        grid->SetViewColumnVisible(0, false);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double baseline = bench.TimeMs(pageDown, fromTop);
        bench.Figure("ledger_scroll_100k_covers", ours, "ms", baseline, 2.0);
    }
    // Clears the registered covers only after the window's scope has ended and the window is
    // destroyed.
    TEqiCovers::Instance().Clear();
}
} // namespace

void MeasureAssetFile(const QString &file, const TAssetFileBench &bench)
{
    const bool ledger = bench.Wanted("ledger_open_100k_covers");
    const bool editor = bench.Wanted("editor_open_pictures");
    const bool scroll = bench.Wanted("ledger_scroll_100k_covers");
    const bool import = bench.Wanted("picture_import_10k");
    // With no figure wanted, it returns before copying the database.
    if (!ledger && !editor && !scroll && !import)
        return;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("covers.mdb"));
    // Works on a copy so the original file keeps no pictures and can serve as the ledger-open
    // baseline.
    QFile::copy(file, copy);
    open(copy);
    if (TSchema::NeedsUpgrade(Database()))
        TSchema::Upgrade(Database());
    // a cover for every equipment: a small photograph and its small copy
    const QByteArray photo = noiseJpeg(320, 240, 60);
    const QByteArray thumb = noiseJpeg(160, 120, 60);
    // One cover per equipment, reusing the equipment's Id as the image Id and its code as the
    // title.
    Database().Execute(QStringLiteral("insert into eqimages(Id,EqiId,Title,ImageData,IsCover) select Id,Id,Code,:Image,:Yes from equipments"),
                       {DBParam(QStringLiteral("Image"), photo), DBParam(QStringLiteral("Yes"), true)});
    // the small copies where the program keeps them
    const auto storeThumbs = [&thumb](const QString &condition) {
        // Adds a thumbnail row for each image that matches the condition, recording the full
        // image's byte length as ImageSize.
        Database().Execute(QStringLiteral("insert into eqithumb(ImageId,EqiId,ImageSize,Thumb) select Id,EqiId,length(ImageData),:Thumb "
                                          "from eqimages where ")
                               + condition,
                           {DBParam(QStringLiteral("Thumb"), thumb)});
    };
    storeThumbs(QStringLiteral("1=1"));
    if (ledger) {
        TEquipmentWhere where;
        TEquipmentSet withCovers;
        const double ours = bench.TimeMs([&] { bench.OpenLedger(withCovers, where); }, {});
        // The original file has no pictures; the copy is reopened right after for the remaining
        // figures.
        open(file);
        TEquipmentSet without;
        const double baseline = bench.TimeMs([&] { bench.OpenLedger(without, where); }, {});
        bench.Figure("ledger_open_100k_covers", ours, "ms", baseline, 1.05);
        open(copy);
    }
    if (scroll)
        measureScroll(bench);
    if (editor) {
        // The lowest Id is given 20 pictures and the highest none, after both lose their seeded
        // cover below.
        const int pictured = ScalarValue(Database(), QStringLiteral("select min(Id) from equipments")).toInt();
        const int plain = ScalarValue(Database(), QStringLiteral("select max(Id) from equipments")).toInt();
        Database().Execute(QStringLiteral("delete from eqimages where EqiId=:A or EqiId=:B"),
                           {DBParam(QStringLiteral("A"), pictured), DBParam(QStringLiteral("B"), plain)});
        Database().Execute(QStringLiteral("delete from eqithumb where EqiId=:A or EqiId=:B"),
                           {DBParam(QStringLiteral("A"), pictured), DBParam(QStringLiteral("B"), plain)});
        const QByteArray large = noiseJpeg(2400, 1800, 92);
        // New image Ids start above the current maximum so they do not collide with the seeded
        // covers.
        int next = ScalarValue(Database(), QStringLiteral("select max(Id) from eqimages")).toInt();
        for (int i = 0; i < 20; ++i)
            Database().Execute(QStringLiteral("insert into eqimages(Id,EqiId,Title,ImageData,IsCover)values(:Id,:EqiId,:Title,:Image,:Cover)"),
                               {DBParam(QStringLiteral("Id"), ++next), DBParam(QStringLiteral("EqiId"), pictured),
                                DBParam(QStringLiteral("Title"), QString::number(i)), DBParam(QStringLiteral("Image"), large),
                                DBParam(QStringLiteral("Cover"), i == 0)});
        storeThumbs(QStringLiteral("EqiId=%1").arg(pictured));
        std::fprintf(stderr, "editor_open_pictures: 20 pictures of %.1f MB\n", large.size() / 1048576.0);
        RegisterAssetFileModule();
        TEqiEditFra frame;
        frame.resize(1000, 700);
        frame.show();
        // between repetitions the editor shows the other one, so every repetition changes equipment
        const double ours = bench.TimeMs([&] { showEquipment(frame, pictured); }, [&] { showEquipment(frame, plain); });
        const double baseline = bench.TimeMs([&] { showEquipment(frame, plain); }, [&] { showEquipment(frame, pictured); });
        bench.Figure("editor_open_pictures", ours, "ms", baseline, 1.5);
        // Drops the cached pages and covers so they do not carry over into the import.
        EqiPages::Clear();
        TEqiCovers::Instance().Clear();
    }
    // last: it takes the covers away
    if (import)
        measureImport(bench);
    // Reopens the original before the temporary folder and its copy are deleted at scope exit,
    // leaving the connection on the file later benchmarks expect.
    open(file);
}
