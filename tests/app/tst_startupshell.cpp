/*
 * Tests the shell around start-up that needs no database: the standard message boxes, the handler
 * for errors that escape commands, the build label, the files installed into a home folder and the
 * splash hint. A DialogDriver queued with steps answers each modal box as it opens. pressBox
 * records what the box showed, so the tests compare texts, icons and button captions after the
 * call returns. The home folder and the TMessageBoxes instance are set once for the whole run, and
 * init clears the error reporter before each test.
 */
#include "dialogdriver.h"
#include "admin/product.h"
#include "app/errorhandler.h"
#include "widgets/commandroute.h"
#include "app/homefiles.h"
#include "app/messageboxes.h"
#include "app/splashfrm.h"
#include "app/startup.h"
#include "data/apphome.h"
#include "data/errors.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

namespace {

// What a message box showed, and which of its buttons the step pressed.
struct SeenBox {
    // Holds the text as the box shows it, after the caller's text has been converted for display.
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// The pointer is captured, not the struct, so seen must stay alive until the driver has run the
// step; pressing the button closes the box and decides the answer the function under test returns.
DialogDriver::Step pressBox(SeenBox *seen, QMessageBox::StandardButton press)
{
    return [seen, press](QDialog *dlg) {
        auto *box = qobject_cast<QMessageBox *>(dlg);
        // A dialog that is no message box, such as an unexpected form, fails the step.
        QVERIFY(box);
        seen->text = box->text();
        seen->icon = box->icon();
        for (QAbstractButton *b : box->buttons())
            seen->buttons.append(b->text());
        box->button(press)->click();
    };
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestStartupShell : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // InstallMessageBoxes sends the free box functions to this instance; cleanupTestCase detaches
    // it with nullptr before m_boxes is destroyed.
    TMessageBoxes m_boxes;

private slots:
    void initTestCase()
    {
        AppHome::SetDir(m_dir.path());
        InstallMessageBoxes(&m_boxes);
    }
    void cleanupTestCase() { InstallMessageBoxes(nullptr); }
    // Each test starts with an empty reporter, so none inherits a lambda that captured another
    // test's locals.
    void init() { TErrorHandler::SetReporter({}); }

    void messageBoxes_data()
    {
        using A = MessageBoxes::Answer;
        // which selects the call in messageBoxes: 0 InfoBox, 1 ConfirmDelete, 2 Confirm, 3
        // AskYesNoCancel, 4 ShowError, any other Warn.
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("press");
        // The texts show both the conversion and the framing each function adds: "已保存" is shown as
        // "\n已保存\t", "\r保存吗?\t" as "\n保存吗?\t", and "\r\n\r坏了" as "\n\n坏了", a CRLF pair counting as
        // one break.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<MessageBoxes::Answer>("result");
        const QStringList ok{"确定"};
        const QStringList okCancel{"确定", "取消"};
        const QStringList yesNoCancel{"是", "否", "取消"};
        QTest::newRow("info") << 0 << int(QMessageBox::Ok) << "\n已保存\t" << int(QMessageBox::Information) << ok << A::Ok;
        QTest::newRow("delete ok") << 1 << int(QMessageBox::Ok) << "\n您确定要删除 当前记录 吗?\t\t" << int(QMessageBox::Warning)
                                   << okCancel << A::Ok;
        QTest::newRow("delete cancel") << 1 << int(QMessageBox::Cancel) << "\n您确定要删除 当前记录 吗?\t\t"
                                       << int(QMessageBox::Warning) << okCancel << A::Cancel;
        QTest::newRow("confirm") << 2 << int(QMessageBox::Ok) << "\n继续吗?" << int(QMessageBox::Question) << okCancel << A::Ok;
        QTest::newRow("three-way no") << 3 << int(QMessageBox::No) << "\n保存吗?\t" << int(QMessageBox::Question) << yesNoCancel
                                      << A::No;
        QTest::newRow("three-way cancel") << 3 << int(QMessageBox::Cancel) << "\n保存吗?\t" << int(QMessageBox::Question)
                                          << yesNoCancel << A::Cancel;
        QTest::newRow("error") << 4 << int(QMessageBox::Ok) << "\n\n坏了" << int(QMessageBox::Critical) << ok << A::Ok;
        QTest::newRow("warning") << 5 << int(QMessageBox::Ok) << "注意" << int(QMessageBox::Warning) << ok << A::Ok;
    }
    // The standard boxes draw their texts with line breaks a label understands and Chinese buttons.
    void messageBoxes()
    {
        QFETCH(int, which);
        QFETCH(int, press);
        SeenBox seen;
        DialogDriver driver({pressBox(&seen, QMessageBox::StandardButton(press))});
        // Confirm and ConfirmDelete return a bool; mapping true to Ok and false to Cancel lets
        // every row share the result column.
        auto okIf = [](bool ok) { return ok ? MessageBoxes::Answer::Ok : MessageBoxes::Answer::Cancel; };
        // InfoBox, ShowError and Warn return nothing, so their rows expect this starting value.
        MessageBoxes::Answer result = MessageBoxes::Answer::Ok;
        switch (which) {
        case 0: InfoBox(QStringLiteral("已保存")); break;
        case 1: result = okIf(ConfirmDelete()); break;
        case 2: result = okIf(Confirm(QStringLiteral("继续吗?"))); break;
        case 3: result = AskYesNoCancel(QStringLiteral("\r保存吗?\t")); break;
        case 4: ShowError(QStringLiteral("\r\n\r坏了")); break;
        default: Warn(QStringLiteral("注意")); break;
        }
        // No steps left proves that exactly one box opened during the call.
        QCOMPARE(driver.remaining(), 0);
        QTEST(seen.text, "text");
        QTEST(int(seen.icon), "icon");
        // the box lists its buttons by role, not in the order it shows them
        QFETCH(QStringList, buttons);
        buttons.sort();
        seen.buttons.sort();
        QCOMPARE(seen.buttons, buttons);
        QTEST(result, "result");
    }

    void errorHandler_data()
    {
        // kind chooses the exception thrown; className is the type name the reporter must receive
        // for it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("className");
        QTest::newRow("own error") << 0 << "表不存在" << "Exception";
        // For EDatabaseError the reported message is the error text and the statement joined by
        // CRLF, built from the two constructor arguments at the throw.
        QTest::newRow("database error") << 1 << "no such table: abc\r\nselect * from abc" << "EDatabaseError";
        QTest::newRow("standard error") << 2 << "bad value" << "std::runtime_error";
    }
    // An error escaping a command shows the error box; "是" hands it to the reporter.
    void errorHandler()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QString reported, reportedClass;
        TErrorHandler::SetReporter([&](const QString &m, const QString &c) {
            reported = m;
            reportedClass = c;
        });
        QAction command;
        // Throws out of a slot, so the exception is caught by the application rather than by the
        // test.
        QObject::connect(&command, &QAction::triggered, [kind] {
            switch (kind) {
            case 0: throw Exception(QStringLiteral("表不存在"));
            case 1: throw EDatabaseError(QStringLiteral("no such table: abc"), QStringLiteral("select * from abc"));
            default: throw std::runtime_error("bad value");
            }
        });
        SeenBox seen;
        DialogDriver driver({pressBox(&seen, QMessageBox::Yes)});
        // a posted event passes through the application object, as every user command does
        QMetaObject::invokeMethod(&command, &QAction::trigger, Qt::QueuedConnection);
        // The QTRY macros keep the event loop running until the queued trigger has been delivered,
        // the box answered and the reporter called.
        QTRY_COMPARE(driver.remaining(), 0);
        QTRY_VERIFY(!reported.isEmpty());
        // Ties the shown text to the handler's own formatting: BoxText builds it and DisplayText
        // applies the boxes' line conversion.
        QCOMPARE(seen.text, TMessageBoxes::DisplayText(TErrorHandler::BoxText(message)));
        // no contact and no address are set in cfg.ini: no sentence offers one, and the report
        // is offered for saving, not for sending
        QCOMPARE(seen.text, QStringLiteral("\n非常抱歉,系统遇到如下异常:\n\n") + TMessageBoxes::DisplayText(message)
                                + QStringLiteral("\n\n没有配置接收报告的网址 (cfg.ini 的 [support] 节中的 url), 不能发送. "
                                                 "您可以点击\"是\"查看错误报告并将它保存到文件."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        // Compared in display order here, unlike messageBoxes; only the two answers are offered.
        QCOMPARE(seen.buttons, (QStringList{"是", "否"}));
        QCOMPARE(reported, message);
        QTEST(reportedClass, "className");
    }

    // The silent abort of a rights check stops the command without any box; "否" sends nothing.
    void silentAbortAndNo()
    {
        int ran = 0;
        bool reported = false;
        TErrorHandler::SetReporter([&](const QString &, const QString &) { reported = true; });
        // With no steps, every box that opens counts as unexpected.
        DialogDriver driver({});
        // The direct route and the queued action both throw EAbort; ran reaching 2 proves both
        // commands ran.
        TCommandRoute::RunCommand([&] {
            ++ran;
            throw EAbort();
        });
        QAction command;
        QObject::connect(&command, &QAction::triggered, [&] {
            ++ran;
            throw EAbort();
        });
        QMetaObject::invokeMethod(&command, &QAction::trigger, Qt::QueuedConnection);
        QTRY_COMPARE(ran, 2);
        // Gives a late box time to open before unexpected is read.
        QTest::qWait(20);
        QCOMPARE(driver.unexpected, 0);

        SeenBox seen;
        DialogDriver refuse({pressBox(&seen, QMessageBox::No)});
        // An ordinary exception shows the error box; answering "否" must leave the reporter
        // uncalled.
        TCommandRoute::RunCommand([] { throw Exception(QStringLiteral("x")); });
        QCOMPARE(refuse.remaining(), 0);
        QVERIFY(!reported);
    }

    void buildLabel_data()
    {
        // With no cfg.ini the label stays bare; once cfg.ini exists it is wrapped in parentheses
        // and the [publish] b value is appended inside, so "b=X" gives "(Build080728X)".
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<QString>("label");
        QTest::newRow("no cfg.ini") << QByteArray() << "Build080728";
        QTest::newRow("no key b") << QByteArray("[db]\r\nproviderIdx=1\r\n") << "(Build080728)";
        QTest::newRow("b=X") << QByteArray("[db]\r\nproviderIdx=1\r\n[publish]\r\nb=X\r\n") << "(Build080728X)";
    }
    void buildLabel()
    {
        QFETCH(QByteArray, cfg);
        const QString file = AppHome::File(QStringLiteral("cfg.ini"));
        // Removed first so a row never sees the file of the row before; the empty row then writes
        // nothing.
        QFile::remove(file);
        if (!cfg.isEmpty())
            writeFile(file, cfg);
        TStartup::ApplyPublisherTag();
        QTEST(AppBuild(), "label");
        // applying it again does not wrap the label twice
        TStartup::ApplyPublisherTag();
        QTEST(AppBuild(), "label");
    }

    // Missing home files come from the program; files already there stay as they are.
    void homeFiles()
    {
        QTemporaryDir home;
        // The nested folder does not exist yet, so InstallHomeFiles must create it and its help
        // subfolder.
        const QString dir = home.filePath(QStringLiteral("new/home"));
        // The returned list holds the full path of every file written, each of which is checked
        // below.
        QStringList written = InstallHomeFiles(dir);
        for (const char *name : {"cfg.ini", "splash.jpg", "readme.txt", "whatsnew.txt", "help/main.htm", "help/Login.htm", "help/faq.htm"})
            QVERIFY2(written.contains(dir + QLatin1Char('/') + QLatin1String(name)), name);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        const QFile::Permissions cfgPermissions = QFileInfo(dir + QStringLiteral("/cfg.ini")).permissions();
        QVERIFY(cfgPermissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        // Owner read and write are set, and no group or other bit at all.
        QVERIFY(!(cfgPermissions & others));
        QFile cfg(dir + QStringLiteral("/cfg.ini"));
        QVERIFY(cfg.open(QIODevice::ReadOnly));
        // The installed cfg.ini is byte for byte the default the start-up tests use.
        QCOMPARE(cfg.readAll(), QByteArray("[db]\r\nproviderIdx=1\r\ndefaultCon=1\r\n"));
        cfg.close();
        // A null pixmap would mean splash.jpg is not a decodable image.
        QVERIFY(!QPixmap(dir + QStringLiteral("/splash.jpg")).isNull());

        // One file edited and one removed: the second call must write only the missing file and
        // leave the edited one alone.
        writeFile(dir + QStringLiteral("/readme.txt"), "mine");
        QFile::remove(dir + QStringLiteral("/help/faq.htm"));
        written = InstallHomeFiles(dir);
        QCOMPARE(written, QStringList{dir + QStringLiteral("/help/faq.htm")});
        QFile readme(dir + QStringLiteral("/readme.txt"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QCOMPARE(readme.readAll(), QByteArray("mine"));
    }

    void splashHint()
    {
        TSplashFrm splash;
        QCOMPARE(splash.Hint(), QStringLiteral("正在创建数据连接..."));
        splash.ShowHint(QStringLiteral("正在连接数据库,请稍候..."));
        splash.ShowHint(QString());
        splash.ShowHint(QString());
        // Each empty ShowHint adds one dot to the current hint: two empty calls turn "请稍候..." into
        // "请稍候.....".
        QCOMPARE(splash.Hint(), QStringLiteral("正在连接数据库,请稍候....."));
    }
};

int main(int argc, char *argv[])
{
    // The program's own application class is used because errorHandler expects a posted command's
    // error to reach the error box through the application object.
    TApplication app(argc, argv);
    TestStartupShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startupshell.moc"
