/*
 * Checks TIniFile against files written on disk byte for byte. Most tests write a file with put(),
 * open a TIniFile on the same path, then check the values read and, through bytes(), the exact
 * bytes left after a write. init() deletes the file, so each test starts with no file unless it
 * writes one. The cases cover writes that keep every other line, lookup rules, parsing numbers and
 * booleans, raw and UTF-8 values, refused files, the shared cached instance, and the permissions
 * of a new file.
 */
#include "app/inifile.h"
#include "data/errors.h"
#include "data/messagebox.h"
#include "data/codepage.h"

#include "messagerecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <sys/stat.h>

class TestIniFile : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole class. m_path is the same file name inside it for
    // every test.
    QTemporaryDir m_dir;
    QString m_path;

    void put(const QByteArray &bytes)
    {
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        // A missing or unreadable file reads as an empty array.
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_path = m_dir.filePath(QStringLiteral("cfg.ini"));
        // Removing the file makes each test start with no file unless it writes one.
        QFile::remove(m_path);
    }

    // A write changes or adds exactly one line; comments, unknown keys, broken lines, other
    // sections and their line breaks come back byte for byte.
    void writeKeepsEveryOtherLine_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray head = "; settings of this workstation\r\n";
        // The tail mixes CR LF with a bare LF and ends with no line break, so the tests show that
        // all of these survive a write.
        const QByteArray db1 = "[db]\r\nmssqlServer=old\r\nunknownKey=keep me\r\n";
        const QByteArray db2 = "this line is broken\r\n";
        const QByteArray tail = "\r\n[Login]\nLastLoginId=sa\r\n[publish]\r\nb=x";
        // Keys and sections match regardless of case. The rewritten line takes the key as the
        // caller spelled it: MSSQLSERVER=new.
        QTest::newRow("existing key, other case") << "DB" << "MSSQLSERVER"
                                                  << head + "[db]\r\nMSSQLSERVER=new\r\nunknownKey=keep me\r\n" + db2 + tail;
        // A new key goes after the last line of its section, broken line included, and before the
        // blank line that separates sections.
        QTest::newRow("new key goes to the end of its section")
            << "db" << "mssqlDb" << head + db1 + db2 + "mssqlDb=new\r\n" + tail;
        // The last section had no final line break, so CR LF is added after b=x before c=new is
        // appended.
        QTest::newRow("key of a last section without a final line break")
            << "publish" << "c" << head + db1 + db2 + "\r\n[Login]\nLastLoginId=sa\r\n[publish]\r\nb=x\r\nc=new\r\n";
        // A missing section is added after a blank line, with its name and key written through
        // ToAnsi.
        QTest::newRow("new section at the end")
            << "新节" << "键" << head + db1 + db2 + tail + "\r\n" + ToAnsi(QStringLiteral("[新节]\r\n键=new\r\n"));
    }
    void writeKeepsEveryOtherLine()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, expected);
        put("; settings of this workstation\r\n[db]\r\nmssqlServer=old\r\nunknownKey=keep me\r\nthis line is broken\r\n"
            "\r\n[Login]\nLastLoginId=sa\r\n[publish]\r\nb=x");
        TIniFile ini(m_path);
        ini.WriteString(section, key, QStringLiteral("new"));
        QCOMPARE(bytes(), expected);
        // A read right after the write returns the new value without the file being reopened.
        QCOMPARE(ini.ReadString(section, key, QString()), QStringLiteral("new"));
    }

    void lookup()
    {
        // Values are trimmed of blanks, a line starting with ';' and a key with no name are
        // ignored, and a key above any section belongs to none. The first of two same-named keys
        // or sections wins, so keys in the second [db] are never found.
        put("top=before any section\r\n"
            "[DB]\r\n  Server = spaced value \r\n;comment=no\r\nkey=first\r\nKEY=second\r\n=nameless\r\n"
            "[db]\r\nother=in duplicate section\r\n"
            "[Next]\r\nkey=next section\r\n");
        TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("db", "server", "-"), QStringLiteral("spaced value"));
        QCOMPARE(ini.ReadString("db", "key", "-"), QStringLiteral("first"));
        QCOMPARE(ini.ReadString("db", ";comment", "-"), QStringLiteral("-"));
        QCOMPARE(ini.ReadString("db", "other", "-"), QStringLiteral("-")); // the first section wins
        QCOMPARE(ini.ReadString("db", "top", "-"), QStringLiteral("-"));
        QCOMPARE(ini.ReadString("next", "key", "-"), QStringLiteral("next section"));
        QVERIFY(ini.SectionExists("NEXT"));
        // The file has no Login section, so SectionExists is false for it.
        QVERIFY(!ini.SectionExists("Login"));
    }

    void numbersAndBooleans_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("integer"); // read with default -7
        QTest::addColumn<bool>("boolean"); // read with default true
        QTest::newRow("whole number") << QByteArray("42") << 42 << true;
        QTest::newRow("blanks around") << QByteArray(" 42 ") << 42 << true;
        QTest::newRow("negative") << QByteArray("-1") << -1 << true;
        // Only 0 reads as false. Any other whole number, negative ones included, reads as true.
        QTest::newRow("zero is false") << QByteArray("0") << 0 << false;
        QTest::newRow("any other number is true") << QByteArray("2") << 2 << true;
        // Anything that is not a whole number gives both defaults: -7 for the integer and true for
        // the boolean, even the word false.
        QTest::newRow("text") << QByteArray("abc") << -7 << true;
        QTest::newRow("trailing text") << QByteArray("12x") << -7 << true;
        QTest::newRow("fraction") << QByteArray("1.5") << -7 << true;
        QTest::newRow("empty") << QByteArray("") << -7 << true;
        QTest::newRow("word true") << QByteArray("false") << -7 << true;
    }
    void numbersAndBooleans()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        put("[s]\r\nv=" + stored + "\r\n");
        TIniFile ini(m_path);
        QCOMPARE(ini.ReadInteger("s", "v", -7), integer);
        QCOMPARE(ini.ReadBool("s", "v", true), boolean);
        // A missing key gives the default passed in.
        QCOMPARE(ini.ReadBool("s", "missing", false), false);
    }

    void writtenKinds()
    {
        // The file does not exist yet. The first write creates it and adds section [s].
        TIniFile ini(m_path);
        ini.WriteInteger("s", "i", -15);
        ini.WriteBool("s", "t", true);
        ini.WriteBool("s", "f", false);
        ini.WriteString("s", "cn", QStringLiteral("中文"));
        ini.WriteString("s", "multi", QStringLiteral("a\r\nb"));
        // Booleans are written as 1 and 0. The CR and the LF of the multi-line value each become a
        // blank, so a CR LF b is stored as "a  b".
        QCOMPARE(bytes(), QByteArray("[s]\r\ni=-15\r\nt=1\r\nf=0\r\ncn=\xd6\xd0\xce\xc4\r\nmulti=a  b\r\n"));
    }

    // Scrambled values may begin or end with a blank or hold bytes that are no valid text.
    void rawBytes()
    {
        // The length of six is passed explicitly. The value ends with a blank and holds an equals
        // sign, and it must come back unchanged.
        const QByteArray raw("\x80 x=\xff ", 6);
        TIniFile ini(m_path);
        ini.WriteBytes("db", "pw", raw);
        QCOMPARE(ini.ReadBytes("db", "pw", "def"), raw);
        // A key that does not exist gives the default bytes.
        QCOMPARE(ini.ReadBytes("db", "none", "def"), QByteArray("def"));
    }

    void unusableFilesGiveDefaults_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        // A section name without its closing bracket starts no section, so the key below it is not
        // found.
        QTest::newRow("unclosed section") << QByteArray("[db\r\nmssqlPort=1\r\n") << true;
    }
    void unusableFilesGiveDefaults()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        if (exists)
            put(content);
        TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("db", "mssqlPort", "d"), QStringLiteral("d"));
        QCOMPARE(ini.ReadInteger("db", "mssqlPort", 1433), 1433);
        QCOMPARE(ini.ReadBytes("db", "mssqlPw", "d"), QByteArray("d"));
        QVERIFY(!ini.SectionExists("db"));
        // A write still works on all three kinds of file and creates the section.
        ini.WriteString("db", "k", "v");
        QCOMPARE(ini.ReadString("db", "k", "d"), QStringLiteral("v"));
    }

    // Anything but a regular text file of sane size reads as empty, says so once, and is
    // never replaced by a write.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // The reason column is text that the single message must contain.
        QTest::newRow("binary") << "file" << QByteArray("\0\xff\xfe[\r\r\n=\n]]=[", 15) << "已损坏";
        QTest::newRow("UTF-16 with its mark") << "file" << QByteArray("\xff\xfe[\0d\0b\0]\0", 10) << "UTF-16";
        QTest::newRow("UTF-16 without mark") << "file" << QByteArray("\0[\0d\0b\0]\0\r\0\n", 14) << "UTF-16";
        // One byte over MaxSize is enough to refuse the file, even though it holds only line
        // breaks.
        QTest::newRow("too large") << "file" << QByteArray(TIniFile::MaxSize + 1, '\r') << "太大";
        QTest::newRow("folder") << "folder" << QByteArray() << "不是普通文件";
        QTest::newRow("pipe") << "fifo" << QByteArray() << "不是普通文件";
        // A symbolic link to a device file is refused like a folder or a pipe.
        QTest::newRow("link to a device") << "device" << QByteArray() << "不是普通文件";
    }
    void refusedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        if (kind == QLatin1String("file"))
            put(content);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(m_path));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(m_path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), m_path));

        // The recorder is created before the TIniFile so it captures the message raised by the
        // first read.
        MessageRecorder messages;
        TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("db", "k", "d"), QStringLiteral("d"));
        QCOMPARE(ini.ReadInteger("db", "k", 7), 7);
        QVERIFY(!ini.SectionExists("db"));
        // A write to a refused path throws instead of replacing what is there.
        QVERIFY_THROWS_EXCEPTION(Exception, ini.WriteString("db", "k", "v"));
        // Several reads and a write together raise only one message.
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().kind, MessageBoxes::Kind::Information);
        const QString text = messages.shown.first().text;
        QVERIFY2(text.contains(m_path) && text.contains(reason) && text.contains(QStringLiteral("请")), qPrintable(text));
        // A refused regular file keeps its exact bytes. The other kinds still are not regular
        // files afterwards.
        if (kind == QLatin1String("file"))
            QCOMPARE(bytes(), content);
        else
            QVERIFY(!QFileInfo(m_path).isFile());
        // init() only removes files, so the folder made by the folder row is removed here too.
        // Each call simply fails on the kind it does not fit.
        QFile::remove(m_path);
        QDir().rmdir(m_path);
    }

    // A file a modern editor wrote in UTF-8, with or without its mark, is read and stays so.
    void utf8Files_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("with mark") << QByteArray("\xEF\xBB\xBF");
        QTest::newRow("without mark") << QByteArray();
    }
    void utf8Files()
    {
        QFETCH(QByteArray, mark);
        // The file is written in UTF-8, with or without the mark.
        put(mark + QStringLiteral("[db]\r\nmssqlServer=服务器Ł\r\n").toUtf8());
        TIniFile ini(m_path);
        QCOMPARE(ini.ReadString("db", "mssqlServer", "-"), QStringLiteral("服务器Ł"));
        ini.WriteString("db", "mssqlDb", QStringLiteral("数据库"));
        // The write keeps the mark if there was one and adds the new line in UTF-8.
        QCOMPARE(bytes(), mark + QStringLiteral("[db]\r\nmssqlServer=服务器Ł\r\nmssqlDb=数据库\r\n").toUtf8());
    }

    // A plain value code page 936 lacks a character of is kept exactly beside the form the
    // old program reads, until that program changes it.
    void valuesBeyondCodePage936()
    {
        TIniFile ini(m_path);
        // A value that code page 936 cannot hold is written twice: the plain key holds a lossy
        // form, and a .utf8 companion key holds the exact value that reads return.
        ini.WriteString("db", "dipUser", QStringLiteral("Łukasz"));
        QCOMPARE(ini.ReadString("db", "dipUser", "-"), QStringLiteral("Łukasz"));
        QCOMPARE(bytes(), QByteArray("[db]\r\ndipUser=?ukasz\r\ndipUser.utf8=\xC5\x81ukasz\r\n"));
        QCOMPARE(TIniFile(m_path).ReadString("db", "dipUser", "-"), QStringLiteral("Łukasz"));

        // Another program changed the plain value, so it no longer matches the companion key. The
        // plain value then wins.
        put("[db]\r\ndipUser=other\r\ndipUser.utf8=\xC5\x81ukasz\r\n");
        QCOMPARE(ini.ReadString("db", "dipUser", "-"), QStringLiteral("other"));

        // Writing a value that the code page can hold removes the companion key.
        ini.WriteString("db", "dipUser", QStringLiteral("张三"));
        QCOMPARE(bytes(), ToAnsi(QStringLiteral("[db]\r\ndipUser=张三\r\n")));
    }

    // The file is read once; it is read again only after something else changed it.
    void readOnce()
    {
        put("[db]\r\nproviderIdx=1\r\n[Login]\r\nLastLoginId=sa\r\n");
        // DiskReads counts reads of the file from disk, so the test compares counts before and
        // after.
        const int before = TIniFile::DiskReads();
        TIniFile &ini = TIniFile::Shared(m_path);
        for (int i = 0; i < 20; ++i)
            QCOMPARE(ini.ReadInteger("db", "providerIdx", 0), 1);
        ini.WriteString("Login", "LastLoginId", "clerk");
        QCOMPARE(TIniFile::Shared(m_path).ReadString("Login", "LastLoginId", "-"), QStringLiteral("clerk"));
        // Shared returns one cached instance per path. Twenty reads, a write and a second Shared
        // lookup add up to a single disk read.
        QCOMPARE(TIniFile::DiskReads() - before, 1);
        // The file is changed behind the instance's back, so the next read loads it again and the
        // count becomes 2.
        put("[db]\r\nproviderIdx=3\r\n");
        QCOMPARE(ini.ReadInteger("db", "providerIdx", 0), 3);
        QCOMPARE(TIniFile::DiskReads() - before, 2);
    }

    void newFileIsOwnerOnly()
    {
        TIniFile ini(m_path);
        ini.WriteString("db", "k", "v");
        namespace fs = std::filesystem;
        const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
        // A file created by a write allows only its owner to read and write it, and rewriting it
        // keeps those permissions.
        QCOMPARE(int(fs::status(m_path.toStdString()).permissions()), int(ownerOnly));
        ini.WriteString("db", "k", "w");
        QCOMPARE(int(fs::status(m_path.toStdString()).permissions()), int(ownerOnly));
    }

    void unwritableFileThrows()
    {
        // The folders in this path do not exist. Reads give the default and the write throws.
        TIniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/cfg.ini")));
        QCOMPARE(ini.ReadString("db", "k", "d"), QStringLiteral("d"));
        QVERIFY_THROWS_EXCEPTION(Exception, ini.WriteString("db", "k", "v"));
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
