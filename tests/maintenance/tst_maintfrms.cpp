// engines: sqlite postgres
#include "childwidget.h"
#include "data/recordset.h"
#include "data/temppath.h"
#include "dialogdriver.h"
#include "maintenance/backup.h"
#include "maintenance/docsfrm.h"
#include "maintenance/frmbackup.h"
#include "maintenance/shell.h"
#include "maintenance/toolsfrm.h"
#include "messagerecorder.h"
#include "shellrecorder.h"
#include "databasetest.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the query and returns one string per row with its fields joined by "|", so whole rows
// compare as plain strings.
QStringList column(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    QStringList values;
    for (set.DataSet().First(); !set.DataSet().Eof(); set.DataSet().Next()) {
        QStringList row;
        for (int i = 0; i < set.DataSet().FieldCount(); ++i)
            row << set.DataSet().Fields(i)->AsString();
        values << row.join(QLatin1Char('|'));
    }
    return values;
}

// A step that picks a file in a file dialog the way a person types its name.
DialogDriver::Step pickFile(const QString &path)
{
    // QVERIFY inside the lambda only returns from the lambda, so a non-file dialog is reported as
    // a failure and left open.
    return [path](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        QVERIFY(files);
        files->selectFile(path);
        dialog->accept();
    };
}

// Sets both the current row and the item's selection, so the row counts as chosen however the form
// asks for it.
void selectRow(QListWidget *list, int row)
{
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
}

} // namespace

