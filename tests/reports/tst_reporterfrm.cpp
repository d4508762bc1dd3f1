// The print window, the preview and the designer driven as a person would, on a fresh
// database, checking the catalogue after each step.
#include "reporttestdata.h"
#include "admin/company.h"
#include "admin/operator.h"
#include "childwidget.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "dialogdriver.h"
#include "ledger/equipmentset.h"
#include "messagerecorder.h"
#include "reports/designerfrm.h"
#include "reports/preparedreport.h"
#include "reports/previewfrm.h"
#include "reports/rep.h"
#include "reports/reporterfrm.h"
#include "reports/reportfile.h"
#include "testdb.h"

#include <QFileDialog>
#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Id, group and title of every template, by Id.
QStringList catalogue()
{
    TRecordSet set;
    set.Open(QStringLiteral("select Id, GrpId, Title from report order by Id"));
    QStringList out;
    const TDataSet &ds = set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << QStringLiteral("%1 %2 %3").arg(ds.CellText(r, ds.Fields(0)), ds.CellText(r, ds.Fields(1)), ds.CellText(r, ds.Fields(2)));
    return out;
}

QByteArray storedTemplate(int id)
{
    TRecordSet set;
    set.Open(QStringLiteral("select Fr3File from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    return set.DataSet().IsEmpty() ? QByteArray() : set.DataSet().Fields(0)->AsBytes();
}

QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void clickTool(QToolBar *bar, QAction *action) { QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton); }

void selectItem(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

QAction *actionNamed(const QWidget *w, const char *name) { return Child<QAction>(w, name); }

} // namespace

class TestReporterFrm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_tmp;

private Q_SLOTS:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { m_db.reset(); }
    void init()
    {
        m_db->Recreate();
        CurrentOperator().Load(QStringLiteral("sa"));
        Company().CompanyName = QStringLiteral("华东机械厂");
        for (const auto &[code, name] : {std::pair{"A01", "车床"}, std::pair{"A02", "铣床"}}) {
            REquipment rec;
            rec.Code = QString::fromUtf8(code);
            rec.EqiName = QString::fromUtf8(name);
            rec.OriginalValue = 1000;
            QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        }
    }

    void printWindowCatalogueAndPreview()
    {
        MessageRecorder boxes;
        TEquipmentSet list;
        list.OpenById(1);
        const QString pdf = m_tmp.filePath(QStringLiteral("list.pdf"));
        DialogDriver driver({
            [&](QDialog *d) {
                auto *frm = qobject_cast<TReporterFrm *>(d);
                QVERIFY(frm);
                QCOMPARE(frm->windowTitle(), QStringLiteral("打印"));
                QCOMPARE(Child<QLabel>(frm, "Label1")->text(), QStringLiteral("请选择一种打印样式"));
                QCOMPARE(frm->Button1()->text(), QStringLiteral("预览"));
                QStringList tools;
                for (QAction *a : frm->ToolBar1()->actions())
                    tools << (a->isSeparator() ? QStringLiteral("-") : a->text());
                QCOMPARE(tools, (QStringList{"新建", "-", "删除", "重命名", "设计"}));
                // the first print window of the group brought the shipped templates
                QCOMPARE(items(frm->ListBox1()), (QStringList{"设备台账清单", "设备标签"}));
                QCOMPARE(catalogue().size(), 2);

                clickTool(frm->ToolBar1(), frm->NewAction());
                QCOMPARE(items(frm->ListBox1()), (QStringList{"月报", "设备台账清单", "设备标签"}));
                QCOMPARE(catalogue().last(), QStringLiteral("3 1 月报"));

                selectItem(frm->ListBox1(), QStringLiteral("月报"));
                clickTool(frm->ToolBar1(), frm->RenameAction());
                QCOMPARE(catalogue().last(), QStringLiteral("3 1 季报"));

                selectItem(frm->ListBox1(), QStringLiteral("季报"));
                boxes.answer = false;
                clickTool(frm->ToolBar1(), frm->DeleteAction());
                QCOMPARE(boxes.texts().last(), QStringLiteral("确定要删除季报吗?"));
                QCOMPARE(catalogue().size(), 3);
                boxes.answer = true;
                clickTool(frm->ToolBar1(), frm->DeleteAction());
                QCOMPARE(catalogue().size(), 2);
                QCOMPARE(items(frm->ListBox1()), (QStringList{"设备台账清单", "设备标签"}));

                frm->ListBox1()->clearSelection();
                QTest::mouseClick(frm->Button1(), Qt::LeftButton);
                QCOMPARE(boxes.texts().last(), QStringLiteral("请先从左框列表中选中您要操作的项目."));

                selectItem(frm->ListBox1(), QStringLiteral("设备台账清单"));
                QTest::mouseClick(frm->Button1(), Qt::LeftButton);
            },
            [](QDialog *d) {
                auto *input = qobject_cast<QInputDialog *>(d);
                QVERIFY(input);
                QCOMPARE(input->windowTitle(), QStringLiteral("添加报表"));
                QCOMPARE(input->labelText(), QStringLiteral("请输入报表名称:\t\t"));
                QCOMPARE(input->textValue(), QString());
                input->setTextValue(QStringLiteral("月报"));
                input->accept();
            },
            [](QDialog *d) {
                auto *input = qobject_cast<QInputDialog *>(d);
                QVERIFY(input);
                QCOMPARE(input->windowTitle(), QStringLiteral("修改报表标题"));
                QCOMPARE(input->labelText(), QStringLiteral("请输入新的报表名称:\t\t"));
                QCOMPARE(input->textValue(), QStringLiteral("月报"));
                input->setTextValue(QStringLiteral("季报"));
                input->accept();
            },
            [&](QDialog *d) {
                auto *preview = qobject_cast<TPreviewFrm *>(d);
                QVERIFY(preview);
                QCOMPARE(preview->Report().PageCount(), 1);
                QVERIFY(preview->Report().Texts().contains(QStringLiteral("华东机械厂设备台账清单")));
                clickTool(preview->ToolBar1(), preview->PdfAction());
                QVERIFY(QFile::exists(pdf));
                preview->SetZoom(TPreviewFrm::Zoom::WholePage);
                QVERIFY(preview->Scale() < 1);
                preview->close();
            },
            ChooseFile(pdf),
        });
        TProjRep::Print({ReportData(list.Query())}, 1);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("A01")) && text.contains(QStringLiteral("合计: 1 条")), qPrintable(text));
    }

    void rightsDecide()
    {
        MessageRecorder boxes;
        TOperatorSet ops;
        ops.Open(QStringLiteral("select * from operator"));
        ops.Insert(QStringLiteral("ann"), QString(), QStringLiteral("Ann"), QString(), QString(), QString());
        ops.Insert(QStringLiteral("bob"), QString(), QStringLiteral("Bob"), QString(), QString(), QStringLiteral(",10002,"));
        CurrentOperator().Load(QStringLiteral("ann"));
        DialogDriver none({});
        QVERIFY_THROWS_EXCEPTION(EAbort, TProjRep::Print({}, 1));
        QVERIFY_THROWS_EXCEPTION(EAbort, TProjRep::PreviewReport({}, 1));
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t"),
                                             QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t")}));
        QCOMPARE(none.unexpected, 0);

        CurrentOperator().Load(QStringLiteral("bob"));
        DialogDriver driver({[](QDialog *d) {
            auto *frm = qobject_cast<TReporterFrm *>(d);
            QVERIFY(frm);
            for (QAction *a : {frm->NewAction(), frm->DeleteAction(), frm->RenameAction(), frm->DesignAction()})
                QVERIFY(!a->isEnabled());
            QVERIFY(frm->Button1()->isEnabled());
            frm->reject();
        }});
        TProjRep::Print({}, 114);
        QCOMPARE(driver.remaining(), 0);
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        const QSize window(300, 200);
        Q_UNUSED(window);
        // screen 1000 x 800, window 300 x 200
        QTest::newRow("near the cursor") << QPoint(500, 400) << QPoint(350, 350);
        QTest::newRow("would leave the right edge: centred") << QPoint(800, 100) << QPoint(350, 300);
        QTest::newRow("would leave the bottom: centred") << QPoint(100, 700) << QPoint(350, 300);
        QTest::newRow("left of the screen becomes 10") << QPoint(100, 400) << QPoint(10, 350);
        QTest::newRow("above the screen becomes 10") << QPoint(400, 20) << QPoint(250, 10);
        QTest::newRow("odd sizes round down") << QPoint(501, 401) << QPoint(351, 351);
    }

    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        QCOMPARE(TReporterFrm::Placement(cursor, QSize(1000, 800), QSize(300, 200)), expected);
        QCOMPARE(TReporterFrm::Placement(QPoint(100, 100), QSize(1000, 800), QSize(301, 201)), QPoint(10, 50));
    }

    void designer()
    {
        MessageRecorder boxes;
        const QString saveAs = m_tmp.filePath(QStringLiteral("copy.fr3"));
        const QString other = m_tmp.filePath(QStringLiteral("other.fr3"));
        {
            TReportNode root(QStringLiteral("TfrxReport"));
            auto page = std::make_unique<TReportNode>(QStringLiteral("TfrxReportPage"));
            page->SetAttr(QStringLiteral("Name"), QStringLiteral("Page1"));
            auto memo = std::make_unique<TReportNode>(QStringLiteral("TfrxMemoView"));
            memo->SetAttr(QStringLiteral("Name"), QStringLiteral("FromFile"));
            memo->SetAttr(QStringLiteral("Text"), QStringLiteral("来自文件"));
            page->AddChild(std::move(memo));
            root.AddChild(std::move(page));
            TReportFile::SaveFile(root, other);
        }
        TEquipmentSet list;
        list.OpenById(1);
        DialogDriver driver({
            [&](QDialog *d) {
                auto *frm = qobject_cast<TReporterFrm *>(d);
                QVERIFY(frm);
                selectItem(frm->ListBox1(), QStringLiteral("设备台账清单"));
                clickTool(frm->ToolBar1(), frm->DesignAction());
                // the window stays open after designing
                QVERIFY(frm->isVisible());
                frm->reject();
            },
            [&](QDialog *d) {
                auto *designer = qobject_cast<TDesignerFrm *>(d);
                QVERIFY(designer);
                auto *bar = Child<QToolBar>(designer, "ToolBar1");
                for (QAction *a : bar->actions())
                    QVERIFY(a->text() != QStringLiteral("新建"));
                // change the title's text in the property panel
                QVERIFY(designer->Select(QStringLiteral("Title")));
                designer->TextEdit()->setPlainText(QStringLiteral("[u_Company]设备总账"));
                designer->BoldCheck()->setChecked(false);
                QTest::mouseClick(Child<QPushButton>(designer, "ApplyBtn"), Qt::LeftButton);
                QCOMPARE(designer->Selected()->Attr(QStringLiteral("Text")), QStringLiteral("[u_Company]设备总账"));
                // undo and redo
                actionNamed(designer, "UndoAction")->trigger();
                QCOMPARE(designer->Selected()->Attr(QStringLiteral("Text")), QStringLiteral("[u_Company]设备台账清单"));
                actionNamed(designer, "RedoAction")->trigger();
                QCOMPARE(designer->Selected()->Attr(QStringLiteral("Text")), QStringLiteral("[u_Company]设备总账"));
                // arrow keys move by the grid, Shift+arrow resizes
                const double left = designer->Selected()->Number(QStringLiteral("Left"));
                designer->View()->setFocus();
                QTest::keyClick(designer->View(), Qt::Key_Right);
                QCOMPARE(designer->Selected()->Number(QStringLiteral("Left")), left + 4);
                QTest::keyClick(designer->View(), Qt::Key_Down, Qt::ShiftModifier);
                QCOMPARE(designer->Selected()->Number(QStringLiteral("Height")), 34.0);
                // a field of d0 double-clicked goes into the selected text
                QTreeWidget *fields = designer->FieldList();
                const auto code = fields->findItems(QStringLiteral("Code"), Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY(!code.isEmpty());
                fields->scrollToItem(code.front());
                const QPoint at = fields->visualItemRect(code.front()).center();
                QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, at);
                QCOMPARE(designer->Selected()->Attr(QStringLiteral("Text")), QStringLiteral("[u_Company]设备总账[d0.\"Code\"]"));
                // a new band with a new text in it
                QMenu *bands = Child<QMenu>(designer, "BandMenu");
                bands->actions().at(9)->trigger(); // 页脚
                QCOMPARE(designer->Selected()->Tag(), QStringLiteral("TfrxPageFooter"));
                Child<QMenu>(designer, "ObjectMenu")->actions().at(0)->trigger();
                QCOMPARE(designer->Selected()->Tag(), QStringLiteral("TfrxMemoView"));
                QCOMPARE(designer->Selected()->Parent()->Tag(), QStringLiteral("TfrxPageFooter"));

                clickTool(bar, actionNamed(designer, "SaveAction"));
                auto stored = TReportFile::Load(storedTemplate(1));
                QCOMPARE(stored->FindByName(QStringLiteral("Title"))->Attr(QStringLiteral("Text")),
                         QStringLiteral("[u_Company]设备总账[d0.\"Code\"]"));
                QVERIFY(stored->FindByName(QStringLiteral("PageFooter2")));

                clickTool(bar, actionNamed(designer, "SaveAsAction"));
                QVERIFY(*TReportFile::LoadFile(saveAs) == *stored);

                // a file loaded into the designer is saved under the entry that was opened
                clickTool(bar, actionNamed(designer, "OpenAction"));
                QVERIFY(designer->Select(QStringLiteral("FromFile")));
                clickTool(bar, actionNamed(designer, "SaveAction"));
                QVERIFY(TReportFile::Load(storedTemplate(1))->FindByName(QStringLiteral("FromFile")));
                QCOMPARE(catalogue().first(), QStringLiteral("1 1 设备台账清单"));
                designer->close();
            },
            ChooseFile(saveAs),
            ChooseFile(other),
        });
        TProjRep::Print({ReportData(list.Query())}, 1);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        QCOMPARE(boxes.texts(), QStringList());
    }
};

QTEST_MAIN(TestReporterFrm)
#include "tst_reporterfrm.moc"
