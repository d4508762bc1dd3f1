// engines: sqlite postgres
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/department.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QTest>

class TestDepartment : public DatabaseTest {
    Q_OBJECT

    static QStringList codes()
    {
        // Lists the codes in the list's row order.
        QStringList out;
        TDataSet &ds = DeptList().DataSet();
        for (ds.First(); !ds.Eof(); ds.Next())
            out << DeptList().CodeFld->AsString();
        return out;
    }

    static void insert(const QString &code, const QString &name)
    {
        // Writes straight to the table; the list is only reloaded where a test calls Load.
        Database().Execute("insert into department(Code,Name) values(:Code,:Name)", {DBParam("Code", code), DBParam("Name", name)});
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Each test starts with no departments and an empty list.
        Database().Execute("delete from department");
        DeptList().Load();
    }

    // Each level adds two digits; the first top-level code is 00 and the first child of 01 is
    // 0100.
    void codesFollowTheTwoDigitScheme()
    {
        QCOMPARE(DeptList().AddChild("", "总厂"), QString("00"));
        QCOMPARE(DeptList().AddChild("", "分厂"), QString("01"));
        QCOMPARE(DeptList().AddChild("01", "车间"), QString("0100"));
        QCOMPARE(DeptList().AddChild("0100", "班组"), QString("010000"));
        // gaps are not reused: the next child follows the highest one
        insert("0105", "仓库");
        // 0105 is inserted without a reload, yet the next child of 01 is 0106, one past the
        // highest stored child.
        QCOMPARE(DeptList().AddChild("01", "质检"), QString("0106"));
        QCOMPARE(codes(), QStringList({"00", "01", "0100", "010000", "0105", "0106"}));
    }

    void fullNamesAndParentPositions()
    {
        insert("01", "总厂");
        insert("0103", "车间");
        insert("010300", "班组");
        insert("0105", "仓库");
        insert("02", "分厂");
        insert("0204", "配电");
        insert("030100", "缺层"); // levels 03 and 0301 missing
        DeptList().Load();
        struct Row {
            QString code, path;
            int father;
        };
        // Paths are two backslashes then the names joined by one backslash; father is the parent's
        // row number, and 0 at the top level.
        const QList<Row> expected = {
            {"01", "\\\\总厂", 0},
            {"0103", "\\\\总厂\\车间", 1},
            {"010300", "\\\\总厂\\车间\\班组", 2},
            {"0105", "\\\\总厂\\仓库", 1},
            {"02", "\\\\分厂", 0},
            {"0204", "\\\\分厂\\配电", 5},
            {"030100", "\\\\缺层", 6},
        };
        // The list holds every department in code order.
        TDataSet &ds = DeptList().DataSet();
        QCOMPARE(ds.RecordCount(), expected.size());
        ds.First();
        for (const Row &r : expected) {
            QCOMPARE(DeptList().CodeFld->AsString(), r.code);
            QCOMPARE(DeptList().PathFld->AsString(), r.path);
            QCOMPARE(DeptList().FatherIndexFld->AsInteger(), r.father);
            ds.Next();
        }
        QString path = "unchanged";
        // An unknown code leaves the path argument unchanged.
        DeptList().GetPath("99", path);
        QCOMPARE(path, QString("unchanged"));
        DeptList().GetPath("010300", path);
        QCOMPARE(path, QString("\\\\总厂\\车间\\班组"));
    }

    void renameReachesDescendantsAndKeepsTheNote()
    {
        insert("01", "总厂");
        insert("0100", "车间");
        // The note is set directly; a rename must change the name and the descendants' paths but
        // keep it.
        Database().Execute("update department set [Note]='保留' where Code='01'");
        DeptList().Rename("01", "集团");
        QCOMPARE(DeptList().PathOf("0100"), QString("\\\\集团\\车间"));
        ScratchSet().Open("select Name, [Note] from department where Code='01'");
        QCOMPARE(ScratchSet().DataSet().FieldByName("Name")->AsString(), QString("集团"));
        QCOMPARE(ScratchSet().DataSet().FieldByName("Note")->AsString(), QString("保留"));
    }

    void deleteBranchTakesEverythingBelow()
    {
        // Codes 0100 and 010003 sit below 01, so they go with it; 02 and its child stay.
        for (const char *c : {"01", "0100", "010003", "02", "0201"})
            insert(c, c);
        DeptList().DeleteBranch("01");
        QCOMPARE(codes(), QStringList({"02", "0201"}));
    }

    // Codes must be pairs of digits, so an odd length, a letter or an underscore is refused; 01
    // already has child 0199, so it has no next child.
    void badCodesAndFullParentsAreRefused_data()
    {
        QTest::addColumn<QString>("father");
        QTest::addColumn<QString>("message");
        QTest::newRow("odd length") << "012" << "两位数字";
        QTest::newRow("not digits") << "0A" << "两位数字";
        QTest::newRow("wildcard") << "0_" << "两位数字";
        QTest::newRow("99 used") << "01" << "已用到 99";
    }
    void badCodesAndFullParentsAreRefused()
    {
        QFETCH(QString, father);
        QFETCH(QString, message);
        insert("01", "总厂");
        insert("0199", "满");
        DeptList().Load();
        try {
            DeptList().AddChild(father, "新");
            QFAIL("no error");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // A refused add leaves the departments as they were.
        QCOMPARE(codes(), QStringList({"01", "0199"}));
        // the same checks guard the delete: an empty code would take every department
        QVERIFY_THROWS_EXCEPTION(Exception, DeptList().DeleteBranch(""));
        QCOMPARE(codes().size(), 2);
    }

    void deptFieldLooksUpNameAndPath()
    {
        insert("01", "总厂");
        insert("0100", "车间");
        DeptList().Load();
        TDataSet ds;
        // The department field adds name and full-path fields to the data set, filled from the
        // department list when the code is set.
        TDeptFld dept(ds);
        ds.CreateDataSet();
        ds.Append();
        dept->SetValue("0100");
        QCOMPARE(dept.NameFld->AsString(), QString("车间"));
        QCOMPARE(dept.PathFld->AsString(), QString("\\\\总厂\\车间"));
        QCOMPARE(dept.NameFld->DisplayLabel(), QString("使用部门"));
        QCOMPARE(dept.PathFld->DisplayLabel(), QString("使用部门全称"));
        // An unknown code leaves both looked-up fields null.
        dept->SetValue("09");
        QVERIFY(dept.NameFld->IsNull());
        QVERIFY(dept.PathFld->IsNull());
    }
};

QTEST_MAIN(TestDepartment)
#include "tst_department.moc"
