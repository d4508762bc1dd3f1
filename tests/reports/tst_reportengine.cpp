// The report engine: golden layouts of small templates over fixed data, the template file's
// round trip and its defences, the old program's files, and the PDF output.
#include "reporttestdata.h"
#include "data/errors.h"
#include "reports/pdftounicode.h"
#include "reports/preparedreport.h"
#include "reports/rep.h"
#include "reports/reportengine.h"
#include "reports/reportexport.h"
#include "reports/reportfile.h"
#include "reports/reportnode.h"
#include "reports/reportpainter.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString GoldenDir = QStringLiteral(TAVLO_SOURCE_DIR "/tests/reports/golden");

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Prepared {
    std::vector<std::unique_ptr<TTableReportData>> data;
    std::unique_ptr<TPreparedReport> report;
};

// The template laid out over the data files beside it (d0.csv, d1.csv or any name.csv), at a
// fixed moment and with a fixed company.
Prepared prepare(const QString &templatePath, const QString &dataDir)
{
    Prepared out;
    auto root = TReportFile::LoadFile(templatePath);
    TReportEngine engine(*root);
    engine.Now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    engine.ValueCallback = [](const QString &name) -> QVariant {
        if (name == QLatin1String("u_Company"))
            return QStringLiteral("华东机械厂");
        return QVariant();
    };
    for (const QFileInfo &csv : QDir(dataDir).entryInfoList({QStringLiteral("*.csv")})) {
        out.data.push_back(ReadTestData(csv.filePath()));
        engine.AddData(csv.completeBaseName(), out.data.back().get());
    }
    out.report = engine.Prepare();
    return out;
}

} // namespace

class TestReportEngine : public QObject {
    Q_OBJECT
private slots:
    void golden_data();
    void golden();
    void roundTripKeepsUnknownParts();
    void oldEncodings_data();
    void oldEncodings();
    void refusesWhatIsNoTemplate_data();
    void refusesWhatIsNoTemplate();
    void sharedFixtures_data();
    void sharedFixtures();
    void pageColumnsFillDownThenAcross();
    void pdfCarriesTheTexts();
    void cancelStopsPreparation();
    void oddTemplatesLayOut();
    void oversizedTemplatesStop_data();
    void oversizedTemplatesStop();
    void headerKeptWithFirstRow_data();
    void headerKeptWithFirstRow();
    void textsStayInTheirMemos();
    void copiedTextHasTheIdeographs();
};

