/*
 * Checks TDBConfiger, which reads the database settings from cfg.ini in the AppHome folder and
 * writes them back. It also builds a connection string for the chosen provider and edits the
 * server sections of the file that FREETDSCONF names. initTestCase points AppHome and FREETDSCONF
 * into one temporary folder, and init deletes both files, so every case starts with neither file
 * present. ReplyServer answers the DIP lookup over loopback HTTP, so the tests can check both the
 * request and how replies are parsed. Cases that create a MessageRecorder compare its recorded
 * texts to see which messages were shown.
 */
#include "data/apphome.h"
#include "app/dbconfiger.h"
#include "data/messagebox.h"
#include "data/codepage.h"
#include "data/scramble.h"
#include "messagerecorder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Expected text of the information message after any failed DIP lookup, including its leading CR
// LF and trailing tab, which are compared exactly.
const QString DipFailure = QStringLiteral("\r\n无法获得DIP连接信息,请检查网络是否畅通.\t");

// An HTTP server on loopback that answers every request with one fixed reply, or not at all.
class ReplyServer : public QObject {
public:
    // Sent verbatim as the reply body; its size becomes the Content-Length header.
    QByteArray body;
    // Added as a Content-Type header only when non-empty, so the client must guess the encoding
    // otherwise.
    QByteArray contentType;
    QByteArray status = "200 OK";
    // When set, the request line is still recorded but no reply is sent, so the client waits until
    // its own time-out.
    bool silent = false;
    // First line of the most recent request with the line break trimmed, e.g. "GET /dip?user=x
    // HTTP/1.1".
    QByteArray requestLine;

    // Listening on port 0 lets the system choose a free loopback port; url() reads it back with
    // serverPort().
    ReplyServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, &ReplyServer::accept);
        m_server.listen(QHostAddress::LocalHost);
    }
    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }

private:
    // Drains every pending connection. readyRead can fire several times while a request arrives,
    // so each socket waits for a whole line, then sets the "answered" property so it replies only
    // once. The reply carries Connection: close and an exact Content-Length, and
    // disconnectFromHost ends the exchange after the write is flushed.
    void accept()
    {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine() || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                requestLine = socket->readLine().trimmed();
                if (silent)
                    return;
                QByteArray reply = "HTTP/1.1 " + status + "\r\nConnection: close\r\nContent-Length: "
                    + QByteArray::number(body.size()) + "\r\n";
                if (!contentType.isEmpty())
                    reply += "Content-Type: " + contentType + "\r\n";
                socket->write(reply + "\r\n" + body);
                socket->disconnectFromHost();
            });
        }
    }
    QTcpServer m_server;
};
} // namespace

class TestDBConfiger : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, so every case shares one folder that is deleted afterwards.
    QTemporaryDir m_dir;
    // cfg.ini inside the AppHome folder, set once in initTestCase.
    QString m_cfg;
    // FreeTDS alias file; FREETDSCONF points here, so SetServerAlias writes into the temporary
    // folder.
    QString m_alias;

    // Returns an empty array when the file cannot be opened, so a missing file reads the same as
    // an empty one.
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // QVERIFY returns only from this helper, so a failed open marks the case failed but the caller
    // keeps running.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Uses code page 936 text and non-default ports (1444, 5433) so a save and reload shows both
    // text conversion and port parsing, not defaults.
    static void fill(TDBConfiger &c)
    {
        c.MssqlServer = QStringLiteral("srv");
        c.MssqlPort = 1444;
        c.MssqlDb = QStringLiteral("设备");
        c.MssqlUser = QStringLiteral("sa");
        c.MssqlPw = QStringLiteral("口令9");
        c.JetFile = QStringLiteral("/data/设备.mdb");
        c.JetUser = QStringLiteral("admin");
        c.JetPw = QStringLiteral("jp");
        c.DipUrl = QStringLiteral("http://dip/x.asp");
        c.DipUser = QStringLiteral("张三");
        c.PgServer = QStringLiteral("pghost");
        c.PgPort = 5433;
        c.PgDb = QStringLiteral("ledger");
        c.PgUser = QStringLiteral("tavlo");
        c.PgPw = QStringLiteral("秘密");
    }

