// engines: sqlite postgres
#include "assetfile/assetfilestore.h"
#include "assetfile/pictureimport.h"
#include "assetfile/pictureimportfrm.h"

#include "data/errors.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "data/recordset.h"
#include "databasetest.h"
#include "testimages.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QBuffer>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <zip.h>

// Registers the status enum with Qt's meta-type system, so that QTest::addColumn<S> and QFETCH can
// carry it as a data column.
Q_DECLARE_METATYPE(RImportFile::TStatus)

namespace {
using S = RImportFile::TStatus;

// Every call is expected to give the same bytes: the zip test compares the stored picture data
// with a fresh call.
QByteArray jpeg() { return FilledImage(Qt::green, QSize(40, 30), "JPG"); }

// Stores an equipment whose name is "设备" followed by its code (for "E0001", "设备E0001"). It returns
// the Id held by the record after the store. A refused store throws, so the whole setup stops.
int storedEquipment(const QString &code)
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = QStringLiteral("设备") + code;
    if (!TEquipmentCustomSet::StoreRec(rec))
        throw Exception(QStringLiteral("equipment not stored"));
    // initTestCase uses this Id as the EqiId of the old picture.
    return rec.Id;
}

// Writes a new zip at the path with one deflated entry per pair. Entry names are taken exactly as
// given, so a test can put folders or "../" into them and check how the scan treats them.
void writeZip(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &entries)
{
    // APPEND_STATUS_CREATE starts a new archive instead of adding to one.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, bytes] : entries) {
        // Zero-initialised, so the entry carries no date and no attributes.
        zip_fileinfo info{};
        // bit 11: the name is UTF-8
        zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11, 0);
        // The whole entry is written in one call.
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        // Each entry is closed before the next one is opened.
        zipCloseFileInZip(zip);
    }
    // Closing writes the archive's central directory, which the reader needs in order to find the
    // entries.
    zipClose(zip, nullptr);
}

// Counts the pictures of every equipment. After each test's delete, the "旧照片" picture from
// initTestCase keeps this at 1.
int pictures() { return ScalarValue(Database(), QStringLiteral("select count(*) from eqimages")).toInt(); }

// A photograph of over 3 MB: noise does not compress.
QByteArray largePhoto()
{
    // With 2000 × 1500 random pixels saved at quality 100 the data barely compresses, which gives
    // the JPEG of over 3 MB that zipEntriesReadWhole asserts.
    QImage image(2000, 1500, QImage::Format_RGB32);
    // The fixed seed makes the photo the same on every run.
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y) {
        // Fills each scan line one 32-bit pixel at a time.
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate();
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 100);
    return bytes;
}

// The titles of an equipment's pictures in the order stored, the cover marked.
QStringList titlesOf(const QString &code)
{
    // The rows are ordered by Id, so the list gives the order in which Store wrote the pictures.
    TRecordSet set;
    set.Open(QStringLiteral("select e.Title,e.IsCover from eqimages e, equipments q where e.EqiId=q.Id and q.Code=:Code order by e.Id"),
             {DBParam(QStringLiteral("Code"), code)});
    QStringList titles;
    for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next())
        titles << set.DataSet().FieldByName(QStringLiteral("Title"))->AsString()
                      + (set.DataSet().FieldByName(QStringLiteral("IsCover"))->AsBoolean() ? QStringLiteral(" (封面)") : QString());
    return titles;
}
} // namespace

