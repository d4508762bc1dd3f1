// engines: sqlite postgres
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/department.h"
#include "ledger/equipment.h"
#include "ledger/move.h"
#include "ledger/repair.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QTest>

using Criteria = QList<QPair<QString, QVariant>>;
// Lets QTest data columns carry field-name and value pairs that fill applies to a where-row in
// list order.
Q_DECLARE_METATYPE(Criteria)

namespace {

// Hour and minute default to midnight. Several date rows compare against that exact instant.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

void fill(TDataSet &ds, const Criteria &criteria)
{
    for (const auto &[field, value] : criteria)
        ds.FieldByName(field)->SetValue(value);
}

// Returns the Id of each row in the order the query holds them, without sorting, so the expected
// lists also check the order of the search result.
template <typename Set>
QList<int> ids(Set &set)
{
    QList<int> out;
    TDataSet &ds = set.Query();
    for (ds.First(); !ds.Eof(); ds.Next())
        out << set.IdFld->AsInteger();
    return out;
}

} // namespace

// Creates two equipments once, a lathe in 0100 and a mill in 02, and empties move and repair
// before each test, so the ids saved in a test start at 1.
class TestMoveRepair : public DatabaseTest {
    Q_OBJECT
    REquipment m_lathe, m_mill;

    // Stores an equipment with a fixed place, operator and buy date, then reads it back by the Id
    // that StoreRec set. The record returned holds what the table holds.
    static REquipment equipment(const QString &code, const QString &dept)
    {
        REquipment r;
        r.Code = code;
        r.EqiName = code + "名";
        r.PartNo = "P-" + code;
        r.UseDeptId = dept;
        r.FixPlace = "原地点";
        r.Functionary = "老王";
        r.BuyDate = at(2020, 1, 1);
        TEquipmentCustomSet::StoreRec(r);
        TEquipmentCustomSet::FindRec(r.Id, r);
        return r;
    }

    // Saves a move built by NewMove, so its former department, place and operator come from the
    // equipment. It throws if the set refuses the save, so no test goes on with a move that was
    // not stored.
    static RMove savedMove(const REquipment &eqi, const QString &reason, const QVariant &date, const QString &remark = QString())
    {
        TMoveSet set;
        TMoveWhere none;
        // No move has Id 0, so this search leaves the set open but empty, ready for SaveRec to add
        // the new row.
        none.IdFld->SetValue(0);
        set.Search(none);
        RMove m = NewMove(eqi);
        m.MoveReason = reason;
        m.MoveDate = date;
        m.Remark = remark;
        if (!set.SaveRec(m))
            throw Exception("move not saved");
        return m;
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // Department 0100 nests under 01, which gives the lathe the path of 总厂 followed by 车间.
        Database().Execute("insert into department(Code, Name) values('01', '总厂')");
        Database().Execute("insert into department(Code, Name) values('0100', '车间')");
        Database().Execute("insert into department(Code, Name) values('02', '分厂')");
        // The department list is loaded before the equipments are stored, so their department
        // names and paths can be resolved.
        DeptList().Load();
        m_lathe = equipment("L1", "0100");
        m_mill = equipment("M1", "02");
    }
    void init()
    {
        DatabaseTest::init();
        // New ids are taken as max(Id) plus one, so emptying the tables here makes each test's
        // first saved move or repair get Id 1.
        Database().Execute("delete from move");
        Database().Execute("delete from repair");
    }

    void aNewMoveStartsWhereTheEquipmentIs()
    {
        // A new move has Id 0 until it is saved, and it has no date or current department yet.
        const RMove m = NewMove(m_lathe);
        QCOMPARE(m.Id, 0);
        QCOMPARE(m.EqiId, m_lathe.Id);
        QCOMPARE(m.Eqi.Code, QString("L1"));
        QCOMPARE(m.Eqi.PartNo, QString("P-L1"));
        QCOMPARE(m.Eqi.UseDeptName, QString("车间"));
        // The former department is the full path: two backslashes, the root name, a backslash,
        // then the child name.
        QCOMPARE(m.FormerDept, QString("\\\\总厂\\车间"));
        QCOMPARE(m.FormerPlace, QString("原地点"));
        QCOMPARE(m.FormerOpman, QString("老王"));
        QVERIFY(m.MoveDate.isNull());
        QVERIFY(m.CurrentDept.isEmpty());
    }

