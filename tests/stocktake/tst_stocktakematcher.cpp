/*
 * Tests how the matcher classes scans against five expected equipment. It checks the result of
 * each scan, the place closing would move equipment found elsewhere to, and how the per-kind
 * counts and per-equipment states follow single scans, a whole batch and the forgetting of later
 * scans. Each test builds its own matcher from expected() and records any earlier scans with
 * Record. It then reads back the Result and EqiId that Record writes into the scan, or the
 * matcher's counts.
 */
#include "stocktake/stocktakematcher.h"

#include <QtTest>

// Lets TScanResult serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(TScanResult)

// Five equipment in two departments; E03 and E04 share a main unit code, E05 has no code.
class tst_StockTakeMatcher : public QObject {
    Q_OBJECT

    static std::vector<RStockTakeExpected> expected()
    {
        // Fields run id, code, name, department, place, status, serial number, main unit code. A
        // row's position here is the index that State and FirstScan take, so E03 and E04 are 2 and
        // 3. In these tests department 0102 counts as inside 01, but not inside 0101.
        return {{1, "E01", "车床", "01", "一车间", "在用", "SN-1", ""},
                {2, "E02", "钻床", "01", "一车间", "在用", "SN-2", ""},
                {3, "E03", "显示器", "0102", "二楼", "在用", "SN-3", "M9"},
                {4, "E04", "显示器", "0102", "二楼", "在用", "", "M9"},
                {5, "", "无编号", "02", "仓库", "在用", "SN-5", ""}};
    }

