// engines: sqlite postgres
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "app/appwindows.h"
#include "app/mainfrm.h"
#include "childwidget.h"
#include "data/apphome.h"
#include "data/temppath.h"
#include "dialogdriver.h"
#include "ledger/account.h"
#include "maintenance/backup.h"
#include "maintenance/backupplan.h"
#include "maintenance/shell.h"
#include "maintenance/support.h"
#include "messagerecorder.h"
#include "shellrecorder.h"
#include "testdb.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList itemsAfter(const QMenu *menu, int kept)
{
    QStringList out;
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = kept; i < actions.size(); ++i)
        out << actions[i]->text() + QLatin1Char('|') + actions[i]->statusTip();
    return out;
}

} // namespace

class TestMaintMenus : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TestDatabase> m_db;
    ShellRecorder m_shell;

private Q_SLOTS:
    void initTestCase()
    {
        AppHome::SetDir(m_dir.path());
        m_db = std::make_unique<TestDatabase>();
    }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        TmainFrm::ClearRegistrations();
        m_db->Recreate();
        LoadAccountDefs();
        CurrentOperator().Load(QStringLiteral("sa"));
        m_shell.opened.clear();
        RegisterWindows();
    }

    // The commands open their windows; the tools and documents menus are rebuilt from their
    // tables as soon as those windows close, in the order of creation.
    void menusFollowTheirTables()
    {
        MessageRecorder boxes;
        TmainFrm main;
        QMenu *tools = main.MenuItem(QStringLiteral("工具(&T)"))->menu();
        QMenu *docs = main.MenuItem(QStringLiteral("文档(&D)"))->menu();
        const int toolsKept = int(tools->actions().size());
        const int docsKept = int(docs->actions().size());
        QCOMPARE(docs->actions().first()->text(), QStringLiteral("文档管理..."));

        DialogDriver driver({
            [](QDialog *frm) {
                QCOMPARE(frm->objectName(), QStringLiteral("ToolsFrm"));
                Child<QPushButton>(frm, "btnNew")->click();
                static_cast<TAInfoDlgFrm *>(frm)->CloseBtn1()->click();
            },
            [](QDialog *editor) {
                Child<QLineEdit>(editor, "edtTitle")->setText(QStringLiteral("官网"));
                Child<QLineEdit>(editor, "edtUrl")->setText(QStringLiteral("https://example.com/"));
                Child<QLineEdit>(editor, "edtNote")->setText(QStringLiteral("打开官网"));
                static_cast<TADlgFrm *>(editor)->OkBtn1()->click();
            },
            [](QDialog *frm) {
                QCOMPARE(frm->objectName(), QStringLiteral("DocsFrm"));
                Database().Execute(QStringLiteral("insert into doc(Title, Source, [Note], DocData) values('手册', 'C:\\\\a\\\\手册.txt', '说明', :DocData)"),
                                   {DBParam(QStringLiteral("DocData"), QByteArray("text"))});
                static_cast<TAInfoDlgFrm *>(frm)->CloseBtn1()->click();
            },
            [](QDialog *frm) {
                QCOMPARE(frm->objectName(), QStringLiteral("FrmBackup"));
                frm->reject();
            },
            [](QDialog *frm) {
                QCOMPARE(frm->objectName(), QStringLiteral("FeedbackFrm"));
                frm->reject();
            },
        });
        main.MenuItem(QStringLiteral("配置..."))->trigger();
        QCOMPARE(itemsAfter(tools, toolsKept), QStringList{QStringLiteral("官网|打开官网")});
        main.MenuItem(QStringLiteral("文档管理..."))->trigger();
        QCOMPARE(itemsAfter(docs, docsKept), QStringList{QStringLiteral("手册|说明")});
        main.MenuItem(QStringLiteral("自动备份与恢复"))->trigger();
        main.MenuItem(QStringLiteral("在线反馈"))->trigger();
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);

        tools->actions().at(toolsKept)->trigger();
        docs->actions().at(docsKept)->trigger();
        QCOMPARE(m_shell.opened.size(), 2);
        QCOMPARE(m_shell.opened[0], QUrl(QStringLiteral("https://example.com/")));
        QCOMPARE(m_shell.opened[1].toLocalFile(), TempPath() + QStringLiteral("手册.txt"));

        // an item whose row was deleted meanwhile does nothing
        Database().Execute(QStringLiteral("delete from link"));
        Database().Execute(QStringLiteral("delete from doc"));
        tools->actions().at(toolsKept)->trigger();
        docs->actions().at(docsKept)->trigger();
        QCOMPARE(m_shell.opened.size(), 2);
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The support address and contacts come from cfg.ini, empty when not set.
    void supportSettings()
    {
        const QString cfg = AppHome::File(QStringLiteral("cfg.ini"));
        QFile file(cfg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[db]\r\nproviderIdx=0\r\n[support]\r\nurl=https://support.test/back.asp\r\nqq=10001\r\n");
        file.close();
        ReadSupportSettings();
        QCOMPARE(SupportSettings().Url, QStringLiteral("https://support.test/back.asp"));
        QCOMPARE(SupportSettings().Qq, QStringLiteral("10001"));
        QCOMPARE(SupportSettings().Mail, QString());
        QFile::remove(cfg);
        ReadSupportSettings();
        QCOMPARE(SupportSettings().Url, QString());
    }

    // After a restore nothing shows the replaced database: the menus are rebuilt and the list
    // windows open afresh.
    void restoreReloads()
    {
        MessageRecorder boxes;
        TmainFrm main;
        QMenu *tools = main.MenuItem(QStringLiteral("工具(&T)"))->menu();
        const int toolsKept = int(tools->actions().size());
        DialogDriver driver({[](QDialog *frm) { frm->reject(); }});
        main.MenuItem(QStringLiteral("自动备份与恢复"))->trigger();
        const QString file = m_dir.filePath(QStringLiteral("reload.bak"));
        QFile::remove(file);
        TBackup::BackupTo(file);
        Database().Execute(QStringLiteral("insert into link(GroupId, Title, lpFile, lpParameters, [Note]) values(0, '后加的', 'IEXPLORE.EXE', 'http://x', '')"));
        main.LoadToolsMenu();
        QCOMPARE(itemsAfter(tools, toolsKept).size(), 1);

        TBackup::RestoreFrom(file);
        QCOMPARE(itemsAfter(tools, toolsKept), QStringList());
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
        QCOMPARE(boxes.texts(), QStringList());
    }

    // Closing shows the feedback form only when key value 0 is set, then backs up as planned,
    // once per close however often the window is closed.
    void closeSteps_data()
    {
        QTest::addColumn<bool>("feedbackFlag");
        QTest::newRow("feedback on") << true;
        QTest::newRow("feedback off") << false;
    }
    void closeSteps()
    {
        QFETCH(bool, feedbackFlag);
        MessageRecorder boxes;
        KeyValue().SetValue(0, feedbackFlag);
        const QString dir = m_dir.filePath(QStringLiteral("auto"));
        QDir().mkpath(dir);
        TBackupPlan::Save(Database(), TBackupPlan::EveryClose, dir);
        const QString file = TBackupPlan::FileName(dir + QLatin1Char('/'), QDate::currentDate());
        QFile::remove(file);

        QStringList shown;
        DialogDriver driver({[&shown](QDialog *dlg) {
            shown << dlg->objectName();
            // unticking stores the flag at once
            Child<QCheckBox>(dlg, "chkShowOnExit")->click();
            dlg->reject();
        }});
        {
            TmainFrm main;
            main.show();
            main.close();
            QCOMPARE(shown, feedbackFlag ? QStringList{QStringLiteral("FeedbackFrm")} : QStringList());
            QVERIFY(QFile::exists(file));
            QFile::remove(file);
            Database().SetConnected(true);
            main.close();
            QVERIFY(!QFile::exists(file));
        }
        QCOMPARE(boxes.texts(), QStringList());
        Database().SetConnected(true);
        QCOMPARE(KeyValue().GetBool(0), false);
    }
};

QTEST_MAIN(TestMaintMenus)
#include "tst_maintmenus.moc"