// Drives TPictureImport and its window on a database with four equipments, one of which already
// has a picture. A shared fixture folder holds one file for each naming case.
class TestPictureImport : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    // The shared fixture folder, filled once in initTestCase and scanned by names and
    // windowStoresTheMatches.
    QString m_folder;

    // Creates the folder when it is missing and writes one file into it, returning the file's full
    // path. A file that cannot be written ends the whole run with qFatal.
    QString put(const QString &folder, const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("fixture not written");
        return f.fileName();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The base class sets up the database; LoadSession has to follow before any record is
        // stored.
        DatabaseTest::initTestCase();
        LoadSession();
        // Only E0001 gets a picture here, so it is the one code whose "existing" count is 1.
        const int first = storedEquipment(QStringLiteral("E0001"));
        storedEquipment(QStringLiteral("E0002"));
        // "E-3" and "E-3-1" make a name that reads both as a stored code and as "E-3" with the
        // number 1.
        storedEquipment(QStringLiteral("E-3"));
        storedEquipment(QStringLiteral("E-3-1"));
        RPicture old;
        old.EqiId = first;
        old.Title = QStringLiteral("旧照片");
        TAssetFileStore::AddPicture(old, jpeg(), QByteArray());
        m_folder = m_dir.filePath(QStringLiteral("pictures"));
        // Eight JPEGs that cover the naming cases: a plain code, a code with a number, a suffix in
        // capitals, dashed codes, an unknown code, and a non-number after the dash.
        for (const char *name : {"E0001.jpg", "E0001-2.jpg", "E0002.PNG", "E-3.jpg", "E-3-2.jpg", "E-3-1.jpg", "E9999.jpg", "E0002-x.jpg"})
            put(m_folder, QString::fromUtf8(name), jpeg());
        put(m_folder, QStringLiteral("E0002.txt"), "notes");
        // Only the ftyp header of a HEIC file, enough for the file to be named by its format
        // although it cannot be read.
        put(m_folder, QStringLiteral("E0002-3.heic"), QByteArray("\0\0\0\x18" "ftypheic" "\0\0\0\0mif1heic", 24));
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<S>("status");
        QTest::addColumn<QString>("code");
        // "existing" is the number of pictures the matched equipment already has; "format" names
        // an image format that could not be read.
        QTest::addColumn<int>("existing");
        QTest::addColumn<QString>("format");
        QTest::newRow("code") << "E0001.jpg" << S::Matched << "E0001" << 1 << "";
        // Both E0001 names report 1 existing picture, which is the "旧照片" stored in initTestCase.
        QTest::newRow("code and number") << "E0001-2.jpg" << S::Matched << "E0001" << 1 << "";
        QTest::newRow("suffix in capitals") << "E0002.PNG" << S::Matched << "E0002" << 0 << "";
        QTest::newRow("code with a dash") << "E-3.jpg" << S::Matched << "E-3" << 0 << "";
        QTest::newRow("dashed code and number") << "E-3-2.jpg" << S::Matched << "E-3" << 0 << "";
        // "E-3-1" is itself a stored code, so the whole stem is the match rather than "E-3" with
        // the number 1.
        QTest::newRow("whole name is a code") << "E-3-1.jpg" << S::Matched << "E-3-1" << 0 << "";
        QTest::newRow("no such equipment") << "E9999.jpg" << S::NoEquipment << "E9999" << 0 << "";
        // "x" is not a number, so the whole stem "E0002-x" is taken as the code, and no equipment
        // has it.
        QTest::newRow("not a number after the dash") << "E0002-x.jpg" << S::NoEquipment << "E0002-x" << 0 << "";
        // A file that is not an image carries no code.
        QTest::newRow("not an image") << "E0002.txt" << S::NotImage << "" << 0 << "";
        QTest::newRow("a format not readable here") << "E0002-3.heic" << S::NotImage << "" << 0 << "HEIC";
    }
    // A name is the code, or the code, a dash and a number; what matches nothing is listed.
    void names()
    {
        QFETCH(QString, name);
        QFETCH(S, status);
        QFETCH(QString, code);
        QFETCH(int, existing);
        QFETCH(QString, format);
        TPictureImport import;
        import.ScanFolder(m_folder);
        // Every scanned file is listed whatever its status, so each row is found by its name.
        const auto it = std::find_if(import.Files().begin(), import.Files().end(), [&](const RImportFile &f) { return f.Name == name; });
        QVERIFY(it != import.Files().end());
        QCOMPARE(it->Status, status);
        QCOMPARE(it->Code, code);
        QCOMPARE(it->Existing, existing);
        QCOMPARE(it->Format, format);
    }

    // The window lists the folder and stores the matched files in one go; a cancelled import
    // stores nothing.
    void windowStoresTheMatches()
    {
        // Clears the pictures stored by earlier tests, which leaves only "旧照片" and a count of 1.
        Database().Execute(QStringLiteral("delete from eqimages where Title<>'旧照片'"));
        TPictureImportFrm frm;
        frm.ShowFolder(m_folder);
        // Ten rows: the eight JPEGs, the text file and the HEIC file. The six matches are E0001,
        // E0001-2, E0002.PNG, E-3, E-3-2 and E-3-1, and the two E0001 ones have existing pictures.
        // E9999 and E0002-x have no equipment.
        QCOMPARE(frm.Table()->rowCount(), 10);
        QCOMPARE(frm.SummaryLabel()->text(),
                 QStringLiteral("共 10 个文件: 6 个与设备对应 (其中 2 个对应的设备已有图片), 2 个没有对应的设备, 2 个不是图片文件."));
        const QList<QTableWidgetItem *> heic = frm.Table()->findItems(QStringLiteral("E0002-3.heic"), Qt::MatchExactly);
        QCOMPARE(heic.size(), 1);
        // Column 3 holds the reason, and it opens with the unreadable format's name.
        QVERIFY(frm.Table()->item(heic[0]->row(), 3)->text().startsWith(QStringLiteral("HEIC 格式的图片")));
        TPictureImport cancelled;
        cancelled.ScanFolder(m_folder);
        // The callback gets (done, total) and returns false to cancel. It returns true while done
        // is 0, 1 or 2 and false at 3, so Store throws EAbort. The count staying at 1 shows that
        // none of the pictures handled before the cancel was kept.
        QVERIFY_THROWS_EXCEPTION(EAbort, cancelled.Store([](qint64 done, qint64) { return done < 3; }));
        QCOMPARE(pictures(), 1);
        // The OK button stores every match in one go.
        frm.OkBtn1()->click();
        QCOMPARE(frm.result(), int(QDialog::Accepted));
        QCOMPARE(frm.StoredCount(), 6);
        QCOMPARE(pictures(), 7);
        // E-3 gets E-3.jpg and E-3-2.jpg; E-3-1.jpg goes to the equipment E-3-1.
        QCOMPARE(ScalarValue(Database(), QStringLiteral("select count(*) from eqimages e, equipments q where e.EqiId=q.Id and q.Code='E-3'")).toInt(), 2);
        // No message box was shown during the import.
        QVERIFY(m_boxes.shown.isEmpty());
    }

    // A bad file among good ones, a zip entry pointing outside the zip: a clear message, and
    // nothing stored.
    void badInputStoresNothing()
    {
        Database().Execute(QStringLiteral("delete from eqimages where Title<>'旧照片'"));
        const QString folder = m_dir.filePath(QStringLiteral("bad"));
        put(folder, QStringLiteral("E0002.jpg"), jpeg());
        // Only the first 200 bytes of a JPEG, so the picture is cut short.
        put(folder, QStringLiteral("E0001-3.jpg"), jpeg().left(200));
        TPictureImport import;
        import.ScanFolder(folder);
        // Both names match a code; the bad content only shows up when the files are read during
        // Store.
        QCOMPARE(import.MatchedCount(), 2);
        try {
            import.Store();
            QFAIL("stored");
        } catch (const EPlainError &e) {
            // The message names the bad file. The count staying at 1 below shows that the good
            // E0002.jpg was not kept either.
            QVERIFY2(e.message().contains(QStringLiteral("E0001-3.jpg")), qPrintable(e.message()));
        }
        QCOMPARE(pictures(), 1);

        const QString evil = m_dir.filePath(QStringLiteral("evil.zip"));
        // The entry "../E0001.jpg" names a place outside the zip's own folder.
        writeZip(evil, {{"E0002.jpg", jpeg()}, {"../E0001.jpg", jpeg()}});
        try {
            import.ScanZip(evil);
            QFAIL("scanned");
        } catch (const EPlainError &e) {
            // The scan itself refuses the zip and names the entry.
            QVERIFY2(e.message().contains(QStringLiteral("../E0001.jpg")), qPrintable(e.message()));
        }
        QCOMPARE(pictures(), 1);
    }

    // Pictures in a zip's folders import as from a folder.
    void zip()
    {
        Database().Execute(QStringLiteral("delete from eqimages where Title<>'旧照片'"));
        const QString good = m_dir.filePath(QStringLiteral("good.zip"));
        // Two pictures sit inside a folder of the zip, and a text file sits at its root.
        writeZip(good, {{"设备图片/E0002.jpg", jpeg()}, {"设备图片/E0002-2.jpg", jpeg()}, {"说明.txt", "x"}});
        TPictureImport import;
        try {
            import.ScanZip(good);
            import.Store();
        } catch (const Exception &e) {
            QFAIL(qPrintable(e.message()));
        }
        // All three entries are listed, the text file among them; only the two pictures match.
        QCOMPARE(import.Files().size(), 3);
        QCOMPARE(import.MatchedCount(), 2);
        // Store is called a second time here and reports two again.
        QCOMPARE(import.Store().size(), 2);
        // The title is the entry's stem without its folder, and the stored bytes are the entry's
        // bytes unchanged.
        QCOMPARE(ScalarValue(Database(), QStringLiteral("select ImageData from eqimages where Title='E0002'")).toByteArray(), jpeg());
    }

    // An entry is read to its end, however large (within the limit), and two entries of one
    // name are two pictures, each with its own bytes.
    void zipEntriesReadWhole()
    {
        Database().Execute(QStringLiteral("delete from eqimages where Title<>'旧照片'"));
        const QByteArray photo = largePhoto();
        // 3 << 20 is 3,145,728 bytes, i.e. 3 MB.
        QVERIFY(photo.size() > 3 << 20);
        const QByteArray other = FilledImage(Qt::red, QSize(20, 20), "JPG");
        const QString path = m_dir.filePath(QStringLiteral("photos.zip"));
        // Two entries named "E0002-2.jpg" in different folders, each with different bytes.
        writeZip(path, {{"E0002.jpg", photo}, {"a/E0002-2.jpg", other}, {"b/E0002-2.jpg", jpeg()}});
        TPictureImport import;
        import.ScanZip(path);
        // The duplicate name gives two stored pictures, not one.
        QCOMPARE(import.Store().size(), 3);
        TRecordSet set;
        set.Open(QStringLiteral("select ImageData from eqimages where Title like 'E0002%' order by Id"));
        QList<QByteArray> stored;
        for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next())
            stored << set.DataSet().FieldByName(QStringLiteral("ImageData"))->AsBytes();
        // Ordered by Id, the stored data follows the zip's entry order, and each duplicate keeps
        // its own bytes.
        QCOMPARE(stored, QList<QByteArray>({photo, other, jpeg()}));
    }

    // The plain code is the cover, the numbered ones follow in number order; a name matches a
    // code in other letter case when only one code matches so.
    void coverFirstAndLetterCase()
    {
        Database().Execute(QStringLiteral("delete from eqimages where Title<>'旧照片'"));
        // Two codes that differ only in letter case, so "ab1.jpg" matches both case-insensitively
        // and is matched to neither.
        storedEquipment(QStringLiteral("Ab1"));
        storedEquipment(QStringLiteral("AB1"));
        const QString folder = m_dir.filePath(QStringLiteral("order"));
        // "-10" has to come after "-2", an order by number and not by text. "e-3" matches E-3
        // because only one code matches in another case.
        for (const char *name : {"E0002-10.jpg", "E0002-2.jpg", "E0002.jpg", "e-3-3.JPG", "e-3.jpg", "ab1.jpg"})
            put(folder, QString::fromUtf8(name), jpeg());
        // a link to a device and a pipe are not files to read
        QFile::link(QStringLiteral("/dev/zero"), QDir(folder).filePath(QStringLiteral("E0002-3.jpg")));
        // A FIFO named like a picture; reading it would wait for a writer.
        QVERIFY(mkfifo(QFile::encodeName(QDir(folder).filePath(QStringLiteral("E0002-4.jpg"))).constData(), 0600) == 0);
        TPictureImport import;
        import.ScanFolder(folder);
        // The six regular files are listed and the link and the pipe are left out. Every file but
        // "ab1.jpg" matches.
        QCOMPARE(import.Files().size(), 6);
        QCOMPARE(import.MatchedCount(), 5);
        import.Store();
        // The plain code comes first as the cover, followed by -2 and then -10.
        QCOMPARE(titlesOf(QStringLiteral("E0002")), QStringList({"E0002 (封面)", "E0002-2", "E0002-10"}));
        // The titles keep the file name's own letter case, "e-3", not the equipment's code.
        QCOMPARE(titlesOf(QStringLiteral("E-3")), QStringList({"e-3 (封面)", "e-3-3"}));
        QCOMPARE(titlesOf(QStringLiteral("Ab1")), QStringList());
        QCOMPARE(titlesOf(QStringLiteral("AB1")), QStringList());
    }
};

// Generates main(), which runs every private slot of the test class.
QTEST_MAIN(TestPictureImport)
#include "tst_pictureimport.moc"
