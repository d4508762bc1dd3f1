// engines: sqlite postgres
#include "databasetest.h"
#include "queryrows.h"
#include "records.h"

#include "data/errors.h"
#include "ledger/newid.h"
#include "ledger/session.h"
#include "stocktake/stocktakematcher.h"
#include "stocktake/stocktakereader.h"
#include "stocktake/stocktakestore.h"

#include <QtTest>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

class tst_StockTakeStore : public DatabaseTest {
    Q_OBJECT

    static QString path(const QString &code) { return DeptList().PathOf(code); }
    static int count(const QString &sql) { return ScalarValue(Database(), sql).toInt(); }

    // 01 一车间 with 0101 工段, 02 仓库; E1 and E2 in 01, E3 below it in 0101, E4 in 02.
    void ledger()
    {
        m_db->Recreate();
        for (const auto &[code, name] : {std::pair{"01", "一车间"}, {"0101", "工段"}, {"02", "仓库"}})
            Database().Execute("insert into department(Code, Name) values(:Code, :Name)",
                               {DBParam("Code", QString(code)), DBParam("Name", QString::fromUtf8(name))});
        LoadSession();
        auto at = [](const char *dept, const char *place) {
            return [=](REquipment &r) {
                r.UseDeptId = QString::fromUtf8(dept);
                r.FixPlace = QString::fromUtf8(place);
                r.Status = QStringLiteral("在用");
            };
        };
        m_ids = {StoreEquipment("E1", at("01", "东厂房")), StoreEquipment("E2", at("01", "东厂房")),
                 StoreEquipment("E3", at("0101", "西厂房")), StoreEquipment("E4", at("02", "库房"))};
    }

    static RStockTakeScan scan(const QString &text, const QString &dept = QString())
    {
        RStockTakeScan s;
        s.Text = text;
        s.DeptId = dept;
        s.Time = QDateTime::currentDateTime();
        s.Station = QStringLiteral("sa");
        return s;
    }

    // Stores one scan as a workstation that has read none of the stock-take's scans yet.
    static void addScan(int takeId, RStockTakeScan &s, TDatabase &db = Database())
    {
        TStockTakeMatcher matcher(TStockTakeReader(db).Expected(takeId));
        qint64 lastId = 0;
        TStockTakeStore(db).AddScan(takeId, s, matcher, lastId);
    }