    void savingMovesKeepsTheEquipment()
    {
        RMove m = savedMove(m_lathe, "调拨", at(2023, 2, 1));
        // The first save gets Id 1 and the mill's move gets Id 2, because init emptied the table.
        QCOMPARE(m.Id, 1);
        QCOMPARE(savedMove(m_mill, "调拨", QVariant()).Id, 2);
        // a date left empty stays empty
        RMove second;
        QVERIFY(TMoveSet::FindRec(2, second));
        QVERIFY(second.MoveDate.isNull());

        TMoveSet set;
        TMoveWhere all;
        set.Search(all);
        // The column is changed outside the set, and the set searches again so its current row
        // sees the new value before m is saved.
        Database().Execute("update move set FormerStr1='10.0.0.1'");
        set.Search(all);
        m.CurrentDept = "\\\\分厂";
        m.CurrentPlace = "新地点";
        // SaveRec must find the row and update it with the new current department and place.
        QVERIFY(set.SaveRec(m));
        RMove back;
        QVERIFY(TMoveSet::FindRec(m.Id, back));
        QCOMPARE(back.CurrentDept, QString("\\\\分厂"));
        QCOMPARE(back.MoveDate.toDateTime(), at(2023, 2, 1));
        QCOMPARE(back.Eqi.EqiName, QString("L1名"));
        ScratchSet().Open("select FormerStr1, CurrentStr1 from move where Id=1");
        QCOMPARE(ScratchSet().DataSet().Fields(0)->AsString(), QString("10.0.0.1"));
        QCOMPARE(ScratchSet().DataSet().Fields(1)->AsString(), QString(""));
        QVERIFY(!ScratchSet().DataSet().Fields(1)->IsNull());

        // Saving a move only records it: the lathe's department, place and operator are still the
        // old ones.
        REquipment eqi;
        TEquipmentCustomSet::FindRec(m_lathe.Id, eqi);
        QCOMPARE(eqi.UseDeptId, QString("0100"));
        QCOMPARE(eqi.FixPlace, QString("原地点"));
        QCOMPARE(eqi.Functionary, QString("老王"));

        // the row was deleted elsewhere: nothing is saved
        Database().Execute("delete from move");
        m.Remark = "迟到的修改";
        // The row no longer exists, so the save reports failure.
        QVERIFY(!set.SaveRec(m));
        // After the failed save the query is back in browse state with no edit left pending.
        QCOMPARE(set.Query().state(), TDataSet::State::Browse);
    }

