// engines: sqlite postgres
#include "data/errors.h"
#include "data/recordset.h"
#include "data/zwlib.h"
#include "maintenance/doc.h"
#include "maintenance/docsfrm.h"
#include "maintenance/link.h"
#include "maintenance/shell.h"
#include "maintenance/toolsfrm.h"
#include "messagerecorder.h"
#include "shellrecorder.h"
#include "testdb.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray everyByte()
{
    QByteArray bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            bytes.append(char(b));
    return bytes;
}

int docCount()
{
    TRecordSet set;
    set.Open(QStringLiteral("select count(*) from doc"));
    return set.DataSet().Fields(0)->AsInteger();
}

} // namespace

class TestDocLink : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
    ShellRecorder m_shell;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
    }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        m_db->Recreate();
        m_shell.opened.clear();
        m_shell.started.clear();
    }

    // The stored bytes come back unchanged; a new description touches neither bytes nor source.
    void documentRoundTrip_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("every byte value") << everyByte();
        QTest::newRow("empty file") << QByteArray();
    }
    void documentRoundTrip()
    {
        QFETCH(QByteArray, bytes);
        const QString file = writeFile(QStringLiteral("manual.bin"), bytes);
        TDoc doc;
        doc.LoadFromFile(file);
        doc.Title = QStringLiteral("说明书 \"第一版\" 'a'");
        doc.Note = QStringLiteral("旧描述");
        doc.InsertDoc();

        TDocSet docs;
        QCOMPARE(docs.DataSet().RecordCount(), 1);
        const int id = docs.IdFld->AsInteger();

        TDoc changed;
        changed.LoadById(id);
        changed.Note = QStringLiteral("新描述");
        changed.Data = "must not be stored";
        changed.Source = QStringLiteral("/elsewhere");
        changed.UpdateDoc();

        TDoc loaded;
        loaded.LoadById(id);
        QCOMPARE(loaded.Id, id);
        QCOMPARE(loaded.Title, doc.Title);
        QCOMPARE(loaded.Note, QStringLiteral("新描述"));
        QCOMPARE(loaded.Source, file);
        QCOMPARE(loaded.Data, bytes);

        loaded.ShellOpen(nullptr);
        QCOMPARE(m_shell.opened, QList<QUrl>{QUrl::fromLocalFile(TempPath() + QStringLiteral("manual.bin"))});
        QFile temp(TempPath() + QStringLiteral("manual.bin"));
        QVERIFY(temp.open(QIODevice::ReadOnly));
        QCOMPARE(temp.readAll(), bytes);

        loaded.DeleteDoc();
        QCOMPARE(docCount(), 0);
        TDoc gone;
        gone.LoadById(id);
        QCOMPARE(gone.Id, -1);
    }

    // The temporary copy always lands in the private folder, whatever the stored source says.
    void temporaryFileName_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("windows path") << "C:\\资料\\手册.pdf" << "手册.pdf";
        QTest::newRow("unix path") << "/home/a/drawing.dwg" << "drawing.dwg";
        QTest::newRow("climbing out") << "..\\..\\x.bat" << "x.bat";
        QTest::newRow("absolute system file") << "/etc/passwd" << "passwd";
        QTest::newRow("mixed separators") << "a/b\\c.txt" << "c.txt";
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

    void unreadableFileChangesNothing()
    {
        TDoc doc;
        doc.Data = "kept";
        QVERIFY_THROWS_EXCEPTION(Exception, doc.LoadFromFile(m_dir.filePath(QStringLiteral("missing.pdf"))));
        QCOMPARE(doc.Data, QByteArray("kept"));
        QCOMPARE(doc.Source, QString());
    }

    void linkRoundTrip()
    {
        TLink link;
        link.Title = QStringLiteral("公司网站");
        link.lpFile = TLink::WebBrowser;
        link.lpParameters = QStringLiteral("http://");
        link.Note = QStringLiteral("说明");
        link.InsertLink();
        link.Title = QStringLiteral("第二个");
        link.InsertLink();

        TLinkSet links;
        QCOMPARE(links.DataSet().RecordCount(), 2);
        QCOMPARE(links.TitleFld->AsString(), QStringLiteral("公司网站"));
        TLink loaded;
        QVERIFY(loaded.LoadById(links.IdFld->AsInteger()));
        QCOMPARE(loaded.lpFile, QStringLiteral("IEXPLORE.EXE"));
        QCOMPARE(loaded.lpParameters, QStringLiteral("http://"));
        QCOMPARE(loaded.GroupId, 0);
        loaded.lpParameters = QStringLiteral("www.example.com/a b");
        loaded.UpdateLink();
        loaded.DeleteLink();
        TLink gone;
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
        QTest::addColumn<QString>("error");
        QTest::newRow("web link") << "IEXPLORE.EXE" << "https://example.com/x?a=1" << "https://example.com/x?a=1" << QStringList() << "";
        QTest::newRow("web address without scheme") << "IEXPLORE.EXE" << "www.example.com" << "http://www.example.com" << QStringList() << "";
        QTest::newRow("bare scheme") << "IEXPLORE.EXE" << "http://" << "" << QStringList() << "网址 \"http://\" 不正确.";
        QTest::newRow("program with arguments") << "@tool.sh" << "-v 'two words' \"x;rm -rf /\"" << ""
                                                << QStringList{"@tool.sh", "-v", "two words", "x;rm -rf /"} << "";
        QTest::newRow("document") << "@note.txt" << "ignored" << "@note.txt" << QStringList() << "";
        QTest::newRow("old windows program") << "C:\\Program Files\\x.exe" << "" << "" << QStringList()
                                             << "文件 C:\\Program Files\\x.exe 不存在.";
        QTest::newRow("lower-case browser is a file") << "iexplore.exe" << "www.example.com" << "" << QStringList()
                                                      << "文件 iexplore.exe 不存在.";
    }
    void runLink()
    {
        QFETCH(QString, file);
        QFETCH(QString, parameters);
        QFETCH(QString, opened);
        QFETCH(QStringList, started);
        QFETCH(QString, error);
        const auto local = [this](QString text) {
            return text.startsWith(QLatin1Char('@')) ? m_dir.filePath(text.mid(1)) : text;
        };
        QFile script(writeFile(QStringLiteral("tool.sh"), "#!/bin/sh\n"));
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        writeFile(QStringLiteral("note.txt"), "note");

        TLink link;
        link.lpFile = local(file);
        link.lpParameters = parameters;
        try {
            link.Run(nullptr);
            QCOMPARE(QString(), error);
        } catch (const Exception &e) {
            QCOMPARE(e.message(), error);
        }
        const QString openedLocal = local(opened);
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
        QTest::newRow("no file") << "记事" << false << "http://x" << "" << QStringList{"\"文件地址\" 不能为空"};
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
        QString expected = QStringLiteral("请按以下提示完成各项内容:\t\r");
        for (const QString &problem : problems)
            expected += QLatin1Char('\r') + problem;
        QCOMPARE(boxes.texts(), QStringList{expected + QLatin1Char('.')});
        QCOMPARE(links.DataSet().RecordCount(), 0);
        QVERIFY(editor.result() != QDialog::Accepted);
    }

    void docEditorNeedsTitle()
    {
        MessageRecorder boxes;
        TDocEditorFrm editor(-1);
        editor.Doc().Data = "bytes";
        editor.OkBtn1()->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请按以下提示完成各项内容:\t\r\r\"标题\" 不能为空.")});
        QCOMPARE(docCount(), 0);
    }
};

QTEST_MAIN(TestDocLink)
#include "tst_doclink.moc"