void TestReportEngine::golden_data()
{
    QTest::addColumn<QString>("dir");
    for (const QString &name : QDir(GoldenDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QTest::newRow(qPrintable(name)) << GoldenDir + QLatin1Char('/') + name;
}

// Every text with its page and place, compared with the expected layout of the case. Run with
// TAVLO_UPDATE_GOLDEN=1 to write the expected files after checking a change by eye.
void TestReportEngine::golden()
{
    QFETCH(QString, dir);
    const Prepared p = prepare(dir + QStringLiteral("/template.fr3"), dir);
    QVERIFY(p.report);
    const QString actual = p.report->Dump();
    const QString expectedPath = dir + QStringLiteral("/expected.txt");
    if (qEnvironmentVariableIsSet("TAVLO_UPDATE_GOLDEN")) {
        QFile f(expectedPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(actual.toUtf8());
    }
    const QString expected = QString::fromUtf8(readBytes(expectedPath));
    QCOMPARE(actual.split(QLatin1Char('\n')), expected.split(QLatin1Char('\n')));
}

void TestReportEngine::roundTripKeepsUnknownParts()
{
    // a file from the old program with objects and attributes we do not draw comes back whole
    const QByteArray original = readBytes(GoldenDir + QStringLiteral("/stretch/template.fr3"));
    auto first = TReportFile::Load(original);
    const QByteArray saved = TReportFile::Save(*first);
    auto second = TReportFile::Load(saved);
    QVERIFY(*first == *second);
    QCOMPARE(TReportFile::Save(*second), saved);
    QVERIFY(second->FirstChild(QStringLiteral("Variables")));
    QVERIFY(second->FindByName(QStringLiteral("Rich1")));
    QCOMPARE(second->FindByName(QStringLiteral("Rich1"))->Attr(QStringLiteral("RichEdit")), QStringLiteral("{\\rtf1 x}"));
    QCOMPARE(second->Attr(QStringLiteral("ScriptText.Text")), QStringLiteral("procedure X; begin ShowMessage('x'); end;"));
    // line breaks, quotes and brackets inside attributes survive
    TReportNode node(QStringLiteral("TfrxReport"));
    node.SetAttr(QStringLiteral("Text"), QStringLiteral("a\r\n\"b\" <c> & [d0.\"x\"]\t"));
    QCOMPARE(TReportFile::Load(TReportFile::Save(node))->Attr(QStringLiteral("Text")), node.Attr(QStringLiteral("Text")));
}

void TestReportEngine::oldEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QStringEncoder gbk("GBK");
    QStringEncoder cyrillic("windows-1251");
    const auto row = [](const char *name, const QByteArray &bytes, const QString &text) { QTest::newRow(name) << bytes << text; };
    row("utf-8", QStringLiteral("设备台账清单 Отчет").toUtf8(), QStringLiteral("设备台账清单 Отчет"));
    row("936", gbk(QStringLiteral("收费通知单")), QStringLiteral("收费通知单"));
    row("936 on letter bytes only", gbk(QStringLiteral("中文")), QStringLiteral("中文"));
    row("936, a longer text", gbk(QStringLiteral("张家界市规划设计服务中心")), QStringLiteral("张家界市规划设计服务中心"));
    row("1251 not valid as 936", cyrillic(QStringLiteral("Отчет от ")), QStringLiteral("Отчет от "));
    row("1251 valid as 936", cyrillic(QStringLiteral("Отчество")), QStringLiteral("Отчество"));
    row("1251 punctuation", cyrillic(QStringLiteral("«Школа» №5 — ёлка")), QStringLiteral("«Школа» №5 — ёлка"));
}

// Files of that era say utf-8 and hold what the machine that wrote them used.
void TestReportEngine::oldEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const QByteArray file = QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<TfrxReport><TfrxReportPage Name=\"P\">"
                                       "<TfrxMemoView Name=\"M\" Width=\"200\" Height=\"20\" Memo.Text=\"")
                            + bytes + QByteArray("\"/></TfrxReportPage></TfrxReport>");
    auto root = TReportFile::Load(file);
    QCOMPARE(root->FindByName(QStringLiteral("M"))->Attr(QStringLiteral("Memo.Text")), text);
    TReportEngine engine(*root);
    QCOMPARE(engine.Prepare()->Texts(), QStringList{text});
}

void TestReportEngine::refusesWhatIsNoTemplate_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("garbage") << QByteArray("\x01\x02garbage\xff\xfe", 11) << QStringLiteral("报表模板已损坏");
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><TfrxReport><TfrxReportPage Name=\"P") << QStringLiteral("报表模板已损坏");
    QTest::newRow("other xml") << QByteArray("<html><body/></html>") << QStringLiteral("这不是报表模板");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("这不是报表模板");
    QByteArray deep("<TfrxReport>");
    for (int i = 0; i < 5000; ++i)
        deep += "<a>";
    QTest::newRow("deeply nested") << deep << QStringLiteral("层次太深");
    QByteArray huge("<TfrxReport Text=\"");
    huge += QByteArray(50 * 1024 * 1024, 'x');
    huge += "\"/>";
    QTest::newRow("50 MB") << huge << QStringLiteral("报表模板太大");
}

void TestReportEngine::refusesWhatIsNoTemplate()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    try {
        TReportFile::Load(bytes);
        QFAIL("loaded");
    } catch (const Exception &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
}