    void moveSearch_data()
    {
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QList<int>>("expected");
        // A blank search lists every move in ascending Id order. The move with EqiId 999 has no
        // equipment and is left out.
        QTest::newRow("blank, oldest first") << Criteria{} << QList<int>{1, 2, 3, 4};
        QTest::newRow("id") << Criteria{{"Id", 3}} << QList<int>{3};
        // The mill's Id is 2 here, and its moves are 3 and 4.
        QTest::newRow("equipment") << Criteria{{"EqiId", 2}} << QList<int>{3, 4};
        QTest::newRow("dates inclusive") << Criteria{{"MoveDate1", at(2023, 2, 1)}, {"MoveDate2", at(2023, 2, 2)}} << QList<int>{1, 2};
        // Move 3 is at 09:00 on 03-01, after the midnight bound, so only the February moves
        // remain.
        QTest::newRow("upper bound at midnight") << Criteria{{"MoveDate2", at(2023, 3, 1)}} << QList<int>{1, 2};
        QTest::newRow("reason contains") << Criteria{{"MoveReason", "修"}} << QList<int>{1, 2};
        // The quote and the percent sign are matched literally, and only move 3's remark "'50%'"
        // contains them.
        QTest::newRow("quote and percent") << Criteria{{"Remark", "'50%"}} << QList<int>{3};
        // The underscore is literal and only matches "a_b".
        QTest::newRow("underscore") << Criteria{{"Remark", "_"}} << QList<int>{4};
        // The backslash is literal. Only the lathe's moves have a former path containing "\车间".
        QTest::newRow("former department") << Criteria{{"FormerDept", "\\车间"}} << QList<int>{1, 2};
    }
    void moveSearch()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QList<int>, expected);
        savedMove(m_lathe, "维修", at(2023, 2, 1));
        savedMove(m_lathe, "大修", at(2023, 2, 2));
        savedMove(m_mill, "调拨", at(2023, 3, 1, 9, 0), "'50%'");
        savedMove(m_mill, "调拨", at(2023, 3, 2), "a_b");
        // a move whose equipment no longer exists is not listed
        Database().Execute("insert into move(Id, EqiId, MoveReason) values(9, 999, '维修')");
        TMoveWhere where;
        fill(where.DataSet(), criteria);
        TMoveSet set;
        set.Search(where);
        QCOMPARE(ids(set), expected);
        QVERIFY(m_boxes.shown.isEmpty());
    }

    void deletingMoves()
    {
        savedMove(m_lathe, "一", at(2023, 1, 1));
        const RMove second = savedMove(m_lathe, "二", at(2023, 1, 2));
        TMoveSet set;
        TMoveWhere all;
        set.Search(all);
        set.Query().First();
        // DeleteCurrent removes the first row from both the table and the open set, leaving move
        // 2.
        QVERIFY(set.DeleteCurrent());
        QCOMPARE(ids(set), QList<int>{2});
        // The static DeleteRec deletes from the table only, so the open set still lists move 2
        // until it searches again.
        QVERIFY(TMoveSet::DeleteRec(second));
        QCOMPARE(ids(set), QList<int>{2});
        // A second delete of the same move finds no row and returns false.
        QVERIFY(!TMoveSet::DeleteRec(second));
        set.Search(all);
        QVERIFY(set.Query().IsEmpty());
        // On an empty set DeleteCurrent has nothing to delete and returns false.
        QVERIFY(!set.DeleteCurrent());
    }

    void repairsKeepEmptyValuesEmpty()
    {
        TRepairSet set;
        TRepairWhere all;
        QStringList lines;
        // Repair searches take a list and fill it with a text description of the criteria.
        set.Search(all, lines);
        QVERIFY(set.Query().IsEmpty());
        RRepair r = NewRepair(m_lathe);
        // A new repair leaves its dates and cost null, not zero.
        QVERIFY(r.SendDate.isNull() && r.RepairDate.isNull() && r.RepairCost.isNull());
        r.Trouble = "异响";
        QVERIFY(set.SaveRec(r));
        QCOMPARE(r.Id, 1);
        RRepair back;
        QVERIFY(TRepairSet::FindRec(1, back));
        QVERIFY(back.RepairCost.isNull());
        QVERIFY(back.RepairDate.isNull());
        QCOMPARE(back.Trouble, QString("异响"));
        // A record found by Id comes with its equipment's full department path.
        QCOMPARE(back.Eqi.UseDeptPath, QString("\\\\总厂\\车间"));
        // A cost of zero must be stored as 0, unlike the null stored before.
        back.RepairCost = 0.0;
        back.RepairDate = at(2023, 5, 1, 8, 30);
        // The search runs again so the set's current row is repair 1, which SaveRec updates and
        // DeleteCurrent then removes.
        set.Search(all, lines);
        QVERIFY(set.SaveRec(back));
        QVERIFY(TRepairSet::FindRec(1, r));
        QCOMPARE(r.RepairCost.toDouble(), 0.0);
        QVERIFY(!r.RepairCost.isNull());
        QCOMPARE(r.RepairDate.toDateTime(), at(2023, 5, 1, 8, 30));
        QVERIFY(set.DeleteCurrent());
        QVERIFY(set.Query().IsEmpty());
    }

    void repairSearchAndItsDescription_data()
    {
        QTest::addColumn<Criteria>("criteria");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("expected");
        // With no criteria the description is one fixed line and all three repairs are listed.
        QTest::newRow("none") << Criteria{} << QStringList{"查找所有记录如下:"} << QList<int>{1, 2, 3};
        QTest::newRow("repair date range")
            << Criteria{{"RepairDate1", at(2023, 4, 1)}, {"RepairDate2", at(2023, 4, 2, 12, 0)}}
            << QStringList{"查找条件为: \"修复日期\"在\"2023-04-01\"和\"2023-04-02 12:00:00\"之间 的记录如下:"}
            // the bound is the day at midnight: 09:00 that day is after it
            << QList<int>{1};
        // The repair date goes up to midnight on 04-02, which keeps repair 1 and drops repair 2 at
        // 09:00. Send date 03-01 or later keeps 1 and 3. Each further condition is described on
        // its own line starting with 并且.
        QTest::newRow("upper bound and send date")
            << Criteria{{"RepairDate2", at(2023, 4, 2)}, {"SendDate1", at(2023, 3, 1)}}
            << QStringList{"查找条件为: \"修复日期\"在\"2023-04-02\"之前", "并且\"送修日期\"在\"2023-03-01\"之后 的记录如下:"}
            << QList<int>{1};
        // The criterion is department 01 and its sub-departments, so both lathe repairs match. The
        // description shows the department path, not the code.
        QTest::newRow("department and below")
            << Criteria{{"UseDeptId", "01"}} << QStringList{"查找条件为: \"使用部门\"是\"\\\\总厂\" 的记录如下:"} << QList<int>{1, 2};
        // Only repair 3's remark contains "50%", and the quote in the class value appears
        // unescaped in the description.
        QTest::newRow("texts")
            << Criteria{{"EqiPartNo", "P-"}, {"EqiClassA", "机'"}, {"Remarks", "50%"}}
            << QStringList{"查找条件为: \"型号规格\"包含\"P-\"", "并且\"类别一\"是\"机'\"", "并且\"维修备注\"包含\"50%\" 的记录如下:"}
            << QList<int>{3};
        // The description follows the fields' own order, not the order the criteria were filled.
        // Repair 2 stores "大厂张李" in all four columns, so each fragment occurs in it. The other
        // repairs store empty text.
        QTest::newRow("people")
            << Criteria{{"RepairFactory", "厂"}, {"Handman", "张"}, {"Sanctionman", "李"}, {"RepairClass", "大"}}
            << QStringList{"查找条件为: \"维修级别\"是\"大\"", "并且\"维修人员\"是\"厂\"", "并且\"申请人\"是\"张\"",
                           "并且\"批准人\"是\"李\" 的记录如下:"}
            << QList<int>{2};
    }
    void repairSearchAndItsDescription()
    {
        QFETCH(Criteria, criteria);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, expected);
        Database().Execute("update equipments set ClassA='机加' where Code='L1'");
        // The doubled quote stores the mill's class as 机'加.
        Database().Execute("update equipments set ClassA='机''加' where Code='M1'");
        auto repair = [](int id, int eqi, const QDateTime &date, const QDateTime &sent, const QString &remark, const QString &people) {
            Database().Execute("insert into repair(Id, EqiId, RepairDate, SendDate, Remark, RepairFactory, Handman, Sanctionman, RepairClass)"
                               " values(:Id, :EqiId, :D, :S, :R, :P, :P, :P, :P)",
                               {DBParam("Id", id), DBParam("EqiId", eqi), DBParam("D", date), DBParam("S", sent),
                                DBParam("R", remark), DBParam("P", people)});
        };
        // All four people columns of a repair take the same :P value.
        repair(1, m_lathe.Id, at(2023, 4, 1), at(2023, 3, 15), "普通", "");
        repair(2, m_lathe.Id, at(2023, 4, 2, 9, 0), at(2023, 2, 1), "", "大厂张李");
        repair(3, m_mill.Id, at(2023, 4, 3), at(2023, 3, 20), "'50%'", "");
        TRepairWhere where;
        fill(where.DataSet(), criteria);
        TRepairSet set;
        // The list starts with an unrelated line, so the comparison shows that Search replaces the
        // list's contents instead of appending to it.
        QStringList got = {"old line"};
        set.Search(where, got);
        QCOMPARE(got, lines);
        QCOMPARE(ids(set), expected);
    }
};

QTEST_MAIN(TestMoveRepair)
#include "tst_moverepair.moc"
