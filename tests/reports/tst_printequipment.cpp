// Printing from the equipment ledger end to end on a fresh database: the output menu's direct
// preview of "设备台账清单" exported to PDF, the label sheet through "打印" exported to images,
// and the equipment card from the editor exported to a spreadsheet.
#include "reporttestdata.h"
#include "admin/company.h"
#include "admin/operator.h"
#include "admin/options.h"
#include "childwidget.h"
#include "data/recordset.h"
#include "dialogdriver.h"
#include "ledger/account.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "messagerecorder.h"
#include "reports/defaultreports.h"
#include "reports/preparedreport.h"
#include "reports/previewfrm.h"
#include "reports/reporterfrm.h"
#include "screens/eqieditfra.h"
#include "screens/eqilistfrm.h"
#include "screens/signinnotice.h"
#include "databasetest.h"

#include <QFileDialog>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// Runs a query that yields one value and returns the first field of its first record as an
// integer. Every call here is a "select count(*)", which always gives one row, even for a group
// with no reports.
int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

// Stores one equipment record with only code, name and original value set. A failing QVERIFY
// returns only from this helper, so the calling test goes on and reports that failure as well.
void store(const QString &code, const QString &name, double value)
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = name;
    rec.OriginalValue = value;
    QVERIFY(TEquipmentCustomSet::StoreRec(rec));
}

// A dialog step for the preview window. It clicks the toolbar button of the named action, as a
// user would, and then closes the preview with Escape. In every use here it is followed by
// ChooseFile, which answers the file dialog that the export opens.
DialogDriver::Step exportTo(const char *actionName)
{
    return [actionName](QDialog *d) {
        auto *preview = qobject_cast<TPreviewFrm *>(d);
        QVERIFY(preview);
        QTest::mouseClick(preview->ToolBar1()->widgetForAction(Child<QAction>(preview, actionName)), Qt::LeftButton);
        QTest::keyClick(preview, Qt::Key_Escape);
    };
}

// A dialog step for the report chooser. It finds the entry whose title matches exactly, clicks it
// and then double-clicks it. The entry must be listed, or the step fails before clicking.
DialogDriver::Step pick(const QString &title)
{
    return [title](QDialog *d) {
        auto *frm = qobject_cast<TReporterFrm *>(d);
        QVERIFY(frm);
        const auto found = frm->ListBox1()->findItems(title, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // visualItemRect is in viewport coordinates, so the clicks go to the viewport and not to
        // the list widget itself.
        const QPoint at = frm->ListBox1()->visualItemRect(found.front()).center();
        QTest::mouseClick(frm->ListBox1()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(frm->ListBox1()->viewport(), Qt::LeftButton, {}, at);
    };
}

} // namespace

// m_tmp lives as long as the test object, so the exported files stay on disk while the test reads
// them back.
class TestPrintEquipment : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_tmp;

private Q_SLOTS:
    void printFromTheLedger()
    {
        // Any message box during the whole run fails the test, through the empty-list check at the
        // end.
        MessageRecorder boxes;
        LoadSession(QString());
        Company().CompanyName = QStringLiteral("华东机械厂");
        // The three original values add up to 12500 + 800.5 + 99 = 13399.5. The PDF check expects
        // this as "13,399.50", beside "合计: 3 条".
        store(QStringLiteral("A01"), QStringLiteral("车床"), 12500);
        store(QStringLiteral("A02"), QStringLiteral("铣床"), 800.5);
        store(QStringLiteral("B01"), QStringLiteral("钻床"), 99);
        TEqiListFrm window;
        CurrentOperator().Load(QStringLiteral("sa"));
        TCodeRightSet::LoadCodeRights(QStringLiteral("sa"));
        TSignInNotice::Instance().Notify();
        window.show();
        QCOMPARE(window.ResultSet().Query().RecordCount(), 3);

        // the shipped templates, put into the database as when it is opened; 打印设计... opens the
        // print window, and the output menu lists the group's templates afterwards
        QCOMPARE(TDefaultReports::ShipOnce(Database()), 16);
        {
            // The design window is only rejected. remaining() of 0 proves that the action opened
            // it.
            DialogDriver design({[](QDialog *d) { d->reject(); }});
            Child<QAction>(&window, "DesignReportsItem")->trigger();
            QCOMPARE(design.remaining(), 0);
        }
        QCOMPARE(count(QStringLiteral("select count(*) from report where GrpId=1")), 2);
        QAction *listItem = nullptr;
        // Finds the output menu entry by its text. If several entries had that text, the last one
        // would be used.
        for (QAction *a : window.OutputMenu()->actions())
            if (a->text() == QStringLiteral("设备台账清单"))
                listItem = a;
        QVERIFY(listItem);

        const QString pdf = m_tmp.filePath(QStringLiteral("ledger.pdf"));
        {
            // The steps are used in order: first the preview, then the file dialog that its PDF
            // export opens.
            DialogDriver preview({exportTo("PdfAction"), ChooseFile(pdf)});
            listItem->trigger();
            QCOMPARE(preview.remaining(), 0);
            QCOMPARE(preview.unexpected, 0);
        }
        const QString text = PdfText(pdf);
        for (const char *expected : {"华东机械厂设备台账清单", "A01", "车床", "12,500.00", "B01", "合计: 3 条", "13,399.50", "第1页 共1页"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" not in ") + text));

        // "打印" in the toolbar: the label sheet, one image per page
        const QString png = m_tmp.filePath(QStringLiteral("labels.png"));
        {
            DialogDriver labels({pick(QStringLiteral("设备标签")), exportTo("ImageAction"), ChooseFile(png)});
            // The steps are the report chooser (picking the label sheet), the preview's image
            // export and its file dialog.
            QTest::mouseClick(window.ToolBar1()->widgetForAction(window.PrintAction1()), Qt::LeftButton);
            QCOMPARE(labels.remaining(), 0);
            QCOMPARE(labels.unexpected, 0);
        }
        // The image export names its files after the chosen one with a page suffix. Three labels
        // fit on one page, so labels_1.png exists and labels_2.png does not.
        QVERIFY(QFile::exists(m_tmp.filePath(QStringLiteral("labels_1.png"))));
        QVERIFY(!QFile::exists(m_tmp.filePath(QStringLiteral("labels_2.png"))));

        // the editor's "打印": the equipment card, group 114
        window.EditAction1Execute();
        TEqiEditFra *editor = window.Editor();
        QVERIFY(editor && editor->PrintAction1()->isEnabled());
        const QString xlsx = m_tmp.filePath(QStringLiteral("card.xlsx"));
        // This driver is not in a block of its own, so it stays alive to the end of the test.
        DialogDriver card({pick(QStringLiteral("设备卡片")), exportTo("XlsxAction"), ChooseFile(xlsx)});
        editor->PrintAction1()->trigger();
        QCOMPARE(card.remaining(), 0);
        QCOMPARE(card.unexpected, 0);
        QVERIFY(QFileInfo(xlsx).size() > 0);
        // Group 114 still holds its two shipped templates after printing the card.
        QCOMPARE(count(QStringLiteral("select count(*) from report where GrpId=114")), 2);
        QCOMPARE(boxes.texts(), QStringList());
    }
};

QTEST_MAIN(TestPrintEquipment)
#include "tst_printequipment.moc"