void TestReportEngine::sharedFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("dataName");
    QTest::addColumn<QStringList>("texts");
    const QString dir = SharedFixtureDir();
    // they lie beside the checkout, not in it: they are other people's files
    if (dir.isEmpty())
        QSKIP("the shared .fr3 fixtures are not beside this checkout");
    QTest::newRow("cp936 form") << dir + QStringLiteral("/form-cp936-nobands.fr3") << QStringLiteral("frxDBDataset1")
                                << QStringList{QStringLiteral("收费通知单"), QStringLiteral("张家界市规划设计服务中心"), QStringLiteral("B-17"),
                                               QStringLiteral("12.50"), QStringLiteral("2024 年 05 月 06 日")};
    QTest::newRow("groups and sums") << dir + QStringLiteral("/groups-sums-pt.fr3") << QStringLiteral("frxDBD_CD_DADOS")
                                     << QStringList{QStringLiteral("TITULAR DA DESPESA:"), QStringLiteral("WWW.DUPLAFACESISTEMAS.COM.BR"),
                                                    QStringLiteral("Página:"), QStringLiteral("12.50"), QStringLiteral("36.00")};
    QTest::newRow("price labels") << dir + QStringLiteral("/labels-barcode-columns.fr3") << QStringLiteral("dsGoodList")
                                  << QStringList{QStringLiteral("Артикул:"), QStringLiteral("Цена: 12.5"), QStringLiteral("1234567")};
    QTest::newRow("russian list") << dir + QStringLiteral("/list-ru-fr5.fr3") << QStringLiteral("frxDBDataset1")
                                  << QStringList{QStringLiteral("Отчет от "), QStringLiteral("Фамилия"), QStringLiteral("2024-05-06"),
                                                 QStringLiteral("Иванов"), QStringLiteral("1")};
}

// Files of the old program's kind made by others: they load, lay out without a crash, draw,
// and show their texts and their data under their own data set names.
void TestReportEngine::sharedFixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, dataName);
    QFETCH(QStringList, texts);
    TTableReportData data(
        {QStringLiteral("sfbh"), QStringLiteral("tfje"), QStringLiteral("rq"), QStringLiteral("DATA"), QStringLiteral("TOTAL"),
         QStringLiteral("TOTAL_COM_TRIB"), QStringLiteral("f_price"), QStringLiteral("f_scancode"), QStringLiteral("SURNAME")},
        {{QStringLiteral("B-17"), 12.5, QDateTime(QDate(2024, 5, 6), QTime(0, 0)), QStringLiteral("2024-01-01"), 12.5, 12.5, 12.5,
          QStringLiteral("1234567"), QStringLiteral("Иванов")},
         {QStringLiteral("B-18"), 23.5, QDateTime(QDate(2024, 5, 7), QTime(0, 0)), QStringLiteral("2024-01-01"), 23.5, 23.5, 23.5,
          QStringLiteral("7654321"), QStringLiteral("Петров")}});
    auto root = TReportFile::LoadFile(file);
    TReportEngine engine(*root);
    engine.Now = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9));
    engine.AddData(dataName, &data);
    auto report = engine.Prepare();
    QVERIFY(report);
    QVERIFY(report->PageCount() >= 1);
    const QStringList printed = report->Texts();
    for (const QString &t : texts)
        QVERIFY2(printed.contains(t), qPrintable(t + QStringLiteral(" not in ") + printed.join(QLatin1Char('|'))));
    QTemporaryDir tmp;
    const QStringList images = TReportExport::Images(*report, tmp.filePath(QStringLiteral("page.png")), 48);
    QCOMPARE(images.size(), report->PageCount());
    // the round trip keeps every element and attribute
    QVERIFY(*TReportFile::Load(TReportFile::Save(*root)) == *root);
}

void TestReportEngine::pageColumnsFillDownThenAcross()
{
    if (SharedFixtureDir().isEmpty())
        QSKIP("the shared .fr3 fixtures are not beside this checkout");
    // the price-label sheet has 8 page columns of 25 mm: the labels fill one column down, then
    // the next one
    std::vector<QVariantList> rows;
    for (int i = 0; i < 12; ++i)
        rows.push_back({QStringLiteral("N%1").arg(i)});
    TTableReportData data({QStringLiteral("f_name")}, std::move(rows));
    auto root = TReportFile::LoadFile(SharedFixtureDir() + QStringLiteral("/labels-barcode-columns.fr3"));
    TReportEngine engine(*root);
    engine.AddData(QStringLiteral("dsGoodList"), &data);
    auto report = engine.Prepare();
    QCOMPARE(report->PageCount(), 1);
    QList<QPointF> at;
    for (const TPreparedItem &item : report->pages[0].items)
        if (item.text.startsWith(QLatin1Char('N')))
            at << item.rect.topLeft();
    QCOMPARE(at.size(), 12);
    // 7 labels of 137 px fit in a column of 1084 px below the top margin
    QCOMPARE(at[6].x(), at[0].x());
    QVERIFY(at[6].y() > at[5].y());
    QCOMPARE(at[7].y(), at[0].y());
    QCOMPARE(qRound(at[7].x() - at[0].x()), qRound(25 * 96 / 25.4));
}

