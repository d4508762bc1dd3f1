#include "assetfile.h"

#include "assetfile/assetfilemodule.h"
#include "data/database.h"
#include "data/schema.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "ledger/newid.h"
#include "screens/eqieditfra.h"
#include "screens/eqipage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {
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

void open(const QString &file) { Database().Open(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;").arg(file)); }

// The editor made, shown with the equipment and every event handled: its first screen.
void showEquipment(TEqiEditFra &editor, int id)
{
    REquipment rec;
    ClearEquipment(rec);
    TEquipmentCustomSet::FindRec(id, rec);
    editor.ShowRecord(rec, {});
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
} // namespace

void MeasureAssetFile(const QString &file, const TAssetFileBench &bench)
{
    const bool ledger = bench.Wanted("ledger_open_100k_covers");
    const bool editor = bench.Wanted("editor_open_pictures");
    if (!ledger && !editor)
        return;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("covers.mdb"));
    QFile::copy(file, copy);
    open(copy);
    if (TSchema::NeedsUpgrade(Database()))
        TSchema::Upgrade(Database());
    // a cover for every equipment: a small photograph and its small copy
    const QByteArray photo = noiseJpeg(320, 240, 60);
    const QByteArray thumb = noiseJpeg(160, 120, 60);
    Database().Execute(QStringLiteral("insert into eqimages(Id,EqiId,Title,ImageData,IsCover,Thumb) select Id,Id,Code,:Image,:Yes,:Thumb "
                                      "from equipments"),
                       {DBParam(QStringLiteral("Image"), photo), DBParam(QStringLiteral("Yes"), true), DBParam(QStringLiteral("Thumb"), thumb)});
    if (ledger) {
        TEquipmentWhere where;
        TEquipmentSet withCovers;
        const double ours = bench.TimeMs([&] { bench.OpenLedger(withCovers, where); }, {});
        open(file);
        TEquipmentSet without;
        const double baseline = bench.TimeMs([&] { bench.OpenLedger(without, where); }, {});
        bench.Figure("ledger_open_100k_covers", ours, "ms", baseline, 1.05);
        open(copy);
    }
    if (editor) {
        const int pictured = ScalarValue(Database(), QStringLiteral("select min(Id) from equipments")).toInt();
        const int plain = ScalarValue(Database(), QStringLiteral("select max(Id) from equipments")).toInt();
        Database().Execute(QStringLiteral("delete from eqimages where EqiId=:A or EqiId=:B"),
                           {DBParam(QStringLiteral("A"), pictured), DBParam(QStringLiteral("B"), plain)});
        const QByteArray large = noiseJpeg(2400, 1800, 92);
        int next = ScalarValue(Database(), QStringLiteral("select max(Id) from eqimages")).toInt();
        for (int i = 0; i < 20; ++i)
            Database().Execute(QStringLiteral("insert into eqimages(Id,EqiId,Title,ImageData,IsCover,Thumb)values(:Id,:EqiId,:Title,:Image,:Cover,:Thumb)"),
                               {DBParam(QStringLiteral("Id"), ++next), DBParam(QStringLiteral("EqiId"), pictured),
                                DBParam(QStringLiteral("Title"), QString::number(i)), DBParam(QStringLiteral("Image"), large),
                                DBParam(QStringLiteral("Cover"), i == 0), DBParam(QStringLiteral("Thumb"), thumb)});
        std::fprintf(stderr, "editor_open_pictures: 20 pictures of %.1f MB\n", large.size() / 1048576.0);
        RegisterAssetFileModule();
        TEqiEditFra frame;
        frame.resize(1000, 700);
        frame.show();
        // between repetitions the editor shows the other one, so every repetition changes equipment
        const double ours = bench.TimeMs([&] { showEquipment(frame, pictured); }, [&] { showEquipment(frame, plain); });
        const double baseline = bench.TimeMs([&] { showEquipment(frame, plain); }, [&] { showEquipment(frame, pictured); });
        bench.Figure("editor_open_pictures", ours, "ms", baseline, 1.5);
        EqiPages::Clear();
    }
    open(file);
}
