#include "reports/defaultreports.h"
#include "reports/preparedreport.h"
#include "reports/rep.h"
#include "reports/reportlayout.h"
#include "reports/reportexport.h"
#include "reports/reportgroup.h"
#include "stocktake/codedecoder.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// The labels the program prints are read back by the decoder the stock-take scans with: the
// shipped label sheet is rendered to images as the preview exports them, and every code on
// every page is decoded.
class tst_LabelRoundTrip : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyLabelDecodes_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("150 dpi, the preview's images") << 150;
        QTest::newRow("300 dpi, a label printer") << 300;
    }
    void everyLabelDecodes()
    {
        QFETCH(int, dpi);
        // more than one page of labels; codes of the widest the column holds, in Chinese, with
        // the characters a code may carry
        QStringList codes;
        for (int i = 1; i <= 25; ++i)
            codes << QStringLiteral("SB-2026-%1").arg(i, 4, 10, QLatin1Char('0'));
        codes << QStringLiteral("设备甲001") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123") << QStringLiteral("a/b.c+d %e$");
        // names of twenty Chinese characters are common: they wrap beside the code
        const QString longName = QStringLiteral("数控立式加工中心主轴箱体精密镗铣专用设备");
        QCOMPARE(longName.size(), 20);
        std::vector<QVariantList> rows;
        for (const QString &code : codes)
            rows.push_back({code, rows.size() % 2 ? longName : QStringLiteral("车床"), QStringLiteral("一车间")});

        TRep rep;
        const QByteArray labels = TDefaultReports::Shipped(ReportGroup::EquipmentList, QStringLiteral("设备标签"));
        QVERIFY(!labels.isEmpty());
        rep.LoadFromBytes(labels);
        rep.SetVariable(QStringLiteral("u_Company"), QStringLiteral("华东机械厂"));
        rep.AddDataSets({std::make_shared<TTableReportData>(QStringList{"Code", "EqiName", "UseDeptName"}, rows)});
        const auto prepared = rep.Prepare();
        QVERIFY(prepared);
        // every text stays clear of the code, and the long name shows whole
        int longNames = 0;
        for (const TPreparedPage &page : prepared->pages) {
            QList<QRectF> codeRects;
            for (const TPreparedItem &item : page.items)
                if (item.style->Kind == TViewKind::BarCode)
                    codeRects << item.rect;
            for (const TPreparedItem &item : page.items) {
                if (item.style->Kind != TViewKind::Memo)
                    continue;
                for (const QRectF &code : codeRects)
                    QVERIFY2(!item.rect.intersects(code), qPrintable(item.text));
                if (!item.text.contains(longName))
                    continue;
                ++longNames;
                const QRectF inner = item.rect.adjusted(item.style->GapX, item.style->GapY, -item.style->GapX, -item.style->GapY);
                const QRectF needed = QFontMetricsF(item.style->Font).boundingRect(QRectF(inner.topLeft(), QSizeF(inner.width(), 1e6)),
                                                                                  Qt::TextWordWrap, item.text);
                QVERIFY2(item.style->WordWrap && needed.height() <= inner.height() && needed.width() <= inner.width(), qPrintable(item.text));
            }
        }
        QCOMPARE(longNames, int(codes.size() / 2));
        QTemporaryDir dir;
        const QStringList pages = TReportExport::Images(*prepared, dir.filePath(QStringLiteral("labels.png")), dpi);
        QVERIFY(pages.size() >= 2);

        QStringList decoded;
        for (const QString &page : pages)
            decoded << TCodeDecoder::Decode(QImage(page));
        decoded.sort();
        codes.sort();
        QCOMPARE(decoded, codes);
    }
};

QTEST_MAIN(tst_LabelRoundTrip)
#include "tst_labelroundtrip.moc"