private slots:
    void initTestCase()
    {
        AppHome::SetDir(m_dir.path());
        m_cfg = AppHome::File(QStringLiteral("cfg.ini"));
        m_alias = m_dir.filePath(QStringLiteral("freetds.conf"));
        qputenv("FREETDSCONF", m_alias.toLocal8Bit());
    }
    void init()
    {
        QFile::remove(m_cfg);
        QFile::remove(m_alias);
    }

    // Tries three sources in turn: "--home" followed by a separate argument, "--home=" in one
    // argument, then TAVLO_HOME. The variable is unset before Dir() is read, so the value must
    // have been taken inside Init. The case ends by restoring the temporary folder that later
    // cases rely on.
    void homeFolder()
    {
        AppHome::Init({QStringLiteral("tavlo"), QStringLiteral("--home"), QStringLiteral("/srv/one")});
        QCOMPARE(AppHome::File(QStringLiteral("cfg.ini")), QStringLiteral("/srv/one/cfg.ini"));
        AppHome::Init({QStringLiteral("tavlo"), QStringLiteral("--home=/srv/two")});
        QCOMPARE(AppHome::Dir(), QStringLiteral("/srv/two"));
        qputenv("TAVLO_HOME", "/srv/three");
        AppHome::Init({QStringLiteral("tavlo")});
        qunsetenv("TAVLO_HOME");
        QCOMPARE(AppHome::Dir(), QStringLiteral("/srv/three"));
        // an installed program (no cfg.ini beside it) keeps its home in the user's data folder
        qputenv("XDG_DATA_HOME", "/srv/data");
        AppHome::SetDir(QString());
        const QString installed = AppHome::Dir();
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(installed, QStringLiteral("/srv/data/tavlo"));
        AppHome::SetDir(m_dir.path());
    }

    // A missing cfg.ini and an empty one must give the same defaults.
    void defaults_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("no cfg.ini") << false;
        QTest::newRow("empty cfg.ini") << true;
    }
    // With every text empty and provider 0, GetConnStr yields an empty string, and the last check
    // shows reading leaves the file as it was.
    void defaults()
    {
        QFETCH(bool, exists);
        if (exists)
            writeFile(m_cfg, QByteArray());
        TDBConfiger c;
        QCOMPARE(c.ProviderIdx, 0);
        QCOMPARE(c.DefaultCon, true);
        QCOMPARE(c.MssqlPort, 1433);
        QCOMPARE(c.PgPort, 5432);
        QCOMPARE(c.JetDefaultPw, QStringLiteral("mirefold"));
        for (const QString &text : {c.MssqlServer, c.MssqlDb, c.MssqlUser, c.MssqlPw, c.JetFile, c.JetUser, c.JetPw,
                                    c.DipUrl, c.DipUser, c.PgServer, c.PgDb, c.PgUser, c.PgPw})
            QVERIFY(text.isEmpty());
        QVERIFY(!c.SmartConnect);
        QCOMPARE(c.GetConnStr(), QString());
        QCOMPARE(QFile::exists(m_cfg), exists); // reading never creates the file
    }

    // With providerIdx=1 and no defaultCon key, DefaultCon stays true, so the jetfile value is
    // ignored and tavlo.mdb in the home folder is used. A jetDefaultPw key replaces the default
    // password "mirefold" in the result.
    void defaultDatabase()
    {
        writeFile(m_cfg, "[db]\r\nproviderIdx=1\r\njetfile=ignored\r\n");
        const QString file = m_dir.filePath(QStringLiteral("tavlo.mdb"));
        QCOMPARE(TDBConfiger().GetConnStr(),
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=mirefold;"
                                "Persist Security Info=True")
                     .arg(file));
        writeFile(m_cfg, "[db]\r\nproviderIdx=1\r\njetDefaultPw=other\r\n");
        QCOMPARE(TDBConfiger().GetConnStr(),
                 QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=other;"
                                "Persist Security Info=True")
                     .arg(file));
    }

    // A cfg.ini as the Windows program leaves it: CRLF, texts and scrambled values in code
    // page 936, sections of other parts of the program.
    void windowsFile()
    {
        // TAVLO_FIXTURES is a string macro naming the fixture folder; the empty check catches a
        // wrong path before any comparison.
        const QByteArray original = fileBytes(QStringLiteral(TAVLO_FIXTURES "/cfg_windows.ini"));
        QVERIFY(!original.isEmpty());
        writeFile(m_cfg, original);
        TDBConfiger c;
        QCOMPARE(c.ProviderIdx, 1);
        QCOMPARE(c.DefaultCon, false);
        QCOMPARE(c.MssqlServer, QStringLiteral("服务器1"));
        QCOMPARE(c.MssqlPort, 1444);
        QCOMPARE(c.MssqlDb, QStringLiteral("equip"));
        QCOMPARE(c.MssqlUser, QStringLiteral("sa"));
        QCOMPARE(c.MssqlPw, QStringLiteral("s3cret!"));
        QCOMPARE(c.JetFile, QStringLiteral("D:\\设备台账\\数据.mdb"));
        QCOMPARE(c.JetUser, QStringLiteral("管理员"));
        QCOMPARE(c.JetPw, QStringLiteral("秘密pw"));
        QCOMPARE(c.DipUrl, QStringLiteral("http://dip.example.com/conn.asp"));
        QCOMPARE(c.DipUser, QStringLiteral("张三"));
        // A named Jet file gives a different key order from the default-database form: Mode and
        // the password come before Data Source.
        const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database "
                                           "Password=秘密pw;Data Source=D:\\设备台账\\数据.mdb;Persist Security Info=True");
        QCOMPARE(c.GetConnStr(), jet);

        // Saving the same settings gives back every byte; only the server engine's keys are new.
        c.Save();
        QByteArray expected = original;
        // The new PostgreSQL keys land right before the "[Login]" header, in their saved order and
        // with CR LF endings like the rest of the file.
        expected.insert(expected.indexOf("[Login]"), "pgServer=\r\npgPort=5432\r\npgDb=\r\npgUser=\r\npgPw=\r\n");
        QCOMPARE(fileBytes(m_cfg), expected);
    }

    // "stored" is the text written scrambled under ConnStr, "connect" is what GetConnStr returns,
    // and "alias" is the FreeTDS file afterwards. The file starts with an upper-case [SRV]
    // section: plain SQL Server replaces it with [srv] and port 1444, smart connect removes it,
    // and other providers leave it alone. DIP stores an empty ConnStr, and Jet with the default
    // database stores the file form but connects to tavlo.mdb.
    void saveAndConnStr_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<bool>("defaultCon");
        QTest::addColumn<bool>("smart");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("connect");
        QTest::addColumn<QByteArray>("alias");
        const QByteArray before = "[global]\n\ttds version = 7.3\n\n[SRV]\n\thost = old\n";
        const QString mssql = QStringLiteral(
            "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Password=口令9;Initial Catalog=设备;"
            "Data Source=srv;Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;Workstation ID=ZAV3;"
            "Use Encryption for Data=False;Tag with column collation when possible=False");
        const QString jet = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Mode = ReadWrite;Jet OLEDB:Database "
                                           "Password=jp;Data Source=/data/设备.mdb;Persist Security Info=True");
        const QString pg = QStringLiteral(
            "Provider=PostgreSQL;Data Source=pghost;Port=5433;Initial Catalog=ledger;User ID=tavlo;Password=秘密");
        QTest::newRow("SQL Server") << 0 << true << false << mssql << mssql
                                    << QByteArray("[global]\n\ttds version = 7.3\n\n[srv]\n\thost = srv\n\tport = 1444\n");
        QTest::newRow("SQL Server, smart connect") << 0 << true << true << mssql << mssql
                                                   << QByteArray("[global]\n\ttds version = 7.3\n\n");
        QTest::newRow("Jet, default database")
            << 1 << true << false << jet
            << QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Jet OLEDB:Database Password=mirefold;"
                              "Persist Security Info=True")
                   .arg(m_dir.filePath(QStringLiteral("tavlo.mdb")))
            << before;
        QTest::newRow("Jet file") << 1 << false << false << jet << jet << before;
        QTest::newRow("DIP") << 2 << true << false << QString() << QString() << before;
        QTest::newRow("PostgreSQL") << 3 << true << false << pg << pg << before;
    }
    void saveAndConnStr()
    {
        QFETCH(int, provider);
        QFETCH(bool, defaultCon);
        QFETCH(bool, smart);
        QFETCH(QString, stored);
        QFETCH(QString, connect);
        QFETCH(QByteArray, alias);
        writeFile(m_alias, "[global]\n\ttds version = 7.3\n\n[SRV]\n\thost = old\n");
        TDBConfiger c;
        fill(c);
        c.ProviderIdx = provider;
        c.DefaultCon = defaultCon;
        c.SmartConnect = smart;
        c.Save();

        // The default "-" tells a missing key apart from an empty one; the value is compared as
        // scrambled code page 936 bytes.
        QCOMPARE(TIniFile(m_cfg).ReadBytes("db", "ConnStr", "-"), Scramble(ToAnsi(stored)));
        // DIP is skipped because its GetConnStr would start a network lookup.
        if (provider != TDBConfiger::Dip)
            QCOMPARE(c.GetConnStr(), connect);
        QCOMPARE(fileBytes(m_alias), alias);

        // Keys in the order they are saved, all read back by a fresh configuration.
        QList<QByteArray> keys;
        // Section headers hold no '=', so only key lines are collected, in file order.
        for (const QByteArray &line : fileBytes(m_cfg).split('\n'))
            if (line.contains('='))
                keys.append(line.left(line.indexOf('=')));
        QCOMPARE(keys, (QList<QByteArray>{"mssqlServer", "mssqlPort", "mssqlDb", "mssqlUser", "mssqlPw", "jetfile",
                                          "jetUser", "jetPw", "dipUrl", "dipUser", "pgServer", "pgPort", "pgDb",
                                          "pgUser", "pgPw", "providerIdx", "defaultCon", "ConnStr"}));
        // The SQL Server password must not appear unscrambled anywhere in the file.
        QVERIFY(!fileBytes(m_cfg).contains(ToAnsi(QStringLiteral("口令9"))));
        // A new object reads cfg.ini again, so every field must survive the save; want supplies
        // the values fill wrote.
        TDBConfiger back;
        TDBConfiger want;
        fill(want);
        QCOMPARE(back.ProviderIdx, provider);
        QCOMPARE(back.DefaultCon, defaultCon);
        QCOMPARE(back.MssqlServer, want.MssqlServer);
        QCOMPARE(back.MssqlPort, want.MssqlPort);
        QCOMPARE(back.MssqlDb, want.MssqlDb);
        QCOMPARE(back.MssqlUser, want.MssqlUser);
        QCOMPARE(back.MssqlPw, want.MssqlPw);
        QCOMPARE(back.JetFile, want.JetFile);
        QCOMPARE(back.JetUser, want.JetUser);
        QCOMPARE(back.JetPw, want.JetPw);
        QCOMPARE(back.DipUrl, want.DipUrl);
        QCOMPARE(back.DipUser, want.DipUser);
        QCOMPARE(back.PgServer, want.PgServer);
        QCOMPARE(back.PgPort, want.PgPort);
        QCOMPARE(back.PgDb, want.PgDb);
        QCOMPARE(back.PgUser, want.PgUser);
        QCOMPARE(back.PgPw, want.PgPw);
    }

    // What another configuration object saved counts at the next attempt.
    void connStrIsReadAfresh()
    {
        TDBConfiger first;
        TDBConfiger other;
        fill(other);
        other.ProviderIdx = TDBConfiger::PostgreSql;
        other.Save();
        QVERIFY(first.GetConnStr().startsWith(QStringLiteral("Provider=PostgreSQL;Data Source=pghost;")));
    }

    // An administrator writes the PostgreSQL keys by hand and no ConnStr, or an empty one.
    void postgresWrittenByHand_data()
    {
        QTest::addColumn<QByteArray>("connStrLine");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("empty") << QByteArray("ConnStr=\r\n");
    }
    // With providerIdx=3 and ConnStr missing or empty, the string is built from the pg keys; pgPw
    // is absent, so it ends in an empty "Password=".
    void postgresWrittenByHand()
    {
        QFETCH(QByteArray, connStrLine);
        writeFile(m_cfg, "[db]\r\nproviderIdx=3\r\npgServer=pghost\r\npgPort=5433\r\npgDb=ledger\r\npgUser=tavlo\r\n" + connStrLine);
        QCOMPARE(TDBConfiger().GetConnStr(),
                 QStringLiteral("Provider=PostgreSQL;Data Source=pghost;Port=5433;Initial Catalog=ledger;User ID=tavlo;Password="));
    }

    // A null "scrambled" value means only the length and the round trip are checked, for rows
    // whose exact output is not given.
    void scrambler_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("scrambled");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // The key wraps after ten positions.
        QTest::newRow("eleven zeros") << QByteArray("00000000000") << QByteArray("71485670137");
        QTest::newRow("double-byte text") << ToAnsi(QStringLiteral("设备台账")) << QByteArray();
        // Builds one array holding each byte value 0 to 255 once, so no byte may be lost or
        // changed by the round trip.
        QTest::newRow("all byte values") << [] {
            QByteArray all;
            for (int b = 0; b < 256; ++b)
                all.append(char(b));
            return all;
        }() << QByteArray();
    }
    // Scramble is its own inverse: applied twice it returns the input, and it never changes the
    // length.
    void scrambler()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, scrambled);
        const QByteArray once = Scramble(plain);
        if (!scrambled.isNull())
            QCOMPARE(once, scrambled);
        QCOMPARE(once.size(), plain.size());
        QCOMPARE(Scramble(once), plain);
    }

    // A valid reply is exactly five lines: server, port, user, password and database. CR LF, LF or
    // CR breaks are accepted, and the final break is optional. An empty port line leaves the port
    // out of the alias section. Without a charset the body is decoded as code page 936; with
    // "charset=utf-8" it is decoded as UTF-8. Four lines, six lines, a trailing blank line or an
    // empty body give an empty string and no alias file.
    void dip_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QByteArray>("alias");
        const QString conn = QStringLiteral(
            "Provider=SQLOLEDB.1;Data Source=srv;User ID=u;Password=p;Initial Catalog=db;Persist Security Info=True");
        const QByteArray srvAlias = "[srv]\n\thost = srv\n\tport = 1444\n";
        QTest::newRow("CR LF, final break") << QByteArray("srv\r\n1444\r\nu\r\np\r\ndb\r\n") << QByteArray() << conn
                                            << srvAlias;
        QTest::newRow("LF, no final break") << QByteArray("srv\n1444\nu\np\ndb") << QByteArray() << conn << srvAlias;
        QTest::newRow("CR") << QByteArray("srv\r1444\ru\rp\rdb\r") << QByteArray() << conn << srvAlias;
        QTest::newRow("no port") << QByteArray("srv\r\n\r\nu\r\np\r\ndb\r\n") << QByteArray() << conn
                                 << QByteArray("[srv]\n\thost = srv\n");
        const QString cn = QStringLiteral("Provider=SQLOLEDB.1;Data Source=srv;User ID=用户;Password=口令;"
                                          "Initial Catalog=设备;Persist Security Info=True");
        QTest::newRow("code page 936 text") << ToAnsi(QStringLiteral("srv\n1444\n用户\n口令\n设备\n")) << QByteArray()
                                            << cn << srvAlias;
        QTest::newRow("UTF-8 text") << QStringLiteral("srv\n1444\n用户\n口令\n设备\n").toUtf8()
                                    << QByteArray("text/plain; charset=utf-8") << cn << srvAlias;
        QTest::newRow("four lines") << QByteArray("srv\r\n1444\r\nu\r\np\r\n") << QByteArray() << QString()
                                    << QByteArray();
        QTest::newRow("six lines") << QByteArray("srv\r\n1444\r\nu\r\np\r\ndb\r\nx\r\n") << QByteArray() << QString()
                                   << QByteArray();
        QTest::newRow("five lines and a blank one")
            << QByteArray("srv\n1444\nu\np\ndb\n\n") << QByteArray() << QString() << QByteArray();
        QTest::newRow("empty reply") << QByteArray() << QByteArray() << QString() << QByteArray();
    }
    // No message is expected for any row, so a reply of the wrong shape fails quietly, unlike the
    // network failures in dipFailure.
    void dip()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, expected);
        QFETCH(QByteArray, alias);
        ReplyServer server;
        server.body = body;
        server.contentType = contentType;
        writeFile(m_cfg, "[db]\r\nproviderIdx=2\r\n");
        TDBConfiger c;
        c.DipUrl = server.url(QStringLiteral("/dip/conn.asp"));
        // The space, the ampersand and the Chinese characters make the request line show how the
        // user is percent-encoded.
        c.DipUser = QStringLiteral("张 三&x");
        MessageRecorder boxes;
        QCOMPARE(c.GetConnStr(), expected);
        QCOMPARE(boxes.texts(), QStringList());
        // The user is sent as the "user" query parameter in UTF-8, with the space as %20 and the
        // ampersand as %26.
        QCOMPARE(server.requestLine, QByteArray("GET /dip/conn.asp?user=%E5%BC%A0%20%E4%B8%89%26x HTTP/1.1"));
        QCOMPARE(fileBytes(m_alias), alias);
    }

    void dipFailure_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("nobody listening") << QStringLiteral("down");
        QTest::newRow("no answer") << QStringLiteral("silent");
        QTest::newRow("HTTP error") << QStringLiteral("404");
        QTest::newRow("no address") << QStringLiteral("empty");
    }
    // Each way the lookup can fail must give an empty string, exactly one information message with
    // DipFailure's text, and no alias file. DipTimeoutMs bounds the silent case, and the 5000 ms
    // check shows that wait ends.
    void dipFailure()
    {
        QFETCH(QString, failure);
        TDBConfiger c;
        c.DipTimeoutMs = 500;
        ReplyServer server;
        server.body = "srv\r\n1444\r\nu\r\np\r\ndb\r\n";
        server.silent = failure == QLatin1String("silent");
        if (failure == QLatin1String("404"))
            server.status = "404 Not Found";
        c.DipUrl = server.url(QStringLiteral("/dip"));
        if (failure == QLatin1String("down")) {
            // The listener is destroyed when this block ends, so its port is free but closed, and
            // the connection is refused.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            c.DipUrl = QStringLiteral("http://127.0.0.1:%1/dip").arg(closed.serverPort());
        } else if (failure == QLatin1String("empty")) {
            c.DipUrl.clear();
        }
        MessageRecorder boxes;
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(c.FetchDipConnStr(), QString());
        QVERIFY2(clock.elapsed() < 5000, "the time-out ends the wait");
        QCOMPARE(boxes.texts(), QStringList{DipFailure});
        QCOMPARE(boxes.shown.first().kind, MessageBoxes::Kind::Information);
        QVERIFY(!QFile::exists(m_alias));
    }

    // A new section is added after a blank line, and comments and other sections are kept. An
    // empty port leaves out the port line, and a true third argument removes the section. Removing
    // it keeps the blank line that came before [other]. The new header takes the letter case just
    // passed in.
    void serverAlias()
    {
        const QByteArray other = "# shared settings\n[global]\n\ttds version = 7.3\n\n[other]\n\thost = elsewhere\n";
        writeFile(m_alias, other);
        TDBConfiger::SetServerAlias(QStringLiteral("Srv1"), QStringLiteral("1444"), false);
        QCOMPARE(fileBytes(m_alias), other + "\n[Srv1]\n\thost = Srv1\n\tport = 1444\n");
        // The same server in other letter case: its section is replaced where it stands.
        writeFile(m_alias, "[SRV1]\n\thost = old\n\tport = 1\n\n[other]\n\thost = elsewhere\n");
        TDBConfiger::SetServerAlias(QStringLiteral("srv1"), QString(), false);
        QCOMPARE(fileBytes(m_alias), QByteArray("[srv1]\n\thost = srv1\n\n[other]\n\thost = elsewhere\n"));
        TDBConfiger::SetServerAlias(QStringLiteral("Srv1"), QString(), true);
        QCOMPARE(fileBytes(m_alias), QByteArray("\n[other]\n\thost = elsewhere\n"));

        // Removing from a missing file must not create it.
        QFile::remove(m_alias);
        TDBConfiger::SetServerAlias(QStringLiteral("srv1"), QString(), true);
        QVERIFY(!QFile::exists(m_alias)); // nothing to remove, nothing written

        // A folder that cannot be written to produces no error; FREETDSCONF is restored so later
        // cases write to m_alias again.
        qputenv("FREETDSCONF", m_dir.filePath(QStringLiteral("no/such/folder/freetds.conf")).toLocal8Bit());
        TDBConfiger::SetServerAlias(QStringLiteral("srv1"), QStringLiteral("1"), false); // silently not written
        qputenv("FREETDSCONF", m_alias.toLocal8Bit());
    }
};

// No widget is used, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestDBConfiger)
#include "tst_dbconfiger.moc"