void TestReportEngine::pdfCarriesTheTexts()
{
    const QString dir = GoldenDir + QStringLiteral("/list");
    const Prepared p = prepare(dir + QStringLiteral("/template.fr3"), dir);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("list.pdf"));
    TReportExport::Pdf(*p.report, pdf);
    const QString text = PdfText(pdf);
    for (const char *expected : {"华东机械厂设备清单", "A001", "设备25", "25000.50", "合计 25 台", "325,012.50", "第1页 共3页", "第3页 共3页"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + QStringLiteral(" not in ") + text));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    info.waitForFinished(30000);
    const QString infoText = QString::fromUtf8(info.readAllStandardOutput());
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))), qPrintable(infoText));
    // A6 landscape
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Page size:\\s+420 x 297 pts"))), qPrintable(infoText));
}

void TestReportEngine::cancelStopsPreparation()
{
    std::vector<QVariantList> rows(2000, QVariantList{QStringLiteral("x")});
    TTableReportData data({QStringLiteral("Code")}, std::move(rows));
    auto root = TReportFile::LoadFile(GoldenDir + QStringLiteral("/list/template.fr3"));
    TReportEngine engine(*root);
    engine.AddData(QStringLiteral("d0"), &data);
    int calls = 0;
    engine.Progress = [&](int done, int total) {
        ++calls;
        [&] { QCOMPARE(total, 2000); }();
        return done < 1000;
    };
    QVERIFY(!engine.Prepare());
    QCOMPARE(calls, 1000 / 256 + 1);
}

// Templates other programs could have written that must neither hang nor crash the layout.
void TestReportEngine::oddTemplatesLayOut()
{
    const QString deep = QString(5000, QLatin1Char('(')) + QStringLiteral("1") + QString(5000, QLatin1Char(')'));
    // a chain of 100000 empty child bands under every row
    QByteArray chain;
    for (int i = 0; i < 100000; ++i)
        chain += "<TfrxChild Name=\"K" + QByteArray::number(i) + "\" Top=\"100\" Height=\"0\" Child=\"K" + QByteArray::number(i + 1) + "\"/>";
    const QByteArray bytes = "<TfrxReport><TfrxReportPage Name=\"P\">"
                             "<TfrxReportTitle Name=\"T\" Height=\"20\" Child=\"C1\">"
                             "<TfrxMemoView Name=\"Deep\" Width=\"100\" Height=\"20\" Text=\"a[" + deep.toUtf8() + "]b\"/>"
                             "<TfrxMemoView Name=\"Minus\" Width=\"100\" Height=\"20\" Text=\"[" + QByteArray(5000, '-') + "1]\"/>"
                             "</TfrxReportTitle>"
                             "<TfrxChild Name=\"C1\" Top=\"30\" Height=\"20\" Child=\"C2\"><TfrxMemoView Name=\"M1\" Width=\"9\" Height=\"9\" Text=\"one\"/></TfrxChild>"
                             "<TfrxChild Name=\"C2\" Top=\"60\" Height=\"20\" Child=\"C1\"><TfrxMemoView Name=\"M2\" Width=\"9\" Height=\"9\" Text=\"two\"/></TfrxChild>"
                             "<TfrxMasterData Name=\"D\" Top=\"90\" Height=\"0\" RowCount=\"3\" Child=\"K0\"/>"
                             + chain + "</TfrxReportPage></TfrxReport>";
    auto root = TReportFile::Load(bytes);
    TReportEngine engine(*root);
    auto report = engine.Prepare();
    QCOMPARE(report->PageCount(), 1);
    // the over-deep expressions print empty; the child chain prints once round, the long one
    // without a stack overflow
    QCOMPARE(report->Texts(), (QStringList{QStringLiteral("ab"), QStringLiteral("one"), QStringLiteral("two")}));
}

