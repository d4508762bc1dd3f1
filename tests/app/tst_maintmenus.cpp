// engines: sqlite postgres
#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "app/appwindows.h"
#include "app/mainfrm.h"
#include "app/startup.h"
#include "childwidget.h"
#include "data/apphome.h"
#include "data/temppath.h"
#include "dialogdriver.h"
#include "ledger/account.h"
#include "maintenance/backup.h"
#include "maintenance/backupplan.h"
#include "maintenance/shell.h"
#include "maintenance/support.h"
#include "ledger/equipmentset.h"
#include "screens/eqilistfrm.h"
#include "screens/eqieditfra.h"
#include "screens/signinnotice.h"
#include "messagerecorder.h"
#include "shellrecorder.h"
#include "databasetest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Tests the main window's maintenance menus against a freshly recreated database: the tools and
// documents menus rebuilt from the link and doc tables, the support settings read from cfg.ini, a
// restore from backup that first closes windows and then reloads the session, and the steps taken
// when the window closes. Before each test, init clears the window registrations, recreates the
// database, loads the session, empties the shell log and registers the windows again. A
// DialogDriver answers modal dialogs with its steps, in the order the dialogs appear, and counts
// any dialog left over or unexpected. MessageRecorder captures message boxes and supplies queued
// answers, and ShellRecorder collects the URLs the program hands to the shell. itemsAfter skips
// the fixed actions a menu had before the test and returns each later action as "text|statusTip",
// so a link titled 官网 with note 打开官网 reads "官网|打开官网".
QStringList itemsAfter(const QMenu *menu, int kept)
{
    QStringList out;
    const QList<QAction *> actions = menu->actions();
    for (qsizetype i = kept; i < actions.size(); ++i)
        out << actions[i]->text() + QLatin1Char('|') + actions[i]->statusTip();
    return out;
}

// A step that picks a file in a file dialog the way a person types its name.
DialogDriver::Step pickFile(const QString &path)
{
    // The path is captured by value, so the step still holds it when the driver runs it later. A
    // failing QVERIFY only returns from this lambda.
    return [path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->selectFile(path);
        dialog->accept();
    };
}

} // namespace

class TestMaintMenus : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Records each URL the program asks the shell to open. init empties it, so every test counts
    // from zero.
    ShellRecorder m_shell;

