// engines: sqlite postgres
#include "admin/company.h"
#include "admin/keyvalue.h"
#include "dialogdriver.h"
#include "maintenance/httper.h"
#include "maintenance/support.h"
#include "maintenance/supportfrms.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace {

// A one-page web service on loopback: records each request body and answers with Reply, or
// never answers when Silent.
class TLoopbackServer : public QObject {
public:
    // Body written back after each complete request; rows set it to "ok", to other text or to
    // nothing, and the client's Reply() must return it byte for byte.
    QByteArray Reply = "ok";
    // When true the request is still recorded but no response is written and the socket stays
    // open, so the client waits until its timeout (1500 ms from initTestCase).
    bool Silent = false;
    // Bodies and ContentTypes each gain one entry per complete request, in arrival order, so the
    // same index refers to the same request in both.
    QList<QByteArray> Bodies;
    QList<QByteArray> ContentTypes;

    TLoopbackServer()
    {
        // No port is given, so the system picks a free loopback port; Url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
        // One newConnection signal can stand for several queued sockets, so the loop drains them
        // all.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        });
    }
    // The path is only what the client posts to; read() never looks at it.
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/back.asp").arg(m_server.serverPort()); }

private:
    // readyRead can fire several times for one request, so data builds up in a per-socket buffer,
    // and nothing is recorded until the blank line ending the headers and the full body have both
    // arrived.
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QByteArray header = buffer.left(headerEnd).toLower();
        const qsizetype at = header.indexOf("content-length:");
        // 15 is the length of "content-length:"; the value runs to the next CR. For example
        // "content-length: 42\r" gives " 42", which trims to 42. With no such header the length is
        // 0 and the body is recorded as empty.
        const int length = at < 0 ? 0 : header.mid(at + 15, header.indexOf('\r', at) - at - 15).trimmed().toInt();
        // The 4 skips the CRLF CRLF separator; the function waits for more data until the whole
        // declared body is buffered.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        Bodies << buffer.mid(headerEnd + 4, length);
        const qsizetype ct = header.indexOf("content-type:");
        // 13 is the length of "content-type:"; the header was lowercased, so the recorded type is
        // lowercase.
        ContentTypes << header.mid(ct + 13, header.indexOf('\r', ct) - ct - 13).trimmed();
        if (Silent)
            return;
        // The explicit Content-Length and Connection: close tell the client where the reply ends,
        // and the disconnect ends the exchange.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(Reply.size()) + "\r\n\r\n" + Reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    // One buffer per connection, keyed by socket.
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

// Expects the body to be "Data=" followed by the percent-encoded field. fromPercentEncoding
// decodes only %XX sequences, so the '+' in the test text compares equal only if the client sent
// it as %2B and not as a bare '+'.
QString postedData(const QByteArray &body)
{
    return body.startsWith("Data=") ? QUrl::fromPercentEncoding(body.mid(5)) : QStringLiteral("<not a Data field>");
}

} // namespace

