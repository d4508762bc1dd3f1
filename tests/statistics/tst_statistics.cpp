// engines: sqlite postgres
#include "statistics/statistics.h"
#include "statistics/statmeasure.h"

#include "data/errors.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "ledger/equipmentwhere.h"
#include "ledger/move.h"
#include "ledger/newid.h"
#include "ledger/repair.h"
#include "screens/eqifindfra.h"
#include "databasetest.h"
#include "records.h"

#include <QTest>

using D = TStatDimension;

namespace {

// Ages and the equipment that exists are judged on this date. B003 is added later, so it is left
// out of every count below.
const QDate AsOf(2025, 6, 1);

// The figure of a row as "key1|key2=value": a department by its code, its own equipment as
// "code!", every group of a grouping as "*", the bands and years by their captions.
QString keyText(const RStatKey &key, const QString &label, TStatDimension d)
{
    if (key.Match == TStatMatch::All)
        return QStringLiteral("*");
    // An Exact key is a department's own equipment, so it is kept apart from the same code with
    // its sub-departments.
    if (d == D::Department)
        return key.Value + (key.Match == TStatMatch::Exact ? QStringLiteral("!") : QString());
    return label;
}

// A node of -1 has no label. Rows are sorted so the compare does not depend on the order Compute
// returns them in.
QStringList figures(const TStatResult &r, int measure)
{
    QStringList out;
    for (const TStatResult::Row &row : r.Rows) {
        QString text = keyText(r.Key1(row.Node1), row.Node1 < 0 ? QString() : r.Nodes1[size_t(row.Node1)].Label, r.Dimensions[0]);
        if (r.Dimensions.size() > 1)
            text += QLatin1Char('|') + keyText(r.Key2(row.Node2), row.Node2 < 0 ? QString() : r.Nodes2[size_t(row.Node2)].Label, r.Dimensions[1]);
        out << text + QLatin1Char('=') + QString::number(r.Value(row.Node1, row.Node2, measure));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// All repairs and moves are counted within 2024.
RStatRequest request(QList<TStatDimension> dims, const QString &measure)
{
    RStatRequest r;
    r.Dimensions = std::move(dims);
    r.Measures = {measure};
    r.AsOf = AsOf;
    r.From = QDate(2024, 1, 1);
    r.To = QDate(2024, 12, 31);
    return r;
}

} // namespace

class TestStatistics : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void groupings_data();
    void groupings();
    void parentsAreTheSumOfTheirChildren();
    void valuesHiddenAreAbsent();
    void figureOpensItsRows();
    void scopeKeepsTheOperatorsRights();
    void finderPagesPickTheirEquipment();
    void ageBands();
    void depreciationMeasures_data();
    void depreciationMeasures();
};

void TestStatistics::initTestCase()
{
    DatabaseTest::initTestCase();
    LoadSession();
    TDatabase &db = Database();
    // 0100 and 0101 sit under 01, as the department counts below show: 01 counts 4, from 0100's 2,
    // 0101's 1 and its own A004.
    for (const auto &[code, name] : {std::pair{"01", "总厂"}, {"0100", "一车间"}, {"0101", "二车间"}, {"02", "分厂"}})
        db.Execute(QStringLiteral("insert into department(Code,Name)values(:Code,:Name)"),
                   {DBParam(QStringLiteral("Code"), QString::fromUtf8(code)), DBParam(QStringLiteral("Name"), QString::fromUtf8(name))});
    DeptList().Load();
    struct Eqi {
        const char *code, *dept, *classA, *status;
        QVariant value, useDate, buyDate;
    };
    const Eqi rows[] = {
        {"A001", "0100", "机床", "在用", 100.0, QDate(2015, 6, 1), {}},
        {"A002", "0100", "机床", "停用", 50.0, {}, QDate(2020, 1, 10)},
        {"A003", "0101", "仪表", "在用", 30.0, {}, {}},
        {"A004", "01", "", "在用", 20.0, QDate(2023, 3, 1), {}},
        {"B001", "02", "机床", "在用", 7.5, QDate(2010, 1, 1), QDate(2009, 5, 5)},
        {"B002", "", "仪表", "在用", {}, QDate(2025, 1, 1), {}},
        // added after the as-of date
        {"B003", "02", "机床", "在用", 1000.0, QDate(2025, 7, 1), {}},
    };
    QHash<QString, int> ids;
    for (const Eqi &e : rows)
        ids.insert(QLatin1String(e.code), StoreEquipment(QLatin1String(e.code), [&](REquipment &r) {
                       r.UseDeptId = QString::fromUtf8(e.dept);
                       r.ClassA = QString::fromUtf8(e.classA);
                       r.Status = QString::fromUtf8(e.status);
                       r.OriginalValue = e.value;
                       r.UseDate = e.useDate;
                       r.BuyDate = e.buyDate;
                   }));
    // Every row gets a 2020 add time. B003 then gets one after AsOf, which keeps it out of the
    // totals of 6.
    db.Execute(QStringLiteral("update equipments set AddTime=:T"), {DBParam(QStringLiteral("T"), QDateTime(QDate(2020, 1, 1), QTime(9, 0)))});
    db.Execute(QStringLiteral("update equipments set AddTime=:T where Code='B003'"),
               {DBParam(QStringLiteral("T"), QDateTime(QDate(2025, 7, 1), QTime(9, 0)))});
    int repairId = 0;
    // Only A001's two repairs fall in 2024 (10 + 5 = 15). B001's repair falls in 2023 and B003's
    // in 2025.
    for (const auto &[code, day, cost] : {std::tuple{"A001", QDate(2024, 2, 1), 10.0}, {"A001", QDate(2024, 5, 1), 5.0},
                                          {"B001", QDate(2023, 12, 31), 100.0}, {"B003", QDate(2025, 7, 2), 1.0}})
        db.Execute(QStringLiteral("insert into repair(Id,EqiId,RepairDate,RepairCost)values(:Id,:EqiId,:D,:C)"),
                   {DBParam(QStringLiteral("Id"), ++repairId), DBParam(QStringLiteral("EqiId"), ids.value(QLatin1String(code))),
                    DBParam(QStringLiteral("D"), day), DBParam(QStringLiteral("C"), cost)});
    int moveId = 0;
    // Only A002's move falls in 2024. A003's move in 2022 is outside the range.
    for (const auto &[code, day] : {std::pair{"A002", QDate(2024, 3, 1)}, {"A003", QDate(2022, 1, 1)}})
        db.Execute(QStringLiteral("insert into move(Id,EqiId,MoveDate)values(:Id,:EqiId,:D)"),
                   {DBParam(QStringLiteral("Id"), ++moveId), DBParam(QStringLiteral("EqiId"), ids.value(QLatin1String(code))),
                    DBParam(QStringLiteral("D"), day)});
}

void TestStatistics::groupings_data()
{
    QTest::addColumn<QList<TStatDimension>>("dims");
    QTest::addColumn<QString>("measure");
    QTest::addColumn<QStringList>("expected");
    auto sorted = [](QStringList l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    // B002 has no department and counts under the empty key. The total is 6 because B003 is left
    // out.
    QTest::newRow("department count") << QList{D::Department} << "EqiCount"
                                      << sorted({"01=4", "01!=1", "0100=2", "0101=1", "02=1", "=1", "*=6"});
    // 0100 = 100 + 50, and 01 = 150 + 30 + 20. B002's null value counts as 0, giving 207.5 in all.
    QTest::newRow("department value") << QList{D::Department} << "OriginalValue"
                                      << sorted({"01=200", "01!=20", "0100=150", "0101=30", "02=7.5", "=0", "*=207.5"});
    // groups without a repair or move in the range are there only when the equipment is counted too
    QTest::newRow("department repairs in range") << QList{D::Department} << "RepairCost" << sorted({"01=15", "0100=15", "*=15"});
    QTest::newRow("department repair count") << QList{D::Department} << "RepairCount" << sorted({"01=2", "0100=2", "*=2"});
    QTest::newRow("department moves in range") << QList{D::Department} << "MoveCount" << sorted({"01=1", "0100=1", "*=1"});
    // The EqiCount that groupings adds brings in every group of the equipment, each with its own
    // zero move count.
    QTest::newRow("department count and moves")
        << QList{D::Department, D::Status} << "MoveCount"
        << sorted({"01|*=1", "01!|*=0", "01!|在用=0", "0100|*=1", "0100|在用=0", "0100|停用=1", "0101|*=0", "0101|在用=0", "02|*=0",
                   "02|在用=0", "|*=0", "|在用=0", "*|*=1", "*|在用=0", "*|停用=1"});
    QTest::newRow("class") << QList{D::ClassA} << "EqiCount" << sorted({"机床=3", "仪表=2", "(空)=1", "*=6"});
    QTest::newRow("status by class") << QList{D::Status, D::ClassA} << "EqiCount"
                                     << sorted({"在用|*=5", "在用|机床=2", "在用|仪表=2", "在用|(空)=1", "停用|*=1", "停用|机床=1",
                                                "*|*=6", "*|机床=3", "*|仪表=2", "*|(空)=1"});
    // A002 has only a purchase date, 2020-01-10, and lands in 5-10 years, so the age falls back to
    // that date. A001, put in use exactly ten years before AsOf, counts in 10年以上 together with
    // B001.
    QTest::newRow("age") << QList{D::AgeBand} << "EqiCount"
                         << sorted({"1年以下=1", "1-3年=1", "5-10年=1", "10年以上=2", "(无日期)=1", "*=6"});
    QTest::newRow("purchase year") << QList{D::BuyYear} << "EqiCount" << sorted({"2009年=1", "2020年=1", "(无日期)=4", "*=6"});
    // The second dimension does not roll up: *|01 holds only A004's 20, not its sub-departments.
    QTest::newRow("department by class, flat second")
        << QList{D::ClassA, D::Department} << "OriginalValue"
        << sorted({"机床|*=157.5", "机床|0100=150", "机床|02=7.5", "仪表|*=30", "仪表|0101=30", "仪表|=0", "(空)|*=20", "(空)|01=20",
                   "*|*=207.5", "*|0100=150", "*|02=7.5", "*|0101=30", "*|=0", "*|01=20"});
}

void TestStatistics::groupings()
{
    QFETCH(QList<TStatDimension>, dims);
    QFETCH(QString, measure);
    QFETCH(QStringList, expected);
    RStatRequest req = request(dims, measure);
    // the moves beside the count, which brings every group of the equipment
    if (dims.size() > 1 && measure == QLatin1String("MoveCount"))
        req.Measures << QStringLiteral("EqiCount");
    const TStatResult r = TStatistics::Compute(req);
    QCOMPARE(figures(r, 0), expected);
}

void TestStatistics::parentsAreTheSumOfTheirChildren()
{
    RStatRequest req = request({D::Department, D::Status}, QString());
    // This runs before depreciationMeasures posts any month, so the depreciation measures are
    // dropped.
    req.Measures = AvailableMeasures();
    const TStatResult r = TStatistics::Compute(req);
    // no month of depreciation is posted yet: its measures are absent
    QStringList present = AvailableMeasures();
    present.removeAll(QStringLiteral("DeprAccum"));
    present.removeAll(QStringLiteral("DeprNet"));
    QCOMPARE(r.Measures, present);
    for (int node = 0; node < int(r.Nodes1.size()); ++node) {
        if (!r.Nodes1[size_t(node)].HasChildren)
            continue;
        for (int m = 0; m < r.Measures.size(); ++m) {
            // n2 starts at -1, so the column for all second groups is checked as well.
            for (int n2 = -1; n2 < int(r.Nodes2.size()); ++n2) {
                double children = 0;
                for (int c = 0; c < int(r.Nodes1.size()); ++c)
                    if (r.Nodes1[size_t(c)].Parent == node)
                        children += r.Value(c, n2, m);
                QCOMPARE(r.Value(node, n2, m), children);
            }
        }
    }
    // The grand total of the first measure must equal the sum of the top-level nodes.
    double top = 0;
    for (int node : r.TopNodes())
        top += r.Value(node, -1, 0);
    QCOMPARE(r.Value(-1, -1, 0), top);
}

void TestStatistics::valuesHiddenAreAbsent()
{
    const TDataRights saved = DataRights();
    DataRights().ValueVisible = false;
    RStatRequest req = request({D::Department}, QStringLiteral("EqiCount"));
    req.Measures << QStringLiteral("OriginalValue") << QStringLiteral("RepairCost") << QStringLiteral("RepairCount");
    const TStatResult r = TStatistics::Compute(req);
    // With values hidden, the value measures OriginalValue and RepairCost are dropped and the
    // counts stay.
    QCOMPARE(r.Measures, (QStringList{QStringLiteral("EqiCount"), QStringLiteral("RepairCount")}));
    QVERIFY(!AvailableMeasures().contains(QStringLiteral("OriginalValue")));
    req.Measures = {QStringLiteral("OriginalValue")};
    // Asking for value measures only leaves nothing to compute, and an EInformation is thrown.
    QVERIFY_THROWS_EXCEPTION(EInformation, TStatistics::Compute(req));
    DataRights() = saved;
}

void TestStatistics::figureOpensItsRows()
{
    for (const QList<TStatDimension> &dims : {QList{D::Department, D::AgeBand}, QList{D::BuyYear, D::ClassA}}) {
        RStatRequest req = request(dims, QStringLiteral("EqiCount"));
        req.Measures << QStringLiteral("OriginalValue");
        const TStatResult r = TStatistics::Compute(req);
        for (const TStatResult::Row &row : r.Rows) {
            TEquipmentSet set;
            // Opens the equipment behind each figure. Its record count must equal measure 0, and
            // its summed value must equal measure 1.
            TStatistics::OpenFigure(set, req, r.Key1(row.Node1), r.Key2(row.Node2));
            TDataSet &q = set.Query();
            double value = 0;
            for (int i = 0; i < q.RecordCount(); ++i)
                value += q.CellValue(i, set.OriginalValueFld).toDouble();
            const QString where = QStringLiteral("%1/%2").arg(row.Node1).arg(row.Node2);
            QVERIFY2(q.RecordCount() == int(r.Value(row.Node1, row.Node2, 0)), qPrintable(where));
            // Adding 1 keeps qFuzzyCompare usable when both values are 0.
            QVERIFY2(qFuzzyCompare(1 + value, 1 + r.Value(row.Node1, row.Node2, 1)), qPrintable(where));
        }
    }
}

void TestStatistics::scopeKeepsTheOperatorsRights()
{
    const TDataRights saved = DataRights();
    RStatRequest req = request({D::Department}, QStringLiteral("EqiCount"));
    DataRights().CodePrefix = QStringLiteral("B");
    // The scope is rebuilt after each change of rights before computing.
    req.Scope = RStatRequest::StatScope();
    // Prefix B leaves B001 in 02 and B002 with no department. B003 is later than AsOf.
    QCOMPARE(figures(TStatistics::Compute(req), 0), (QStringList{"*=2", "02=1", "=1"}));
    // a later as-of date takes the equipment added since
    req.AsOf = QDate(2026, 1, 1);
    QCOMPARE(figures(TStatistics::Compute(req), 0), (QStringList{"*=3", "02=2", "=1"}));
    DataRights().CodePrefix.clear();
    // The restriction is an SQL fragment. Departments starting with 01 hold A001 to A004, so the
    // total is 4.
    DataRights().DeptRestriction = QStringLiteral(" and UseDeptId like '01%'");
    req.Scope = RStatRequest::StatScope();
    QCOMPARE(TStatistics::Compute(req).Value(-1, -1, 0), 4.0);
    DataRights() = saved;
}

// The move and repair pages count the equipment with a matching move or repair, within the
// operator's rights (which the ledger's own move and repair searches do not apply).
void TestStatistics::finderPagesPickTheirEquipment()
{
    const TDataRights saved = DataRights();
    TEquipmentWhere equipment;
    TMoveWhere move;
    TRepairWhere repair;
    // From 2024-01-01, A002's move on 2024-03-01 matches and A003's move in 2022 does not. A002 is
    // a 机床.
    move.MoveDate1Fld->SetValue(QDate(2024, 1, 1));
    // Up to 2024-01-31, only B001's repair on 2023-12-31 matches, because A001's repairs come
    // later. B001 is a 机床.
    repair.RepairDate2Fld->SetValue(QDate(2024, 1, 31));
    RStatRequest req = request({D::ClassA}, QStringLiteral("EqiCount"));
    req.Scope = RStatRequest::StatScope(TEqiFindFra::MovePage, equipment, move, repair);
    QCOMPARE(figures(TStatistics::Compute(req), 0), (QStringList{"*=1", "机床=1"}));
    req.Scope = RStatRequest::StatScope(TEqiFindFra::RepairPage, equipment, move, repair);
    QCOMPARE(figures(TStatistics::Compute(req), 0), (QStringList{"*=1", "机床=1"}));
    DataRights().CodePrefix = QStringLiteral("A");
    req.Scope = RStatRequest::StatScope(TEqiFindFra::RepairPage, equipment, move, repair);
    // Prefix A excludes B001, so nothing remains.
    QCOMPARE(figures(TStatistics::Compute(req), 0), QStringList{"*=0"});
    DataRights() = saved;
}

void TestStatistics::ageBands()
{
    // Commas, semicolons and spaces all separate the limits. Three limits make four bands, indexed
    // 0 to 3.
    const TAgeBands bands = TAgeBands::Parse(QStringLiteral("2, 5;10"));
    QCOMPARE(bands.Limits(), (QList<int>{2, 5, 10}));
    QCOMPARE(bands.Caption(0), QStringLiteral("2年以下"));
    QCOMPARE(bands.Caption(3), QStringLiteral("10年以上"));
    // exactly two years on the as-of date is two years old
    QCOMPARE(bands.BandOf(QDate(2023, 6, 1).startOfDay(), AsOf), 1);
    // At 08:00 on the same day the two years are not yet complete, so the date falls in band 0.
    QCOMPARE(bands.BandOf(QDateTime(QDate(2023, 6, 1), QTime(8, 0)), AsOf), 0);
    // Rejected inputs: descending limits, a zero limit, a non-number and empty text.
    for (const QString &bad : {QStringLiteral("3,2"), QStringLiteral("0,1"), QStringLiteral("一"), QString()})
        QVERIFY_THROWS_EXCEPTION(EInformation, TAgeBands::Parse(bad));
}

// Each equipment's latest posted month up to the as-of date: A001 has two, A002 one before its
// disposal, A004 one, and A001 a month of entered work that is not posted; the rest count at their
// original value in the net value.
void TestStatistics::depreciationMeasures_data()
{
    QTest::addColumn<QDate>("asOf");
    QTest::addColumn<QStringList>("accum");
    QTest::addColumn<QStringList>("net");
    auto sorted = [](QStringList l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    // On the later date: A001 is at 202503 (46 accumulated / 54 net) and A002 at 202412 (10/40),
    // so 0100 shows 56/94. A004 shows 2/18, and 0101 and 02 keep their original values.
    QTest::newRow("after both months") << QDate(2025, 6, 1)
                                       << sorted({"01=58", "01!=2", "0100=56", "0101=0", "02=0", "=0", "*=58"})
                                       << sorted({"01=142", "01!=18", "0100=94", "0101=30", "02=7.5", "=0", "*=149.5"});
    // Only 202412 counts on this date: 0100 shows 40 + 10 = 50 accumulated. A004 has no month yet,
    // so its net is its original 20.
    QTest::newRow("in the month after the first") << QDate(2025, 1, 15)
                                                  << sorted({"01=50", "01!=0", "0100=50", "0101=0", "02=0", "=0", "*=50"})
                                                  << sorted({"01=150", "01!=20", "0100=100", "0101=30", "02=7.5", "=0", "*=157.5"});
    QTest::newRow("before any posting") << QDate(2024, 11, 30) << QStringList() << QStringList();
}

void TestStatistics::depreciationMeasures()
{
    QFETCH(QDate, asOf);
    QFETCH(QStringList, accum);
    QFETCH(QStringList, net);
    TDatabase &db = Database();
    // Data rows share the database, so the months are posted only once.
    if (ScalarValue(db, QStringLiteral("select count(*) from deprperiod")).toInt() == 0) {
        for (int month : {202412, 202503})
            db.Execute(QStringLiteral("insert into deprperiod(Period, Closed) values(:P, :C)"),
                       {DBParam(QStringLiteral("P"), month), DBParam(QStringLiteral("C"), false)});
        // Each tuple gives the code, period, monthly amount, accumulated sum and net value.
        for (const auto &[code, month, amount, sum, value] :
             {std::tuple{"A001", 202412, 2.0, 40.0, 60.0}, {"A001", 202503, 2.0, 46.0, 54.0}, {"A002", 202412, 1.0, 10.0, 40.0},
              {"A004", 202503, 2.0, 2.0, 18.0}})
            db.Execute(QStringLiteral("insert into deprdetail(EqiId, Period, Amount, Accum, NetValue) select Id, :P, :A, :S, :N from equipments "
                                      "where Code=:Code"),
                       {DBParam(QStringLiteral("P"), month), DBParam(QStringLiteral("A"), amount), DBParam(QStringLiteral("S"), sum),
                        DBParam(QStringLiteral("N"), value), DBParam(QStringLiteral("Code"), QString::fromLatin1(code))});
        // A row with only work entered for 202504. It is not a posted month, so it must not
        // replace A001's 202503 figures.
        db.Execute(QStringLiteral("insert into deprdetail(EqiId, Period, Work) select Id, 202504, 5 from equipments where Code='A001'"));
    }
    RStatRequest req = request({D::Department}, QStringLiteral("EqiCount"));
    req.AsOf = asOf;
    req.Measures << QStringLiteral("DeprAccum") << QStringLiteral("DeprNet");
    const TStatResult r = TStatistics::Compute(req);
    // With no month posted up to AsOf, the depreciation measures are dropped, and asking for one
    // alone throws.
    if (accum.isEmpty()) {
        QCOMPARE(r.Measures, QStringList{QStringLiteral("EqiCount")});
        req.Measures = {QStringLiteral("DeprNet")};
        QVERIFY_THROWS_EXCEPTION(EInformation, TStatistics::Compute(req));
        return;
    }
    QCOMPARE(figures(r, 1), accum);
    QCOMPARE(figures(r, 2), net);
    // without the right to see values they are absent
    const TDataRights saved = DataRights();
    DataRights().ValueVisible = false;
    QCOMPARE(TStatistics::Compute(req).Measures, QStringList{QStringLiteral("EqiCount")});
    DataRights() = saved;
}

QTEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
