// engines: sqlite postgres
#include "assetfile/assetfilemodule.h"
#include "assetfile/assetfilestore.h"

#include "data/errors.h"
#include "ledger/equipmentset.h"
#include "ledger/move.h"
#include "parts/partsmodule.h"
#include "parts/partstore.h"
#include "plans/plan.h"
#include "plans/plansmodule.h"
#include "reports/defaultreports.h"
#include "reports/eqicardfields.h"
#include "reports/preparedreport.h"
#include "reports/rep.h"
#include "reports/reportexport.h"
#include "screens/eqipage.h"
#include "../reports/reporttestdata.h"
#include "databasetest.h"
#include "testimages.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Stores a new equipment with the given code and a fixed name, and throws if storing fails, so a
// test stops there instead of printing a record that is not in the database. Callers read the
// record's Id from the returned copy.
REquipment stored(const QString &code)
{
    REquipment rec;
    rec.Code = code;
    rec.EqiName = QStringLiteral("数控车床");
    if (!TEquipmentCustomSet::StoreRec(rec))
        throw Exception(QStringLiteral("equipment not stored"));
    return rec;
}

// The pictures printed, in page order.
QList<QImage> printedPictures(const TPreparedReport &report)
{
    // Walks each page's items in order and keeps only items styled as pictures, so the list
    // follows page order and, within a page, item order.
    QList<QImage> out;
    for (const TPreparedPage &page : report.pages)
        for (const TPreparedItem &item : page.items)
            if (item.style->Kind == TViewKind::Picture)
                out << item.style->Picture;
    return out;
}

bool mostly(const QImage &image, QColor colour)
{
    // Only the centre pixel is sampled, and each channel may differ by up to 39. For example, a
    // JPEG-blurred red of (230,20,15) still matches Qt::red (255,0,0), since the differences are
    // 25, 20 and 15.
    const QColor c = image.pixelColor(image.width() / 2, image.height() / 2);
    return qAbs(c.red() - colour.red()) < 40 && qAbs(c.green() - colour.green()) < 40 && qAbs(c.blue() - colour.blue()) < 40;
}
} // namespace

// QTest runs the private slots in declaration order. The last slot recreates the database with the
// old schema, so it must stay last, because the first two slots use the fixture built in
// initTestCase.
class TestAssetFileReport : public DatabaseTest {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Set once in initTestCase and shared by cardShowsTheCover and equipmentFile.
    REquipment m_eqi;

    // Loads a shipped report by number and title, then feeds it the card data sets for the one
    // equipment opened by Id. The prepared report is returned owned, so it outlives the local set
    // and rep.
    std::unique_ptr<TPreparedReport> print(const QString &title, const REquipment &rec)
    {
        TEquipmentCustomSet set;
        set.OpenById(rec.Id);
        TProjRep rep;
        rep.LoadFromBytes(TDefaultReports::Shipped(114, title));
        rep.AddDataSets(EqiCardDataSets(set.Query()));
        return rep.Prepare();
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        // the modules give their sets in any order; each lands under its own number
        RegisterPartsModule();
        RegisterPlansModule();
        RegisterAssetFileModule();
        // The red picture is added before the blue one. cardShowsTheCover expects the card's
        // single picture to be the red one.
        m_eqi = stored(QStringLiteral("E0001"));
        TAssetFileStore::AddPictures({{m_eqi.Id, QStringLiteral("正面照"), FilledImage(Qt::red, QSize(300, 200), "JPG")},
                                      {m_eqi.Id, QStringLiteral("铭牌照"), FilledImage(Qt::blue, QSize(300, 200), "JPG")}});
        RAccessory acc;
        acc.EqiId = m_eqi.Id;
        acc.AccName = QStringLiteral("三爪卡盘");
        acc.Quantity = 2;
        TAssetFileStore::SaveAccessory(acc);
        RCheckup chk;
        chk.EqiId = m_eqi.Id;
        chk.CheckDate = QDateTime(QDate(2024, 3, 1), QTime());
        chk.ChkAcpt = QStringLiteral("验收合格");
        TAssetFileStore::SaveCheckup(chk);
        // Move and repair rows are written with raw SQL and a fixed Id of 1, so this fixture can
        // run only once per database.
        Database().Execute(QStringLiteral("insert into move(Id,EqiId,MoveDate,MoveReason)values(1,:EqiId,:D,'车间调整')"),
                           {DBParam(QStringLiteral("EqiId"), m_eqi.Id), DBParam(QStringLiteral("D"), QDateTime(QDate(2024, 4, 1), QTime()))});
        Database().Execute(QStringLiteral("insert into repair(Id,EqiId,SendDate,RepairFactory)values(1,:EqiId,:D,'机修厂')"),
                           {DBParam(QStringLiteral("EqiId"), m_eqi.Id), DBParam(QStringLiteral("D"), QDateTime(QDate(2024, 5, 1), QTime()))});
        RPlan plan;
        plan.EqiId = m_eqi.Id;
        plan.PlanKind = QStringLiteral("检定");
        plan.Rule.StartDate = QDate(2024, 1, 10);
        TPlanStore::SavePlan(plan);
        RPlanDone done;
        done.DoneDate = QDate(2024, 1, 12);
        done.Result = QStringLiteral("合格");
        done.CertNo = QStringLiteral("JD-2024-017");
        // Completing on 2024-01-12 is what equipmentFile relies on when it expects NextDue to be
        // 2025-01-12.
        TPlanStore::Complete(plan, done);
        RPart part;
        part.Code = QStringLiteral("BRG-6205");
        part.PartName = QStringLiteral("深沟球轴承");
        TPartStore store;
        RPartMove move;
        // The same move record is reused for all three calls. EqiId is set only after Receive, so
        // only the issue and the return belong to this equipment, which is why the Parts set has
        // two rows.
        move.PartId = store.SavePart(part);
        move.FixDate = QDateTime(QDate(2024, 6, 1), QTime());
        move.Quantity = 10;
        store.Receive(move);
        move.EqiId = m_eqi.Id;
        move.Quantity = 3;
        store.Issue(move);
        // equipmentFile reads this return back as a quantity of -1 with kind 退回.
        move.Quantity = 1;
        store.Return(move);
    }
    void cleanupTestCase()
    {
        EqiPages::Clear();
        DatabaseTest::cleanupTestCase();
    }

