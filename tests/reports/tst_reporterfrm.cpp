// The print window, the preview and the designer driven as a person would, on a fresh
// database, checking the catalogue after each step.
#include "reporttestdata.h"
#include "widgets/commandroute.h"
#include "admin/company.h"
#include "admin/operator.h"
#include "childwidget.h"
#include "data/errors.h"
#include "data/recordset.h"
#include "dialogdriver.h"
#include "ledger/equipmentset.h"
#include "messagerecorder.h"
#include "reports/colorbutton.h"
#include "reports/designerfrm.h"
#include "reports/defaultreports.h"
#include "reports/designitems.h"
#include "reports/reportlayout.h"
#include "reports/preparedreport.h"
#include "reports/previewfrm.h"
#include "reports/rep.h"
#include "reports/reporterfrm.h"
#include "reports/reportfile.h"
#include "databasetest.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QGraphicsScene>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QTabBar>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// Id, group and title of every template, by Id.
QStringList catalogue()
{
    // Gives one "Id GrpId Title" string per catalogue row, sorted by Id. Tests index into it and
    // compare whole lists before and after a step, so a row's position is its rank by Id.
    TRecordSet set;
    set.Open(QStringLiteral("select Id, GrpId, Title from report order by Id"));
    QStringList out;
    const TDataSet &ds = set.DataSet();
    for (int r = 0; r < ds.RecordCount(); ++r)
        out << QStringLiteral("%1 %2 %3").arg(ds.CellText(r, ds.Fields(0)), ds.CellText(r, ds.Fields(1)), ds.CellText(r, ds.Fields(2)));
    return out;
}

// Reads the stored template bytes for one catalogue Id. If no row has that Id, it returns an empty
// array, so a deleted entry reads the same as an empty stored template.
QByteArray storedTemplate(int id)
{
    TRecordSet set;
    set.Open(QStringLiteral("select Fr3File from report where Id=:Id"), {DBParam(QStringLiteral("Id"), id)});
    return set.DataSet().IsEmpty() ? QByteArray() : set.DataSet().Fields(0)->AsBytes();
}

// Lists the visible texts of a list widget in display order, so the print window's list can be
// compared in a single QCOMPARE.
QStringList items(const QListWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Clicks the button the toolbar made for the action instead of triggering the action, so the
// button's enabled state and click handling are exercised as a user would exercise them.
void clickTool(QToolBar *bar, QAction *action) { QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton); }

// Clicks the centre of the item whose text matches exactly. QVERIFY returns from this helper only,
// so a missing item logs a failure and the caller goes on without a click.
void selectItem(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    // Without this check, front() on an empty result would be undefined.
    QVERIFY(!found.isEmpty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

// Finds an action in the window by its object name, so menu and toolbar commands without a toolbar
// button can be triggered directly.
QAction *actionNamed(const QWidget *w, const char *name) { return Child<QAction>(w, name); }

// A template of two pages in the catalogue: a data band with a memo and a line on the first,
// a page header with a memo on the second.
const char *TwoPages = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="4.0">
  <TfrxReportPage Name="Page1" Orientation="poPortrait" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxMasterData Name="Data" Left="0" Top="20" Width="718" Height="40" DataSet="d0" DataSetName="d0" RowCount="0">
      <TfrxMemoView Name="M" Left="8" Top="4" Width="120" Height="20" Font.Name="宋体" Font.Height="-13" Frame.Typ="1" Color="15790320" Text="[d0.&#34;Code&#34;]"/>
      <TfrxLineView Name="Line1" Left="0" Top="32" Width="718" Height="0" Frame.Typ="4"/>
      <TfrxBarCodeView Name="Bar" Left="400" Top="0" Width="120" Height="30" BarType="bcCodeEAN8" Expression="&#60;d0.&#34;Code&#34;&#62;"/>
    </TfrxMasterData>
  </TfrxReportPage>
  <TfrxReportPage Name="Page2" PaperWidth="210" PaperHeight="297" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxPageHeader Name="Head" Left="0" Top="0" Width="718" Height="30">
      <TfrxMemoView Name="Second" Left="0" Top="0" Width="200" Height="20" Text="第二页"/>
    </TfrxPageHeader>
  </TfrxReportPage>
</TfrxReport>
)";

// Adds a catalogue entry in group 1, loads TwoPages into it and writes it to the database. It
// returns the new entry's Id, which TRep::AddReport produced.
int storeTwoPages()
{
    TProjRep rep;
    // The Id has to be set as the tag before loading and saving, because SaveToDatabase is the
    // only step that receives the template bytes.
    rep.SetTag(TRep::AddReport(QStringLiteral("样张"), 1));
    rep.LoadFromBytes(QByteArray(TwoPages));
    rep.SaveToDatabase();
    return rep.Tag();
}

// That template stored and opened in the designer.
struct OpenTwoPages {
    // Members initialise in declaration order. The template is stored first, its bytes are read
    // back into original, and only then does the constructor body load rep from the database.
    int id = storeTwoPages();
    QByteArray original = storedTemplate(id);
    TProjRep rep;
    // Declared after rep, so it is destroyed before rep. The designer is built on rep and must not
    // outlive it.
    std::unique_ptr<TDesignerFrm> designer;
    OpenTwoPages()
    {
        rep.LoadFromDatabase(id);
        designer = std::make_unique<TDesignerFrm>(rep);
        designer->show();
    }
};

// Collects the Name attribute of the node and every descendant, depth first. Nodes without a Name
// add nothing, so unnamed objects do not show up as empty strings.
QStringList allNames(const TReportNode &node)
{
    QStringList out;
    if (node.Has(QStringLiteral("Name")))
        out << node.Name();
    for (const auto &c : node.Children())
        out << allNames(*c);
    return out;
}

// Sets a property panel field as a person would: a colour through the colour dialog (or the
// button's "无"), the others by their value.
void setField(QWidget *w, const QString &value)
{
    // A colour button goes through its colour dialog, and the value is any string QColor accepts.
    // Only the word "none" uses the button's menu action instead.
    if (auto *color = qobject_cast<TColorButton *>(w)) {
        if (value == QLatin1String("none")) {
            color->menu()->findChild<QAction *>(QStringLiteral("NoColorAction"))->trigger();
            return;
        }
        // The driver answers the next dialog that opens, which must be a QColorDialog. It sets the
        // colour and accepts, as a user picking it would.
        DialogDriver driver({[value](QDialog *d) {
            auto *dialog = qobject_cast<QColorDialog *>(d);
            QVERIFY(dialog);
            dialog->setCurrentColor(QColor(value));
            dialog->accept();
        }});
        QTest::mouseClick(color, Qt::LeftButton, {}, QPoint(8, color->height() / 2));
        QCOMPARE(driver.remaining(), 0);
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        // An editable combo takes the text itself. A fixed combo takes the row index, so the test
        // rows give indexes such as "1" or "9".
        if (combo->isEditable())
            combo->setCurrentText(value);
        else
            combo->setCurrentIndex(value.toInt());
    } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
        // Only the exact string "1" checks the box. Any other value, "0" included, unchecks it.
        check->setChecked(value == QLatin1String("1"));
    } else if (auto *spin = qobject_cast<QSpinBox *>(w)) {
        spin->setValue(value.toInt());
    } else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(w)) {
        dspin->setValue(value.toDouble());
    } else {
        // Fails the calling test row when the field's type has no branch here, instead of silently
        // applying nothing.
        QFAIL("no way to set this field");
    }
}

} // namespace

