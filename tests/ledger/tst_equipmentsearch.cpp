// engines: sqlite postgres
#include "data/recordset.h"
#include "data/errors.h"
#include "ledger/coderight.h"
#include "ledger/equipment.h"
#include "ledger/move.h"
#include "ledger/repair.h"
#include "messagerecorder.h"
#include "databasetest.h"
#include "records.h"

#include <QTest>

using Criteria = QList<QPair<QString, QVariant>>;
// Lets QTest data columns carry the criteria list: each pair names a field of a where-row and the
// value typed into it, and fill applies the pairs in list order.
Q_DECLARE_METATYPE(Criteria)

namespace {

// Hour and minute default to midnight, and several rows depend on that: at(2023, 1, 20) is 00:00
// that day, while A-101 was bought at 15:30.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Returns the codes of the query's rows sorted, so a comparison does not depend on the order the
// engine returns rows in. A closed query gives the single entry "(closed)", which differs from
// every expected list here, so a search that left the query closed fails the comparison instead of
// passing as an empty result.
QStringList codes(TEquipmentCustomSet &set)
{
    QStringList out;
    TDataSet &ds = set.Query();
    if (!ds.Active())
        return {"(closed)"};
    for (ds.First(); !ds.Eof(); ds.Next())
        out << set.CodeFld->AsString();
    out.sort();
    return out;
}

// Each pair's value goes into the where-row field of that name, in list order; a field not set
// keeps its blank value and does not restrict the search.
void fill(TDataSet &ds, const Criteria &criteria)
{
    for (const auto &[field, value] : criteria)
        ds.FieldByName(field)->SetValue(value);
}

} // namespace

// Searches one fixed table of three coded equipments plus one row without a code. The table is
// built once for the whole test case, and each case checks which codes a where-row, a data-rights
// setting or a move or repair criterion yields.
class TestEquipmentSearch : public DatabaseTest {
    Q_OBJECT

