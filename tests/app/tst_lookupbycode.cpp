// engines: sqlite postgres
#include "assetfile/assetfilestore.h"
#include "assetfile/eqifilepage.h"
#include "assetfile/pictureimport.h"
#include "depreciation/depreciationfrm.h"
#include "depreciation/deprimport.h"
#include "parts/partstore.h"
#include "plans/plan.h"
#include "stocktake/stocktakematcher.h"
#include "stocktake/stocktakereader.h"
#include "stocktake/stocktakestore.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "data/errors.h"
#include "ledger/equipmentlookup.h"
#include "ledger/importtable.h"
#include "ledger/newid.h"
#include "databasetest.h"
#include "records.h"
#include "testimages.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

// Every way a module finds an equipment by the code a user gives it applies the operator's data
// rights, and tells a code beyond them exactly as a code nobody uses.
class TestLookupByCode : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    // Runs once for all rows, so every row sees the same equipment, stock-take, operator and
    // document.
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        // inDept returns a setter that StoreEquipment applies to set the use department.
        const auto inDept = [](const char *dept) { return [dept](REquipment &r) { r.UseDeptId = QLatin1String(dept); }; };
        StoreEquipment(QStringLiteral("A001"), inDept("0101"));
        StoreEquipment(QStringLiteral("A002"), inDept("02"));
        StoreEquipment(QStringLiteral("B001"), inDept("0101"));
        // A003 is in another 01 department, so the clerk may use it. It owns the document that the
        // file sharing row tries to share.
        m_ownerId = StoreEquipment(QStringLiteral("A003"), inDept("0102"));
        // a stock-take of every equipment, opened by an operator who sees them all
        RStockTake take;
        take.Title = QStringLiteral("年度盘点");
        // The stock-take is opened before the clerk logs in.
        TStockTakeStore().Open(take);
        m_takeId = take.Id;
        TOperatorSet().Insert(QStringLiteral("clerk"), QString(), QString(), QString(), QString(),
                              JoinRights({Rights::Documents, Rights::Plans, Rights::Depreciation}));
        // This row limits the clerk to codes starting with A in departments whose id starts with
        // 01. A001 and A003 pass, A002 fails on its department and B001 on its prefix.
        Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix, DeptSql, ValueVisible) "
                                          "values ('clerk', :F, 'A', 'UseDeptId like ''01%''', :F)"),
                           {DBParam(QStringLiteral("F"), false)});
        // Every later step, including the entry points, runs as the clerk.
        LoadSession(QStringLiteral("clerk"));
        // a document of another of his equipment, to share
        QBuffer manual;
        manual.setData("manual");
        manual.open(QIODevice::ReadOnly);
        REqiFile doc;
        doc.EqiId = m_ownerId;
        doc.Title = QStringLiteral("说明书");
        doc.Source = QStringLiteral("说明书.txt");
        // The document is added to A003, so file sharing has something to share with the codes
        // under test.
        TAssetFileStore::AddFile(doc, manual, manual.size());
    }

    void entryPoints_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("allowed");
        // Each of the seven entry points gets all four codes.
        for (const char *entry : {"picture import", "file sharing", "stock-take scan", "parts issue", "plans assignment", "terms import",
                                  "work import"}) {
            QTest::addRow("%s, his own", entry) << entry << "A001" << true;
            QTest::addRow("%s, outside his departments", entry) << entry << "A002" << false;
            QTest::addRow("%s, outside his prefix", entry) << entry << "B001" << false;
            QTest::addRow("%s, no such code", entry) << entry << "Z999" << false;
        }
    }

    void entryPoints()
    {
        QFETCH(QString, entry);
        QFETCH(QString, code);
        QFETCH(bool, allowed);
        const QString said = run(entry, code);
        // A refused code must give the same NotFound text as an unknown one and must never mention
        // rights.
        QCOMPARE(said.contains(TEquipmentLookup::NotFound), !allowed);
        if (!allowed)
            QVERIFY2(!said.contains(QStringLiteral("权限")), qPrintable(said));
    }

