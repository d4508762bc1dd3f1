// The preview window's page thumbnails: each entry of the page list shows its own page, drawn
// when the list shows it, and choosing one brings that page to the front.
#include "reporttestdata.h"
#include "reports/preparedreport.h"
#include "reports/previewfrm.h"
#include "reports/reportengine.h"
#include "reports/reportfile.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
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
};

QTEST_MAIN(TestPreviewFrm)
#include "tst_previewfrm.moc"
