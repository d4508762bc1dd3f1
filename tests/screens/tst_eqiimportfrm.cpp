/*
 * Checks the equipment import wizard against files written into a temporary directory.
 * unreadableFiles feeds it three files it cannot read and expects it to stay on its first page
 * with one message and no stored rows. importFromTheList opens it from the equipment list's output
 * menu and drives it through a DialogDriver whose steps run in order, first on the wizard, then on
 * the save dialog it raises. stored() reads the equipments table before and after, so the tests
 * see exactly when rows are written. initTestCase loads the options, department list, account
 * definitions and the sa operator with code rights that the list and wizard read.
 */
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include "admin/keyvalue.h"
#include "admin/operator.h"
#include "admin/options.h"
#include "ledger/account.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "screens/eqiimportfrm.h"
#include "screens/eqilistfrm.h"
#include "screens/signinnotice.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each row becomes code|name|weight|department, ordered by code so comparisons do not hang on
// engine order; a null column reads as an empty text, as A3 shows with "A3|钻床||".
QStringList stored()
{
    QStringList out;
    auto q = Database().OpenQuery("select Code, EqiName, Weight, UseDeptId from equipments order by Code", {});
    while (q->next())
        out << QStringList{q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), q->value(3).toString()}.join("|");
    return out;
}

} // namespace