private:
    // What the entry point says of the code: empty when it took it.
    QString run(const QString &entry, const QString &code)
    {
        // a part or a plan names its equipment by the Id picked from a list: a code nobody uses
        // stands for an equipment deleted since
        int anyId = ScalarValue(Database(), QStringLiteral("select Id from equipments where Code=:Code"), {DBParam(QStringLiteral("Code"), code)})
                        .toInt();
        // Id 0 means no equipment uses the code. A large Id that no row has is used instead.
        if (anyId == 0)
            anyId = 999999;
        // The order of the lambdas must match the names list, because indexOf picks the lambda by
        // position.
        const std::function<void()> entries[] = {
            [&] {
                QFile picture(m_dir.filePath(code + QStringLiteral(".png")));
                // The picture is named after the code, so the import matches it by file name.
                if (!picture.open(QIODevice::WriteOnly) || picture.write(FilledImage(Qt::red)) < 0)
                    qFatal("no picture file");
                picture.close();
                TPictureImport import;
                import.ScanFolder(m_dir.path());
                // The picture is removed so that later rows scan only their own file.
                picture.remove();
                for (const RImportFile &f : import.Files())
                    if (f.Name == code + QStringLiteral(".png") && f.Status != RImportFile::TStatus::Matched)
                        throw EInformation(TEquipmentLookup::NotFound);
            },
            [&] {
                REquipment own;
                own.Id = m_ownerId;
                own.Code = QStringLiteral("A003");
                TEqiFilePage page;
                page.SetEquipment(own);
                page.show();
                page.ShareWith(code);
            },
            [&] {
                // a code the stock-take does not count for him is one it does not know (盘盈)
                TStockTakeMatcher matcher(TStockTakeReader().Expected(m_takeId));
                // A scanned code that the clerk's stock-take does not list comes back as Unknown,
                // and that counts as not found.
                if (matcher.Match(code, QString(), QString()).Result == TScanResult::Unknown)
                    throw EInformation(TEquipmentLookup::NotFound);
            },
            [&] {
                RPart part;
                part.Code = QStringLiteral("P-") + code;
                part.PartName = QStringLiteral("皮带");
                TPartStore store;
                RPartMove move;
                move.PartId = store.SavePart(part);
                move.FixDate = QDateTime(QDate(2025, 1, 2), QTime());
                move.Quantity = 2;
                // Two are received before one is issued, so stock is enough and only the equipment
                // lookup can fail the issue.
                store.Receive(move);
                move.Quantity = 1;
                move.EqiId = anyId;
                store.Issue(move);
            },
            [&] {
                RPlan plan;
                plan.PlanKind = QStringLiteral("检定");
                plan.Rule = {12, RPlanRule::Months, false, QDate(2025, 1, 1)};
                // The plan is assigned by Id, so the lookup happens on anyId.
                TPlanStore::AssignPlan(plan, {anyId});
            },
            [&] { TDeprTermsImport(Database()).Read(ParseCsvText(QStringLiteral("设备编号,折旧月数\n%1,60\n").arg(code))); },
            [&] {
                QFile work(m_dir.filePath(QStringLiteral("work.csv")));
                if (!work.open(QIODevice::WriteOnly) || work.write(QStringLiteral("设备编号,本月工作量\n%1,5\n").arg(code).toUtf8()) < 0)
                    qFatal("no work file");
                work.close();
                TDepreciationFrm window;
                // The month is set before the work file is imported.
                window.SetMonth(202401);
                window.ImportWork(work.fileName());
            },
        };
        static const QStringList names{"picture import", "file sharing", "stock-take scan", "parts issue", "plans assignment",
                                       "terms import", "work import"};
        try {
            entries[names.indexOf(entry)]();
            // An empty result means the entry point accepted the code, and any Exception's message
            // is returned for the checks.
            return QString();
        } catch (const Exception &e) {
            return e.message();
        }
    }

    QTemporaryDir m_dir;
    int m_ownerId = 0;
    int m_takeId = 0;
};

QTEST_MAIN(TestLookupByCode)
#include "tst_lookupbycode.moc"