private Q_SLOTS:
    // The home folder is pointed at m_dir before the base setup runs, so files reached through
    // AppHome, such as cfg.ini in supportSettings, resolve inside the temporary directory.
    void initTestCase()
    {
        AppHome::SetDir(m_dir.path());
        DatabaseTest::initTestCase();
    }
    void init()
    {
        DatabaseTest::init();
        // Registrations are cleared before the database is recreated and the session loaded, and
        // windows are registered again only afterwards, so no window from a previous test
        // survives.
        TmainFrm::ClearRegistrations();
        m_db->Recreate();
        LoadSession();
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
        // Counts the fixed entries before any link or doc row exists. With five fixed actions, for
        // example, index 5 is the first entry built from a row.
        const int toolsKept = int(tools->actions().size());
        const int docsKept = int(docs->actions().size());
        QCOMPARE(docs->actions().first()->text(), QStringLiteral("文档管理..."));

        // The steps run in this order: the tools window, the editor its New button opens, the
        // documents window, the backup dialog and the feedback form.
        DialogDriver driver({
            [](QDialog *frm) {
                QCOMPARE(frm->objectName(), QStringLiteral("ToolsFrm"));
                // The editor is modal, so the next step runs inside this click and the link is
                // saved before the close button is pressed.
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
                // The row goes straight into the table while the window is open, and the menu
                // picks it up when the window closes.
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
        // All five steps were used and no other dialog appeared.
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);

        // Triggering the rebuilt entries opens the link's URL. For the document, it opens a file
        // in the temporary path that carries the file name from Source.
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
        // The deleted rows leave the count at two.
        QCOMPARE(m_shell.opened.size(), 2);
        // No box was shown anywhere in the test, including for the stale entries.
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The support address and contacts come from cfg.ini, empty when not set.
    void supportSettings()
    {
        const QString cfg = AppHome::File(QStringLiteral("cfg.ini"));
        QFile file(cfg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The mail key is absent and must read as an empty string.
        file.write("[db]\r\nproviderIdx=0\r\n[support]\r\nurl=https://support.test/back.asp\r\nqq=10001\r\n");
        file.close();
        ReadSupportSettings();
        QCOMPARE(SupportSettings().Url, QStringLiteral("https://support.test/back.asp"));
        QCOMPARE(SupportSettings().Qq, QStringLiteral("10001"));
        QCOMPARE(SupportSettings().Mail, QString());
        QFile::remove(cfg);
        // After the file is gone, reading again clears the earlier values instead of keeping them.
        ReadSupportSettings();
        QCOMPARE(SupportSettings().Url, QString());
    }

    // A restore first closes the windows as closing always does: an editor with unsaved edits
    // asks, and "取消" keeps it open and restores nothing. Answered "否", the edit is dropped,
    // the restore runs, and nothing shows the replaced database any more: the menus are
    // rebuilt, the lists open afresh on the restored rows and the dialog shows the restored plan.
    void restoreClosesWindowsFirst()
    {
        MessageRecorder boxes;
        LoadSession();
        TSignInNotice::Instance().Notify();
        Database().Execute(QStringLiteral("insert into equipments(Id, Code, EqiName) values(1, 'A01', '车床')"));
        const QString file = m_dir.filePath(QStringLiteral("reload.bak"));
        QFile::remove(file);
        // The backup holds only the 车床 row, no extra link and no saved plan. The changes that
        // follow are what the restore must undo.
        TBackup::BackupTo(file);
        TmainFrm main;
        QMenu *tools = main.MenuItem(QStringLiteral("工具(&T)"))->menu();
        const int toolsKept = int(tools->actions().size());
        Database().Execute(QStringLiteral("insert into link(GroupId, Title, lpFile, lpParameters, [Note]) values(0, '后加的', 'IEXPLORE.EXE', 'http://x', '')"));
        Database().Execute(QStringLiteral("update equipments set EqiName='改过' where Id=1"));
        TBackupPlan::Save(Database(), TBackupPlan::EveryClose, m_dir.path());
        // The menu is rebuilt now, so the added link shows before the restore and its
        // disappearance can be checked afterwards.
        main.LoadToolsMenu();
        QCOMPARE(itemsAfter(tools, toolsKept).size(), 1);
        main.OpenNavigationWindow(TmainFrm::TNavWindow::Equipment);
        QPointer<TEqiListFrm> list = main.findChild<TEqiListFrm *>();
        QVERIFY(list);
        list->EditAction1()->trigger();
        // This unsaved edit makes closing the editor ask before the restore can go on.
        list->Editor()->findChild<QLineEdit *>(QStringLiteral("edtMainCode1"))->setText(QStringLiteral("M1"));

        const QString restoreQuestion = QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t");
        const QString editQuestion = QStringLiteral("\r信息已修改, 是否保存?\t\t");
        QString planShown;
        // Each call resets the recorder and queues the answers: the first answers the restore
        // question, the second the save question. The file picker opens inside the Restore click,
        // and the plan is read once that click returns.
        auto restore = [&](QList<MessageBoxes::Answer> answers) {
            boxes.clear();
            boxes.answers = answers;
            DialogDriver driver({[&planShown](QDialog *dlg) {
                                     Child<QPushButton>(dlg, "btnRestore")->click();
                                     planShown = Child<QComboBox>(dlg, "cbPlan")->currentText();
                                     dlg->reject();
                                 },
                                 pickFile(file)});
            main.MenuItem(QStringLiteral("自动备份与恢复"))->trigger();
            QCOMPARE(driver.remaining(), 0);
            QCOMPARE(driver.unexpected, 0);
        };
        // Cancel on the save question keeps the editor open and aborts the restore. The list, the
        // link and the saved plan all stay.
        restore({MessageBoxes::Answer::Ok, MessageBoxes::Answer::Cancel});
        QCOMPARE(boxes.texts(), (QStringList{restoreQuestion, editQuestion}));
        QVERIFY(list);
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
        QCOMPARE(itemsAfter(tools, toolsKept).size(), 1);
        QCOMPARE(planShown, QStringLiteral("每次系统退出时备份"));

        // Answering No drops the edit and the restore runs.
        restore({MessageBoxes::Answer::Ok, MessageBoxes::Answer::No});
        QCOMPARE(boxes.texts(), (QStringList{restoreQuestion, editQuestion, QStringLiteral("\r\n恢复操作执行成功!")}));
        // The old list is not gone at once, so the event loop is polled until the pointer clears.
        QTRY_VERIFY(!list);
        QCOMPARE(itemsAfter(tools, toolsKept), QStringList());
        // The plan shown is read from the restored database, which had none saved.
        QCOMPARE(planShown, QStringLiteral("不备份"));
        QCOMPARE(main.MdiArea()->subWindowList().size(), 1);
        auto *fresh = main.findChild<TEqiListFrm *>();
        QVERIFY(fresh);
        QCOMPARE(fresh->ResultSet().Query().RecordCount(), 1);
        QCOMPARE(fresh->ResultSet().Query().CellText(0, fresh->ResultSet().EqiNameFld), QStringLiteral("车床"));
        ScratchSet().Open(QStringLiteral("select MainCode from equipments"));
        // An empty MainCode shows the dropped edit never reached the database.
        QCOMPARE(ScratchSet().DataSet().Fields(0)->AsString(), QString());
        ScratchSet().DataSet().Close();
    }

    // After a restore the session is read again: an operator missing from the restored
    // database signs in again (cancelling ends the program), and a database that cannot be read
    // back is reported as such, after the restore said it succeeded.
    void restoreReloadsTheSession_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("operator missing") << "operator";
        QTest::newRow("reload fails") << "reload";
    }
    void restoreReloadsTheSession()
    {
        QFETCH(QString, kind);
        MessageRecorder boxes;
        const QString file = m_dir.filePath(QStringLiteral("session.bak"));
        QFile::remove(file);
        // The backup holds the trimmed options table, which reading back after the restore rejects
        // as too short.
        if (kind == QLatin1String("reload"))
            Database().Execute(QStringLiteral("delete from options where [Key]>10"));
        TBackup::BackupTo(file);
        // zhang is added only after the backup, so the restored database lacks him.
        Database().Execute(QStringLiteral("insert into operator(LoginId, Name, Rights) values('zhang', '张', ',9,')"));
        if (kind == QLatin1String("reload"))
            LoadAccountDefs();
        CurrentOperator().Load(QStringLiteral("zhang"));
        TmainFrm main;
        main.show();
        QStringList dialogs;
        // Later dialogs, such as the sign-in window, are only named and rejected.
        auto record = [&dialogs](QDialog *dlg) {
            dialogs << dlg->objectName();
            dlg->reject();
        };
        DialogDriver driver({[&dialogs](QDialog *dlg) {
                                 dialogs << dlg->objectName();
                                 Child<QPushButton>(dlg, "btnRestore")->click();
                                 // The dialog may already have closed itself after the restore.
                                 if (dlg->isVisible())
                                     dlg->reject();
                             },
                             pickFile(file), record, record});
        main.MenuItem(QStringLiteral("自动备份与恢复"))->trigger();
        const QStringList texts = boxes.texts();
        // texts[0] is the restore question, and the success message always comes next.
        QCOMPARE(texts.value(1), QStringLiteral("\r\n恢复操作执行成功!"));
        if (kind == QLatin1String("operator")) {
            QCOMPARE(texts.size(), 3);
            QVERIFY2(texts[2].contains(QStringLiteral("恢复后的数据库中没有操作员 \"zhang\",请重新登陆.")), qPrintable(texts[2]));
            QCOMPARE(dialogs, (QStringList{QStringLiteral("FrmBackup"), QStringLiteral("LoginFrm")}));
            // Rejecting the sign-in window hides the main window, which ends the program.
            QVERIFY(!main.isVisible());
        } else {
            QCOMPARE(texts.size(), 3);
            QVERIFY2(texts[2].startsWith(QStringLiteral("\r\n数据已经恢复,但重新读取恢复后的数据时失败,提示如下:\r\n选项表(options)只有 11 行")),
                     qPrintable(texts[2]));
            QCOMPARE(dialogs, QStringList{QStringLiteral("FrmBackup")});
            QVERIFY(main.isVisible());
        }
        // Puts sa back as the current operator for the tests that follow.
        CurrentOperator().Load(QStringLiteral("sa"));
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
        KeyValue().SetValue(KeyValueKey::FeedbackPrompt, feedbackFlag);
        const QString dir = m_dir.filePath(QStringLiteral("auto"));
        QDir().mkpath(dir);
        TBackupPlan::Save(Database(), TBackupPlan::EveryClose, dir);
        // The name of the backup that closing should write today.
        const QString file = TBackupPlan::FileName(dir + QLatin1Char('/'), QDate::currentDate());
        QFile::remove(file);

        QStringList shown;
        // A single step: in the row with the flag off, no dialog may appear at all.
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
            // Closing leaves the database disconnected, so it is reconnected before the second
            // close.
            Database().SetConnected(true);
            main.close();
            // The second close of the same window writes no backup again.
            QVERIFY(!QFile::exists(file));
        }
        QCOMPARE(boxes.texts(), QStringList());
        Database().SetConnected(true);
        QCOMPARE(KeyValue().GetBool(KeyValueKey::FeedbackPrompt), false);
    }
};

QTEST_MAIN(TestMaintMenus)
#include "tst_maintmenus.moc"
