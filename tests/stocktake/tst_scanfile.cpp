/*
 * Writes test files into a temporary folder and checks what TScanFile::Read makes of them: the
 * codes it returns for good files, and the EPlainError it throws for bad ones. Both checks are
 * table driven, and each data row is turned into a file by write, or in refuses by mkfifo, a link
 * or a resize. The file's path must appear in every error message. manyLines checks the ask
 * callback around AskLines, and it uses the process's peak memory, read before and after the read,
 * to bound how much memory a maximum-size file costs when it is refused.
 */
#include "data/errors.h"
#include "stocktake/scanfile.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <sys/stat.h>

// A hand-held terminal's file as the stock-take imports it: the lines it holds, and the files it
// refuses, each with a plain message naming the file and what is wrong.
class tst_ScanFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each test file is written into m_dir. A short write stops the whole run with qFatal, so a
    // test never reads a half-written file.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // the codes read, one per line, with the place where a line gives one
    static QStringList codes(const std::vector<RScanLine> &lines)
    {
        // Each line becomes its Text, or Text@Place when a place was read; for example K01 read at
        // 东厂房 gives "K01@东厂房".
        QStringList list;
        for (const RScanLine &l : lines)
            list << (l.Place.isEmpty() ? l.Text : l.Text + u'@' + l.Place);
        return list;
    }

    // ru_maxrss is the process's peak resident size, in kilobytes on Linux. Because it is a peak,
    // a difference of two readings shows only growth beyond the earlier peak.
    static qint64 peakKb()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    }