namespace {

// A template of one A4 page holding the given bands.
QByteArray pageWith(const QByteArray &bands)
{
    return "<TfrxReport><TfrxReportPage Name=\"P\">" + bands + "</TfrxReportPage></TfrxReport>";
}

QByteArray memoWith(const QByteArray &text, const QByteArray &format = QByteArray())
{
    return "<TfrxMasterData Name=\"D\" Height=\"20\" RowCount=\"1\"><TfrxMemoView Name=\"Big\" Width=\"100\" Height=\"20\" Text=\""
           + text + "\"" + (format.isEmpty() ? QByteArray() : " DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"" + format + "\"")
           + "/></TfrxMasterData>";
}

// A title band with pictures of one colour of side x side pixels, each in an object large
// enough to print it whole.
QByteArray picturesOf(int count, int side, QImage::Format format)
{
    QImage image(side, side, format);
    image.fill(1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QByteArray views;
    for (int i = 0; i < count; ++i)
        views += "<TfrxPictureView Name=\"P" + QByteArray::number(i) + "\" Width=\"" + QByteArray::number(side) + "\" Height=\"" + QByteArray::number(side)
                 + "\" Picture.PropData=\"" + png.toHex() + "\"/>";
    return "<TfrxReportTitle Name=\"T\" Height=\"20\">" + views + "</TfrxReportTitle>";
}

} // namespace

void TestReportEngine::oversizedTemplatesStop_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QByteArray chain("1");
    for (int i = 0; i < 40000; ++i)
        chain += "+1";
    QTest::newRow("flat chain of 40000 terms") << pageWith(memoWith("[" + chain + "]")) << QStringLiteral("对象 Big 的表达式超过了 1000 项的上限.");
    QTest::newRow("group condition chain")
        << pageWith("<TfrxGroupHeader Name=\"G\" Height=\"20\" Condition=\"" + chain + "\"/><TfrxMasterData Name=\"D\" Top=\"30\" Height=\"20\" RowCount=\"1\"/>")
        << QStringLiteral("分组 G 的条件表达式超过了 1000 项的上限.");
    for (const char *format : {"%.2147483647f", "%999999999.2f", "%2147483647d", "%.256n", "%99999999999999999999d"})
        QTest::newRow(format) << pageWith(memoWith("[1]", format))
                              << QStringLiteral("对象 Big 的显示格式 \"%1\" 的宽度或小数位数超过了 255 的上限.").arg(QLatin1String(format));
    QTest::newRow("FORMAT() in the text") << pageWith(memoWith("[FORMAT('%.2147483647e', 1)]"))
                                          << QStringLiteral("对象 Big 的显示格式 \"%.2147483647e\" 的宽度或小数位数超过了 255 的上限.");
    const QByteArray picture = "0." + QByteArray(1000, '0');
    QTest::newRow("picture of 1000 decimals") << pageWith(memoWith("[1]", picture)) << QStringLiteral("的宽度或小数位数超过了 255 的上限.");
    QTest::newRow("a million rows without data")
        << pageWith("<TfrxMasterData Name=\"D\" Height=\"20\" RowCount=\"1000000\"><TfrxMemoView Name=\"M\" Width=\"9\" Height=\"9\" Text=\"[Line#]\"/></TfrxMasterData>")
        << QStringLiteral("报表超过了 10000 页的上限.");
    QTest::newRow("ten million rows of no height")
        << pageWith("<TfrxMasterData Name=\"D\" Height=\"0\" RowCount=\"10000000\"/>") << QStringLiteral("报表超过了 1000000 行数据的上限.");
    QTest::newRow("rows inside rows")
        << pageWith("<TfrxMasterData Name=\"D\" Height=\"0\" RowCount=\"100000\"/><TfrxDetailData Name=\"E\" Top=\"10\" Height=\"0\" RowCount=\"100000\"/>")
        << QStringLiteral("报表超过了 1000000 行数据的上限.");
    QByteArray memos;
    for (int i = 0; i < 100000; ++i)
        memos += "<TfrxMemoView Name=\"M" + QByteArray::number(i) + "\" Width=\"9\" Height=\"9\" Text=\"x\"/>";
    QTest::newRow("100000 memos on 1000 rows")
        << pageWith("<TfrxMasterData Name=\"D\" Height=\"20\" RowCount=\"1000\">" + memos + "</TfrxMasterData>")
        << QStringLiteral("报表超过了 2000000 个打印对象的上限.");
    QByteArray attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " A" + QByteArray::number(i) + "=\"1\"";
    QTest::newRow("100000 attributes") << pageWith("<TfrxMemoView Name=\"M\"" + attributes + "/>")
                                       << QStringLiteral("报表模板的元素 TfrxMemoView 有 100001 个属性, 超过了 256 个的上限, 不能打开.");
    QTest::newRow("memo of 10 MB") << pageWith(memoWith(QByteArray(10'000'000, 'x')))
                                   << QStringLiteral("对象 Big 的文本有 10000000 个字符, 超过了 100000 个字符的上限.");
    // grey pictures take a byte a pixel: 125 MB until the limit stops them
    QTest::newRow("pictures of 125 megapixels") << pageWith(picturesOf(5, 5000, QImage::Format_Grayscale8))
                                                << QStringLiteral("报表的图片超过了 1 亿像素的上限 (按打印的大小计).");
    // its header gives its size, but Qt's reader will not take so much memory for it
    QTest::newRow("picture that cannot be decoded")
        << pageWith(picturesOf(1, 6000, QImage::Format_Mono))
        << QStringLiteral("对象 P0 的图片 (6000 × 6000 像素) 不能读出: 图片已损坏, 或这种格式的图片这样大时不能在内存限度内读出.");
}