    std::vector<int> m_ids;

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        ledger();
    }

    // The scope picks the department with those below it; the snapshot keeps the equipment as it
    // was, whatever the ledger does later.
    void openTakesSnapshot()
    {
        RStockTake take;
        take.Title = QStringLiteral("一车间年度盘点");
        take.ScopeDeptId = QStringLiteral("01");
        take.Options.MainCode = true;
        TStockTakeStore store;
        QCOMPARE(store.Open(take), 3);
        QVERIFY(take.Id > 0);
        Database().Execute("update equipments set EqiName='改名', UseDeptId='02' where Code='E1'");
        StoreEquipment("E5", [](REquipment &r) { r.UseDeptId = QStringLiteral("01"); });
        TStockTakeReader reader;
        const std::vector<RStockTakeExpected> expected = reader.Expected(take.Id);
        QCOMPARE(int(expected.size()), 3);
        QCOMPARE(expected[0].Code, QString("E1"));
        QCOMPARE(expected[0].EqiName, QString("E1名"));
        QCOMPARE(expected[0].UseDeptId, QString("01"));
        QCOMPARE(expected[2].Code, QString("E3"));
        QCOMPARE(expected[2].FixPlace, QString("西厂房"));
        const RStockTake back = reader.Find(take.Id);
        QCOMPARE(back.Title, take.Title);
        QCOMPARE(back.ScopeDeptId, QString("01"));
        QVERIFY(!back.Closed);
        QCOMPARE(back.StartDate.toDate(), QDate::currentDate());
        QVERIFY(back.Options.MainCode);
        QVERIFY(!back.Options.FactoryCode);

        // a second stock-take by place has its own snapshot
        RStockTake byPlace;
        byPlace.Title = QStringLiteral("库房");
        byPlace.ScopePlace = QStringLiteral("库房");
        QCOMPARE(store.Open(byPlace), 1);
        QCOMPARE(int(reader.Expected(take.Id).size()), 3);
        QCOMPARE(int(reader.List().size()), 2);
        QCOMPARE(reader.List().front().Id, byPlace.Id);
    }

    // Scans keep their text exactly, in the order stored; a closed stock-take takes none.
    void scansUntilClosed()
    {
        RStockTake take;
        take.Title = QStringLiteral("全部");
        TStockTakeStore store;
        QCOMPARE(store.Open(take), 4);
        RStockTakeScan first = scan(QStringLiteral("E1"), QStringLiteral("01"));
        addScan(take.Id, first);
        RStockTakeScan odd = scan(QStringLiteral(" e\x01' 9;--\r"));
        addScan(take.Id, odd);
        QVERIFY(odd.Id > first.Id);
        TStockTakeReader reader;
        TStockTakeMatcher matcher(reader.Expected(take.Id));
        qint64 lastId = 0;
        std::vector<RStockTakeScan> file = {scan("E2"), scan("E2"), scan(QString(100000, u'码'))};
        store.AddScans(take.Id, file, matcher, lastId);
        std::vector<RStockTakeScan> scans = reader.ScansAfter(take.Id, 0);
        QCOMPARE(int(scans.size()), 5);
        QCOMPARE(scans[0].Text, QString("E1"));
        QCOMPARE(scans[0].DeptId, QString("01"));
        QCOMPARE(scans[0].Station, QString("sa"));
        QCOMPARE(scans[1].Text, odd.Text);
        QCOMPARE(scans[4].Text.size(), 100000);
        QCOMPARE(int(reader.ScansAfter(take.Id, odd.Id).size()), 3);

        store.Close(take.Id);
        QVERIFY(reader.Find(take.Id).Closed);
        RStockTakeScan late = scan("E3");
        QVERIFY_THROWS_EXCEPTION(EInformation, addScan(take.Id, late));
        std::vector<RStockTakeScan> closedFile = {scan("E3")};
        QVERIFY_THROWS_EXCEPTION(EInformation, store.AddScans(take.Id, closedFile, matcher, lastId));
        QVERIFY_THROWS_EXCEPTION(EInformation, store.Close(take.Id));
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=1"), 5);
    }

    // A terminal's file counts as the same codes scanned one by one, after what another
    // workstation stored before it: duplicates and unknown codes kept, across the statements
    // the rows are written in. A file refused leaves the count as it was.
    void fileCountsAsScansOneByOne()
    {
        std::vector<RStockTakeScan> codes = {scan("E2"), scan(" e2\r"), scan("X1"), scan("x1"), scan("E3", "02")};
        for (int i = 0; i < 64; ++i)
            codes.push_back(scan(QStringLiteral("U%1").arg(i % 40)));
        codes.push_back(scan("E4"));
        auto stored = [](int takeId) {
            return QueryRows(QStringLiteral("select ScanText, EqiId, Result, ScanDeptId, ScanTime, Station from stocktakeitem "
                                            "where Kind=1 and StockTakeId=%1 order by Id")
                                 .arg(takeId));
        };
        auto open = [] {
            RStockTake take;
            take.Title = QStringLiteral("全部");
            TStockTakeStore().Open(take);
            return take.Id;
        };

        // one by one, as the scan field stores them
        const RStockTakeScan e1 = scan("E1");
        std::vector<RStockTakeScan> sequence = {e1};
        sequence.insert(sequence.end(), codes.begin(), codes.end());
        const int byOne = open();
        TStockTakeMatcher one(TStockTakeReader().Expected(byOne));
        qint64 lastOne = 0;
        for (RStockTakeScan s : sequence)
            TStockTakeStore().AddScan(byOne, s, one, lastOne);

        // the file, the other workstation's E1 stored after this one last read
        const int byFile = open();
        const std::vector<RStockTakeExpected> expected = TStockTakeReader().Expected(byFile);
        TStockTakeMatcher matcher(expected);
        qint64 lastId = expected.back().ItemId;
        RStockTakeScan other = e1;
        addScan(byFile, other);
        // and a stock-take opened since, whose rows took the keys after it
        open();
        std::vector<RStockTakeScan> file = codes;
        TStockTakeStore().AddScans(byFile, file, matcher, lastId);

        QCOMPARE(stored(byFile), stored(byOne));
        for (TScanResult kind : {TScanResult::None, TScanResult::Found, TScanResult::Moved, TScanResult::Unknown, TScanResult::Duplicate})
            QCOMPARE(matcher.Count(kind), one.Count(kind));
        QCOMPARE(matcher.Count(TScanResult::Unknown), 41);
        QCOMPARE(file[1].Result, TScanResult::Duplicate);
        QCOMPARE(file[4].Result, TScanResult::Moved);
        QCOMPARE(file[4].EqiId, m_ids[2]);
        QCOMPARE(int(matcher.Scans().size()), 1 + int(codes.size()));
        QCOMPARE(matcher.Scans().front().Id, other.Id);
        QCOMPARE(lastId, file.back().Id);
        QCOMPARE(matcher.Scans().back().Id, lastId);
        QCOMPARE(count(QStringLiteral("select max(Id) from stocktakeitem where StockTakeId=%1").arg(byFile)), int(lastId));
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='stocktakeitem' and RecId=%1 and NewValue='%2 条'")
                           .arg(byFile)
                           .arg(codes.size())),
                 1);

        // closed meanwhile: nothing stored, nothing counted
        TStockTakeStore().Close(byFile);
        std::vector<RStockTakeScan> late = {scan("E4"), scan("X2")};
        QVERIFY_THROWS_EXCEPTION(EInformation, TStockTakeStore().AddScans(byFile, late, matcher, lastId));
        QCOMPARE(lastId, file.back().Id);
        QCOMPARE(int(matcher.Scans().size()), 1 + int(codes.size()));
        for (TScanResult kind : {TScanResult::None, TScanResult::Found, TScanResult::Moved, TScanResult::Unknown, TScanResult::Duplicate})
            QCOMPARE(matcher.Count(kind), one.Count(kind));
        QCOMPARE(matcher.Match("X2", {}, {}).Result, TScanResult::Unknown);
    }

    // A scan committed after another workstation's later one is still read by it: the scans of
    // a stock-take take their keys in the order they are committed.
    void scanCommittedLateIsRead()
    {
        RStockTake take;
        take.Title = QStringLiteral("先后");
        TStockTakeStore().Open(take);
        const QString connStr = m_db->ConnectionString();
        RStockTakeScan mine = scan("E1");
        std::vector<qint64> seen;
        QString error;
        std::thread other;
        {
            TTransaction t;
            addScan(take.Id, mine);
            other = std::thread([&] {
                TDatabase db(QStringLiteral("other"));
                try {
                    db.Open(connStr);
                    RStockTakeScan theirs = scan("E2");
                    addScan(take.Id, theirs, db);
                    // what that workstation reads now, and then after the last it read
                    for (const RStockTakeScan &s : TStockTakeReader(db).ScansAfter(take.Id, 0))
                        seen.push_back(s.Id);
                    while (!seen.empty() && seen.size() < 2) {
                        const std::vector<RStockTakeScan> more = TStockTakeReader(db).ScansAfter(take.Id, seen.back());
                        if (more.empty())
                            break;
                        for (const RStockTakeScan &s : more)
                            seen.push_back(s.Id);
                    }
                } catch (const Exception &e) {
                    error = e.message();
                }
            });
            // long enough for the other workstation to store and read, were it not kept waiting
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            t.Commit();
        }
        other.join();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(std::find(seen.begin(), seen.end(), mine.Id) != seen.end());
    }

    // Two workstations scanning the same stock-take at once: every scan is its own row, and
    // each reads the other's.
    void twoWorkstationsScanAtOnce()
    {
        RStockTake take;
        take.Title = QStringLiteral("两台同时");
        QCOMPARE(TStockTakeStore().Open(take), 4);
        constexpr int perStation = 40;
        const QString connStr = m_db->ConnectionString();
        QStringList errors;
        std::mutex lock;
        auto work = [&](int station) {
            TDatabase db(QStringLiteral("station%1").arg(station));
            try {
                db.Open(connStr);
                TStockTakeStore store(db);
                TStockTakeMatcher matcher(TStockTakeReader(db).Expected(take.Id));
                qint64 lastId = 0;
                for (int i = 0; i < perStation; ++i) {
                    RStockTakeScan s = scan(QStringLiteral("E%1").arg(i % 4 + 1));
                    s.Station = QStringLiteral("station%1").arg(station);
                    std::vector<RStockTakeScan> file = {s, s};
                    if (i % 10 == 9)
                        store.AddScans(take.Id, file, matcher, lastId);
                    else
                        store.AddScan(take.Id, s, matcher, lastId);
                }
            } catch (const Exception &e) {
                std::lock_guard<std::mutex> g(lock);
                errors << e.message();
            }
        };
        std::thread a(work, 1), b(work, 2);
        a.join();
        b.join();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join("\n")));
        const int each = perStation + perStation / 10;
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=1 and Station='station1'"), each);
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=1 and Station='station2'"), each);
        QCOMPARE(count("select count(distinct Id) from stocktakeitem where Kind=1"), 2 * each);

        // what either station reads counts every equipment once, and each stored row says what
        // that reading makes of it
        TStockTakeMatcher m(TStockTakeReader().Expected(take.Id));
        QStringList counted;
        for (RStockTakeScan &s : TStockTakeReader().ScansAfter(take.Id, 0)) {
            m.Record(s);
            counted << QStringLiteral("%1|%2|%3").arg(s.Id).arg(int(s.Result)).arg(s.EqiId);
        }
        QCOMPARE(m.Count(TScanResult::Found), 4);
        QCOMPARE(m.Count(TScanResult::Duplicate), 2 * each - 4);
        QCOMPARE(QueryRows("select Id, Result, EqiId from stocktakeitem where Kind=1 order by Id"), counted);
    }

    // Scans taken back, one or a terminal's file: the rows left say what counting them again
    // gives, a workstation that read the scans before counts again before it stores its next,
    // and the log says what was taken back. A stock-take taken back goes with its scans.
    void takeBackCountsAgain()
    {
        RStockTake take;
        take.Title = QStringLiteral("撤销");
        TStockTakeStore store;
        store.Open(take);
        const std::vector<RStockTakeExpected> expected = TStockTakeReader().Expected(take.Id);
        TStockTakeMatcher here(expected), there(expected);
        qint64 hereLast = 0, thereLast = 0;
        RStockTakeScan e1 = scan("E1"), again = scan("E1");
        store.AddScan(take.Id, e1, here, hereLast);
        store.AddScan(take.Id, again, here, hereLast);
        std::vector<RStockTakeScan> file = {scan("E2"), scan("X1"), scan("E3")};
        store.AddScans(take.Id, file, here, hereLast);
        RStockTakeScan x = scan("X9");
        store.AddScan(take.Id, x, there, thereLast);
        auto stored = [] { return QueryRows("select ScanText, Result, EqiId, FileNo from stocktakeitem where Kind=1 order by Id"); };
        const QString e1Id = QString::number(m_ids[0]);
        QCOMPARE(stored(), QStringList({"E1|1|" + e1Id + "|", "E1|4|" + e1Id + "|", "E2|1|" + QString::number(m_ids[1]) + "|1",
                                        "X1|3||1", "E3|1|" + QString::number(m_ids[2]) + "|1", "X9|3||"}));

        QCOMPARE(store.TakeBack(take.Id, {e1.Id}), 1);
        QCOMPARE(stored(), QStringList({"E1|1|" + e1Id + "|", "E2|1|" + QString::number(m_ids[1]) + "|1", "X1|3||1",
                                        "E3|1|" + QString::number(m_ids[2]) + "|1", "X9|3||"}));
        const std::vector<qint64> ids = TStockTakeReader().FileScans(take.Id, 1);
        QCOMPARE(int(ids.size()), 3);
        QCOMPARE(store.TakeBack(take.Id, ids), 3);
        QCOMPARE(TStockTakeReader().Find(take.Id).Revision, 2);
        QCOMPARE(count("select count(*) from auditlog where Tbl='stocktakeitem' and Action='撤销扫描'"), 4);

        // the other workstation read E2 as found; scanned now, it is found again
        RStockTakeScan e2 = scan("E2");
        store.AddScan(take.Id, e2, there, thereLast);
        QCOMPARE(e2.Result, TScanResult::Found);
        QCOMPARE(there.Count(TScanResult::Found), 2);
        QCOMPARE(int(there.Scans().size()), 3);
        QCOMPARE(there.Revision(), 2);
        QCOMPARE(thereLast, e2.Id);
        QVERIFY_THROWS_EXCEPTION(EInformation, store.TakeBack(take.Id, {e1.Id}));

        store.Discard(take.Id);
        QCOMPARE(count(QStringLiteral("select count(*) from stocktakeitem where StockTakeId=%1").arg(take.Id)), 0);
        QCOMPARE(count("select count(*) from stocktake"), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from auditlog where Tbl='stocktake' and RecId=%1 and Action='删除'").arg(take.Id)), 1);
        QVERIFY_THROWS_EXCEPTION(EInformation, store.AddScan(take.Id, e2, there, thereLast));
    }

    // Closing posts what was found: a move for each equipment found elsewhere, which then is
    // where it was found, and a status for those not found.
    void postsMovesAndStatuses()
    {
        TStockTakeStore store;
        const std::vector<int> moves =
            store.PostMoves({{m_ids[0], QStringLiteral("02"), QStringLiteral("库房")}, {m_ids[2], QString(), QStringLiteral("东厂房")}},
                            QStringLiteral("盘点: 位置不符"));
        QCOMPARE(int(moves.size()), 2);
        QCOMPARE(QueryRows("select EqiId, FormerDept, CurrentDept, FormerPlace, CurrentPlace, MoveReason from move order by Id"),
                 QStringList({QString("%1|%2|%3|东厂房|库房|盘点: 位置不符").arg(m_ids[0]).arg(path("01"), path("02")),
                              QString("%1|%2|%2|西厂房|东厂房|盘点: 位置不符").arg(m_ids[2]).arg(path("0101"))}));
        QCOMPARE(QueryRows("select Code, UseDeptId, FixPlace from equipments where Code in ('E1', 'E3') order by Code"),
                 QStringList({"E1|02|库房", "E3|0101|东厂房"}));

        store.SetStatus({m_ids[1], m_ids[3]}, QStringLiteral("丢失"));
        QCOMPARE(QueryRows("select Code, Status from equipments order by Code"),
                 QStringList({"E1|在用", "E2|丢失", "E3|在用", "E4|丢失"}));

        // one that is gone posts nothing at all
        QVERIFY_THROWS_EXCEPTION(EInformation, store.PostMoves({{m_ids[1], "02", ""}, {99999, "02", ""}}, "x"));
        QCOMPARE(count("select count(*) from move"), 2);
    }
};

QTEST_MAIN(tst_StockTakeStore)
#include "tst_stocktakestore.moc"