    static int store(const QString &code, const QString &name, const QString &partNo, const QString &classA, const QString &status,
                     const QString &dept, const QString &place, const QString &factory, const QString &mainCode,
                     const QString &chkAcpt, const QVariant &buyDate)
    {
        // Stores an equipment under the given code and returns the id StoreEquipment gives back.
        // The move and repair rows below need that id as their EqiId.
        return StoreEquipment(code, [&](REquipment &r) {
            r.EqiName = name;
            r.PartNo = partNo;
            r.ClassA = classA;
            r.Status = status;
            r.UseDeptId = dept;
            r.FixPlace = place;
            r.Manufactory = factory;
            r.MainCode = mainCode;
            r.ChkAcpt = chkAcpt;
            // Only A-100 gets 自筹, so the "fund source equals" row expects A-100 alone.
            r.FundSource = code == "A-100" ? "自筹" : "拨款";
            r.BuyDate = buyDate;
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // A-100 is the plain baseline: class 机加, department 01, bought exactly at midnight on
        // 2023-01-10.
        const int a100 = store("A-100", "车床", "CK6140", "机加", "在用", "01", "一车间", "沈阳", "M1", "合格", at(2023, 1, 10));
        // A-101 carries a quote, percent, underscore, brackets, a backslash, a semicolon with
        // dashes and double quotes in its text fields. It sits in sub-department 0100 and was
        // bought at 15:30, so every escaping row and day-bound row has something to hit.
        const int a101 = store("A-101", "O'Brien's 钻床", "50%_off", "机'加", "停用", "0100", "[仓库]", "a\\b", "x;--y", "\"ok\"",
                               at(2023, 1, 20, 15, 30));
        // B-200's part number differs from A-101's only where A-101 has the percent sign. A
        // percent or underscore read as a wildcard would therefore match both. B-200 has no buy
        // date, so every date criterion leaves it out.
        const int b200 = store("B-200", "铣床", "50x_off", "机加", "在用", "02", "二车间", "大连", "M2", "合格", QVariant());
        // This row has no code. The blank search expects exactly three codes, so it must never be
        // listed.
        Database().Execute("insert into equipments(Id, EqiName) values(50, '无编号')");

        auto move = [](int id, int eqi, const QString &reason, const QDateTime &date) {
            Database().Execute("insert into move(Id, EqiId, MoveReason, MoveDate, Remark) values(:Id, :EqiId, :R, :D, '')",
                               {DBParam("Id", id), DBParam("EqiId", eqi), DBParam("R", reason), DBParam("D", date)});
        };
        // A-100 gets two moves whose reasons both contain 维修, which checks that searching by move
        // lists each equipment once.
        move(1, a100, "维修", at(2023, 2, 1));
        move(2, a100, "维修调拨", at(2023, 2, 2));
        // A-101 moved at 10:00 on 2023-03-01 and B-200 at midnight that day, so an upper bound of
        // that midnight keeps B-200 and drops A-101.
        move(3, a101, "50%折旧", at(2023, 3, 1, 10, 0));
        move(4, b200, "50x", at(2023, 3, 1));
        auto repair = [](int id, int eqi, const QString &handman, const QDateTime &date) {
            // Remark is bound to the same :H value as Handman, so a remark search for 四 hits
            // A-101's repairs by 李四.
            Database().Execute("insert into repair(Id, EqiId, Handman, RepairDate, Remark) values(:Id, :EqiId, :H, :D, :H)",
                               {DBParam("Id", id), DBParam("EqiId", eqi), DBParam("H", handman), DBParam("D", date)});
        };
        repair(1, a100, "张'三", at(2023, 4, 1));
        // A-101 has repairs at 09:00 on 04-02 and at midnight on 04-03. A range from 04-02 to
        // 04-02 ends at that midnight and finds nothing, while 04-01 to 04-03 finds both
        // equipments.
        repair(2, a101, "李四", at(2023, 4, 2, 9, 0));
        repair(3, a101, "李四", at(2023, 4, 3));
    }
    void init()
    {
        DatabaseTest::init();
        // Clears the code prefix and department condition that a previous data row set, so rights
        // never carry over from one case to the next.
        DataRights() = TDataRights();
    }

    void searchFindsExactlyWhatIsTyped_data()
    {
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"A-100", "A-101", "B-200"};
        // The blank where-row adds no condition and lists A-100, A-101 and B-200. It leaves out
        // the codeless row 50.
        QTest::newRow("blank lists every coded equipment") << Criteria{} << all;
        QTest::newRow("code contains") << Criteria{{"Code", "A-10"}} << QStringList{"A-100", "A-101"};
        // contains ignores case on every engine
        QTest::newRow("code contains, other case") << Criteria{{"Code", "a-10"}} << QStringList{"A-100", "A-101"};
        QTest::newRow("model contains, other case") << Criteria{{"PartNo", "ck61"}} << QStringList{"A-100"};
        QTest::newRow("name contains, other case") << Criteria{{"EqiName", "o'brIEN"}} << QStringList{"A-101"};
        // The percent sign is matched as a character, and no code contains one, so the result is
        // empty.
        QTest::newRow("percent is literal") << Criteria{{"Code", "%"}} << QStringList{};
        // If the underscore were a wildcard, "A_1" would match A-100 and A-101.
        QTest::newRow("underscore is literal") << Criteria{{"Code", "A_1"}} << QStringList{};
        QTest::newRow("quote in a name") << Criteria{{"EqiName", "O'Brien's"}} << QStringList{"A-101"};
        // Only A-101's "50%_off" contains this text. B-200's "50x_off" would also match if the
        // percent sign were read as "any characters".
        QTest::newRow("percent and underscore") << Criteria{{"PartNo", "50%_"}} << QStringList{"A-101"};
        // Both part numbers end in "_off", so the literal underscore matches both.
        QTest::newRow("underscore finds both") << Criteria{{"PartNo", "_off"}} << QStringList{"A-101", "B-200"};
        QTest::newRow("class equals, quote") << Criteria{{"ClassA", "机'加"}} << QStringList{"A-101"};
        QTest::newRow("class equals") << Criteria{{"ClassA", "机加"}} << QStringList{"A-100", "B-200"};
        // Class is compared for equality, so the fragment 机 matches neither 机加 nor 机'加.
        QTest::newRow("class is no contains") << Criteria{{"ClassA", "机"}} << QStringList{};
        QTest::newRow("brackets") << Criteria{{"FixPlace", "[仓库]"}} << QStringList{"A-101"};
        // An unbalanced bracket is still matched literally and finds A-101's "[仓库]".
        QTest::newRow("open bracket") << Criteria{{"FixPlace", "[仓"}} << QStringList{"A-101"};
        QTest::newRow("place contains") << Criteria{{"FixPlace", "车间"}} << QStringList{"A-100", "B-200"};
        QTest::newRow("backslash") << Criteria{{"Manufactory", "a\\b"}} << QStringList{"A-101"};
        // A single backslash must not act as the escape character on its own, and is found inside
        // "a\b".
        QTest::newRow("lone backslash") << Criteria{{"Manufactory", "\\"}} << QStringList{"A-101"};
        QTest::newRow("semicolon and dashes") << Criteria{{"MainCode", "x;--y"}} << QStringList{"A-101"};
        QTest::newRow("double quotes") << Criteria{{"ChkAcpt", "\"ok\""}} << QStringList{"A-101"};
        QTest::newRow("status equals") << Criteria{{"Status", "在用"}} << QStringList{"A-100", "B-200"};
        QTest::newRow("fund source equals") << Criteria{{"FundSource", "自筹"}} << QStringList{"A-100"};
        // A department matches its own code and every code that begins with it. Here 01 finds 01
        // and 0100, while B-200's 02 falls outside.
        QTest::newRow("department and below") << Criteria{{"UseDeptId", "01"}} << QStringList{"A-100", "A-101"};
        QTest::newRow("sub-department") << Criteria{{"UseDeptId", "0100"}} << QStringList{"A-101"};
        // A lower bound at midnight includes A-101 bought at 15:30 that day. A-100 is earlier, and
        // B-200 has no date.
        QTest::newRow("bought on or after, time that day") << Criteria{{"BuyDate1", at(2023, 1, 20)}} << QStringList{"A-101"};
        // The upper bound is the instant given, 00:00 on 01-20, so A-101's 15:30 purchase lies
        // after it.
        QTest::newRow("bought on or before, later time out") << Criteria{{"BuyDate2", at(2023, 1, 20)}} << QStringList{"A-100"};
        // A-100 was bought exactly at the bound, so it shows that the upper bound is inclusive.
        QTest::newRow("bought on or before, midnight in") << Criteria{{"BuyDate2", at(2023, 1, 10)}} << QStringList{"A-100"};
        QTest::newRow("date range") << Criteria{{"BuyDate1", at(2023, 1, 10)}, {"BuyDate2", at(2023, 1, 21)}}
                                    << QStringList{"A-100", "A-101"};
        // All criteria must hold. Class 机加 leaves A-100 and B-200, department prefix 0 keeps both,
        // and code containing A leaves A-100.
        QTest::newRow("several criteria") << Criteria{{"ClassA", "机加"}, {"UseDeptId", "0"}, {"Code", "A"}} << QStringList{"A-100"};
    }
    // Runs one data row: fill the where-row, search, and compare the sorted codes.
    void searchFindsExactlyWhatIsTyped()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QStringList, expected);
        TEquipmentWhere where;
        fill(where.DataSet(), criteria);
        TEquipmentSet set;
        set.Search(where);
        QCOMPARE(codes(set), expected);
        // The search must not have shown any message box on the way.
        QVERIFY(m_boxes.shown.isEmpty());
        // a cleared criteria row lists everything again
        where.Clear();
        // After Clear the same set searches again without criteria and must list all three coded
        // equipments, so Clear has to reset every field the row filled.
        set.Search(where);
        QCOMPARE(codes(set).size(), 3);
    }

    void dataRightsLimitTheSearch_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        // The prefix alone keeps only the codes starting with A.
        QTest::newRow("prefix") << "A" << "" << Criteria{} << QStringList{"A-100", "A-101"};
        // The prefix and the criteria both apply, so asking for codes containing B under prefix A
        // leaves nothing.
        QTest::newRow("prefix wins over criteria") << "A" << "" << Criteria{{"Code", "B"}} << QStringList{};
        // The prefix is compared without regard to case, so "a" keeps the same two codes as "A".
        QTest::newRow("prefix of the other case") << "a" << "" << Criteria{} << QStringList{"A-100", "A-101"};
        // The underscore in the prefix is matched literally, and no code starts with "A_".
        QTest::newRow("prefix with wildcard is literal") << "A_" << "" << Criteria{} << QStringList{};
        // The department restriction is a raw SQL fragment appended to the search, so it starts
        // with " and ".
        QTest::newRow("department condition") << "" << " and UseDeptId like '01%'" << Criteria{} << QStringList{"A-100", "A-101"};
        // Prefix B, the department fragment and status 在用 together leave B-200 alone.
        QTest::newRow("both") << "B" << " and UseDeptId like '0%'" << Criteria{{"Status", "在用"}} << QStringList{"B-200"};
    }
    void dataRightsLimitTheSearch()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, restriction);
        QFETCH(Criteria, criteria);
        QFETCH(QStringList, expected);
        // Data rights are set before Search because Search reads them when it builds its
        // statement.
        DataRights().CodePrefix = prefix;
        DataRights().DeptRestriction = restriction;
        TEquipmentWhere where;
        fill(where.DataSet(), criteria);
        TEquipmentSet set;
        set.Search(where);
        QCOMPARE(codes(set), expected);
    }

    // A restriction that names an unknown column makes Search throw EInformation. The message
    // starts with the explanation, then includes the engine's error text and the fragment itself.
    void aFaultyDepartmentConditionIsExplained()
    {
        DataRights().DeptRestriction = " and NoSuchColumn=1";
        TEquipmentWhere where;
        TEquipmentSet set;
        QString message;
        try {
            set.Search(where);
        } catch (const EInformation &e) {
            message = e.message();
        }
        // After the failure the query stays closed.
        QVERIFY(!set.Query().Active());
        // The error reaches the caller only through the exception, not as a message box.
        QCOMPARE(m_boxes.shown.size(), 0);
        QVERIFY2(message.startsWith("sql语句出错, 请检查部门查阅权限的设置. 原文如下:"), qPrintable(message));
        QVERIFY(message.contains("SQL语句错误"));
        QVERIFY(message.contains("NoSuchColumn=1"));
    }

    void searchByMoveOrRepair_data()
    {
        QTest::addColumn<bool>("byMove");
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QStringList>("expected");
        // A-100 has two moves whose reasons contain 维修, but it is listed once.
        QTest::newRow("move: several moves, listed once") << true << Criteria{{"MoveReason", "维修"}} << QStringList{"A-100"};
        // The reason is matched regardless of case, so 50X finds B-200's "50x". A-101's "50%折旧"
        // does not contain it.
        QTest::newRow("move: reason contains, other case") << true << Criteria{{"MoveReason", "50X"}} << QStringList{"B-200"};
        // The percent sign is matched literally, so only A-101's reason contains "50%".
        QTest::newRow("move: percent is literal") << true << Criteria{{"MoveReason", "50%"}} << QStringList{"A-101"};
        QTest::newRow("move: blank") << true << Criteria{} << QStringList{"A-100", "A-101", "B-200"};
        // The upper bound at midnight on 03-01 takes B-200's move at that midnight and drops
        // A-101's move at 10:00.
        QTest::newRow("move: up to a day at midnight") << true << Criteria{{"MoveDate2", at(2023, 3, 1)}}
                                                      << QStringList{"A-100", "B-200"};
        // From midnight on 03-01 both moves of that day count. A-100's February moves fall before
        // the bound.
        QTest::newRow("move: from a day") << true << Criteria{{"MoveDate1", at(2023, 3, 1)}} << QStringList{"A-101", "B-200"};
        QTest::newRow("repair: quote") << false << Criteria{{"Handman", "张'三"}} << QStringList{"A-100"};
        QTest::newRow("repair: remark") << false << Criteria{{"Remarks", "四"}} << QStringList{"A-101"};
        // Both bounds are midnight on 04-02, and A-101's repair at 09:00 that day lies after the
        // range, so nothing is found.
        QTest::newRow("repair: date range") << false << Criteria{{"RepairDate1", at(2023, 4, 2)}, {"RepairDate2", at(2023, 4, 2)}}
                                            << QStringList{};
        QTest::newRow("repair: date range over two days") << false
                                                          << Criteria{{"RepairDate1", at(2023, 4, 1)}, {"RepairDate2", at(2023, 4, 3)}}
                                                          << QStringList{"A-100", "A-101"};
        // the list's own criteria do not limit the finder's search
        QTest::newRow("repair: department ignored") << false << Criteria{{"UseDeptId", "02"}, {"Handman", "李四"}}
                                                    << QStringList{"A-101"};
    }
    void searchByMoveOrRepair()
    {
        QFETCH(bool, byMove);
        QFETCH(Criteria, criteria);
        QFETCH(QStringList, expected);
        // neither search is limited by the operator's prefix
        DataRights().CodePrefix = "Z";
        TEquipmentSet set;
        // The data row picks the where-row type and the matching search: moves go to SearchByMove
        // and repairs to SearchByRepair.
        if (byMove) {
            TMoveWhere where;
            fill(where.DataSet(), criteria);
            set.SearchByMove(where);
        } else {
            TRepairWhere where;
            fill(where.DataSet(), criteria);
            set.SearchByRepair(where);
        }
        QCOMPARE(codes(set), expected);
    }
};

QTEST_MAIN(TestEquipmentSearch)
#include "tst_equipmentsearch.moc"