class TestSupport : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // The short timeout keeps the silent-server case quick; cancelWhileWaiting raises it and
        // then sets it back.
        THttper::SetTimeout(1500);
    }
    void init()
    {
        DatabaseTest::init();
        // Each test starts from a recreated database and default support settings, so the Url, Qq
        // and FeedbackPrompt values set by one test do not reach the next.
        m_db->Recreate();
        SupportSettings() = {};
    }

    // Only a reply of exactly "ok" succeeds; the reply is kept as it came, and a post that gets
    // no answer fails with an empty reply.
    void replies_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("kept");
        // mode: "answer" uses the server's Reply, "silent" never answers, "refused" points at a
        // closed port and "none" posts to an empty address.
        QTest::newRow("ok") << "answer" << QByteArray("ok") << true << "ok";
        QTest::newRow("upper case") << "answer" << QByteArray("OK") << false << "OK";
        QTest::newRow("ok with line break") << "answer" << QByteArray("ok\r\n") << false << "ok\r\n";
        QTest::newRow("empty") << "answer" << QByteArray() << false << "";
        QTest::newRow("slow") << "silent" << QByteArray() << false << "";
        QTest::newRow("refused") << "refused" << QByteArray() << false << "";
        QTest::newRow("no address") << "none" << QByteArray() << false << "";
    }
    void replies()
    {
        QFETCH(QString, mode);
        QFETCH(QByteArray, reply);
        QFETCH(bool, sent);
        QFETCH(QString, kept);
        TLoopbackServer server;
        server.Reply = reply;
        server.Silent = mode == QLatin1String("silent");
        QString url = server.Url();
        if (mode == QLatin1String("refused")) {
            // The temporary server only supplies a free port number. It is destroyed at the
            // closing brace, before Post runs, so the connection to that port is refused.
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            url = QStringLiteral("http://127.0.0.1:%1/back.asp").arg(closed.serverPort());
        } else if (mode == QLatin1String("none")) {
            url.clear();
        }
        THttper http;
        // CJK characters, '+', '=', '&', CRLF and '%' must all survive form encoding for the
        // decoded Data field to equal the input.
        const QString text = QStringLiteral("第一行 a+b=c&d\r\n100% 完成");
        http.AddField(QStringLiteral("Data"), text);
        QCOMPARE(http.Post(url), sent);
        QCOMPARE(http.Reply(), kept);
        if (mode == QLatin1String("answer")) {
            // Only the "answer" rows check what arrived; "refused" and "none" never reach this
            // server.
            QCOMPARE(server.Bodies.size(), 1);
            QCOMPARE(server.ContentTypes.first(), QByteArray("application/x-www-form-urlencoded"));
            QCOMPARE(postedData(server.Bodies.first()), text);
        }
    }

    void contactsAreLeftOutWhenEmpty()
    {
        // With no QQ number set, the failure message stops after asking to retry and there is no
        // contact paragraph. Setting Qq adds a contact clause to the message and a paragraph that
        // starts with two CRLFs and has no e-mail line.
        QCOMPARE(SendFailedMessage(), QStringLiteral("对不起,发送失败,请检查网络后重试."));
        QCOMPARE(ContactParagraph(), QString());
        SupportSettings().Qq = QStringLiteral("12345");
        QCOMPARE(SendFailedMessage(), QStringLiteral("对不起,发送失败,请检查网络后重试,如果仍不成功请与我们QQ联系12345."));
        QVERIFY(ContactParagraph().startsWith(QStringLiteral("\r\n\r\n")));
        QVERIFY(ContactParagraph().contains(QStringLiteral("12345")));
        QVERIFY(!ContactParagraph().contains(QStringLiteral("电子邮件")));
    }

    void windowsVersionNames()
    {
        // The expected strings are compared exactly, spelling included; a first argument of 3
        // yields an empty string.
        QCOMPARE(WindowsVersionName(0, 3, 1), QStringLiteral("Windows 3.1"));
        QCOMPARE(WindowsVersionName(1, 4, 10), QStringLiteral("Windows 98"));
        QCOMPARE(WindowsVersionName(1, 4, 3), QStringLiteral("Windows 9x Series"));
        QCOMPARE(WindowsVersionName(2, 5, 1), QStringLiteral("Windows XP"));
        QCOMPARE(WindowsVersionName(2, 5, 2), QStringLiteral("Windows Server 2003"));
        QCOMPARE(WindowsVersionName(2, 6, 1), QStringLiteral("Windows .Net Server"));
        QCOMPARE(WindowsVersionName(2, 10, 0), QStringLiteral("Unknown WinNT flatform"));
        QCOMPARE(WindowsVersionName(3, 1, 0), QString());
        // The host's own description depends on the machine, so only being non-empty is checked.
        QVERIFY(!OsDescription().isEmpty());
    }

    // The error report: its 26 lines, the post of the edited text, a failure that keeps the
    // window open, then success.
    void errorReport()
    {
        const QStringList lines = TBuggerFrm::ReportLines(QStringLiteral("除数为零"), QStringLiteral("EDatabaseError"),
                                                          QStringLiteral("EqiListFrm"), QStringLiteral("edtCode1"),
                                                          QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QCOMPARE(lines.size(), 26);
        QCOMPARE(lines[0], QStringLiteral("运行期异常："));
        QCOMPARE(lines[6], QStringLiteral("ActiveForm：       EqiListFrm"));
        QCOMPARE(lines[7], QStringLiteral("ActiveControl：    edtCode1"));
        QCOMPARE(lines[8], QStringLiteral("ExceptionClass：   EDatabaseError"));
        QCOMPARE(lines[9], QStringLiteral("ExceptionDescribe：除数为零"));
        QCOMPARE(lines[10], QStringLiteral("ExceptionTime：    2026-01-02 03:04:05"));
        QCOMPARE(lines[25], QStringLiteral("MSN："));

        MessageRecorder boxes;
        TLoopbackServer server;
        // Any reply other than "ok" is shown between a CRLF and a tab, and the window stays open
        // for another try.
        server.Reply = "服务器忙";
        SupportSettings().Url = server.Url();
        TBuggerFrm frm(QStringLiteral("除数为零"), QStringLiteral("Exception"));
        frm.memReport()->appendPlainText(QStringLiteral("我点了保存"));
        frm.show();
        // The box check follows the click directly, so the click returns only after the post has
        // finished.
        frm.OkBtn1()->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r\n服务器忙\t")});
        QVERIFY(frm.isVisible());
        const QStringList posted = postedData(server.Bodies.first()).split(QStringLiteral("\r\n"));
        // 27 is the 26 report lines plus the line appended to memReport, which shows that the
        // posted text is the memo's current content and not the generated lines alone.
        QCOMPARE(posted.size(), 27);
        QCOMPARE(posted[9], QStringLiteral("ExceptionDescribe：除数为零"));
        QCOMPARE(posted.last(), QStringLiteral("我点了保存"));

        boxes.clear();
        // The same window posts again on the second click; "ok" shows the success box and accepts
        // the dialog.
        server.Reply = "ok";
        frm.OkBtn1()->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r\n报告成功！我们会尽快处理并与您联系，谢谢！\t")});
        QVERIFY(!frm.isVisible());
        QCOMPARE(frm.result(), int(QDialog::Accepted));
    }

    // The feedback form: prefilled contacts, the posted text line by line, the show-on-exit
    // flag stored at once, nothing offered for sending without an address, and the failure
    // message without a server.
    void feedbackForm()
    {
        // The company record fills the company, linkman and phone fields; e-mail has no source and
        // stays empty.
        Company().CompanyName = QStringLiteral("星光机械厂");
        Company().Manager = QStringLiteral("王工");
        Company().Tel = QStringLiteral("010-1234");
        KeyValue().SetValue(KeyValueKey::FeedbackPrompt, true);
        MessageRecorder boxes;
        TLoopbackServer server;
        TFeedbackFrm frm;
        QCOMPARE(frm.OkBtn1()->text(), QStringLiteral("提交(&S)"));
        QCOMPARE(frm.edtCompany()->text(), QStringLiteral("星光机械厂"));
        QCOMPARE(frm.edtLinkman()->text(), QStringLiteral("王工"));
        QCOMPARE(frm.edtEmail()->text(), QString());
        QVERIFY(frm.chkShowOnExit()->isChecked());
        // The checkbox mirrors FeedbackPrompt, and clicking it writes the stored value at once,
        // without any submit.
        frm.chkShowOnExit()->click();
        QCOMPARE(KeyValue().GetBool(KeyValueKey::FeedbackPrompt), false);
        // With no address a new form disables submit, still allows saving to a file, and its label
        // says where the address is configured.
        SupportSettings().Url.clear();
        {
            TFeedbackFrm unsent;
            QVERIFY(!unsent.OkBtn1()->isEnabled());
            QVERIFY(unsent.btnSaveToFile()->isEnabled());
            QVERIFY(unsent.findChild<QLabel *>(QStringLiteral("lblNoAddress"))->text().contains(QStringLiteral("cfg.ini 的 [support] 节")));
        }

        // nothing listens there
        SupportSettings().Url = QStringLiteral("http://127.0.0.1:1/back.asp");
        TFeedbackFrm frm2;
        frm2.edtEmail()->setText(QStringLiteral("a@b.cn"));
        frm2.memOpinion()->setPlainText(QStringLiteral("希望增加条码\n谢谢"));
        frm2.show();
        // Port 1 on loopback refuses the connection. Because init cleared Qq, the message equals
        // the plain SendFailedMessage, and the form stays open.
        frm2.OkBtn1()->click();
        QCOMPARE(boxes.texts(), QStringList{SendFailedMessage()});
        QVERIFY(frm2.isVisible());

        boxes.clear();
        // The address changes after the form was built and the next submit uses it, so the form
        // reads the address when it sends.
        SupportSettings().Url = server.Url();
        frm2.OkBtn1()->click();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral(":) 反馈成功！谢谢您的支持！")});
        // Labels are right-aligned to 13 characters, empty fields keep their labels, and the
        // opinion's line breaks become CRLF between two dashed rules.
        const QString expected = QStringLiteral("      Company: 星光机械厂\r\n"
                                                "      Address: \r\n"
                                                "          Zip: \r\n"
                                                "      Linkman: 王工\r\n"
                                                "      LinkTel: 010-1234\r\n"
                                                "        Email: a@b.cn\r\n"
                                                "         Note: \r\n"
                                                "---------------------------------------------\r\n"
                                                "希望增加条码\r\n谢谢\r\n"
                                                "---------------------------------------------\r\n");
        QCOMPARE(postedData(server.Bodies.first()), expected);
    }

    // Cancel while the post waits stops it and closes the window.
    void cancelWhileWaiting()
    {
        MessageRecorder boxes;
        TLoopbackServer server;
        server.Silent = true;
        SupportSettings().Url = server.Url();
        // A 20 s timeout means only the cancel can end the wait; 1500 ms is restored right after
        // exec returns.
        THttper::SetTimeout(20000);
        TBuggerFrm frm(QStringLiteral("x"), QStringLiteral("Exception"));
        // The 0 ms timer clicks OK once exec's event loop runs, and the 200 ms timer clicks Cancel
        // while the silent server keeps the post waiting. This works only if the post keeps
        // processing events while it waits.
        QTimer::singleShot(200, &frm, [&frm] { frm.CancelBtn1()->click(); });
        QTimer::singleShot(0, &frm, [&frm] { frm.OkBtn1()->click(); });
        const int result = frm.exec();
        THttper::SetTimeout(1500);
        // A cancelled post closes the window as rejected and shows no failure box.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(boxes.texts(), QStringList());
    }
};

QTEST_MAIN(TestSupport)
#include "tst_support.moc"
