// The Word document of a report: every text in a text box where it prints, on its own page
// with the report's paper, and Chinese text a word processor reads back.
#include "reporttestdata.h"
#include "data/errors.h"
#include "reports/preparedreport.h"
#include "reports/reportengine.h"
#include "reports/reportexport.h"
#include "reports/reportfile.h"
#include "reports/rtfexport.h"

#include <QTemporaryDir>
#include <QTest>
#include <cmath>

namespace {

const QString ListDir = QStringLiteral(TAVLO_SOURCE_DIR "/tests/reports/golden/list");

int twips(double px) { return int(std::lround(px * 15)); }
int twipsOfMm(double mm) { return int(std::lround(mm * 1440 / 25.4)); }

// Three pages: two A4 upright, then one A4 lying; Chinese, a character beyond the basic plane,
// the characters RTF escapes, and a picture.
std::unique_ptr<TPreparedReport> mixedPages()
{
    auto report = std::make_unique<TPreparedReport>();
    auto memo = std::make_shared<TViewStyle>();
    memo->Font = QFont(QStringLiteral("宋体"), 10);
    memo->FrameTyp = 15;
    auto picture = std::make_shared<TViewStyle>();
    picture->Kind = TViewKind::Picture;
    picture->Picture = QImage(8, 8, QImage::Format_RGB32);
    picture->Picture.fill(Qt::red);
    report->styles = {memo, picture};
    const QSizeF upright(210, 297);
    report->pages.push_back({upright, QMarginsF(10, 10, 10, 10), {{memo.get(), QRectF(38, 40, 200, 20), QStringLiteral("设备台账 {a\\b}")}}});
    report->pages.push_back({upright, QMarginsF(10, 10, 10, 10),
                             {{memo.get(), QRectF(38, 80, 200, 40), QStringLiteral("第二行\r\n𠀀")},
                              {picture.get(), QRectF(300, 80, 40, 40), QString()}}});
    report->pages.push_back({upright.transposed(), QMarginsF(15, 10, 15, 10), {{memo.get(), QRectF(500, 40, 200, 20), QStringLiteral("横向")}}});
    return report;
}

} // namespace

class TestRtfExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each text box lies on the page and at the place where the page shows the text.
    void textsWhereTheyPrint()
    {
        auto data = ReadTestData(ListDir + QStringLiteral("/d0.csv"));
        auto root = TReportFile::LoadFile(ListDir + QStringLiteral("/template.fr3"));
        TReportEngine engine(*root);
        engine.AddData(QStringLiteral("d0"), data.get());
        auto report = engine.Prepare();
        QCOMPARE(report->PageCount(), 3);
        const RtfDocument doc = ReadRtf(TRtfExport::Document(*report, 1, 3));
        QCOMPARE(doc.pages.size(), 3);
        QCOMPARE(doc.pageBreaks, 2);
        QCOMPARE(doc.pages[0], QSize(twipsOfMm(report->pages[0].sizeMm.width()), twipsOfMm(report->pages[0].sizeMm.height())));

        QStringList expected, written;
        for (int p = 0; p < report->PageCount(); ++p)
            for (const TPreparedItem &item : report->pages[size_t(p)].items)
                if (item.style->Kind == TViewKind::Memo && !item.text.isEmpty())
                    expected << QStringLiteral("%1 %2 %3 %4 %5 %6")
                                    .arg(p)
                                    .arg(twips(item.rect.left()))
                                    .arg(twips(item.rect.top()))
                                    .arg(twips(item.rect.right()))
                                    .arg(twips(item.rect.bottom()))
                                    .arg(item.text);
        for (const RtfShape &s : doc.shapes)
            if (!s.text.isEmpty())
                written << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(s.page).arg(s.left).arg(s.top).arg(s.right).arg(s.bottom).arg(s.text);
        QVERIFY(expected.size() > 30);
        QCOMPARE(written, expected);
        QVERIFY(expected.join(QString()).contains(QStringLiteral("设备1")));
    }

    // Paper changing within a report starts a section with its own size; texts come back as
    // written, the font is named in code page 936 with the Chinese character set.
    void chinesePagesAndPaper()
    {
        auto report = mixedPages();
        const QByteArray rtf = TRtfExport::Document(*report, 1, 3);
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg936"));
        QVERIFY(rtf.contains("\\fcharset134 \\'cb\\'ce\\'cc\\'e5;"));
        const RtfDocument doc = ReadRtf(rtf);
        QCOMPARE(doc.pages, (QList<QSize>{{11906, 16838}, {11906, 16838}, {16838, 11906}}));
        QCOMPARE(doc.landscape, (QList<bool>{false, false, true}));
        QCOMPARE(doc.pageBreaks, 2);
        QCOMPARE(rtf.count("\\sect\\sectd"), 1);
        QCOMPARE(doc.Texts(), (QStringList{QStringLiteral("设备台账 {a\\b}"), QStringLiteral("第二行\n𠀀"), QStringLiteral("横向")}));
        // the frames as four lines each, the picture as an image on page 2
        QCOMPARE(rtf.count("{\\sv 20}"), 12);
        QCOMPARE(rtf.count("\\pngblip"), 1);
        const auto picture = std::find_if(doc.shapes.begin(), doc.shapes.end(), [](const RtfShape &s) { return s.left == twips(300); });
        QVERIFY(picture != doc.shapes.end());
        QCOMPARE(picture->page, 1);
        QCOMPARE(picture->bottom, twips(120));
    }

    void writesTheFile()
    {
        auto report = mixedPages();
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("out.rtf"));
        TReportExport::Rtf(*report, path, 2, 3);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const RtfDocument doc = ReadRtf(file.readAll());
        QCOMPARE(doc.pages.size(), 2);
        QCOMPARE(doc.Texts(), (QStringList{QStringLiteral("第二行\n𠀀"), QStringLiteral("横向")}));
        QVERIFY_THROWS_EXCEPTION(Exception, TReportExport::Rtf(*report, tmp.filePath(QStringLiteral("none/out.rtf"))));
        QVERIFY_THROWS_EXCEPTION(Exception, TReportExport::Rtf(TPreparedReport(), path));
    }
};

QTEST_MAIN(TestRtfExport)
#include "tst_rtfexport.moc"