    // The card shows the cover, in the PDF as well; an equipment without pictures prints
    // without one.
    void cardShowsTheCover()
    {
        const auto report = print(QStringLiteral("设备卡片"), m_eqi);
        const QList<QImage> pictures = printedPictures(*report);
        QCOMPARE(pictures.size(), 1);
        QVERIFY(mostly(pictures.constFirst(), Qt::red));
        const QString pdf = m_dir.filePath(QStringLiteral("card.pdf"));
        TReportExport::Pdf(*report, pdf);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("E0001")));
        QProcess images;
        // `pdfimages -list` prints two header lines and one line per embedded image. Three lines
        // in total therefore means the PDF carries exactly one image.
        images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY(images.waitForFinished());
        // a header of two lines, then one line per image
        QCOMPARE(QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(QLatin1Char('\n')).size(), 3);

        // A freshly stored equipment with no pictures must print a card without any picture item.
        QVERIFY(printedPictures(*print(QStringLiteral("设备卡片"), stored(QStringLiteral("E0002")))).isEmpty());
    }

    // The equipment file prints the card, the accessories, the checks, the moves, the repairs,
    // the plans with their completions, the parts that went in and came back, and every picture.
    void equipmentFile()
    {
        TEquipmentCustomSet set;
        set.OpenById(m_eqi.Id);
        const auto sets = EqiCardDataSets(set.Query());
        // Parts is the last set number, so the list must hold exactly Parts+1 sets.
        QCOMPARE(sets.size(), size_t(EqiCardSet::Parts + 1));
        // Looks a field up by name in the set with the given number, then reads it at the given
        // row.
        auto value = [&](int number, int row, const char *field) {
            const TReportData &d = *sets[size_t(number)];
            return d.Value(row, d.FieldIndex(QLatin1String(field)));
        };
        QCOMPARE(sets[EqiCardSet::Plans]->RowCount(), 1);
        QCOMPARE(value(EqiCardSet::Plans, 0, "NextDue").toDate(), QDate(2025, 1, 12));
        QCOMPARE(value(EqiCardSet::PlanDones, 0, "CertNo").toString(), QStringLiteral("JD-2024-017"));
        QCOMPARE(sets[EqiCardSet::Parts]->RowCount(), 2);
        QCOMPARE(value(EqiCardSet::Parts, 0, "Quantity").toDouble(), 3.0);
        QCOMPARE(value(EqiCardSet::Parts, 1, "Quantity").toDouble(), -1.0);
        QCOMPARE(value(EqiCardSet::Parts, 1, "Kind").toString(), QStringLiteral("退回"));

        const auto report = print(QStringLiteral("设备档案"), m_eqi);
        const QStringList texts = report->Texts();
        for (const char *expected : {"E0001", "数控车床", "三爪卡盘", "验收合格", "车间调整", "机修厂", "检定、保养计划", "12 月",
                                     "2025-01-12", "计划完成记录", "JD-2024-017", "BRG-6205", "深沟球轴承", "领用", "退回", "正面照", "铭牌照"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // the quantities are positive, each under what happened: 3 issued, 1 returned
        QStringList issued, returned;
        // Collects the text printed under the two part-quantity styles, across all pages, in print
        // order.
        for (const TPreparedPage &page : report->pages)
            for (const TPreparedItem &item : page.items) {
                if (item.style->Name == QLatin1String("PartIssued"))
                    issued << item.text;
                if (item.style->Name == QLatin1String("PartReturned"))
                    returned << item.text;
            }
        // The issue row prints 3 under issued and blank under returned. The return row is the
        // reverse and prints a positive 1, even though its stored quantity is -1.
        QCOMPARE(issued, QStringList({"3", ""}));
        QCOMPARE(returned, QStringList({"", "1"}));
        const QList<QImage> pictures = printedPictures(*report);
        // Three pictures are expected: the cover on the card, plus both pictures in the picture
        // section. Index 0 is the cover and index 2 is the last picture added.
        QCOMPARE(pictures.size(), 3);
        QVERIFY(mostly(pictures[0], Qt::red));
        QVERIFY(mostly(pictures[2], Qt::blue));
        const QString pdf = m_dir.filePath(QStringLiteral("file.pdf"));
        TReportExport::Pdf(*report, pdf);
        QVERIFY(PdfText(pdf).contains(QStringLiteral("JD-2024-017")));
    }

    // A database from before the plans and the parts prints the file without their sections.
    void oldDatabasePrintsWithoutPlansAndParts()
    {
        // Rebuilds the database at the first schema version, which drops every fixture row. E0009
        // is therefore stored fresh, and the plan, part and picture headings must not appear.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        const QStringList texts = print(QStringLiteral("设备档案"), stored(QStringLiteral("E0009")))->Texts();
        QVERIFY(texts.contains(QStringLiteral("E0009")));
        for (const char *absent : {"检定、保养计划", "计划完成记录", "备件", "图片"})
            QVERIFY2(!texts.contains(QString::fromUtf8(absent)), absent);
    }
};

QTEST_MAIN(TestAssetFileReport)
#include "tst_assetfilereport.moc"