// Files of each test live in m_dir and go with the directory when the test object is destroyed.
class TestEqiImportFrm : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        Database().Execute("insert into department(Code,Name) values('01','总厂')");
        Options().Load();
        DeptList().Load();
        LoadAccountDefs();
        CurrentOperator().Load("sa");
        TCodeRightSet::LoadCodeRights("sa");
        // Notify runs last, after the operator and code rights are loaded, as a real sign-in
        // would.
        TSignInNotice::Instance().Notify();
    }

    // A file that cannot be read is reported where it was chosen, and nothing is stored.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Each row is a file name, its bytes and the end of the expected message; the third file
        // is named .xlsx while the message names the old .xls format.
        QTest::newRow("empty") << "e.csv" << QByteArray() << "是空的, 没有可导入的数据.";
        QTest::newRow("garbage") << "g.csv" << QByteArray("\x81\x20\xFF\x81\x20\xFE") << "既不是 UTF-8 也不是 GBK 编码的文本, 无法导入.";
        QTest::newRow("an .xls named .xlsx") << "o.xlsx" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12)
                                             << "是旧的 Excel 97-2003 (.xls) 格式, 请在 Excel 中另存为 .xlsx 或 CSV 后再导入.";
    }
    void unreadableFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = m_dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The table is read first, so the final check proves the failed read wrote nothing.
        const QStringList before = stored();

        MessageRecorder boxes;
        TEqiImportFrm wizard;
        wizard.FileEdit()->setText(path);
        wizard.NextBtn()->click();
        // The wizard stays on page 0, the file page.
        QCOMPARE(wizard.Page(), 0);
        QCOMPARE(boxes.texts().size(), 1);
        // Only the end of the text is compared, and the full text is the failure message.
        QVERIFY2(boxes.texts().first().endsWith(message), qPrintable(boxes.texts().first()));
        QCOMPARE(stored(), before);
    }

    // From the equipment list's output menu: a file with one bad row, a column chosen by hand,
    // the rejected row saved, and the list on the imported equipment.
    void importFromTheList()
    {
        const QString source = m_dir.filePath("设备.csv");
        QFile f(source);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One header and three rows: A1 is whole, A2 has a weight that is no number, A3 leaves
        // weight and department empty. Departments are given by name.
        f.write("编号,设备名称,重量(kg),使用部门\r\nA1,车床,12.5,总厂\r\nA2,铣床,很重,总厂\r\nA3,钻床,,\r\n");
        f.close();
        const QString rejected = m_dir.filePath("跳过.csv");

        MessageRecorder boxes;
        TEqiListFrm list;
        QAction *importItem = nullptr;
        // The import item is found by its caption rather than its place in the menu.
        for (QAction *a : list.OutputMenu()->actions())
            if (a->text() == QStringLiteral("导入..."))
                importItem = a;
        QVERIFY(importItem);

        DialogDriver driver({
            [&](QDialog *d) {
                auto *wizard = qobject_cast<TEqiImportFrm *>(d);
                QVERIFY(wizard);
                wizard->FileEdit()->setText(source);
                wizard->NextBtn()->click();
                QCOMPARE(wizard->Page(), 1);
                QCOMPARE(stored(), QStringList());
                // "编号" is no caption: the code column is chosen by hand
                auto *codeBox = qobject_cast<QComboBox *>(wizard->MappingGrid()->cellWidget(0, 1));
                QCOMPARE(codeBox->currentText(), QString("(不导入)"));
                // setCurrentIndex does not emit activated, so the test emits it itself to run the
                // wizard's handling of a user's choice.
                codeBox->setCurrentIndex(codeBox->findData("Code"));
                Q_EMIT codeBox->activated(codeBox->currentIndex());
                // The third column is mapped by its caption alone.
                QCOMPARE(qobject_cast<QComboBox *>(wizard->MappingGrid()->cellWidget(2, 1))->currentText(), QString("重量(kg)"));
                wizard->NextBtn()->click();
                QCOMPARE(wizard->Page(), 2);
                // Of three rows two can be imported; the preview cell for A2's weight carries the
                // reason as its tooltip. Nothing is stored until the last Next.
                QCOMPARE(wizard->CountLabel()->text(), QString("共 3 行: 可以导入 2 行, 有问题 1 行."));
                QCOMPARE(wizard->PreviewGrid()->item(1, 3)->toolTip(), QString("\"重量(kg)\"不是数字: 很重"));
                QCOMPARE(stored(), QStringList());
                // This Next imports and asks whether to save the skipped rows; the answer given
                // leads to the save dialog of the second step.
                wizard->NextBtn()->click();
            },
            [&](QDialog *d) {
                auto *save = qobject_cast<QFileDialog *>(d);
                QVERIFY(save);
                // Accepting with a chosen file writes the skipped rows there.
                save->selectFile(rejected);
                d->accept();
            },
        });
        importItem->trigger();
        QCOMPARE(driver.remaining(), 0);
        // unexpected counts dialogs no step was waiting for.
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(boxes.texts(), QStringList({"导入 2 条, 跳过 1 条.\r\n\r\n是否把跳过的行和原因保存为 CSV 文件, 改正后可以再导入?"}));
        // A2 is skipped; A1 gets department code 01 from the name 总厂, and A3 stays without weight
        // or department.
        QCOMPARE(stored(), QStringList({"A1|车床|12.5|01", "A3|钻床||"}));
        QCOMPARE(list.ResultSet().CodeFld->AsString(), QString("A1"));
        // The hand-made choice is stored under ImportColumns as the header, a tab and the field
        // name, followed by a line break.
        QVERIFY(KeyValue().GetValue(KeyValueKey::ImportColumns).toString().startsWith("编号\tCode\r\n"));

        QFile r(rejected);
        QVERIFY(r.open(QIODevice::ReadOnly));
        // The skipped file repeats the header with a reason column added; the reason's own quotes
        // are doubled inside a quoted field, as CSV requires.
        QCOMPARE(QString::fromUtf8(r.readAll()),
                 QString("\xEF\xBB\xBF编号,设备名称,重量(kg),使用部门,错误原因\r\nA2,铣床,很重,总厂,\"\"\"重量(kg)\"\"不是数字: 很重\"\r\n"));

        // the next import remembers the hand-made choice
        TEqiImportFrm again;
        // A second wizard on the same file maps the first column to Code from the stored choice.
        again.FileEdit()->setText(source);
        again.NextBtn()->click();
        QCOMPARE(qobject_cast<QComboBox *>(again.MappingGrid()->cellWidget(0, 1))->currentData().toString(), QString("Code"));
    }
};

QTEST_MAIN(TestEqiImportFrm)
#include "tst_eqiimportfrm.moc"