private Q_SLOTS:
    // Every line-end style gives the same three codes. Blank lines and lines of only spaces are
    // dropped.
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("codes");
        const QStringList three = {"K01", "K02", "K03"};
        QTest::newRow("LF") << QByteArray("K01\nK02\nK03\n") << three;
        QTest::newRow("CR LF, blank lines") << QByteArray("K01\r\n\r\nK02\r\n  \r\nK03") << three;
        QTest::newRow("CR alone ends a line") << QByteArray("K01\rK02\r\rK03\r") << three;
        QTest::newRow("mixed ends") << QByteArray("K01\rK02\nK03\r\n") << three;
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBFK01\n标签甲\n") << QStringList({"K01", "标签甲"});
        // The length 14 is passed explicitly because the literal holds NUL bytes, which would
        // otherwise end it early.
        QTest::newRow("UTF-16 with its mark") << QByteArray("\xFF\xFE" "K\0" "0\0" "1\0" "\r\0" "\n\0" "2\0", 14) << QStringList({"K01", "2"});
        QStringEncoder gbk("GBK");
        // The second line has three comma-separated fields; the first becomes the code and the
        // third the place, and the time field does not appear in the result.
        QTest::newRow("code page 936") << QByteArray(gbk.encode(QStringLiteral("标签甲\r\nK01,2026-03-01 09:15:00,东厂房\r\n")))
                                       << QStringList({"标签甲", "K01@东厂房"});
        QTest::newRow("a group separator of a GS1 code is kept") << QByteArray("01\x1D" "17\n") << QStringList({"01\x1D" "17"});
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, codes);
        // Every row writes the same name, good.txt, overwriting the file of the row before.
        QCOMPARE(tst_ScanFile::codes(TScanFile::Read(write("good.txt", bytes))), codes);
    }

    void refuses_data()
    {
        QTest::addColumn<QString>("file"); // a name in the folder, or a path of its own
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // A null QByteArray means refuses writes no bytes: the path is missing, already exists or
        // is made another way. The empty row uses QByteArray(""), which is not null, so a
        // zero-length file is written.
        QTest::newRow("missing") << "missing.txt" << QByteArray() << "不存在";
        QTest::newRow("empty") << "empty.txt" << QByteArray("") << "是空的";
        QTest::newRow("only blank lines") << "blank.txt" << QByteArray("\r\n \r\n\t\n") << "没有扫描记录";
        QTest::newRow("NUL bytes") << "nul.txt" << QByteArray("K01\0K02\n", 8) << "二进制数据";
        QTest::newRow("UTF-16 without its mark") << "utf16.txt" << QByteArray("K\0" "0\0" "1\0" "\r\0" "\n\0", 10) << "UTF-16";
        QTest::newRow("UTF-16 with its mark, cut") << "utf16bad.txt" << QByteArray("\xFF\xFE" "K\0" "0", 5) << "UTF-16";
        QTest::newRow("PNG picture") << "scan.txt" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << "PNG 图片";
        QTest::newRow("zip") << "scans.dat" << QByteArray("PK\x03\x04\x14\0\0\0", 8) << "压缩文件";
        QTest::newRow("neither UTF-8 nor GBK") << "binary.txt" << QByteArray("K01\n\xFF\xFE\xFD\xFF\x80\n") << "既不是 UTF-8 也不是 GBK";
        QTest::newRow("mutated UTF-8") << "mutated.txt" << QByteArray("K01\n\xE6\xA0\xFF\xE7\xAD\xBE\n") << "既不是 UTF-8 也不是 GBK";
        QTest::newRow("a folder") << "." << QByteArray() << "文件夹";
        QTest::newRow("a device") << "/dev/null" << QByteArray() << "不是普通文件";
        QTest::newRow("a pipe") << "fifo" << QByteArray() << "不是普通文件";
        QTest::newRow("a link to a device") << "zero.txt" << QByteArray() << "不是普通文件";
        QTest::newRow("over 64 MB") << "large.txt" << QByteArray() << "太大";
    }
    void refuses()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // A name starting with / is used as it stands, and anything else is placed in the folder.
        QString path = file.startsWith(u'/') ? file : m_dir.filePath(file);
        if (!bytes.isNull())
            write(file, bytes);
        else if (file == "fifo")
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (file == "zero.txt")
            QVERIFY(QFile::link("/dev/zero", path));
        else if (file == "large.txt") {
            QFile f(path);
            // The resize makes the file one byte over MaxBytes without writing its contents.
            QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(TScanFile::MaxBytes + 1));
        }
        try {
            TScanFile::Read(path);
            QFAIL("accepted");
        } catch (const EPlainError &e) {
            // The message must name the path with native separators and give the row's reason. It
            // must never mention xlsx, and only a missing file may say 不存在.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
            QVERIFY2(!e.message().contains("xlsx", Qt::CaseInsensitive), qPrintable(e.message()));
            if (file != "missing.txt")
                QVERIFY2(!e.message().contains("不存在"), qPrintable(e.message()));
        }
    }

    // A file of many lines asks first; one of more lines than the limit (a 64 MB file of one
    // character a line) is refused before a line is taken, within memory of a few times the file.
    void manyLines()
    {
        // The file has AskLines + 1 lines, one more than AskLines, so Read asks first.
        QByteArray lines;
        for (qsizetype i = 0; i <= TScanFile::AskLines; ++i)
            lines += "K" + QByteArray::number(i % 97) + '\n';
        const QString path = write("many.txt", lines);
        qsizetype asked = 0;
        // The callback receives the line count, and returning false makes Read throw EAbort.
        QVERIFY_THROWS_EXCEPTION(EAbort, TScanFile::Read(path, [&](qsizetype count) {
            asked = count;
            return false;
        }));
        QCOMPARE(asked, TScanFile::AskLines + 1);
        QCOMPARE(qsizetype(TScanFile::Read(path, [](qsizetype) { return true; }).size()), TScanFile::AskLines + 1);
        asked = 0;
        // The comma expression stores the count and then returns true. A one-line file never calls
        // the callback, so asked stays 0.
        TScanFile::Read(write("few.txt", "K1\n"), [&](qsizetype count) { return asked = count, true; });
        QCOMPARE(asked, 0);

        const QString huge = m_dir.filePath("huge.txt");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray chunk;
            // The chunk is 512 × 1024 lines of "a\n", which is 1 MiB. It is written until the file
            // reaches MaxBytes, so the file holds MaxBytes / 2 lines, the count the message must
            // state.
            for (int i = 0; i < 512 * 1024; ++i)
                chunk += "a\n";
            while (f.size() < TScanFile::MaxBytes)
                f.write(chunk);
            QCOMPARE(f.size(), TScanFile::MaxBytes);
        }
        const qint64 before = peakKb();
        try {
            TScanFile::Read(huge);
            QFAIL("accepted");
        } catch (const EPlainError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("文件有 %1 行").arg(TScanFile::MaxBytes / 2)), qPrintable(e.message()));
        }
        // The peak may grow by less than four times the file size, expressed in kilobytes to match
        // ru_maxrss.
        QVERIFY2(peakKb() - before < 4 * TScanFile::MaxBytes / 1024, qPrintable(QString::number(peakKb() - before)));
    }
};

QTEST_GUILESS_MAIN(tst_ScanFile)
#include "tst_scanfile.moc"
