// engines: sqlite postgres
#include "data/errors.h"
#include "data/recordset.h"
#include "data/messagebox.h"
#include "data/temppath.h"
#include "maintenance/doc.h"
#include "maintenance/docsfrm.h"
#include "maintenance/link.h"
#include "maintenance/shell.h"
#include "maintenance/toolsfrm.h"
#include "messagerecorder.h"
#include "shellrecorder.h"
#include "databasetest.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 768 bytes holding each value from 0 to 255 three times, so any byte the storage path altered or
// dropped shows up in the comparison.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

// The process's resident memory, in bytes, as /proc/self/status gives it under key.
qint64 memoryFigure(const char *key)
{
    // Linux only; where the file cannot be opened the figure is 0, and both the reset and the peak
    // then read 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong() * 1024;
    // A key absent from the file also yields 0.
    return 0;
}

// VmHWM is the highest resident size since the process started or since the last reset through
// clear_refs.
qint64 peakMemory() { return memoryFigure("VmHWM:"); }

// Starts the peak anew from the memory in use now, which it returns.
qint64 resetPeakMemory()
{
    // Writing "5" to clear_refs makes the kernel reset the peak resident size to the current one;
    // if the file cannot be opened, the old peak stays.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return memoryFigure("VmRSS:");
}

// Reads the row count straight from the table, independent of how TDoc or TDocSet filter or cache.
int docCount()
{
    TRecordSet set;
    set.Open(QStringLiteral("select count(*) from doc"));
    return set.DataSet().Fields(0)->AsInteger();
}

} // namespace