void TestReportEngine::headerKeptWithFirstRow_data()
{
    QTest::addColumn<QByteArray>("keep");
    QTest::addColumn<int>("headerPage");
    QTest::newRow("kept with its row") << QByteArray("True") << 1;
    QTest::newRow("free to stay behind") << QByteArray("False") << 0;
}
// A header with room for itself but not for its first row at the bottom of a page goes over
// with the row when its data band keeps it.
void TestReportEngine::headerKeptWithFirstRow()
{
    QFETCH(QByteArray, keep);
    QFETCH(int, headerPage);
    const QByteArray bytes = pageWith("<TfrxReportTitle Name=\"T\" Height=\"1000\"/>"
                                      "<TfrxHeader Name=\"H\" Top=\"1010\" Height=\"30\"><TfrxMemoView Name=\"HM\" Width=\"90\" Height=\"20\" Text=\"图片\"/></TfrxHeader>"
                                      "<TfrxMasterData Name=\"D\" Top=\"1050\" Height=\"30\" RowCount=\"2\" KeepHeader=\""
                                      + keep + "\"><TfrxMemoView Name=\"DM\" Width=\"90\" Height=\"20\" Text=\"行[Line#]\"/></TfrxMasterData>");
    auto root = TReportFile::Load(bytes);
    TReportEngine engine(*root);
    const auto report = engine.Prepare();
    const auto pageOf = [&](const QString &text) {
        for (size_t p = 0; p < report->pages.size(); ++p)
            for (const TPreparedItem &item : report->pages[p].items)
                if (item.text == text)
                    return int(p);
        return -1;
    };
    QCOMPARE(pageOf(QStringLiteral("行1")), 1);
    QCOMPARE(pageOf(QStringLiteral("图片")), headerPage);
}

// Mutated templates that once overflowed the stack, aborted or ran for minutes: each stops with
// a message that names the template and what was too large.
void TestReportEngine::oversizedTemplatesStop()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    TRep rep;
    rep.SetTitle(QStringLiteral("变异模板"));
    try {
        rep.LoadFromBytes(bytes);
        rep.Prepare();
        QFAIL("prepared");
    } catch (const Exception &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("报表 \"变异模板\": ")), qPrintable(e.message()));
        QVERIFY2(e.message().endsWith(message), qPrintable(e.message()));
    }
}

