/*
 * Drives the TDBConfigFrm dialog the way a user would: it finds controls by object name, types
 * text, picks from the combo box and clicks buttons. It then reads cfg.ini back through
 * TDBConfiger or TIniFile. initTestCase points AppHome and FREETDSCONF into a temporary folder,
 * and init deletes cfg.ini before each case. The cases cover the first opening, the page each
 * provider shows, Jet field locking, saving on OK, nothing saved on Cancel or bad input, the code
 * page 936 check, creating an empty database and keyboard handling. MessageRecorder collects the
 * messages shown, and in createDatabase its answer field sets the reply to the dialog's question.
 */
#include "data/apphome.h"
#include "app/dbconfigfrm.h"
#include "app/inifile.h"
#include "messagerecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

class TestDBConfigFrm : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_cfg;

    // qFatal stops the whole run rather than failing one case, since a renamed control would break
    // every later lookup by name.
    template <typename T>
    static T *child(QWidget *parent, const char *name)
    {
        T *w = parent->findChild<T *>(QLatin1String(name));
        if (!w)
            qFatal("control %s is missing", name);
        return w;
    }
    static void setText(QWidget *dlg, const char *name, const QString &text)
    {
        child<QLineEdit>(dlg, name)->setText(text);
    }

private slots:
    void initTestCase()
    {
        AppHome::SetDir(m_dir.path());
        m_cfg = AppHome::File(QStringLiteral("cfg.ini"));
        qputenv("FREETDSCONF", m_dir.filePath(QStringLiteral("freetds.conf")).toLocal8Bit());
    }
    void init() { QFile::remove(m_cfg); }

    // With no cfg.ini the dialog opens on provider 0 and its "mssql" page, with default ports.
    // Each password field must echo '*'. The style hint is read only after ensurePolished, so any
    // style sheet has been applied to the field.
    void firstRun()
    {
        TDBConfigFrm dlg;
        QCOMPARE(dlg.objectName(), QStringLiteral("DBConfigFrm"));
        auto *provider = child<QComboBox>(&dlg, "ProviderCbx");
        QStringList entries;
        for (int i = 0; i < provider->count(); ++i)
            entries.append(provider->itemText(i));
        QCOMPARE(entries, (QStringList{"Microsoft OLE DB Provider for Sql Server", "Microsoft Jet 4.0 OLE DB Provider",
                                       "Quelmar Dip Provider for Sql Server", "PostgreSQL"}));
        QCOMPARE(provider->currentIndex(), 0);
        QCOMPARE(dlg.findChild<QStackedWidget *>()->currentWidget()->objectName(), QStringLiteral("mssql"));
        QCOMPARE(child<QLineEdit>(&dlg, "edtPort")->text(), QStringLiteral("1433"));
        QCOMPARE(child<QLineEdit>(&dlg, "edtPgPort")->text(), QStringLiteral("5432"));
        for (const char *name : {"edtPw", "edtJetPw", "edtPgPw"}) {
            auto *pw = child<QLineEdit>(&dlg, name);
            QCOMPARE(pw->echoMode(), QLineEdit::Password);
            pw->ensurePolished();
            QCOMPARE(pw->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pw), int('*'));
        }
        QVERIFY(!child<QCheckBox>(&dlg, "cbSmartConnect")->isChecked());
        QVERIFY(child<QCheckBox>(&dlg, "cbDefaultCon")->isChecked());
        QCOMPARE(child<QPushButton>(&dlg, "OkBtn")->text(), QStringLiteral("确定(&Y)"));
        QCOMPARE(child<QPushButton>(&dlg, "CancelBtn")->text(), QStringLiteral("取消"));
        QStringList labels;
        for (const QLabel *label : dlg.findChildren<QLabel *>())
            labels.append(label->text());
        // QVERIFY2 prints the missing caption, so a changed label is named in the failure.
        for (const char *text : {"注意，程序无法正常连接到指定的数据库。", "1.单机版用户，请检查数据库文件是否存在或者已被破坏；",
                                 "2.网络版用户，请检查网络是否畅通以及数据库服务器是否启动。",
                                 "另外，请检查以下连接参数是否正确：", "提供者", "服务器", "端口", "数据库名", "登陆名",
                                 "密 码", "数据库文件:", "用户名:", "密码:", "DIP地址", "DIP用户"})
            QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
        // Before OK is pressed the dialog has built no connection string.
        QCOMPARE(dlg.GetConnStr(), QString());
    }

    // Every field is announced and reached by its caption.
    void everyFieldHasItsCaption()
    {
        TDBConfigFrm dlg;
        QList<QWidget *> buddies;
        for (const QLabel *label : dlg.findChildren<QLabel *>())
            buddies.append(label->buddy());
        for (QLineEdit *edit : dlg.findChildren<QLineEdit *>())
            QVERIFY2(buddies.contains(edit), qPrintable(edit->objectName()));
        QVERIFY(buddies.contains(dlg.findChild<QComboBox *>(QStringLiteral("ProviderCbx"))));
    }

    void providerChoosesPage_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("page");
        QTest::newRow("SQL Server") << 0 << "mssql";
        QTest::newRow("Jet") << 1 << "jet4";
        QTest::newRow("DIP") << 2 << "zwdip";
        QTest::newRow("PostgreSQL") << 3 << "pg";
    }
    // Choosing an entry must switch the stacked page at once. Then a saved providerIdx must make a
    // new dialog open on that page. The inner block destroys the first dialog before cfg.ini is
    // written.
    void providerChoosesPage()
    {
        QFETCH(int, index);
        QFETCH(QString, page);
        {
            TDBConfigFrm dlg;
            child<QComboBox>(&dlg, "ProviderCbx")->setCurrentIndex(index);
            QCOMPARE(dlg.findChild<QStackedWidget *>()->currentWidget()->objectName(), page);
        }
        // A saved provider opens on its own page.
        TIniFile(m_cfg).WriteInteger("db", "providerIdx", index);
        TDBConfigFrm dlg;
        QCOMPARE(child<QComboBox>(&dlg, "ProviderCbx")->currentIndex(), index);
        QCOMPARE(dlg.findChild<QStackedWidget *>()->currentWidget()->objectName(), page);
    }

    // The order true, false, true checks the lock in both directions. Locked fields take the
    // Button colour as their Base, and unlocked ones return to the dialog's Base colour.
    void defaultConnectionLocksJetFields()
    {
        TDBConfigFrm dlg;
        auto *useDefault = child<QCheckBox>(&dlg, "cbDefaultCon");
        const QList<QWidget *> fields{child<QLineEdit>(&dlg, "edtJetFile"), child<QPushButton>(&dlg, "btnJetFile"),
                                      child<QLineEdit>(&dlg, "edtJetUser"), child<QLineEdit>(&dlg, "edtJetPw")};
        const QColor buttonFace = dlg.palette().color(QPalette::Button);
        const QColor window = dlg.palette().color(QPalette::Base);
        for (bool ticked : {true, false, true}) {
            useDefault->setChecked(ticked);
            for (QWidget *w : fields) {
                QCOMPARE(w->isEnabled(), !ticked);
                QCOMPARE(w->palette().color(QPalette::Base), ticked ? buttonFace : window);
            }
        }
    }

    // Values typed on pages other than the chosen one (SQL Server, Jet, DIP) are saved too. After
    // OK, the dialog's GetConnStr matches the one built from the saved file.
    void okSaves()
    {
        MessageRecorder boxes;
        TDBConfigFrm dlg;
        child<QComboBox>(&dlg, "ProviderCbx")->setCurrentIndex(3);
        setText(&dlg, "edtPgServer", QStringLiteral("pghost"));
        setText(&dlg, "edtPgPort", QStringLiteral("5433"));
        setText(&dlg, "edtPgDb", QStringLiteral("设备"));
        setText(&dlg, "edtPgUser", QStringLiteral("tavlo"));
        setText(&dlg, "edtPgPw", QStringLiteral("口令"));
        setText(&dlg, "edtServer", QStringLiteral("mssrv"));
        setText(&dlg, "edtJetFile", QStringLiteral("/data/a.mdb"));
        setText(&dlg, "edtDipUrl", QStringLiteral("http://dip"));
        child<QCheckBox>(&dlg, "cbDefaultCon")->setChecked(false);
        QTest::mouseClick(child<QPushButton>(&dlg, "OkBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList());

        TDBConfiger saved;
        QCOMPARE(saved.ProviderIdx, 3);
        QCOMPARE(saved.DefaultCon, false);
        QCOMPARE(saved.PgPort, 5433);
        QCOMPARE(saved.PgDb, QStringLiteral("设备"));
        QCOMPARE(saved.PgPw, QStringLiteral("口令"));
        QCOMPARE(saved.MssqlServer, QStringLiteral("mssrv"));
        QCOMPARE(saved.JetFile, QStringLiteral("/data/a.mdb"));
        QCOMPARE(saved.DipUrl, QStringLiteral("http://dip"));
        const QString pg = QStringLiteral(
            "Provider=PostgreSQL;Data Source=pghost;Port=5433;Initial Catalog=设备;User ID=tavlo;Password=口令");
        QCOMPARE(saved.GetConnStr(), pg);
        QCOMPARE(dlg.GetConnStr(), pg);
    }

    // The file's bytes must be unchanged after Cancel, even though a field was edited.
    void cancelSavesNothing()
    {
        const QByteArray before = "[db]\r\nmssqlServer=kept\r\n";
        {
            QFile f(m_cfg);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
        }
        TDBConfigFrm dlg;
        setText(&dlg, "edtServer", QStringLiteral("changed"));
        QTest::mouseClick(child<QPushButton>(&dlg, "CancelBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QFile f(m_cfg);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void wrongPortSavesNothing_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("SQL Server port, letters") << QByteArray("edtPort") << "abc";
        QTest::newRow("SQL Server port, empty") << QByteArray("edtPort") << "";
        QTest::newRow("PostgreSQL port") << QByteArray("edtPgPort") << "54 32";
    }
    // The message quotes the rejected text, including an empty one, and cfg.ini is not created.
    void wrongPortSavesNothing()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        MessageRecorder boxes;
        TDBConfigFrm dlg;
        setText(&dlg, "edtServer", QStringLiteral("srv"));
        setText(&dlg, field.constData(), text);
        QTest::mouseClick(child<QPushButton>(&dlg, "OkBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r\n'%1' 不是有效的整数值\t").arg(text)});
        QVERIFY(!QFile::exists(m_cfg));
    }

    // Settings kept scrambled in code page 936 refuse a character it lacks, naming the field
    // and the character; the dialog stays open and nothing is stored.
    void refusesCharactersBeyondCodePage936_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("character");
        // The PostgreSQL password row uses a character outside the Basic Multilingual Plane, so
        // the message must name the whole character, not half of a surrogate pair. The SQL Server
        // row fails only because the server name goes into the scrambled connection string.
        QTest::newRow("Jet file") << 1 << QByteArray("edtJetFile") << "/data/Łódź.mdb" << "数据库文件" << "Ł";
        QTest::newRow("PostgreSQL password") << 3 << QByteArray("edtPgPw") << "pw\U0001F600" << "密 码" << "\U0001F600";
        QTest::newRow("SQL Server name in the connection string") << 0 << QByteArray("edtServer") << "srv-ő" << "服务器" << "ő";
    }
    void refusesCharactersBeyondCodePage936()
    {
        QFETCH(int, provider);
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        MessageRecorder boxes;
        TDBConfigFrm dlg;
        child<QComboBox>(&dlg, "ProviderCbx")->setCurrentIndex(provider);
        child<QCheckBox>(&dlg, "cbDefaultCon")->setChecked(false);
        setText(&dlg, field.constData(), text);
        QTest::mouseClick(child<QPushButton>(&dlg, "OkBtn"), Qt::LeftButton);
        // The dialog is not accepted, and exactly one message names both the field's caption and
        // the character, each in double quotes.
        QVERIFY(dlg.result() != QDialog::Accepted);
        QCOMPARE(boxes.shown.size(), 1);
        QFETCH(QString, caption);
        QFETCH(QString, character);
        QVERIFY2(boxes.texts().first().contains(QLatin1Char('"') + caption + QLatin1Char('"'))
                     && boxes.texts().first().contains(QLatin1Char('"') + character + QLatin1Char('"')),
                 qPrintable(boxes.texts().first()));
        QVERIFY(!QFile::exists(m_cfg));
    }

    // Plain settings keep every character.
    void plainSettingsStayExact()
    {
        MessageRecorder boxes;
        TDBConfigFrm dlg;
        child<QComboBox>(&dlg, "ProviderCbx")->setCurrentIndex(2);
        setText(&dlg, "edtDipUrl", QStringLiteral("http://dip/Łódź"));
        setText(&dlg, "edtDipUser", QStringLiteral("Łukasz"));
        QTest::mouseClick(child<QPushButton>(&dlg, "OkBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(boxes.shown.isEmpty());
        TIniFile fresh(m_cfg);
        QCOMPARE(fresh.ReadString(QStringLiteral("db"), QStringLiteral("dipUrl"), QString()), QStringLiteral("http://dip/Łódź"));
        QCOMPARE(fresh.ReadString(QStringLiteral("db"), QStringLiteral("dipUser"), QString()), QStringLiteral("Łukasz"));
    }

    // "建立空数据库..." makes a new database where the Jet page says, after asking, and never
    // over an existing file.
    void createDatabase()
    {
        const QString file = m_dir.filePath(QStringLiteral("new.mdb"));
        QFile::remove(file);
        MessageRecorder boxes;
        TDBConfigFrm dlg;
        child<QComboBox>(&dlg, "ProviderCbx")->setCurrentIndex(1);
        child<QCheckBox>(&dlg, "cbDefaultCon")->setChecked(false);
        setText(&dlg, "edtJetFile", file);
        // Declining the question leaves no file. Accepting creates one and shows a second message,
        // and a third click on the existing file shows only the "already exists" message. That
        // gives four messages in all, with the success at index 2 and the refusal at index 3.
        boxes.answer = false;
        child<QPushButton>(&dlg, "btnCreateDb")->click();
        QVERIFY(!QFile::exists(file));
        boxes.answer = true;
        child<QPushButton>(&dlg, "btnCreateDb")->click();
        QVERIFY(QFile::exists(file));
        child<QPushButton>(&dlg, "btnCreateDb")->click();
        QCOMPARE(boxes.shown.size(), 4);
        QVERIFY(boxes.texts().at(2).contains(QStringLiteral("已建立新的空数据库")));
        QVERIFY(boxes.texts().at(3).contains(QStringLiteral("已经存在")));
    }

    // Focus moves only in an active window, so the dialog is shown and waited for. Return in a
    // line edit moves to the next field. Keypad Enter on OK moves focus to Cancel instead of
    // accepting, so nothing is saved, and Escape rejects the dialog.
    void enterMovesToNextField()
    {
        MessageRecorder boxes;
        TDBConfigFrm dlg;
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto *server = child<QLineEdit>(&dlg, "edtServer");
        server->setFocus();
        QTest::keyClick(server, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(&dlg, "edtPort"));
        auto *ok = child<QPushButton>(&dlg, "OkBtn");
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), child<QPushButton>(&dlg, "CancelBtn"));
        QVERIFY(!QFile::exists(m_cfg));
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }
};

// Widgets need a full QApplication, unlike the guiless settings tests.
QTEST_MAIN(TestDBConfigFrm)
#include "tst_dbconfigfrm.moc"