// Each test starts from a freshly created schema; m_shell records shell opens and program starts
// in place of real ones.
class TestDocLink : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    ShellRecorder m_shell;

    // Writes into the per-run temporary folder and returns the full path; an existing file of that
    // name is replaced.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        // The marker keeps a failed read from passing as an empty file, which matters for the
        // empty-file row.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        // Both recorder lists are cleared so each test compares only the opens and starts it
        // caused itself.
        m_shell.opened.clear();
        m_shell.started.clear();
    }

    // The stored bytes come back unchanged; a new description touches neither bytes nor source.
    void documentRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("every byte value") << everyByte();
        // A zero-length document must store and come back as zero bytes.
        QTest::newRow("empty file") << QByteArray();
    }
    void documentRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QString file = writeFile(QStringLiteral("manual.bin"), bytes);
        TDoc doc;
        doc.LoadFromFile(file);
        // Double and single quotes in the title check that values reach the database without
        // breaking the statement.
        doc.Title = QStringLiteral("说明书 \"第一版\" 'a'");
        doc.Note = QStringLiteral("旧描述");
        doc.InsertDoc();

        TDocSet docs;
        QCOMPARE(docs.DataSet().RecordCount(), 1);
        const int id = docs.IdFld->AsInteger();

        TDoc changed;
        changed.LoadById(id);
        changed.Note = QStringLiteral("新描述");
        // Source is set here only to show that UpdateDoc ignores it: the reload below still has
        // the original path.
        changed.Source = QStringLiteral("/elsewhere");
        changed.UpdateDoc();

        TDoc loaded;
        loaded.LoadById(id);
        QCOMPARE(loaded.Id, id);
        QCOMPARE(loaded.Title, doc.Title);
        QCOMPARE(loaded.Note, QStringLiteral("新描述"));
        QCOMPARE(loaded.Source, file);
        const QString saved = m_dir.filePath(QStringLiteral("saved.bin"));
        QVERIFY(loaded.SaveToFile(saved));
        QCOMPARE(readFile(saved), bytes);

        loaded.ShellOpen();
        // ShellOpen writes the stored bytes to the private temporary folder under the source's
        // file name and opens that copy, not the original.
        QCOMPARE(m_shell.opened, QList<QUrl>{QUrl::fromLocalFile(TempPath() + QStringLiteral("manual.bin"))});
        QCOMPARE(readFile(TempPath() + QStringLiteral("manual.bin")), bytes);

        loaded.DeleteDoc();
        QCOMPARE(docCount(), 0);
        TDoc gone;
        gone.LoadById(id);
        // LoadById of a missing row leaves Id at -1.
        QCOMPARE(gone.Id, -1);
        // deleted by someone else while it was shown: nothing is written or opened
        m_shell.opened.clear();
        // The object still holds its old Id, but the row is gone, so SaveToFile returns false
        // without creating the file and ShellOpen opens nothing.
        QVERIFY(!loaded.SaveToFile(m_dir.filePath(QStringLiteral("late.bin"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("late.bin"))));
        loaded.ShellOpen();
        QCOMPARE(m_shell.opened, QList<QUrl>());
    }

    // The bytes move in chunks with their progress; stopping it while a document is stored
    // leaves no row, and while it is saved out leaves no file.
    void cancelledCopiesLeaveNothing()
    {
        // 3 MiB and 17 bytes, so the last chunk is partial; the fill varies with each position and
        // each 4096-byte block so that chunks cannot be mistaken for one another.
        QByteArray bytes(3 * 1024 * 1024 + 17, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 + i / 4096);
        const QString file = writeFile(QStringLiteral("big.bin"), bytes);
        QList<qint64> steps;
        // Builds a progress callback that records each done figure and keeps going while the total
        // is the full size and no more than chunks calls have come; the next call returns false
        // and stops the copy.
        auto stopAfter = [&steps](int chunks) {
            return [&steps, chunks](qint64 done, qint64 total) {
                steps << done;
                return total == 3 * 1024 * 1024 + 17 && steps.size() <= chunks;
            };
        };

        TDoc doc;
        doc.LoadFromFile(file);
        doc.Title = QStringLiteral("大文件");
        QVERIFY_THROWS_EXCEPTION(EAbort, doc.InsertDoc(stopAfter(2)));
        // With stopAfter(2), calls at 0 and 1 MiB return true and the third, at 2 MiB, returns
        // false: chunks are 1 MiB, progress is reported before each one, and the refusal throws
        // EAbort with no row left and Id still -1.
        QCOMPARE(steps, (QList<qint64>{0, 1024 * 1024, 2 * 1024 * 1024}));
        QCOMPARE(docCount(), 0);
        QCOMPARE(doc.Id, -1);

        steps.clear();
        doc.InsertDoc(stopAfter(100));
        // A finished copy reports 0, 1, 2 and 3 MiB, then the full size once the 17-byte tail is
        // written.
        QCOMPARE(steps, (QList<qint64>{0, 1024 * 1024, 2 * 1024 * 1024, 3 * 1024 * 1024, bytes.size()}));
        QCOMPARE(docCount(), 1);

        const QString saved = m_dir.filePath(QStringLiteral("big-out.bin"));
        steps.clear();
        // The fourth progress call refuses, so the output file is already partly written; it must
        // still not exist afterwards.
        QVERIFY_THROWS_EXCEPTION(EAbort, doc.SaveToFile(saved, stopAfter(3)));
        QVERIFY(!QFile::exists(saved));
        // The default call needs no callback and copies everything.
        QVERIFY(doc.SaveToFile(saved));
        QCOMPARE(readFile(saved), bytes);
    }

    // The temporary copy always lands in the private folder, whatever the stored source says.
    void temporaryFileName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\资料\\手册.pdf" << "手册.pdf";
        QTest::newRow("unix path") << "/home/a/drawing.dwg" << "drawing.dwg";
        // Only the last component is kept, so ".." segments and absolute folders cannot move the
        // copy out of TempPath().
        QTest::newRow("climbing out") << "..\\..\\x.bat" << "x.bat";
        QTest::newRow("absolute system file") << "/etc/passwd" << "passwd";
        // Both slash and backslash count as separators, whatever the platform.
        QTest::newRow("mixed separators") << "a/b\\c.txt" << "c.txt";
        // When no usable name is left (a trailing separator, only "..", or nothing), the name
        // falls back to "document".
        QTest::newRow("no file name") << "C:\\docs\\" << "document";
        QTest::newRow("parent only") << "../.." << "document";
        QTest::newRow("empty") << "" << "document";
    }
    void temporaryFileName()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QCOMPARE(TDoc::TempFileName(source), TempPath() + name);
    }

    // A document of 100 MB goes in and out without the process holding it more than the
    // engine needs: the embedded engine copies chunk by chunk through its page cache; the
    // server takes and gives the value whole, held once by us and once by its client library.
    void largeDocumentKeepsMemoryBounded()
    {
        const qint64 size = 100 * 1024 * 1024;
        const QString file = m_dir.filePath(QStringLiteral("large.bin"));
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // a sparse file: quick to make, read as zeros but for the marks at both ends
            f.write("head");
            QVERIFY(f.resize(size - 4));
            QVERIFY(f.seek(size - 4));
            f.write("tail");
        }
        // The bound is the file size for the embedded engine and three times it for PostgreSQL, in
        // line with the copies described above.
        const qint64 bound = TestDatabase::IsPostgres() ? 3 * size : size;
        TDoc doc;
        doc.LoadFromFile(file);
        doc.Title = QStringLiteral("大文件");

        // Each measurement starts from a fresh peak, so storing and saving are judged separately
        // by how far the peak rises above the resident size at that moment.
        qint64 base = resetPeakMemory();
        doc.InsertDoc();
        const qint64 storing = peakMemory() - base;
        const QString saved = m_dir.filePath(QStringLiteral("large-out.bin"));
        base = resetPeakMemory();
        QVERIFY(doc.SaveToFile(saved));
        const qint64 saving = peakMemory() - base;
        // Figures are shifted by 20 bits to print whole MiB.
        qInfo("peak growth storing %lld MB, saving %lld MB", storing >> 20, saving >> 20);
        QVERIFY2(storing < bound, qPrintable(QString::number(storing >> 20)));
        QVERIFY2(saving < bound, qPrintable(QString::number(saving >> 20)));

        QFile out(saved);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.size(), size);
        QCOMPARE(out.read(4), QByteArray("head"));
        QVERIFY(out.seek(size - 4));
        QCOMPARE(out.read(4), QByteArray("tail"));
        out.close();
        // The two 100 MB files are removed here instead of waiting for the temporary folder to go.
        QFile::remove(saved);
        QFile::remove(file);
    }

    // A file that cannot be read is refused when chosen, and one that went away before it is
    // stored leaves no row.
    void unreadableFileChangesNothing()
    {
        TDoc doc;
        // A missing path and a folder both throw when chosen.
        QVERIFY_THROWS_EXCEPTION(Exception, doc.LoadFromFile(m_dir.filePath(QStringLiteral("missing.pdf"))));
        QVERIFY_THROWS_EXCEPTION(Exception, doc.LoadFromFile(m_dir.path()));
        // A refused choice leaves Source empty instead of keeping the rejected path.
        QCOMPARE(doc.Source, QString());

        const QString file = writeFile(QStringLiteral("gone.pdf"), "%PDF");
        doc.LoadFromFile(file);
        doc.Title = QStringLiteral("走了");
        // The file disappears after it was chosen, so the failure comes only when InsertDoc reads
        // it, and no row may remain.
        QFile::remove(file);
        QVERIFY_THROWS_EXCEPTION(Exception, doc.InsertDoc());
        QCOMPARE(docCount(), 0);
    }

    void linkRoundTrip()
    {
        TLink link;
        link.Title = QStringLiteral("公司网站");
        link.lpFile = TLink::WebBrowser;
        // WebBrowser is stored as the literal "IEXPLORE.EXE" checked below.
        link.lpParameters = QStringLiteral("http://");
        link.Note = QStringLiteral("说明");
        link.InsertLink();
        link.Title = QStringLiteral("第二个");
        // InsertLink on the same object adds a second row instead of updating the first.
        link.InsertLink();

        TLinkSet links;
        QCOMPARE(links.DataSet().RecordCount(), 2);
        QCOMPARE(links.TitleFld->AsString(), QStringLiteral("公司网站"));
        TLink loaded;
        QVERIFY(loaded.LoadById(links.IdFld->AsInteger()));
        QCOMPARE(loaded.lpFile, QStringLiteral("IEXPLORE.EXE"));
        QCOMPARE(loaded.lpParameters, QStringLiteral("http://"));
        // A link inserted without a group gets group 0.
        QCOMPARE(loaded.GroupId, 0);
        loaded.lpParameters = QStringLiteral("www.example.com/a b");
        loaded.UpdateLink();
        loaded.DeleteLink();
        TLink gone;
        // Like TDoc, a missing row leaves Id at -1, and LoadById also returns false.
        QVERIFY(!gone.LoadById(loaded.Id));
        QCOMPARE(gone.Id, -1);
    }

    // Running a link: web addresses in the browser, programs started without a shell,
    // documents with their program; what cannot run gives a clear message.
    void runLink_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("started");
        // opened is the URL expected to be opened (empty for none), started the expected argument
        // list, error the expected message; a leading "@" stands for a file in the test folder.
        QTest::addColumn<QString>("error");
        QTest::newRow("web link") << "IEXPLORE.EXE" << "https://example.com/x?a=1" << "https://example.com/x?a=1" << QStringList() << "";
        QTest::newRow("web address without scheme") << "IEXPLORE.EXE" << "www.example.com" << "http://www.example.com" << QStringList() << "";
        // A scheme with nothing after it is refused with a message naming the link's title.
        QTest::newRow("bare scheme") << "IEXPLORE.EXE" << "http://" << "" << QStringList() << "不能打开链接 \"工具\": 网址 \"http://\" 不正确.";
        // Parameters are split like shell words, quotes removed, but nothing is interpreted: the
        // text with a semicolon reaches the program as one argument.
        QTest::newRow("program with arguments") << "@tool.sh" << "-v 'two words' \"x;rm -rf /\"" << ""
                                                << QStringList{"@tool.sh", "-v", "two words", "x;rm -rf /"} << "";
        // A file that is not executable is opened with its associated program, and its parameters
        // are dropped.
        QTest::newRow("document") << "@note.txt" << "ignored" << "@note.txt" << QStringList() << "";
        // a share mounted with every file executable
        QTest::newRow("executable document") << "@marked.txt" << "" << "@marked.txt" << QStringList() << "";
        QTest::newRow("old windows program") << "C:\\Program Files\\x.exe" << "" << "" << QStringList()
                                             << "不能打开链接 \"工具\": 文件 C:\\Program Files\\x.exe 不存在.";
        // Only the exact upper-case name means the browser; any other spelling is taken as a path
        // and fails as a missing file.
        QTest::newRow("lower-case browser is a file") << "iexplore.exe" << "www.example.com" << "" << QStringList()
                                                      << "不能打开链接 \"工具\": 文件 iexplore.exe 不存在.";
    }
    void runLink()
    {
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, opened);
        QFETCH(QStringList, started);
        QFETCH(QString, error);
        // Turns "@name" into a path in the test folder and leaves any other text unchanged.
        const auto local = [this](QString text) {
            return text.startsWith(QLatin1Char('@')) ? m_dir.filePath(text.mid(1)) : text;
        };
        // A minimal script marked executable for its owner, so the program row has something that
        // can be started.
        QFile script(writeFile(QStringLiteral("tool.sh"), "#!/bin/sh\n"));
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        writeFile(QStringLiteral("note.txt"), "note");
        QFile marked(writeFile(QStringLiteral("marked.txt"), "text"));
        marked.setPermissions(marked.permissions() | QFile::ExeOwner);

        TLink link;
        link.Title = QStringLiteral("工具");
        link.lpFile = local(file);
        link.lpParameters = parameters;
        // A run that returns must have been expected to succeed; an EPlainError must carry exactly
        // the expected message, and any other exception fails the test.
        try {
            link.Run(nullptr);
            QCOMPARE(QString(), error);
        } catch (const EPlainError &e) {
            QCOMPARE(e.message(), error);
        }
        const QString openedLocal = local(opened);
        // A local file is compared as a file URL and a web address as parsed, so the two forms are
        // not mixed up.
        QCOMPARE(m_shell.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>{opened.startsWith(QLatin1Char('@')) ? QUrl::fromLocalFile(openedLocal) : QUrl(opened)});
        if (!started.isEmpty())
            started[0] = local(started[0]);
        QCOMPARE(m_shell.started, started.isEmpty() ? QList<QStringList>() : QList<QStringList>{started});
    }

    // The tool editor's checks, each problem on its own line of one message.
    void toolEditorChecks_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("problems");
        QTest::newRow("new web link as it opens") << "站点" << true << "http://" << "" << QStringList();
        QTest::newRow("nothing entered") << "" << true << "" << "" << QStringList{"\"标题\" 不能为空", "\"网址\" 不能为空且应以 \"http://\" 开头"};
        // With no file, the missing-file check still runs on the empty name, hence the doubled
        // space.
        QTest::newRow("no file") << "记事" << false << "http://x" << "" << QStringList{"\"文件地址\" 不能为空", "文件  不存在"};
        // A folder is reported as a file that does not exist.
        QTest::newRow("a folder") << "记事" << false << "" << "/tmp" << QStringList{"文件 /tmp 不存在"};
        QTest::newRow("missing file") << "" << false << "" << "/no/such/file.txt"
                                      << QStringList{"\"标题\" 不能为空", "文件 /no/such/file.txt 不存在"};
    }
    void toolEditorChecks()
    {
        QFETCH(QString, title);
        QFETCH(bool, web);
        QFETCH(QString, url);
        QFETCH(QString, file);
        QFETCH(QStringList, problems);
        MessageRecorder boxes;
        TToolEditorFrm editor(-1);
        QCOMPARE(editor.edtFile()->text(), QStringLiteral("IEXPLORE.EXE"));
        QCOMPARE(editor.edtUrl()->text(), QStringLiteral("http://"));
        editor.edtTitle()->setText(title);
        (web ? editor.rbWeb() : editor.rbFile())->click();
        QCOMPARE(editor.edtUrl()->isEnabled(), web);
        QCOMPARE(editor.edtFile()->isEnabled(), !web);
        editor.edtUrl()->setText(url);
        if (!web)
            editor.edtFile()->setText(file);
        editor.OkBtn1()->click();
        TLinkSet links;
        if (problems.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(links.DataSet().RecordCount(), 1);
            QCOMPARE(links.lpFileFld->AsString(), QStringLiteral("IEXPLORE.EXE"));
            QCOMPARE(links.lpParametersFld->AsString(), QStringLiteral("http://"));
            return;
        }
        // The message is a fixed header, then each problem after a carriage return, then a closing
        // period, all shown once as a hint.
        QString expected = QStringLiteral("请按以下提示完成各项内容:\t\r");
        for (const QString &problem : problems)
            expected += QLatin1Char('\r') + problem;
        QCOMPARE(boxes.texts(), QStringList{expected + QLatin1Char('.')});
        QCOMPARE(boxes.shown.first().kind, MessageBoxes::Kind::Hint);
        QCOMPARE(links.DataSet().RecordCount(), 0);
        // With problems, nothing is stored and the dialog stays open.
        QVERIFY(editor.result() != QDialog::Accepted);
    }

    void docEditorNeedsTitle()
    {
        MessageRecorder boxes;
        // The document editor uses the same message layout; a loaded file without a title is
        // refused and stores no row.
        TDocEditorFrm editor(-1);
        editor.Doc().LoadFromFile(writeFile(QStringLiteral("a.txt"), "bytes"));
        editor.OkBtn1()->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空.")});
        QCOMPARE(docCount(), 0);
    }
};

QTEST_MAIN(TestDocLink)
#include "tst_doclink.moc"
