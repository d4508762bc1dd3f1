#include "assetfile/picturefile.h"

#include "data/errors.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {
QByteArray jpeg(const QImage &image, QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(30);
    writer.setTransformation(turn);
    if (!writer.write(image))
        qFatal("jpeg not written");
    return bytes;
}

QImage colour(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}
} // namespace

class TestPictureFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("fixture not written");
        return file.fileName();
    }

private Q_SLOTS:
    void badInput_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        const QByteArray good = jpeg(colour(64, 48));
        QTest::newRow("not an image") << write(QStringLiteral("readme.jpg"), "plain text, not a picture") << "这不是可以识别的图片文件";
        QTest::newRow("empty") << write(QStringLiteral("empty.png"), QByteArray()) << "这不是可以识别的图片文件";
        QTest::newRow("truncated jpeg") << write(QStringLiteral("cut.jpg"), good.left(good.size() / 2)) << "图片文件不完整";
        QString big = write(QStringLiteral("big.jpg"), good);
        // a sparse file: the size is refused before anything is read
        QFile(big).resize(PictureFile::MaxBytes + 1);
        QTest::newRow("over the limit") << big << "超过了图片的上限 32.0 MB";
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("none.jpg")) << "none.jpg";
        QTest::newRow("folder") << m_dir.path() << "这是一个文件夹";
        // a device or a pipe would be read without end (or wait for a writer)
        const QString device = m_dir.filePath(QStringLiteral("zero.jpg"));
        QFile::link(QStringLiteral("/dev/zero"), device);
        QTest::newRow("link to a device") << device << "不是普通的文件";
        const QString pipe = m_dir.filePath(QStringLiteral("pipe.jpg"));
        if (mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0)
            qFatal("pipe not made");
        QTest::newRow("pipe") << pipe << "不是普通的文件";
        // formats without a reader here are named
        QTest::newRow("HEIC") << write(QStringLiteral("phone.heic"), QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) + QByteArray(200, 'x'))
                              << "这是 HEIC 格式的图片";
        QTest::newRow("AVIF") << write(QStringLiteral("phone.avif"), QByteArray("\0\0\0\x1C" "ftypavif", 12) + QByteArray(200, 'x'))
                              << "这是 AVIF 格式的图片";
        // a picture of too many pixels is refused from its header, before any decoding
        QImage huge(20000, 13000, QImage::Format_Mono);
        huge.fill(0);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        huge.save(&buffer, "PNG");
        QTest::newRow("too many pixels") << write(QStringLiteral("huge.png"), png) << "20000 × 13000 像素, 超过了 2.5 亿像素的上限";
    }
    // Whatever cannot be stored whole as a picture is refused with its name and the reason.
    void badInput()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        try {
            PictureFile::Read(file);
            QFAIL("accepted");
        } catch (const EPlainError &e) {
            QVERIFY2(e.message().contains(file) && e.message().contains(reason), qPrintable(e.message()));
        }
    }

    void keepsTheFileAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("JPEG") << jpeg(colour(30, 20));
        // a phone's motion photo carries its video after the picture's end
        QTest::newRow("JPEG with a video after it") << jpeg(colour(30, 20)) + QByteArray("\0\0\0\x18" "ftypmp42", 12) + QByteArray(5000, '\x17');
        QByteArray webp;
        QBuffer buffer(&webp);
        buffer.open(QIODevice::WriteOnly);
        colour(30, 20).save(&buffer, "WEBP");
        QTest::newRow("WebP") << webp;
    }
    // The bytes are stored as the file had them, not encoded again.
    void keepsTheFileAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        QCOMPARE(PictureFile::Read(write(QStringLiteral("a.pic"), bytes)), bytes);
    }

    // A picture taken on its side shows upright, in the small copy and in the large view.
    void exifOrientation()
    {
        const QByteArray bytes = jpeg(colour(400, 100), QImageIOHandler::TransformationRotate90);
        QCOMPARE(PictureFile::Decode(bytes, QSize(1000, 1000)).size(), QSize(100, 400));
        QCOMPARE(PictureFile::Decode(bytes, QSize(200, 200)).size(), QSize(50, 200));
        QCOMPARE(QImage::fromData(PictureFile::Thumbnail(bytes)).size(), QSize(40, 160));
        // never enlarged
        QCOMPARE(PictureFile::Decode(jpeg(colour(30, 20)), QSize(300, 300)).size(), QSize(30, 20));
    }

    // A picture of 200 megapixels is checked and gets its small copy within a memory limit
    // far below its decoded size: it is decoded scaled.
    void hugePictureDecodedScaled()
    {
        QByteArray bytes;
        {
            QImage image(16000, 12500, QImage::Format_Grayscale8);
            image.fill(128);
            bytes = jpeg(image);
        }
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(32);
        const QByteArray read = PictureFile::Read(write(QStringLiteral("huge.jpg"), bytes));
        const QImage thumb = QImage::fromData(PictureFile::Thumbnail(bytes));
        QImageReader::setAllocationLimit(limit);
        QCOMPARE(read.size(), bytes.size());
        QCOMPARE(thumb.size(), QSize(160, 125));
    }
};

QTEST_MAIN(TestPictureFile)
#include "tst_picturefile.moc"