namespace {

// The leftmost and rightmost columns of a rectangle of the image that hold ink; -1, -1 when none.
std::pair<int, int> inkColumns(const QImage &image, const QRect &area)
{
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 160) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

// Texts are laid out once per memo size and drawn from there: a text too long for its memo is
// cut at the memo's edge, and one text in memos of two widths sits in each by its alignment.
void TestReportEngine::textsStayInTheirMemos()
{
    TViewStyle style;
    style.Font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    style.Font.setPixelSize(14);
    style.Align = Qt::AlignRight | Qt::AlignVCenter;
    style.WordWrap = false;
    TPreparedPage page;
    page.sizeMm = QSizeF(100, 80);
    const QString longText = QStringLiteral("设备编号 E0000001 使用部门");
    page.items.push_back({&style, QRectF(10, 10, 60, 20), longText});
    page.items.push_back({&style, QRectF(10, 60, 100, 20), QStringLiteral("1,234.50")});
    page.items.push_back({&style, QRectF(10, 100, 200, 20), QStringLiteral("1,234.50")});
    QImage image(TReportPainter::PageSizePx(page).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TReportPainter pages;
        pages.DrawPage(painter, page);
        // the second page drawn through the same painter takes the laid-out texts again
        painter.translate(0, 150);
        pages.DrawPage(painter, page);
    }
    for (int top : {0, 150}) {
        // the long text is right-aligned, so its start runs out on the left and is cut at x 10
        const auto cut = inkColumns(image, QRect(0, top + 10, 90, 20));
        QVERIFY(cut.first >= 10);
        QVERIFY(cut.second > 60 && cut.second < 70);
        const auto narrow = inkColumns(image, QRect(0, top + 60, 300, 20));
        const auto wide = inkColumns(image, QRect(0, top + 100, 300, 20));
        QVERIFY2(narrow.second > 100 && narrow.second < 110, qPrintable(QString::number(narrow.second)));
        QVERIFY2(wide.second > 200 && wide.second < 210, qPrintable(QString::number(wide.second)));
        QCOMPARE(wide.second - wide.first, narrow.second - narrow.first);
    }
}

// The CJK faces draw some ideographs with the glyphs of radicals; text copied out of the PDF
// must still give the ideographs.
void TestReportEngine::copiedTextHasTheIdeographs()
{
    // the glyph names of a font's character map, mended in place: single glyphs and lists;
    // a run of consecutive codes is left as it is
    QByteArray cmap("1 beginbfrange\n<0001> <0001> <2F1A>\n<0002> <0004> [<2ECB> <0041> <2ED4> ]\n<0005> <0006> <2F00>\n"
                    "endbfrange\n");
    const qsizetype size = cmap.size();
    QCOMPARE(TPdfToUnicode::Mend(cmap), 3);
    QCOMPARE(cmap, QByteArray("1 beginbfrange\n<0001> <0001> <5382>\n<0002> <0004> [<8F66> <0041> <95E8> ]\n<0005> <0006> <2F00>\n"
                              "endbfrange\n"));
    QCOMPARE(cmap.size(), size);

    TPreparedReport report;
    for (const char *family : {"DejaVu Serif", "DejaVu Sans"}) {
        auto style = std::make_shared<TViewStyle>();
        style->Font.setFamilies({QLatin1String(family), QStringLiteral("Noto Sans CJK SC")});
        style->Font.setPixelSize(14);
        report.styles.push_back(style);
    }
    const QString text = QStringLiteral("一号厂房车间使用部门第二页用户");
    TPreparedPage page;
    page.sizeMm = QSizeF(210, 297);
    page.items.push_back({report.styles[0].get(), QRectF(40, 40, 400, 30), text});
    page.items.push_back({report.styles[1].get(), QRectF(40, 80, 400, 30), QStringLiteral("门")});
    report.pages.push_back(page);
    QTemporaryDir tmp;
    const QString pdf = tmp.filePath(QStringLiteral("radicals.pdf"));
    TReportExport::Pdf(report, pdf);
    const QString copied = PdfText(pdf, false);
    QVERIFY2(copied.contains(text) && copied.contains(QStringLiteral("门")), qPrintable(copied));
}

QTEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