// Each slot runs on a database that init rebuilds, so catalogue ranks and Ids start from the same
// state for every test.
class TestReporterFrm : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_tmp;

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Recreate empties the database. Templates are shipped only by the tests that call
        // TDefaultReports::ShipOnce, and the others see an empty catalogue until they add entries.
        m_db->Recreate();
        CurrentOperator().Load(QStringLiteral("sa"));
        Company().CompanyName = QStringLiteral("华东机械厂");
        // Two equipment records, A01 and A02, are stored, but the tests open only Id 1. A report
        // that shows one row therefore proves the query's filter reached the report.
        for (const auto &[code, name] : {std::pair{"A01", "车床"}, std::pair{"A02", "铣床"}}) {
            REquipment rec;
            rec.Code = QString::fromUtf8(code);
            rec.EqiName = QString::fromUtf8(name);
            rec.OriginalValue = 1000;
            QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        }
    }

    // Drives the whole print flow through the handlers below. Print opens the window, and each
    // action the window's handler clicks opens the next dialog in the list.
    void printWindowCatalogueAndPreview()
    {
        MessageRecorder boxes;
        // the new template comes after those shipped
        TDefaultReports::ShipOnce(Database());
        // Counted after shipping, so a new entry's rank in catalogue() is shipped and its Id is
        // shipped + 1 when shipped Ids run 1 to shipped.
        const int shipped = int(catalogue().size());
        TEquipmentSet list;
        list.OpenById(1);
        const QString pdf = m_tmp.filePath(QStringLiteral("list.pdf"));
        // The handlers are listed in the order the dialogs open here: the print window, the name
        // prompt from New, the prompt from Rename, the preview from Button1, and the file dialog
        // from the preview's PDF action. The last four open while the first handler is still
        // running.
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
                // The toolbar's layout is part of the check. An added or reordered action, or a
                // moved separator ("-"), fails here.
                QCOMPARE(tools, (QStringList{"新建", "-", "删除", "重命名", "设计"}));
                QCOMPARE(items(frm->ListBox1()), (QStringList{"设备台账清单", "设备标签"}));

                clickTool(frm->ToolBar1(), frm->NewAction());
                QCOMPARE(items(frm->ListBox1()), (QStringList{"月报", "设备台账清单", "设备标签"}));
                // The new entry goes to group 1 with the title typed in the prompt. Its rank after
                // the shipped rows shows it received the next Id.
                QCOMPARE(catalogue()[shipped], QStringLiteral("%1 1 月报").arg(shipped + 1));

                selectItem(frm->ListBox1(), QStringLiteral("月报"));
                clickTool(frm->ToolBar1(), frm->RenameAction());
                // Renaming changes only the title. Id and group stay the same, so the row keeps
                // its rank.
                QCOMPARE(catalogue()[shipped], QStringLiteral("%1 1 季报").arg(shipped + 1));

                selectItem(frm->ListBox1(), QStringLiteral("季报"));
                // The first Delete is declined. The confirmation text is checked and the catalogue
                // still holds the extra row. The second Delete, answered yes, removes it.
                boxes.answer = false;
                clickTool(frm->ToolBar1(), frm->DeleteAction());
                QCOMPARE(boxes.texts().last(), QStringLiteral("确定要删除季报吗?"));
                QCOMPARE(catalogue().size(), shipped + 1);
                boxes.answer = true;
                clickTool(frm->ToolBar1(), frm->DeleteAction());
                QCOMPARE(catalogue().size(), shipped);
                QCOMPARE(items(frm->ListBox1()), (QStringList{"设备台账清单", "设备标签"}));

                // With nothing selected, Button1 shows a message box instead of opening the
                // preview. That box is recorded, not a dialog, so it uses no driver handler.
                frm->ListBox1()->clearSelection();
                QTest::mouseClick(frm->Button1(), Qt::LeftButton);
                QCOMPARE(boxes.texts().last(), QStringLiteral("请先从左框列表中选中您要操作的项目."));

                selectItem(frm->ListBox1(), QStringLiteral("设备台账清单"));
                // This click opens the preview. The fourth handler runs inside it and closes the
                // preview before control returns here.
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
                // One page, because the list holds only the equipment with Id 1. The title text is
                // the company name set in init, joined to the template title.
                QCOMPARE(preview->Report().PageCount(), 1);
                QVERIFY(preview->Report().Texts().contains(QStringLiteral("华东机械厂设备台账清单")));
                // The PDF action opens a file dialog that ChooseFile(pdf) answers. The file must
                // exist as soon as the click returns.
                clickTool(preview->ToolBar1(), preview->PdfAction());
                QVERIFY(QFile::exists(pdf));
                // The whole-page zoom has to shrink the page below full size for the check to mean
                // anything in a test window.
                preview->SetZoom(TPreviewFrm::Zoom::WholePage);
                QVERIFY(preview->Scale() < 1);
                preview->close();
            },
            ChooseFile(pdf),
        });
        // The data passed here feeds both the preview and the PDF. Group 1 is the group of the
        // shipped list templates.
        TProjRep::Print({ReportData(list.Query())}, 1);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        // The PDF is read back so its content is checked as well as its existence. It holds A01
        // and a total of one row, matching the single record opened.
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("A01")) && text.contains(QStringLiteral("合计: 1 条")), qPrintable(text));
    }

    void rightsDecide()
    {
        MessageRecorder boxes;
        TOperatorSet ops;
        // The operator table has to be open before Insert can add rows to it.
        ops.Open(QStringLiteral("select * from operator"));
        // ann's last field is empty, so she holds no rights. bob's holds ",10002,", the right code
        // that the refusal message names.
        ops.Insert(QStringLiteral("ann"), QString(), QStringLiteral("Ann"), QString(), QString(), QString());
        ops.Insert(QStringLiteral("bob"), QString(), QStringLiteral("Bob"), QString(), QString(), QStringLiteral(",10002,"));
        CurrentOperator().Load(QStringLiteral("ann"));
        // An empty driver counts any dialog that opens. For ann, neither Print nor PreviewReport
        // may open a window.
        DialogDriver none({});
        // the missing right ends the command; the route shows its message
        TCommandRoute::RunCommand([&] { TProjRep::Print({}, 1); });
        TCommandRoute::RunCommand([&] { TProjRep::PreviewReport({}, 1); });
        QCOMPARE(boxes.texts(), (QStringList{QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t"),
                                             QStringLiteral("\r\n对不起,您没有该功能的操作权限,请与管理员联系(10002).\t")}));
        QCOMPARE(none.unexpected, 0);

        // bob holds 10002 and so reaches the print window, but the editing actions stay disabled.
        // Only Button1, which previews, is usable.
        CurrentOperator().Load(QStringLiteral("bob"));
        DialogDriver driver({[](QDialog *d) {
            auto *frm = qobject_cast<TReporterFrm *>(d);
            QVERIFY(frm);
            for (QAction *a : {frm->NewAction(), frm->DeleteAction(), frm->RenameAction(), frm->DesignAction()})
                QVERIFY(!a->isEnabled());
            QVERIFY(frm->Button1()->isEnabled());
            frm->reject();
        }});
        // Group 114 is used here, unlike the other tests. The check concerns the enabled states,
        // not the list contents.
        TProjRep::Print({}, 114);
        QCOMPARE(driver.remaining(), 0);
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        // The rows are worked out for a 1000 x 800 screen and a 300 x 200 window, the sizes
        // placement() passes.
        const QSize window(300, 200);
        Q_UNUSED(window);
        // screen 1000 x 800, window 300 x 200
        QTest::newRow("near the cursor") << QPoint(500, 400) << QPoint(350, 350);
        // Centred means ((1000 − 300) / 2, (800 − 200) / 2) = (350, 300). The cursor x of 800 plus
        // the window width of 300 passes 1000, and this row expects the centred place.
        QTest::newRow("would leave the right edge: centred") << QPoint(800, 100) << QPoint(350, 300);
        QTest::newRow("would leave the bottom: centred") << QPoint(100, 700) << QPoint(350, 300);
        // 100 − 150 = −50 is below the screen's left edge, and the expected x is 10. y stays 400 −
        // 50 = 350.
        QTest::newRow("left of the screen becomes 10") << QPoint(100, 400) << QPoint(10, 350);
        // 20 − 50 = −30 becomes 10, while x is 400 − 150 = 250 as usual.
        QTest::newRow("above the screen becomes 10") << QPoint(400, 20) << QPoint(250, 10);
        // With (501, 401) the offsets are unchanged: 501 − 150 = 351 and 401 − 50 = 351.
        QTest::newRow("odd sizes round down") << QPoint(501, 401) << QPoint(351, 351);
    }

    void placement()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        QCOMPARE(TReporterFrm::Placement(cursor, QSize(1000, 800), QSize(300, 200)), expected);
        // A 301 x 201 window at (100, 100) gives (10, 50). The odd width still yields an offset
        // that puts x below the screen edge, so it becomes 10, and y is 100 − 50 = 50.
        QCOMPARE(TReporterFrm::Placement(QPoint(100, 100), QSize(1000, 800), QSize(301, 201)), QPoint(10, 50));
    }

    void designer()
    {
        MessageRecorder boxes;
        TDefaultReports::ShipOnce(Database());
        const QString saveAs = m_tmp.filePath(QStringLiteral("copy.fr3"));
        const QString other = m_tmp.filePath(QStringLiteral("other.fr3"));
        {
            // Writes a one-page template whose only memo is named FromFile. OpenAction loads this
            // file later, and that name proves the loaded file was saved into the catalogue entry.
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
        // Record Id 1, as in the print test. The designer's field list comes from this query's
        // data set, d0.
        list.OpenById(1);
        // The order is the print window, the designer opened by Design, then the file dialogs for
        // Save As and Open. The designer's handler runs inside the print window's click and
        // returns before that handler checks that the window is still visible.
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
                // The designer's toolbar is checked for the absence of a "新建" action. A designer
                // opened from the print window does not offer one.
                auto *bar = Child<QToolBar>(designer, "ToolBar1");
                for (QAction *a : bar->actions())
                    QVERIFY(a->text() != QStringLiteral("新建"));
                // change the title's text in the property panel
                QVERIFY(designer->Select(QStringLiteral("Title")));
                designer->TextEdit()->setPlainText(QStringLiteral("[u_Company]设备总账"));
                designer->BoldCheck()->setChecked(false);
                QTest::mouseClick(Child<QPushButton>(designer, "ApplyBtn"), Qt::LeftButton);
                // Apply writes the panel to the selected node as one undo step. The undo and redo
                // that follow toggle between the shipped text and the edited one.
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
                // One Right key moves by the grid of 4, so Left rises by exactly 4.
                QCOMPARE(designer->Selected()->Number(QStringLiteral("Left")), left + 4);
                QTest::keyClick(designer->View(), Qt::Key_Down, Qt::ShiftModifier);
                // Shift+Down changes Height and not Top. The checked value 34 is the height after
                // one grid step.
                QCOMPARE(designer->Selected()->Number(QStringLiteral("Height")), 34.0);
                // a field of d0 double-clicked goes into the selected text
                QTreeWidget *fields = designer->FieldList();
                // The search is recursive because Code sits under its data set's node, not at the
                // tree's top level.
                const auto code = fields->findItems(QStringLiteral("Code"), Qt::MatchExactly | Qt::MatchRecursive);
                QVERIFY(!code.isEmpty());
                fields->scrollToItem(code.front());
                const QPoint at = fields->visualItemRect(code.front()).center();
                // The single click comes before the double-click, the same order of events a
                // user's double-click produces on the tree.
                QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(fields->viewport(), Qt::LeftButton, {}, at);
                // The field is appended to the existing text as [d0."Code"], with the data set and
                // the quoted field name.
                QCOMPARE(designer->Selected()->Attr(QStringLiteral("Text")), QStringLiteral("[u_Company]设备总账[d0.\"Code\"]"));
                // a new band with a new text in it
                QMenu *bands = Child<QMenu>(designer, "BandMenu");
                // The band is picked by its fixed position in the menu. Any change to BandMenu's
                // order moves the page footer away from index 9.
                bands->actions().at(9)->trigger(); // 页脚
                QCOMPARE(designer->Selected()->Tag(), QStringLiteral("TfrxPageFooter"));
                Child<QMenu>(designer, "ObjectMenu")->actions().at(0)->trigger();
                QCOMPARE(designer->Selected()->Tag(), QStringLiteral("TfrxMemoView"));
                QCOMPARE(designer->Selected()->Parent()->Tag(), QStringLiteral("TfrxPageFooter"));

                clickTool(bar, actionNamed(designer, "SaveAction"));
                // Entry 1 is the one opened, 设备台账清单, as the catalogue check further on confirms.
                // Save writes straight to the database, so the stored bytes already hold both
                // edits.
                auto stored = TReportFile::Load(storedTemplate(1));
                QCOMPARE(stored->FindByName(QStringLiteral("Title"))->Attr(QStringLiteral("Text")),
                         QStringLiteral("[u_Company]设备总账[d0.\"Code\"]"));
                // The new footer is found under the name PageFooter2 in the saved template, which
                // shows the added band was saved as well.
                QVERIFY(stored->FindByName(QStringLiteral("PageFooter2")));

                clickTool(bar, actionNamed(designer, "SaveAsAction"));
                // The trees are compared, not the bytes, so Save As must write the same content as
                // the stored template.
                QVERIFY(*TReportFile::LoadFile(saveAs) == *stored);

                // a file loaded into the designer is saved under the entry that was opened
                clickTool(bar, actionNamed(designer, "OpenAction"));
                QVERIFY(designer->Select(QStringLiteral("FromFile")));
                clickTool(bar, actionNamed(designer, "SaveAction"));
                // After Open, Save still writes to entry 1 and not to a new entry. The catalogue
                // row keeps its Id, group and title.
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
        // No message box may appear anywhere in the flow. Saves, undo and the file steps all have
        // to run without a warning.
        QCOMPARE(boxes.texts(), QStringList());
    }

    // A template file opened from the file manager is edited over the ledger's rows and saved
    // back into its file; the catalogue stays as it was.
    void designerTemplateFile()
    {
        MessageRecorder boxes;
        // The file name contains non-ASCII text, so the title check and the save back also cover
        // such paths.
        const QString path = m_tmp.filePath(QStringLiteral("两页.fr3"));
        // TwoPages goes to a file only. Nothing is added to the catalogue, and the later
        // comparison with before proves that saving does not touch the database.
        TReportFile::WriteFile(QByteArray(TwoPages), path);
        const QStringList before = catalogue();
        TEquipmentSet list;
        list.OpenById(1);
        DialogDriver driver({[&](QDialog *d) {
            auto *designer = qobject_cast<TDesignerFrm *>(d);
            QVERIFY(designer);
            QVERIFY(designer->windowTitle().contains(QStringLiteral("两页.fr3")));
            // The field list is filled from the data passed to DesignFile, even though the
            // template comes from a file.
            QVERIFY(!designer->FieldList()->findItems(QStringLiteral("Code"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
            // Second is on page 2 (index 1). Select finds objects on the page shown only, as
            // designerPagesClipboardPictures also checks.
            designer->ShowPage(1);
            QVERIFY(designer->Select(QStringLiteral("Second")));
            designer->TextEdit()->setPlainText(QStringLiteral("改过的第二页"));
            QTest::mouseClick(Child<QPushButton>(designer, "ApplyBtn"), Qt::LeftButton);
            clickTool(Child<QToolBar>(designer, "ToolBar1"), actionNamed(designer, "SaveAction"));
            designer->close();
        }});
        TDesignerFrm::DesignFile({ReportData(list.Query())}, path);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(TReportFile::LoadFile(path)->FindByName(QStringLiteral("Second"))->Attr(QStringLiteral("Text")), QStringLiteral("改过的第二页"));
        QCOMPARE(catalogue(), before);
        QCOMPARE(boxes.texts(), QStringList());

        // a file that is no template is refused with its name
        const QString junk = m_tmp.filePath(QStringLiteral("junk.fr3"));
        // Plain text in a .fr3 file must fail to load. The thrown Exception carries the file name
        // so the user can tell which file was refused.
        TReportFile::WriteFile("not a template", junk);
        try {
            // With no data at all, the file is still read before anything else. Reaching QFAIL
            // means the junk was accepted.
            TDesignerFrm::DesignFile({}, junk);
            QFAIL("a file that is no template opened");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(QStringLiteral("junk.fr3")), qPrintable(e.message()));
        }
    }

    void designerProperties_data()
    {
        // An empty object makes designerProperties select nothing, which puts the page's fields in
        // the panel.
        QTest::addColumn<QString>("object"); // empty: the page
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("written"); // attributes of the node, in the order written
        // With no field set, Apply must add no undo step, and the saved template must equal the
        // stored one byte for byte.
        QTest::newRow("nothing edited writes nothing") << "M" << "" << "" << QStringList();
        // Fixed combos take indexes. Index 1 of the horizontal alignment is centred, and index 3
        // is justified (haBlock).
        QTest::newRow("centred") << "M" << "HAlignCombo" << "1" << QStringList{"HAlign=haCenter"};
        QTest::newRow("justified") << "M" << "HAlignCombo" << "3" << QStringList{"HAlign=haBlock"};
        QTest::newRow("bottom") << "M" << "VAlignCombo" << "2" << QStringList{"VAlign=vaBottom"};
        QTest::newRow("middle") << "M" << "VAlignCombo" << "1" << QStringList{"VAlign=vaCenter"};
        QTest::newRow("no word wrap") << "M" << "WordWrapCheck" << "0" << QStringList{"WordWrap=False"};
        QTest::newRow("EAN-13") << "Bar" << "BarTypeCombo" << "9" << QStringList{"BarType=bcCodeEAN13"};
        // Changing a font property also writes ParentFont=False, so the memo stops following its
        // band's font.
        QTest::newRow("italic") << "M" << "ItalicCheck" << "1" << QStringList{"Font.Style=2", "ParentFont=False"};
        // The expected colour values keep red in the low byte. #ff0000 becomes 255, #0080ff
        // becomes 0xFF8000 = 16744448, and #0000ff becomes 0xFF0000 = 16711680.
        QTest::newRow("text colour") << "M" << "FontColorBtn" << "#ff0000" << QStringList{"Font.Color=255", "ParentFont=False"};
        QTest::newRow("fill colour") << "M" << "FillColorBtn" << "#0080ff" << QStringList{"Color=16744448"};
        QTest::newRow("no fill") << "M" << "FillColorBtn" << "none" << QStringList{"Color=536870911"};
        // The check box Frame3 adds one side to the memo's existing frame. The row gives the
        // combined value that gets written.
        QTest::newRow("bottom side") << "M" << "Frame3" << "1" << QStringList{"Frame.Typ=9"};
        QTest::newRow("frame width") << "M" << "FrameWidthEdit" << "2.5" << QStringList{"Frame.Width=2.5"};
        QTest::newRow("frame colour") << "M" << "FrameColorBtn" << "#0000ff" << QStringList{"Frame.Color=16711680"};
        QTest::newRow("dashed line") << "Line1" << "FrameStyleCombo" << "1" << QStringList{"Frame.Style=fsDash"};
        // Choosing a data set writes both DataSet and DataSetName, in that order, with the same
        // value.
        QTest::newRow("band's data set") << "Data" << "DataSetCombo" << "d1" << QStringList{"DataSet=d1", "DataSetName=d1"};
        QTest::newRow("band's row count") << "Data" << "RowCountEdit" << "5" << QStringList{"RowCount=5"};
        // Landscape swaps the page's 210 x 297 to 297 x 210, and the orientation is written first.
        QTest::newRow("landscape") << "" << "OrientationCombo" << "1"
                                   << QStringList{"Orientation=poLandscape", "PaperWidth=297", "PaperHeight=210"};
        QTest::newRow("A5") << "" << "PaperSizeCombo" << "2" << QStringList{"PaperSize=11", "PaperWidth=148", "PaperHeight=210"};
        // Typing a width of one's own also writes a paper size code, and it comes before the
        // width.
        QTest::newRow("own paper width") << "" << "PaperWidthEdit" << "200" << QStringList{"PaperSize=256", "PaperWidth=200"};
        QTest::newRow("margin") << "" << "LeftMarginEdit" << "15.5" << QStringList{"LeftMargin=15.5"};
        // The two column width of 95 is (210 − 10 − 10) / 2. Positions 0 and 95 are written as one
        // text with a CR LF between them.
        QTest::newRow("two columns") << "" << "ColumnsEdit" << "2"
                                     << QStringList{"Columns=2", "ColumnPositions.Text=0\r\n95", "ColumnWidth=95"};
    }

    // Each edit of the panel writes just its attributes into the saved template; undo gives
    // back the template's bytes.
    void designerProperties()
    {
        QFETCH(QString, object);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QStringList, written);
        MessageRecorder boxes;
        OpenTwoPages open;
        const int id = open.id;
        const QByteArray &original = open.original;
        TProjRep &rep = open.rep;
        TDesignerFrm &designer = *open.designer;
        // SelectAll with an empty list clears the selection, and the panel then edits the page.
        if (object.isEmpty())
            designer.SelectAll({});
        else
            QVERIFY(designer.Select(object));
        if (!field.isEmpty())
            setField(Child<QWidget>(&designer, field.toLatin1().constData()), value);
        QTest::mouseClick(Child<QPushButton>(&designer, "ApplyBtn"), Qt::LeftButton);
        // An Apply that changes nothing leaves the undo stack empty. Otherwise exactly one step is
        // pushed, however many attributes it writes.
        QCOMPARE(designer.UndoStack()->count(), written.isEmpty() ? 0 : 1);
        designer.Save();

        TReportForm form;
        // Load fills form as well as returning the tree. form is passed back to Save, so the
        // expected bytes are written the same way as the stored ones.
        auto expected = TReportFile::Load(original, &form);
        // Page-level rows edit the first page, Page1. The others find their object by name
        // anywhere in the template.
        TReportNode *node = object.isEmpty() ? expected->FirstChild(QStringLiteral("TfrxReportPage")) : expected->FindByName(object);
        // Each entry is split at its first '=', and the remainder, which may contain '=', is the
        // value. They are applied in row order because the bytes are compared.
        for (const QString &w : written)
            node->SetAttr(w.section(QLatin1Char('='), 0, 0), w.section(QLatin1Char('='), 1));
        // Both sides are turned into QString, so a failing compare shows the template text.
        QCOMPARE(QString::fromUtf8(storedTemplate(id)), QString::fromUtf8(TReportFile::Save(*expected, form)));

        designer.UndoStack()->undo();
        // Undoing the one step must give back the stored bytes exactly, using the form kept by
        // rep.
        QCOMPARE(TReportFile::Save(rep.Report(), rep.Form()), original);
        QCOMPARE(boxes.texts(), QStringList());
        // Marks the stack clean before the designer is destroyed. designerLeavingAsks shows that
        // leaving with changes asks whether to save.
        designer.UndoStack()->setClean();
    }

    // Files made by others open with every page drawn, and saving them unedited keeps them.
    void designerSharedFiles()
    {
        const QString dir = SharedFixtureDir();
        // The fixture directory is optional. Without it this test is skipped, not failed.
        if (dir.isEmpty())
            QSKIP("the shared .fr3 fixtures are not beside this checkout");
        MessageRecorder boxes;
        for (const QString &name : QDir(dir).entryList({QStringLiteral("*.fr3")})) {
            TProjRep rep;
            rep.SetTag(TRep::AddReport(name, 1));
            // The file is loaded and saved once before being stored, so before is already in the
            // writer's own form. The later comparison checks that opening, drawing and saving
            // changed nothing.
            rep.LoadFromBytes(TReportFile::Save(*TReportFile::LoadFile(dir + QLatin1Char('/') + name)));
            const QByteArray before = TReportFile::Save(rep.Report());
            TDesignerFrm designer(rep);
            designer.show();
            // Each file must show at least one page tab, and every page must render into a
            // non-null image.
            QVERIFY(designer.PageTabs()->count() >= 1);
            for (int i = 0; i < designer.PageTabs()->count(); ++i) {
                designer.ShowPage(i);
                QVERIFY(!designer.View()->grab().isNull());
            }
            // Apply with nothing edited, then Save, must write exactly the bytes before.
            QTest::mouseClick(Child<QPushButton>(&designer, "ApplyBtn"), Qt::LeftButton);
            designer.Save();
            QCOMPARE(storedTemplate(rep.Tag()), before);
        }
        QCOMPARE(boxes.texts(), QStringList());
    }

    // The mouse and the arrow keys move every selected object, and a line moved stays a line.
    void designerDragsSelection()
    {
        OpenTwoPages open;
        TDesignerFrm &designer = *open.designer;
        // Both the memo and the line are selected. The drag grabs only the memo, so it tests that
        // the other selected items move with it.
        designer.SelectAll({QStringLiteral("M"), QStringLiteral("Line1")});
        QGraphicsView *view = designer.View();
        TDesignItem *memo = nullptr;
        for (TDesignItem *i : designer.SelectedItems())
            if (i->Node()->Name() == QLatin1String("M"))
                memo = i;
        QVERIFY(memo);
        // The memo's centre is mapped from item to scene to view coordinates, so the press lands
        // on the memo inside the viewport.
        const QPoint from = view->mapFromScene(memo->mapToScene(memo->rect().center()));
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        // Two moves give the drag an intermediate position before the release at (+20, +8).
        QTest::mouseMove(view->viewport(), from + QPoint(10, 4));
        QTest::mouseMove(view->viewport(), from + QPoint(20, 8));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(20, 8));
        // QTRY_COMPARE waits, processing events, until the move appears as one undo step.
        QTRY_COMPARE(designer.UndoStack()->count(), 1);
        const TReportNode &root = open.rep.Report();
        auto attrs = [&](const char *name) {
            // FindByName is not const, so the const root is cast back to call it.
            const TReportNode *n = const_cast<TReportNode &>(root).FindByName(QLatin1String(name));
            return QStringList{n->Attr(QStringLiteral("Left")), n->Attr(QStringLiteral("Top")), n->Attr(QStringLiteral("Width")),
                               n->Attr(QStringLiteral("Height"))};
        };
        // Left goes from 8 to 28 and Top from 4 to 12, the drag's (20, 8). Width and height are
        // unchanged.
        QCOMPARE(attrs("M"), (QStringList{"28", "12", "120", "20"}));
        // The line moves by the same (20, 8), from (0, 32) to (20, 40), and its Height stays 0.
        QCOMPARE(attrs("Line1"), (QStringList{"20", "40", "718", "0"}));
        QCOMPARE(designer.SelectedItems().size(), 2);
        // the arrow keys move them all too
        view->setFocus();
        // One Left key moves both items by the grid of 4: M from 28 to 24 and Line1 from 20 to 16.
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(attrs("M"), (QStringList{"24", "12", "120", "20"}));
        QCOMPARE(attrs("Line1"), (QStringList{"16", "40", "718", "0"}));
        designer.UndoStack()->setClean();
    }

    // Every page can be shown and edited; copies and pasted objects get names of their own;
    // pictures are embedded from image files only.
    void designerPagesClipboardPictures()
    {
        MessageRecorder boxes;
        OpenTwoPages open;
        const int id = open.id;
        const QByteArray &original = open.original;
        TProjRep &rep = open.rep;
        TDesignerFrm &designer = *open.designer;
        QTabBar *tabs = designer.PageTabs();
        // TwoPages has two pages, and the tabs are titled by page name.
        QCOMPARE(tabs->count(), 2);
        QCOMPARE(tabs->tabText(1), QStringLiteral("Page2"));
        QVERIFY(designer.Select(QStringLiteral("M")));
        // After switching to page 2, M on page 1 can no longer be selected, so Select only reaches
        // objects of the page shown.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(designer.PageIndex(), 1);
        QVERIFY(!designer.Select(QStringLiteral("M")));
        QVERIFY(designer.Select(QStringLiteral("Second")));
        designer.TextEdit()->setPlainText(QStringLiteral("第二页改"));
        // Enter in a one-line field applies the panel
        QTest::keyClick(Child<QLineEdit>(&designer, "FontNameEdit"), Qt::Key_Return);
        // objects added on the second page go there
        QVERIFY(designer.Select(QStringLiteral("Head")));
        Child<QMenu>(&designer, "ObjectMenu")->actions().at(0)->trigger();
        // The new memo's parent is the selected band Head, and Head's parent is Page2.
        QCOMPARE(designer.Selected()->Parent()->Parent()->Name(), QStringLiteral("Page2"));
        designer.Save();
        // undo and redo show the page of their step
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        // Page 1 is shown before undo. Undoing a step made on page 2 switches back to index 1.
        designer.UndoStack()->undo();
        QCOMPARE(designer.PageIndex(), 1);
        designer.UndoStack()->redo();
        // The template saved before undo and redo holds the edited text, and the new memo is named
        // Memo1 under Head.
        auto stored = TReportFile::Load(storedTemplate(id));
        QCOMPARE(stored->FindByName(QStringLiteral("Second"))->Attr(QStringLiteral("Text")), QStringLiteral("第二页改"));
        QCOMPARE(stored->FindByName(QStringLiteral("Memo1"))->Parent()->Name(), QStringLiteral("Head"));

        // a page added has the paper of the one shown; the last page is never deleted
        actionNamed(&designer, "AddPageAction")->trigger();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(designer.PageIndex(), 2);
        // Page3 copies PaperWidth 210 from the page shown and starts with no children.
        TReportNode *added = rep.Report().FindByName(QStringLiteral("Page3"));
        QCOMPARE(added->Attr(QStringLiteral("PaperWidth")), QStringLiteral("210"));
        QVERIFY(added->Children().empty());
        // Three deletions on three pages: two succeed, and the third, on the last page left, is
        // refused with a message. One tab remains.
        for (int i = 0; i < 3; ++i)
            actionNamed(&designer, "DeletePageAction")->trigger();
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("报表至少要有一页.")});
        boxes.clear();
        // Three undos reverse the two deletions (back to 3 tabs) and the page addition (back to 2
        // tabs).
        for (int i = 0; i < 3; ++i)
            designer.UndoStack()->undo();
        QCOMPARE(tabs->count(), 2);

        // copy and paste within a band, a band with its objects, and cut
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        // Copying M and Line1 and pasting into the band Data gives each copy the next free name:
        // M1 and Line2.
        designer.SelectAll({QStringLiteral("M"), QStringLiteral("Line1")});
        actionNamed(&designer, "CopyAction")->trigger();
        QVERIFY(designer.Select(QStringLiteral("Data")));
        actionNamed(&designer, "PasteAction")->trigger();
        QStringList pasted;
        for (TDesignItem *i : designer.SelectedItems())
            pasted << i->Node()->Name();
        pasted.sort();
        // The pasted names are sorted, because the order of SelectedItems is not part of the
        // check.
        QCOMPARE(pasted, (QStringList{"Line2", "M1"}));
        TReportNode *copy = rep.Report().FindByName(QStringLiteral("M1"));
        QCOMPARE(copy->Parent()->Name(), QStringLiteral("Data"));
        QCOMPARE(copy->Attr(QStringLiteral("Text")), QStringLiteral("[d0.\"Code\"]"));
        // the copy lands beside the original, not on it
        QCOMPARE(copy->Number(QStringLiteral("Left")), 16.0);
        // lined up on the right edge and the middle of the pair
        designer.SelectAll({QStringLiteral("M"), QStringLiteral("M1")});
        actionNamed(&designer, "AlignRightAction")->trigger();
        actionNamed(&designer, "AlignVCenterAction")->trigger();
        for (const char *name : {"M", "M1"}) {
            QCOMPARE(rep.Report().FindByName(QLatin1String(name))->Number(QStringLiteral("Left")), 16.0);
            QCOMPARE(rep.Report().FindByName(QLatin1String(name))->Number(QStringLiteral("Top")), 8.0);
        }
        QVERIFY(designer.Select(QStringLiteral("M1")));
        // Cut removes the node from the tree, not just from the view.
        actionNamed(&designer, "CutAction")->trigger();
        QVERIFY(!rep.Report().FindByName(QStringLiteral("M1")));
        QVERIFY(designer.Select(QStringLiteral("Data")));
        actionNamed(&designer, "CopyAction")->trigger();
        // Pasting a copied band gives it a new name, Data1. Its 4 children are M, Line1, Bar and
        // Line2, since M1 was cut. It is placed below the original band, not over it.
        actionNamed(&designer, "PasteAction")->trigger();
        TReportNode *band = designer.Selected();
        QCOMPARE(band->Name(), QStringLiteral("Data1"));
        QCOMPARE(band->Children().size(), size_t(4));
        QVERIFY(band->Number(QStringLiteral("Top")) >= 80);
        // with nothing selected, objects are pasted onto the page; new ones go beside them
        QVERIFY(designer.Select(QStringLiteral("M")));
        actionNamed(&designer, "CopyAction")->trigger();
        // With nothing selected, the pasted memo lands on Page1 itself. An object then added from
        // ObjectMenu goes beside it on the page, not into a band.
        designer.SelectAll({});
        actionNamed(&designer, "PasteAction")->trigger();
        QCOMPARE(designer.Selected()->Parent()->Name(), QStringLiteral("Page1"));
        Child<QMenu>(&designer, "ObjectMenu")->actions().at(0)->trigger();
        QCOMPARE(designer.Selected()->Tag(), QStringLiteral("TfrxMemoView"));
        QCOMPARE(designer.Selected()->Parent()->Name(), QStringLiteral("Page1"));
        QStringList names = allNames(rep.Report());
        // Converting to a set drops duplicates, so equal sizes mean every named node has a
        // distinct name.
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());

        // pictures: a PNG becomes an embedded bitmap, a JPEG stays as it is, other files are refused
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString png = m_tmp.filePath(QStringLiteral("logo.png"));
        const QString jpg = m_tmp.filePath(QStringLiteral("photo.jpg"));
        const QString bad = m_tmp.filePath(QStringLiteral("notes.png"));
        // The same red image is saved as PNG and as JPEG. notes.png has an image extension but
        // holds text.
        QVERIFY(image.save(png) && image.save(jpg));
        QFile text(bad);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a picture");
        text.close();
        QMenu *objects = Child<QMenu>(&designer, "ObjectMenu");
        // Selects the target, then triggers PictureAction with a driver that answers the file
        // dialog with the given path.
        auto insert = [&](const QString &path, const QString &into) {
            QVERIFY(designer.Select(into));
            DialogDriver driver({ChooseFile(path)});
            objects->findChild<QAction *>(QStringLiteral("PictureAction"))->trigger();
            QCOMPARE(driver.remaining(), 0);
        };
        insert(png, QStringLiteral("Data"));
        TReportNode *picture = designer.Selected();
        QCOMPARE(picture->Tag(), QStringLiteral("TfrxPictureView"));
        QCOMPARE(picture->Name(), QStringLiteral("Picture1"));
        // The picture's size follows the image's pixels: 40 x 20 becomes Width 40 and Height 20.
        QCOMPARE(picture->Number(QStringLiteral("Width")), 40.0);
        QCOMPARE(picture->Number(QStringLiteral("Height")), 20.0);
        QVERIFY(picture->Attr(QStringLiteral("Picture.PropData")).startsWith(QStringLiteral("07544269746D6170"))); // TBitmap
        // DecodePicture reads the embedded data back, and the decoded image must keep its size and
        // its red pixels.
        const QImage embedded = TReportLayout::DecodePicture(picture->Attr(QStringLiteral("Picture.PropData")));
        QCOMPARE(embedded.size(), QSize(40, 20));
        QCOMPARE(embedded.pixelColor(5, 5), QColor(Qt::red));
        // chosen with a picture selected, the file replaces its image
        insert(jpg, QStringLiteral("Picture1"));
        QFile jpeg(jpg);
        QVERIFY(jpeg.open(QIODevice::ReadOnly));
        picture = rep.Report().FindByName(QStringLiteral("Picture1"));
        // The JPEG's own bytes, as uppercase hex, end the embedded data, so the file was not
        // re-encoded.
        QVERIFY(picture->Attr(QStringLiteral("Picture.PropData")).endsWith(QString::fromLatin1(jpeg.readAll().toHex().toUpper())));
        QCOMPARE(picture->Number(QStringLiteral("Width")), 40.0);
        QVERIFY(!rep.Report().FindByName(QStringLiteral("Picture2")));
        // The step count is kept, so the refused file can be shown to add no undo step.
        const int steps = designer.UndoStack()->count();
        insert(bad, QStringLiteral("Data"));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("文件 notes.png 不是图片, 不能插入.")});
        QCOMPARE(designer.UndoStack()->count(), steps);

        // undoing everything gives back the template's bytes
        while (designer.UndoStack()->canUndo())
            designer.UndoStack()->undo();
        // Both sides go through Save, because Save's output can differ in form from the stored
        // bytes.
        QCOMPARE(TReportFile::Save(rep.Report()), TReportFile::Save(*TReportFile::Load(original)));
        designer.UndoStack()->setClean();
    }

    // The shipped templates are put in once: a group the user emptied shows an empty list.
    void emptiedGroupStaysEmpty()
    {
        // ShipOnce returns how many templates it put in. On this fresh database that is the
        // catalogue's size.
        const int shipped = TDefaultReports::ShipOnce(Database());
        // Ids 1 and 2 are the two group-1 templates that the print window lists in the first test.
        TRep::DeleteReport(1);
        TRep::DeleteReport(2);
        DialogDriver driver({[](QDialog *d) {
            auto *frm = qobject_cast<TReporterFrm *>(d);
            QVERIFY(frm);
            // The print window opened afterwards lists nothing for group 1, so opening it does not
            // ship the templates again.
            QCOMPARE(frm->ListBox1()->count(), 0);
            frm->reject();
        }});
        TProjRep::Print({}, 1);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(catalogue().size(), shipped - 2);
    }

    // Esc and closing the window both ask about unsaved changes; cancelling keeps it open.
    void designerLeavingAsks_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("closed") << false;
    }

    void designerLeavingAsks()
    {
        QFETCH(bool, escape);
        MessageRecorder boxes;
        OpenTwoPages open;
        TDesignerFrm &designer = *open.designer;
        // Either Esc on the window or close() is used, depending on the row. Both paths must
        // behave the same.
        auto leave = [&] {
            if (escape)
                QTest::keyClick(&designer, Qt::Key_Escape);
            else
                designer.close();
        };
        // With no changes, leaving closes the designer without a question.
        leave();
        QVERIFY(!designer.isVisible());
        QCOMPARE(boxes.texts(), QStringList());
        designer.show();
        QVERIFY(designer.Select(QStringLiteral("M")));
        designer.TextEdit()->setPlainText(QStringLiteral("改过"));
        QTest::mouseClick(Child<QPushButton>(&designer, "ApplyBtn"), Qt::LeftButton);
        // Cancel at the save question keeps the designer open and writes nothing to the database.
        boxes.answers = {MessageBoxes::Answer::Cancel};
        leave();
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("报表已经修改,要保存吗?")});
        QVERIFY(designer.isVisible());
        QCOMPARE(storedTemplate(open.id), open.original);
        // Yes saves first and then closes, so the stored template holds the edit.
        boxes.answers = {MessageBoxes::Answer::Yes};
        leave();
        QVERIFY(!designer.isVisible());
        QCOMPARE(TReportFile::Load(storedTemplate(open.id))->FindByName(QStringLiteral("M"))->Attr(QStringLiteral("Text")),
                 QStringLiteral("改过"));
    }

    // A control character typed into a text is saved so that the template opens again, and
    // undo and redo pass over it.
    void designerControlCharacter()
    {
        MessageRecorder boxes;
        OpenTwoPages open;
        TDesignerFrm &designer = *open.designer;
        // U+0001 sits between two letters, so a dropped or escaped-away character shows in the
        // compare.
        const QString text = QStringLiteral("a") + QChar(0x01) + QStringLiteral("b");
        QVERIFY(designer.Select(QStringLiteral("M")));
        designer.TextEdit()->setPlainText(text);
        QTest::mouseClick(Child<QPushButton>(&designer, "ApplyBtn"), Qt::LeftButton);
        // The text reloaded from the database must equal the typed one, control character
        // included.
        designer.Save();
        QCOMPARE(TReportFile::Load(storedTemplate(open.id))->FindByName(QStringLiteral("M"))->Attr(QStringLiteral("Text")), text);
        // After undo and redo the node's text is still exactly text.
        designer.UndoStack()->undo();
        designer.UndoStack()->redo();
        QCOMPARE(open.rep.Report().FindByName(QStringLiteral("M"))->Attr(QStringLiteral("Text")), text);
        QCOMPARE(boxes.texts(), QStringList());
        designer.UndoStack()->setClean();
    }

    // A paste that would make the template too large to open again is refused and undone.
    void designerOversizePasteRefused()
    {
        MessageRecorder boxes;
        OpenTwoPages open;
        TDesignerFrm &designer = *open.designer;
        // two objects, so that the panel does not show them
        TReportNode clip(QStringLiteral("TfrxReport"));
        // Both memos have the same name Big and 5 MiB of text each, about 10 MiB per paste.
        for (int i = 0; i < 2; ++i) {
            auto memo = std::make_unique<TReportNode>(QStringLiteral("TfrxMemoView"));
            memo->SetAttr(QStringLiteral("Name"), QStringLiteral("Big"));
            memo->SetAttr(QStringLiteral("Text"), QString(5 * 1024 * 1024, QLatin1Char('x')));
            clip.AddChild(std::move(memo));
        }
        // The clipboard takes ownership of the mime data, so it is not deleted here.
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-tavlo-report-objects"), TReportFile::Save(clip));
        QApplication::clipboard()->setMimeData(mime);
        QVERIFY(designer.Select(QStringLiteral("Data")));
        actionNamed(&designer, "PasteAction")->trigger();
        // The first paste fits and is one undo step. once keeps the template as it stands after
        // it.
        QCOMPARE(designer.UndoStack()->count(), 1);
        const QByteArray once = TReportFile::Save(open.rep.Report());
        QVERIFY(designer.Select(QStringLiteral("Data")));
        // The second paste would bring the template to about 20 MiB, past the 16 MB limit named in
        // the message, so it is refused.
        actionNamed(&designer, "PasteAction")->trigger();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().front().contains(QStringLiteral("MB, 超过了 16 MB 的上限, 不能保存.")), qPrintable(boxes.texts().front()));
        // The refused paste leaves no step, and the template's bytes are unchanged.
        QCOMPARE(designer.UndoStack()->count(), 1);
        QCOMPARE(TReportFile::Save(open.rep.Report()), once);
        designer.UndoStack()->setClean();
    }

    // Every command of the designer that would make the template too large is refused plainly
    // (no error report offered) and leaves the template as it was.
    void designerCommandsAtTheSizeLimit_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("action");
        // An action name picks that action by name. An empty name uses the menu's first action
        // instead.
        QTest::newRow("添加页") << "PageMenu" << "AddPageAction";
        QTest::newRow("添加带区") << "BandMenu" << "";
        QTest::newRow("添加对象") << "ObjectMenu" << "";
    }
    void designerCommandsAtTheSizeLimit()
    {
        QFETCH(QString, menu);
        QFETCH(QString, action);
        MessageRecorder boxes;
        // The template is loaded from bytes and never stored, so the check happens before any
        // database write.
        TProjRep rep;
        rep.LoadFromBytes(QByteArray(TwoPages));
        // a template a few bytes under the limit, in a text the page does not show: anything
        // added passes it
        TReportNode &root = rep.Report();
        root.SetAttr(QStringLiteral("Description"), QString());
        // room is measured with an empty Description. Filling it with room − 8 single-byte 'x'
        // brings the saved size to MaxBytes − 8.
        const qsizetype room = TReportFile::MaxBytes - TReportFile::Save(root).size();
        root.SetAttr(QStringLiteral("Description"), QString(room - 8, QLatin1Char('x')));
        const QByteArray before = TReportFile::Save(rep.Report());
        // The starting template is within the limit, so any refusal comes from the command.
        QVERIFY(before.size() <= TReportFile::MaxBytes);
        TDesignerFrm designer(rep);
        designer.show();
        QVERIFY(designer.Select(QStringLiteral("Data")));
        const QMenu *m = Child<QMenu>(&designer, menu.toLatin1().constData());
        QAction *command = action.isEmpty() ? m->actions().constFirst() : Child<QAction>(m, action.toLatin1().constData());
        command->trigger();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY2(boxes.texts().front().contains(QStringLiteral("超过了 16 MB 的上限")), qPrintable(boxes.texts().front()));
        // The refusal must be a plain message. The text "非常抱歉" must not appear, so it is not
        // reported as an error.
        QVERIFY2(!boxes.texts().front().contains(QStringLiteral("非常抱歉")), qPrintable(boxes.texts().front()));
        // No undo step and unchanged bytes mean the command was rolled back completely.
        QCOMPARE(designer.UndoStack()->count(), 0);
        QCOMPARE(TReportFile::Save(rep.Report()), before);
    }

    // Objects without a name are edited where they stand, never on the report, and a copy
    // of one gets a name.
    void designerUnnamedObjects()
    {
        MessageRecorder boxes;
        TProjRep rep;
        // The band and both memos have no Name attribute. They can only be reached through the
        // tree and the scene.
        rep.LoadFromBytes(QByteArray(R"(<TfrxReport Version="4.0"><TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">)"
                                     R"(<TfrxMasterData Left="0" Top="20" Width="700" Height="40">)"
                                     R"(<TfrxMemoView Left="8" Top="4" Width="100" Height="20" Text="甲"/>)"
                                     R"(<TfrxMemoView Left="200" Top="4" Width="100" Height="20" Text="乙"/>)"
                                     R"(</TfrxMasterData></TfrxReportPage></TfrxReport>)"));
        TDesignerFrm designer(rep);
        designer.show();
        // The band is the first page's first child, and second is its second memo.
        TReportNode *band = rep.Report().FirstChild(QStringLiteral("TfrxReportPage"))->Children().front().get();
        TReportNode *second = band->Children()[1].get();
        // The item is selected through the scene, because Select needs a name.
        for (QGraphicsItem *i : designer.View()->scene()->items())
            if (i->type() == TDesignItem::Type && static_cast<TDesignItem *>(i)->Node() == second)
                i->setSelected(true);
        QCOMPARE(designer.Selected(), second);
        designer.View()->setFocus();
        // Right moves the second memo from 200 to 204. The first memo keeps Left 8.
        QTest::keyClick(designer.View(), Qt::Key_Right);
        designer.TextEdit()->setPlainText(QStringLiteral("丙"));
        QTest::mouseClick(Child<QPushButton>(&designer, "ApplyBtn"), Qt::LeftButton);
        QCOMPARE(second->Number(QStringLiteral("Left")), 204.0);
        QCOMPARE(second->Attr(QStringLiteral("Text")), QStringLiteral("丙"));
        QCOMPARE(band->Children()[0]->Number(QStringLiteral("Left")), 8.0);
        // The report node still holds only its Version attribute, so nothing was written onto the
        // report for the unnamed object.
        QCOMPARE(rep.Report().Attributes().size(), 1);
        QCOMPARE(designer.Selected(), second);
        actionNamed(&designer, "CopyAction")->trigger();
        actionNamed(&designer, "PasteAction")->trigger();
        // The copy of an unnamed memo gets the name Memo1 and is pasted into the same band.
        QCOMPARE(designer.Selected()->Name(), QStringLiteral("Memo1"));
        QCOMPARE(designer.Selected()->Parent(), band);
        QCOMPARE(boxes.texts(), QStringList());
        designer.UndoStack()->setClean();
    }

    // A stored template that cannot be read says why, and its bytes can be saved to a file
    // and it can be replaced from a file.
    void unreadableTemplate()
    {
        MessageRecorder boxes;
        // A new entry in group 1 whose template is then overwritten with truncated XML.
        const int id = TRep::AddReport(QStringLiteral("坏"), 1);
        QByteArray garbage("<TfrxReport><TfrxReportPage");
        {
            // The bytes are passed to Execute through a QBuffer bound to the Fr3File parameter.
            // The buffer lives only for this statement.
            QBuffer buffer(&garbage);
            buffer.open(QIODevice::ReadOnly);
            Database().Execute(QStringLiteral("update report set Fr3File=:Fr3File where Id=:Id"), {DBParam(QStringLiteral("Id"), id)},
                               {{QStringLiteral("Fr3File"), &buffer}});
        }
        const QString raw = m_tmp.filePath(QStringLiteral("raw.fr3"));
        const QString good = m_tmp.filePath(QStringLiteral("good.fr3"));
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(TwoPages);
        file.close();
        // the box offers "从文件替换...", "保存到文件...", "删除", "关闭": first save, then replace
        boxes.choices = {1, 0};
        DialogDriver driver({
            [&](QDialog *d) {
                auto *frm = qobject_cast<TReporterFrm *>(d);
                QVERIFY(frm);
                selectItem(frm->ListBox1(), QStringLiteral("坏"));
                // The saved file must hold the damaged bytes as stored, unchanged.
                clickTool(frm->ToolBar1(), frm->DesignAction());
                QCOMPARE(TReportFile::ReadFile(raw), garbage);
                // After replacing from good.fr3, the stored template is exactly TwoPages.
                clickTool(frm->ToolBar1(), frm->DesignAction());
                QCOMPARE(storedTemplate(id), QByteArray(TwoPages));
                // The template is now readable, so the designer opens without a box and its
                // handler sees both pages.
                clickTool(frm->ToolBar1(), frm->DesignAction());
                frm->reject();
            },
            ChooseFile(raw),
            ChooseFile(good),
            [](QDialog *d) {
                auto *designer = qobject_cast<TDesignerFrm *>(d);
                QVERIFY(designer);
                QCOMPARE(designer->PageTabs()->count(), 2);
                designer->close();
            },
        });
        // Handler order: the print window, then the file dialogs for saving and for replacing,
        // then the designer from the third click.
        TProjRep::Print({}, 1);
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        // the two boxes, and no other
        QCOMPARE(boxes.texts().size(), 2);
        for (const QString &text : boxes.texts())
            QVERIFY2(text.startsWith(QStringLiteral("报表模板\"坏\"无法读取:\r\n报表模板已损坏")), qPrintable(text));
        // Both answers were used, one for each box.
        QVERIFY(boxes.choices.isEmpty());
    }
};

// QTEST_MAIN builds the application object before running each slot of the class.
QTEST_MAIN(TestReporterFrm)
#include "tst_reporterfrm.moc"