    // Result and EqiId are left unset for Record to fill. An empty department or place means the
    // scan was made at no particular place.
    static RStockTakeScan scan(const QString &text, const QString &dept = QString(), const QString &place = QString())
    {
        RStockTakeScan s;
        s.Text = text;
        s.DeptId = dept;
        s.Place = place;
        return s;
    }

private Q_SLOTS:
    // Each row: the scans made before (separated by |, at no particular place), then the
    // scan with the department and place counted, and what it must be.
    void match_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("byFactoryCode");
        QTest::addColumn<TScanResult>("result");
        // 0 means the scan matched no equipment.
        QTest::addColumn<int>("eqiId");
        QTest::newRow("found, nothing counted") << "" << "E01" << "" << "" << false << TScanResult::Found << 1;
        QTest::newRow("found in the department") << "" << "E01" << "01" << "一车间" << false << TScanResult::Found << 1;
        QTest::newRow("a sub-department belongs to the one counted") << "" << "E03" << "01" << "" << false << TScanResult::Found << 3;
        QTest::newRow("another department") << "" << "E01" << "02" << "" << false << TScanResult::Moved << 1;
        QTest::newRow("a parent is not the department counted") << "" << "E03" << "0101" << "" << false << TScanResult::Moved << 3;
        QTest::newRow("another place") << "" << "E01" << "" << "仓库" << false << TScanResult::Moved << 1;
        QTest::newRow("unknown") << "" << "X99" << "" << "" << false << TScanResult::Unknown << 0;
        // A prefix of a code does not match it.
        QTest::newRow("half a code") << "" << "E0" << "" << "" << false << TScanResult::Unknown << 0;
        QTest::newRow("scanned twice") << "E01" << "E01" << "" << "" << false << TScanResult::Duplicate << 1;
        QTest::newRow("twice, the second elsewhere") << "E01" << "E01" << "02" << "" << false << TScanResult::Duplicate << 1;
        // Case is ignored for unknown text too, and a repeated unknown keeps EqiId 0.
        QTest::newRow("unknown twice") << "X99" << "x99" << "" << "" << false << TScanResult::Duplicate << 0;
        // Surrounding blanks, tab and CR are dropped and case is folded before matching.
        QTest::newRow("scanner's CR, tab and blanks") << "" << " e02\t\r" << "" << "" << false << TScanResult::Found << 2;
        QTest::newRow("control characters") << "" << "\x02" "E02\x03" << "" << "" << false << TScanResult::Found << 2;
        QTest::newRow("serial number, not asked for") << "" << "SN-1" << "" << "" << false << TScanResult::Unknown << 0;
        QTest::newRow("serial number") << "" << "SN-1" << "" << "" << true << TScanResult::Found << 1;
        QTest::newRow("serial number of equipment without a code") << "" << "SN-5" << "" << "" << true << TScanResult::Found << 5;
        // The same equipment reached by its serial number after its code counts as a repeat.
        QTest::newRow("serial number after its code") << "E02" << "SN-2" << "" << "" << true << TScanResult::Duplicate << 2;
        // E05's empty code is not matched by an empty scan, even with serial matching on.
        QTest::newRow("an empty code matches nothing") << "" << "" << "" << "" << true << TScanResult::Unknown << 0;
    }
    void match()
    {
        QFETCH(QString, before);
        QFETCH(QString, text);
        QFETCH(QString, dept);
        QFETCH(QString, place);
        QFETCH(bool, byFactoryCode);
        QFETCH(TScanResult, result);
        QFETCH(int, eqiId);
        // The first option turns on serial-number matching. The second is off here; counts() turns
        // it on to find equipment by M9.
        TStockTakeMatcher m(expected(), {byFactoryCode, false});
        // SkipEmptyParts makes an empty "before" mean no earlier scans.
        for (const QString &b : before.split(u'|', Qt::SkipEmptyParts)) {
            RStockTakeScan s = scan(b);
            m.Record(s);
        }
        RStockTakeScan s = scan(text, dept, place);
        // Match is checked before Record and must give the same result. So Match must leave no
        // trace, or Record would see a repeat.
        QCOMPARE(m.Match(text, dept, place).Result, result);
        m.Record(s);
        QCOMPARE(s.Result, result);
        QCOMPARE(s.EqiId, eqiId);
    }

    // Where closing puts an equipment found elsewhere: the place where it was found, and the
    // department only where the one counted is neither its own nor above it.
    void foundElsewhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("to"); // department|place, empty: as the ledger has it
        // E03 belongs to 0102, which lies below the counted 01, so only its place changes.
        QTest::newRow("below the department counted, another place") << "E03" << "01" << "办公室" << "|办公室";
        QTest::newRow("its own department, another place") << "E03" << "0102" << "三楼" << "|三楼";
        QTest::newRow("another department, no place") << "E01" << "02" << "" << "02|";
        QTest::newRow("another department and place") << "E03" << "02" << "仓库" << "02|仓库";
        // 0101 is neither E03's department nor above it, so the department moves as well.
        QTest::newRow("a sibling of its department") << "E03" << "0101" << "二楼" << "0101|二楼";
        QTest::newRow("found where it is: not moved") << "E01" << "01" << "一车间" << "-";
    }
    void foundElsewhere()
    {
        QFETCH(QString, text);
        QFETCH(QString, dept);
        QFETCH(QString, place);
        QFETCH(QString, to);
        TStockTakeMatcher m(expected());
        RStockTakeScan s = scan(text, dept, place);
        m.Record(s);
        const std::vector<RFoundElsewhere> found = m.FoundElsewhere();
        // "-" marks a scan that must produce no entry at all.
        if (to == "-") {
            QVERIFY(found.empty());
            return;
        }
        QCOMPARE(int(found.size()), 1);
        QCOMPARE(found[0].EqiId, s.EqiId);
        // An empty side of "|" means that part stays as the ledger has it.
        QCOMPARE(found[0].DeptId + u'|' + found[0].Place, to);
    }

    // Equipment sharing a main unit code are found one after the other; the counts follow every
    // scan: a duplicate is counted once as found and once as a repeat, an unknown once.
    void counts()
    {
        TStockTakeMatcher m(expected(), {false, true});
        // All scans are at 0102. The first two M9 find E03 and then E04, and the third finds both
        // already found. E01 belongs to 01, and a scan in 0102 below it is Moved. Repeats of E01
        // and X1 are Duplicate.
        const std::pair<const char *, TScanResult> scans[] = {
            {"M9", TScanResult::Found}, {"M9", TScanResult::Found}, {"M9", TScanResult::Duplicate},
            {"E01", TScanResult::Moved}, {"E01", TScanResult::Duplicate}, {"X1", TScanResult::Unknown},
            {"X1", TScanResult::Duplicate}, {"X2", TScanResult::Unknown}};
        for (const auto &[text, result] : scans) {
            RStockTakeScan s = scan(QString::fromUtf8(text), QStringLiteral("0102"));
            QCOMPARE(m.Record(s).Result, result);
        }
        QCOMPARE(m.State(2), TScanResult::Found);
        QCOMPARE(m.State(3), TScanResult::Found);
        QCOMPARE(m.State(0), TScanResult::Moved);
        QCOMPARE(m.State(1), TScanResult::None);
        // Each scan is counted once, so 2+1+2+3 = 8 scans. The equipment kinds also sum to the
        // five expected: Found 2 + Moved 1 + None 2.
        QCOMPARE(m.Count(TScanResult::Found), 2);
        QCOMPARE(m.Count(TScanResult::Moved), 1);
        QCOMPARE(m.Count(TScanResult::None), 2);
        QCOMPARE(m.Count(TScanResult::Unknown), 2);
        QCOMPARE(m.Count(TScanResult::Duplicate), 3);
        QCOMPARE(int(m.Scans().size()), 8);

        // the same scans as a terminal's file: the same results; forgetting all after the three
        // M9 leaves the count as it was then
        TStockTakeMatcher file(expected(), {false, true});
        std::vector<RStockTakeScan> all;
        for (const auto &[text, result] : scans)
            all.push_back(scan(QString::fromUtf8(text), QStringLiteral("0102")));
        // A batch must give every scan the same result as recording them one by one.
        file.RecordAll(all);
        for (size_t i = 0; i < all.size(); ++i)
            QCOMPARE(all[i].Result, scans[i].second);
        for (TScanResult kind : {TScanResult::None, TScanResult::Found, TScanResult::Moved, TScanResult::Unknown, TScanResult::Duplicate})
            QCOMPARE(file.Count(kind), m.Count(kind));
        // Keeps the first three scans, the M9s. E01 is then unscanned, so FirstScan gives -1 and
        // None rises to 3.
        file.Forget(3);
        QCOMPARE(int(file.Scans().size()), 3);
        QCOMPARE(file.State(0), TScanResult::None);
        QCOMPARE(file.FirstScan(0), -1);
        QCOMPARE(file.Count(TScanResult::Found), 2);
        QCOMPARE(file.Count(TScanResult::Moved), 0);
        QCOMPARE(file.Count(TScanResult::None), 3);
        QCOMPARE(file.Count(TScanResult::Unknown), 0);
        QCOMPARE(file.Count(TScanResult::Duplicate), 1);
        // With the forgotten scans gone, X1 is new again and E01 is Moved, not a repeat.
        QCOMPARE(file.Match("X1", {}, {}).Result, TScanResult::Unknown);
        QCOMPARE(file.Match("E01", "0102", {}).Result, TScanResult::Moved);
    }
};

QTEST_GUILESS_MAIN(tst_StockTakeMatcher)
#include "tst_stocktakematcher.moc"