class TestMaintFrms : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    ShellRecorder m_shell;

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        // Only opens are cleared here because these tests never start programs.
        m_shell.opened.clear();
    }

    // The plan is stored on OK; "备份" and "恢复" work without it.
    void backupWindow()
    {
        MessageRecorder boxes;
        const QString file = m_dir.filePath(QStringLiteral("now.bak"));
        const QString planDir = m_dir.filePath(QStringLiteral("plan"));
        // The folder has to exist before the picker can choose it.
        QDir().mkpath(planDir);
        // A known department row lets the restore be detected: it is renamed after the backup and
        // must come back after the restore.
        Database().Execute(QStringLiteral("insert into department(Code, Name) values('01', '总厂')"));
        // Steps run against dialogs in the order they appear: the backup window, the folder
        // picker, then one file dialog each for the backup, the refused restore and the accepted
        // restore; message boxes go to the recorder and use no step.
        DialogDriver driver({
            [&](QDialog *dlg) {
                QCOMPARE(dlg->windowTitle(), QStringLiteral("备份设置与恢复"));
                auto *plan = Child<QComboBox>(dlg, "cbPlan");
                QCOMPARE(plan->currentIndex(), 0);
                // Index 2 is the plan expected as TypeId 2 once OK is pressed.
                plan->setCurrentIndex(2);
                Child<QPushButton>(dlg, "btnPickDir")->click();
                // The picked folder is shown as chosen, without the separator the stored form
                // adds.
                QCOMPARE(Child<QLineEdit>(dlg, "edtDir")->text(), planDir);

                Child<QPushButton>(dlg, "btnBackup")->click();
                QVERIFY(QFile::exists(file));
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r\n备份操作执行成功!")});
                Database().Execute(QStringLiteral("update department set Name='改过' where Code='01'"));

                boxes.clear();
                boxes.answer = false;
                // The file dialog comes before the question, so even the refused restore uses up a
                // step.
                Child<QPushButton>(dlg, "btnRestore")->click();
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t")});
                QCOMPARE(column(QStringLiteral("select Name from department")), QStringList{QStringLiteral("改过")});

                boxes.clear();
                boxes.answer = true;
                Child<QPushButton>(dlg, "btnRestore")->click();
                QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("\r\n您确定要进行数据恢复操作吗?\t"), QStringLiteral("\r\n恢复操作执行成功!")}));
                // The accepted restore brings back the name from the backup.
                QCOMPARE(column(QStringLiteral("select Name from department")), QStringList{QStringLiteral("总厂")});
                // neither command stored the plan
                QCOMPARE(column(QStringLiteral("select TypeId, BackDir from [backup]")), QStringList{QStringLiteral("0|")});
                // Only OK writes the plan.
                static_cast<TFrmBackup *>(dlg)->OkBtn1()->click();
            },
            [&](QDialog *picker) {
                QCOMPARE(picker->objectName(), QStringLiteral("DirPickerFrm"));
                QCOMPARE(picker->windowTitle(), QStringLiteral("选择目录"));
                pickFile(planDir)(picker);
            },
            pickFile(file),
            pickFile(file),
            pickFile(file),
        });
        // Returns when the backup window closes, after which the driver's counts show whether each
        // step ran and no dialog went unhandled.
        TFrmBackup::BackupSettings(nullptr);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        // The stored folder gains a trailing separator, as StoredDir gives for a Unix path.
        QCOMPARE(column(QStringLiteral("select TypeId, BackDir from [backup]")), QStringList{QStringLiteral("2|") + planDir + QLatin1Char('/')});
    }

    // Add, change, open, export and delete a document the way a person does.
    void documentManager()
    {
        MessageRecorder boxes;
        const QString source = m_dir.filePath(QStringLiteral("合同.pdf"));
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Seven bytes including a zero and 0xff, so the export must copy binary content
            // exactly.
            f.write(QByteArray("%PDF\0\xff\x01", 7));
        }
        const QString exported = m_dir.filePath(QStringLiteral("exported.pdf"));
        // Steps in order: the manager, the file picked by Add, the editor for the new document,
        // the editor for Edit, then the file picked by Save As; Open and Delete show no dialog of
        // their own.
        DialogDriver driver({
            [&](QDialog *dlg) {
                auto *frm = static_cast<TDocsFrm *>(dlg);
                QCOMPARE(dlg->windowTitle(), QStringLiteral("文档管理器"));
                // Without a selection Edit only shows a hint and opens no editor.
                Child<QPushButton>(dlg, "btnEdit")->click();
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请先从列表中选中一项.")});

                // Add asks for the file first, then opens the property editor, and stores the row
                // after its OK.
                Child<QPushButton>(dlg, "btnAdd")->click();
                QCOMPARE(column(QStringLiteral("select Title, Source, [Note] from doc")),
                         QStringList{QStringLiteral("采购合同|") + source + QStringLiteral("|第一批")});
                QCOMPARE(frm->ListBox1()->count(), 1);

                selectRow(frm->ListBox1(), 0);
                Child<QPushButton>(dlg, "btnEdit")->click();
                QCOMPARE(column(QStringLiteral("select Title, Source, [Note] from doc")),
                         QStringList{QStringLiteral("采购合同|") + source + QStringLiteral("|第二批")});

                // Open writes a temporary copy and opens it through the shell recorder instead of
                // the original file.
                Child<QPushButton>(dlg, "btnOpen")->click();
                QCOMPARE(m_shell.opened, QList<QUrl>{QUrl::fromLocalFile(TempPath() + QStringLiteral("合同.pdf"))});
                Child<QPushButton>(dlg, "btnSaveAs")->click();
                QFile out(exported);
                QVERIFY(out.open(QIODevice::ReadOnly));
                QCOMPARE(out.readAll(), QByteArray("%PDF\0\xff\x01", 7));

                boxes.clear();
                // No answer is set on the recorder, and the confirmation still lets the delete go
                // through.
                Child<QPushButton>(dlg, "btnDelete")->click();
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r您确定要删除 采购合同 吗?\t\t")});
                QCOMPARE(column(QStringLiteral("select count(*) from doc")), QStringList{QStringLiteral("0")});
                QCOMPARE(frm->ListBox1()->count(), 0);
                frm->CloseBtn1()->click();
            },
            pickFile(source),
            [](QDialog *editor) {
                QCOMPARE(editor->windowTitle(), QStringLiteral("文档属性"));
                Child<QLineEdit>(editor, "edtTitle")->setText(QStringLiteral("采购合同"));
                Child<QLineEdit>(editor, "edtNote")->setText(QStringLiteral("第一批"));
                static_cast<TADlgFrm *>(editor)->OkBtn1()->click();
            },
            [](QDialog *editor) {
                QCOMPARE(Child<QLineEdit>(editor, "edtTitle")->text(), QStringLiteral("采购合同"));
                Child<QLineEdit>(editor, "edtNote")->setText(QStringLiteral("第二批"));
                static_cast<TADlgFrm *>(editor)->OkBtn1()->click();
            },
            pickFile(exported),
        });
        TDocsFrm::Execute(nullptr);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
    }

    // Create a web link, turn it into a document link, delete it.
    void toolsSettings()
    {
        MessageRecorder boxes;
        const QString target = m_dir.filePath(QStringLiteral("notes.txt"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Steps in order: the tools window, the editor for New, the editor for Properties, then
        // the file chosen by Browse inside that editor.
        DialogDriver driver({
            [&](QDialog *dlg) {
                auto *frm = static_cast<TToolsFrm *>(dlg);
                QCOMPARE(dlg->windowTitle(), QStringLiteral("工具菜单设置"));
                Child<QPushButton>(dlg, "btnProperties")->click();
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("请先从列表中选中一个项目再操作.")});

                // A new link keeps the browser as its file and group 0.
                Child<QPushButton>(dlg, "btnNew")->click();
                QCOMPARE(column(QStringLiteral("select GroupId, Title, lpFile, lpParameters, [Note] from link")),
                         QStringList{QStringLiteral("0|公司网站|IEXPLORE.EXE|http://www.example.com|官网")});
                QCOMPARE(frm->ListBox1()->count(), 1);

                selectRow(frm->ListBox1(), 0);
                Child<QPushButton>(dlg, "btnProperties")->click();
                // Switching to a file link stores the chosen path, while the address typed earlier
                // stays in lpParameters.
                QCOMPARE(column(QStringLiteral("select Title, lpFile, lpParameters from link")),
                         QStringList{QStringLiteral("笔记|") + target + QStringLiteral("|http://www.example.com")});
                // The list shows the new title right after the editor closes.
                QCOMPARE(frm->ListBox1()->item(0)->text(), QStringLiteral("笔记"));

                boxes.clear();
                Child<QPushButton>(dlg, "btnDelete")->click();
                QCOMPARE(boxes.texts(), QStringList{QStringLiteral("\r您确定要删除 笔记 吗?\t\t")});
                QCOMPARE(column(QStringLiteral("select count(*) from link")), QStringList{QStringLiteral("0")});
                frm->CloseBtn1()->click();
            },
            [](QDialog *editor) {
                QCOMPARE(editor->windowTitle(), QStringLiteral("工具属性"));
                Child<QLineEdit>(editor, "edtTitle")->setText(QStringLiteral("公司网站"));
                Child<QLineEdit>(editor, "edtUrl")->setText(QStringLiteral("http://www.example.com"));
                Child<QLineEdit>(editor, "edtNote")->setText(QStringLiteral("官网"));
                static_cast<TADlgFrm *>(editor)->OkBtn1()->click();
            },
            [&](QDialog *editor) {
                QVERIFY(Child<QRadioButton>(editor, "rbWeb")->isChecked());
                Child<QLineEdit>(editor, "edtTitle")->setText(QStringLiteral("笔记"));
                Child<QRadioButton>(editor, "rbFile")->click();
                Child<QPushButton>(editor, "btnBrowse")->click();
                // Browse copies the picked path into the file field before OK.
                QCOMPARE(Child<QLineEdit>(editor, "edtFile")->text(), target);
                static_cast<TADlgFrm *>(editor)->OkBtn1()->click();
            },
            pickFile(target),
        });
        TToolsFrm::Execute(nullptr);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
    }
};

QTEST_MAIN(TestMaintFrms)
#include "tst_maintfrms.moc"
