// The preview window's page thumbnails: each entry of the page list shows its own page, drawn
// when the list shows it, and choosing one brings that page to the front. The page set-up
// prepares this printing on other paper, which the exports then use.
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "reporttestdata.h"
#include "toolbarclicks.h"
#include "reports/pagesetupfrm.h"
#include "reports/preparedreport.h"
#include "reports/previewfrm.h"
#include "reports/rep.h"
#include "reports/reportengine.h"
#include "reports/reportfile.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString ListDir = QStringLiteral(TAVLO_SOURCE_DIR "/tests/reports/golden/list");

// The part of the list's picture that shows the thumbnail of a row.
QImage thumbnail(QListWidget *list, int row)
{
    const QRect item = list->visualItemRect(list->item(row));
    return list->viewport()->grab(item).toImage();
}

int inkPixels(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++ink;
    return ink;
}

} // namespace

class TestPreviewFrm : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void thumbnailsShowTheirPages()
    {
        auto data = ReadTestData(ListDir + QStringLiteral("/d0.csv"));
        auto root = TReportFile::LoadFile(ListDir + QStringLiteral("/template.fr3"));
        TReportEngine engine(*root);
        engine.AddData(QStringLiteral("d0"), data.get());
        TPreviewFrm preview(engine.Prepare());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QListWidget *list = preview.PageList();
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), QStringLiteral("第3页"));

        // small pictures of the pages: paper with print on it, page 3 (the last rows and the
        // totals) unlike page 1
        const QImage first = thumbnail(list, 0);
        const QImage last = thumbnail(list, 2);
        QVERIFY2(first.height() > 60 && first.height() < 200, qPrintable(QString::number(first.height())));
        QVERIFY(inkPixels(first) > 50);
        QVERIFY(inkPixels(last) > 20);
        QVERIFY(first != last);

        const auto status = [&] { return preview.findChild<QLabel *>(QStringLiteral("StatusLabel"))->text(); };
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(preview.CurrentPage(), 2);
        QCOMPARE(status(), QStringLiteral("第3页 共3页"));
        QTest::keyClick(&preview, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(preview.CurrentPage(), 0);
        QCOMPARE(list->currentRow(), 0);
        QTest::keyClick(&preview, Qt::Key_PageDown);
        QCOMPARE(list->currentRow(), 1);
        QCOMPARE(status(), QStringLiteral("第2页 共3页"));
    }

    // A5 lying with a wide left margin: the pages are prepared anew on that paper, the page
    // list follows, the Word document has that paper, and the template keeps its own.
    void pageSetupPreparesThisPrinting()
    {
        TRep rep;
        rep.LoadFromBytes(TReportFile::Save(*TReportFile::LoadFile(ListDir + QStringLiteral("/template.fr3"))));
        rep.AddDataSet(QStringLiteral("d0"), std::shared_ptr<TReportData>(ReadTestData(ListDir + QStringLiteral("/d0.csv"))));
        const TReportNode templateBefore = rep.Report();
        TPreviewFrm preview(rep, rep.Prepare());
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // the list's own paper: A6 lying
        QCOMPARE(preview.PageSetup(), TPageSetup::Of(rep.Report()));
        QCOMPARE(preview.Report().pages[0].sizeMm, QSizeF(148, 105));
        QCOMPARE(preview.Report().PageCount(), 3);

        QTemporaryDir tmp;
        const QString rtf = tmp.filePath(QStringLiteral("a5.rtf"));
        DialogDriver driver({[](QDialog *d) {
                                 auto *setup = qobject_cast<TPageSetupFrm *>(d);
                                 QVERIFY(setup);
                                 setup->findChild<QComboBox *>(QStringLiteral("PaperCombo"))->setCurrentText(QStringLiteral("A5"));
                                 setup->findChild<QComboBox *>(QStringLiteral("OrientationCombo"))->setCurrentIndex(1);
                                 QCOMPARE(setup->findChild<QDoubleSpinBox *>(QStringLiteral("PaperWidthEdit"))->value(), 210.0);
                                 QCOMPARE(setup->findChild<QDoubleSpinBox *>(QStringLiteral("PaperHeightEdit"))->value(), 148.0);
                                 setup->findChild<QDoubleSpinBox *>(QStringLiteral("LeftMarginEdit"))->setValue(30);
                                 setup->OkBtn1()->click();
                             },
                             ChooseFile(rtf)});
        ClickAction(preview.ToolBar1(), preview.PageSetupAction());
        QCOMPARE(preview.PageSetup().paperMm, QSizeF(210, 148));
        QVERIFY(preview.PageSetup().landscape);
        const TPreparedReport &pages = preview.Report();
        QCOMPARE(pages.PageCount(), 2);
        QCOMPARE(preview.PageList()->count(), pages.PageCount());
        QCOMPARE(pages.pages.back().sizeMm, QSizeF(210, 148));
        double left = 1e9;
        for (const TPreparedItem &item : pages.pages[0].items)
            left = qMin(left, item.rect.left());
        QCOMPARE(qRound(left), qRound(30 * PxPerMm));
        QVERIFY(rep.Report() == templateBefore);

        ClickAction(preview.ToolBar1(), preview.RtfAction());
        QCOMPARE(driver.remaining(), 0);
        QCOMPARE(driver.unexpected, 0);
        QFile file(rtf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const RtfDocument doc = ReadRtf(file.readAll());
        QCOMPARE(doc.pages.size(), pages.PageCount());
        QCOMPARE(doc.pages[0], QSize(11906, 8391));
        QVERIFY(doc.landscape[0]);
        QVERIFY(doc.Texts().contains(QStringLiteral("设备25")));
    }

    // Margins that leave no paper to print on are refused; a size of no paper kind is custom.
    void pageSetupChecks()
    {
        MessageRecorder boxes;
        TPageSetupFrm setup(TPageSetup{});
        auto *width = setup.findChild<QDoubleSpinBox *>(QStringLiteral("PaperWidthEdit"));
        width->setValue(100);
        QCOMPARE(setup.findChild<QComboBox *>(QStringLiteral("PaperCombo"))->currentText(), QStringLiteral("自定义"));
        setup.findChild<QDoubleSpinBox *>(QStringLiteral("LeftMarginEdit"))->setValue(50);
        setup.findChild<QDoubleSpinBox *>(QStringLiteral("RightMarginEdit"))->setValue(45);
        setup.show();
        setup.OkBtn1()->click();
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts()[0].contains(QStringLiteral("页边距太大")));
        QVERIFY(setup.isVisible());
        setup.findChild<QDoubleSpinBox *>(QStringLiteral("RightMarginEdit"))->setValue(20);
        setup.OkBtn1()->click();
        QCOMPARE(setup.result(), int(QDialog::Accepted));
        QCOMPARE(setup.Setup().paperCode, CustomPaperCode);
        QCOMPARE(setup.Setup().paperMm, QSizeF(100, 297));
    }
};

QTEST_MAIN(TestPreviewFrm)
#include "tst_previewfrm.moc"
