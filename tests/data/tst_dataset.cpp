// engines: sqlite postgres
#include "data/clientdataset.h"
#include "data/datasetmodel.h"
#include "data/errors.h"
#include "data/queryset.h"
#include "data/recordset.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {
// A query wrapper with declared fields, as the table wrappers build them.
class DeptQuery : public TQuerySet {
public:
    // Declares Code, Name and Note, then a lookup field Level derived from Code. Going by the
    // checks below, an empty label falls back to the field name, and the fourth argument false
    // leaves Note hidden.
    DeptQuery()
    {
        code = AddField(TFieldKind::String, "Code", "编码", true, 20);
        name = AddField(TFieldKind::WideString, "Name", "名称", true, 60);
        note = AddField(TFieldKind::WideString, "Note", "", false);
        Query().AddLookupField(TFieldKind::WideString, "Level", "级别", "Code",
                               [](const QVariant &c) { return QVariant(c.toString().size() / 2); });
    }
    // The pointers AddField returns, used by the tests to read and write the current row.
    TField *code, *name, *note;
};
} // namespace

// Uses Database(), ScratchSet() and m_boxes from DatabaseTest; the department table is shared by
// all tests, so each test leaves it with the five seeded rows.
class TestDataSet : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The base setup runs first, then five department rows are seeded. In Code order they are
        // 00, 0000, 01, 02, 03 ("0000" sorts after "00"), which fixes the row numbers the tests
        // expect.
        DatabaseTest::initTestCase();
        const char *rows[][2] = {{"00", "行政部"}, {"0000", "办公室"}, {"01", "设备科"}, {"02", "Ab"}, {"03", "ab"}};
        for (auto &r : rows)
            Database().Execute("insert into department(Code, Name) values (:Code, :Name)", {DBParam("Code", r[0]), DBParam("Name", r[1])});
    }

    void declaredFieldsAndLookups()
    {
        DeptQuery q;
        // Open returns the number of rows read.
        QCOMPARE(q.Open("select Code, Name, Note from department order by Code"), 5);
        // The lookup is found by "level" although it was declared as "Level", so FieldByName
        // ignores case here.
        QCOMPARE(q.Query().FieldByName("level")->DisplayLabel(), QString("级别"));
        // Record numbers count from zero: row 1 in Code order is "0000".
        q.Query().SetRecNo(1);
        QCOMPARE(q.code->AsString(), QString("0000"));
        // "0000" has four characters, and 4 / 2 gives 2.
        QCOMPARE(q.Query().FieldByName("Level")->AsInteger(), 2);
        QVERIFY(q.note->IsNull());
        // The label was declared empty, so the field name is shown.
        QCOMPARE(q.note->DisplayLabel(), QString("Note"));
        QCOMPARE(q.name->Size(), 60);
        QVERIFY(!q.note->Visible());
        // a statement that lacks a declared column is refused
        QVERIFY_THROWS_EXCEPTION(Exception, q.Open("select Code from department"));
    }

    // The failure is thrown as an information for the window that ran the command to show.
    void sqlErrorIsThrownAsInformation()
    {
        DeptQuery q;
        QString message;
        try {
            q.Open("select Code, Name, Note from nosuch");
        } catch (const EInformation &e) {
            message = e.message();
        }
        // The set itself opens no message box: the error only travels in the exception.
        QCOMPARE(m_boxes.texts().size(), 0);
        // Only the fixed prefix and the echoed statement are compared; the engine's own error text
        // that follows differs between engines.
        QVERIFY2(message.startsWith("SQL语句错误,原文如下:\r\nselect Code, Name, Note from nosuch\r\n\r\n错误提示:\r\n"), qPrintable(message));
        // A failed Open leaves the set inactive.
        QVERIFY(!q.Query().Active());
    }

    void cursorAndCacheEdits()
    {
        DeptQuery q;
        q.Open("select Code, Name, Note from department order by Code");
        TDataSet &ds = q.Query();
        QVERIFY(ds.Locate("Code", "02"));
        // In Code order "02" is row 3.
        QCOMPARE(ds.RecNo(), 3);
        QVERIFY(!ds.Locate("Code", "99"));
        // A failed Locate leaves the cursor where it was.
        QCOMPARE(ds.RecNo(), 3);
        q.name->SetValue("改名");
        // Writing a field on a browsed row puts the set into Edit without an explicit Edit call.
        QCOMPARE(ds.state(), TDataSet::State::Edit);
        q.Cancel();
        // Cancel restores the value read from the database.
        QCOMPARE(q.name->AsString(), QString("Ab"));
        q.name->SetValue("改名");
        q.Post();
        QCOMPARE(q.name->AsString(), QString("改名"));
        ds.Append();
        q.code->SetValue("09");
        q.Post();
        // Append and Post add a cached row: 5 + 1 = 6.
        QCOMPARE(ds.RecordCount(), 6);
        ds.Insert();
        ds.Cancel();
        // A pending Insert that is cancelled adds no row.
        QCOMPARE(ds.RecordCount(), 6);
        // the database never sees cached changes
        QCOMPARE(ScratchSet().Open("select * from department where Name='改名' or Code='09'"), 0);
        ds.First();
        int seen = 0;
        // Eof turns true only after Next passes the last row, so the loop counts every cached row,
        // including the appended one.
        while (!ds.Eof()) {
            ++seen;
            ds.Next();
        }
        QCOMPARE(seen, 6);
    }

    // Requery("Code") reads the rows again and returns to the row holding the same Code value.
    void requeryKeepsTheRow()
    {
        DeptQuery q;
        q.Open("select Code, Name, Note from department order by Code");
        q.Query().Locate("Code", "01");
        // '001' sorts before '01', so the current row's position shifts by one, yet the cursor
        // must stay on "01".
        Database().Execute("insert into department(Code, Name) values ('001', 'new')");
        q.Requery("Code");
        QCOMPARE(q.Query().RecordCount(), 6);
        QCOMPARE(q.code->AsString(), QString("01"));
        Database().Execute("delete from department where Code in ('01', '001')");
        q.Requery("Code");
        // When the remembered Code no longer exists, the cursor falls back to row 0.
        QCOMPARE(q.Query().RecNo(), 0);
        // The seeded row is put back for the tests that follow.
        Database().Execute("insert into department(Code, Name) values ('01', '设备科')");
    }

    void sortKeepsTheCurrentRow()
    {
        DeptQuery q;
        q.Open("select Code, Name, Note from department order by Code");
        q.Query().Locate("Code", "01");
        // The sort text lists columns with an optional DESC. The cursor stays on the record it was
        // on before the sort.
        q.Query().SetSort("Name DESC, Code");
        QCOMPARE(q.code->AsString(), QString("01"));
        q.Query().First();
        QStringList names;
        for (; !q.Query().Eof(); q.Query().Next())
            names << q.name->AsString();
        // Chinese order (./test.sh runs without a system language), descending: the Hanzi by
        // pinyin xing, she, ban, then the Latin names, which come before them ascending
        QCOMPARE(names, QStringList({"行政部", "设备科", "办公室", "Ab", "ab"}));
        // A sort on a column the set lacks throws.
        QVERIFY_THROWS_EXCEPTION(Exception, q.Query().SetSort("Nope ASC"));
    }

    void displayTexts_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("shown");
        // A stored time of midnight is shown as the date alone.
        QTest::newRow("date at midnight") << QVariant(QDateTime(QDate(2008, 3, 5), QTime(0, 0))) << "BuyDate" << "2008-03-05";
        QTest::newRow("date with time") << QVariant(QDateTime(QDate(2008, 3, 5), QTime(14, 30, 5))) << "BuyDate" << "2008-03-05 14:30:05";
        QTest::newRow("whole number") << QVariant(-12) << "DurableYears" << "-12";
        // A fraction is shown without trailing zeros: 1234.5, not 1234.50.
        QTest::newRow("fraction") << QVariant(1234.5) << "OriginalValue" << "1234.5";
        // A null is shown as empty text.
        QTest::newRow("null") << QVariant() << "OriginalValue" << "";
        QTest::newRow("text") << QVariant("车床 A-1") << "EqiName" << "车床 A-1";
    }
    void displayTexts()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, column);
        QFETCH(QString, shown);
        Database().Execute("delete from equipments");
        // The column name is put into the statement text while the value is bound, so each row can
        // store its own type.
        Database().Execute(QString("insert into equipments(Id, %1) values (1, :V)").arg(column), {DBParam("V", stored)});
        TRecordSet set;
        set.Open("select * from equipments");
        const TField *field = set.DataSet().FieldByName(column);
        // CellText reads any row by index. Row 0 is also the current row, so the field's
        // DisplayText must give the same text.
        QCOMPARE(set.DataSet().CellText(0, field), shown);
        QCOMPARE(field->DisplayText(), shown);
        Database().Execute("delete from equipments");
    }

    // Rows whose text passes 32 KB keep wider cell offsets; nulls and the cells after a long
    // one read back right either way, from the database and after an edit of the cache.
    void cellsAroundLongTexts_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("empty") << 0;
        QTest::newRow("short") << 40;
        // Ten characters under 32767 stays narrow; the next row, 32768, is the first one past the
        // limit.
        QTest::newRow("just narrow") << 32767 - 10;
        QTest::newRow("just wide") << 32768;
        QTest::newRow("long") << 200000;
    }
    void cellsAroundLongTexts()
    {
        QFETCH(int, length);
        // The remark is length copies of 'x', so the empty row stores an empty string rather than
        // a null.
        const QString remark(length, QLatin1Char('x'));
        Database().Execute("delete from equipments");
        Database().Execute("insert into equipments(Id, PartNo, Remark, Code) values (1, null, :Remark, 'E1')", {DBParam("Remark", remark)});
        TRecordSet set;
        set.Open("select Id, PartNo, Remark, Code from equipments");
        TDataSet &ds = set.DataSet();
        // Checks the null cell before the long text, the text itself, and the cells after it. A
        // wrong offset would show up as a bad Code or Id.
        auto check = [&](const QString &code) {
            QVERIFY(ds.FieldByName("PartNo")->IsNull());
            QCOMPARE(ds.FieldByName("Remark")->AsString(), remark);
            QCOMPARE(ds.FieldByName("Code")->AsString(), code);
            QCOMPARE(ds.FieldByName("Id")->AsInteger(), 1);
        };
        check("E1");
        // Editing a cell after the long one makes the cache rewrite the row, and check reads it
        // back again.
        ds.FieldByName("Code")->SetValue("E2");
        ds.Post();
        check("E2");
        Database().Execute("delete from equipments");
    }

    void recordSetHelpers()
    {
        TRecordSet set;
        // With no field given, JoinValues returns an empty string even before the set is opened.
        QCOMPARE(set.JoinValues(nullptr, "\r\n"), QString());
        set.Open("select Code from department where Code in ('00','01','02') order by Code");
        QCOMPARE(set.JoinValues(set.DataSet().FieldByName("Code"), "\r\n"), QString("00\r\n01\r\n02"));
        // DeleteAll empties the cache; as the next line checks, the table keeps all five rows.
        set.DeleteAll();
        QCOMPARE(set.DataSet().RecordCount(), 0);
        QCOMPARE(ScratchSet().Open("select * from department"), 5);
    }

    void clientDataSetSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("expected");
        // Expected sizes as listed: 10 gives 20, 60 stays 60, and 500 is cut to 140.
        QTest::newRow("small keeps default") << 10 << 20;
        QTest::newRow("medium") << 60 << 60;
        QTest::newRow("capped") << 500 << 140;
    }
    void clientDataSetSizes()
    {
        QFETCH(int, size);
        QFETCH(int, expected);
        TZwClientDataSet set;
        QCOMPARE(set.AddField(TFieldKind::String, "Name", "名称", true, size)->Size(), expected);
    }

    void modelFollowsTheSet()
    {
        DeptQuery q;
        TDataSetModel model(&q.Query());
        // The tester is attached before Open, so it checks every signal the model sends while the
        // set opens, grows, shrinks and closes.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        q.Open("select Code, Name, Note from department order by Code");
        QCOMPARE(model.rowCount(), 5);
        // Four columns: the three declared fields plus the Level lookup.
        QCOMPARE(model.columnCount(), 4);
        // The header of column 1 is Name's label.
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("名称"));
        QCOMPARE(model.data(model.index(2, 1)).toString(), QString("设备科"));
        q.Query().Append();
        q.code->SetValue("07");
        q.Post();
        QCOMPARE(model.rowCount(), 6);
        q.Query().Delete();
        QCOMPARE(model.rowCount(), 5);
        q.Query().Close();
        // Closing the set leaves the model with no rows.
        QCOMPARE(model.rowCount(), 0);
    }

    // Rows read again are merged in place within their scope: a changed row takes its values,
    // a deleted one goes (also one before the current row), a new one comes; rows outside the
    // scope keep what they showed, the current row stays and so does the sort.
    void refreshRowsInPlace_data()
    {
        QTest::addColumn<QList<qint64>>("groups");
        QTest::addColumn<QStringList>("rows");
        // Only group 1 is read again. Id 5 is in group 2, so it keeps 丁 although the table now
        // holds 丁丁.
        QTest::newRow("group 1") << QList<qint64>{1} << QStringList{"6 戊", "5 丁", "2 乙乙", "1 甲"};
        // An empty key list reads every row, so Id 5 also takes 丁丁.
        QTest::newRow("every row") << QList<qint64>{} << QStringList{"6 戊", "5 丁丁", "2 乙乙", "1 甲"};
    }
    void refreshRowsInPlace()
    {
        QFETCH(QList<qint64>, groups);
        QFETCH(QStringList, rows);
        Database().Execute("create table follow(Id int primary key, Grp int, Name varchar(20))");
        const char *names[] = {"甲", "乙", "丙", "丁"};
        // Ids come out as 1, 2, 3, 5 (id + 1 when id is 4). The first three rows are in group 1
        // and Id 5 is in group 2.
        for (int id = 1; id <= 4; ++id)
            Database().Execute("insert into follow(Id, Grp, Name) values (:Id, :Grp, :Name)",
                               {DBParam("Id", id + (id == 4)), DBParam("Grp", id == 4 ? 2 : 1), DBParam("Name", names[id - 1])});
        TQuerySet q;
        TField *id = q.AddField(TFieldKind::Integer, "Id", "");
        q.AddField(TFieldKind::Integer, "Grp", "");
        TField *name = q.AddField(TFieldKind::WideString, "Name", "");
        // the grid's model counts the rows from the set's announcements
        TDataSetModel model(&q.Query());
        q.Open("select * from follow order by Id");
        // In Id DESC order the rows are 5, 3, 2, 1, so deleting 3 removes a row before the current
        // one.
        q.Query().SetSort("Id DESC");
        // The current row is Id 2; it must stay current through the merge.
        QVERIFY(q.Query().Locate("Id", 2));

        Database().Execute("update follow set Name='乙乙' where Id=2");
        Database().Execute("update follow set Name='丁丁' where Id=5");
        Database().Execute("delete from follow where Id=3");
        Database().Execute("insert into follow(Id, Grp, Name) values (6, 1, '戊')");
        q.RefreshRows("Grp", groups);
        QStringList shown;
        // The rows are counted through the model, so a merge that changes the cache without
        // telling the model gives the wrong count.
        for (int row = 0; row < model.rowCount(); ++row)
            shown << q.Query().CellText(row, id) + " " + q.Query().CellText(row, name);
        QCOMPARE(shown, rows);
        // The cursor is still on Id 2 after the merge.
        QCOMPARE(id->AsInteger(), 2);
        Database().Execute("drop table follow");
    }

    // The indexes a merge looks rows up by stay right through every change of the cached
    // rows: after each step of a sequence, the rows found for every value (and for one no row
    // holds) are those a scan of the rows finds; a sorted set is still in its order (sorting it
    // again changes nothing), the current row stays on its record, and at the end the set
    // holds what the table holds. A step changes the table ("set Id Name", "grp Id Grp",
    // "del Id", "ins Id Grp Name", "delrange From To") or the set ("refresh [Id...]",
    // "refreshgrp Grp", "sort Text", "locate Id", "cachedel", "cacheins Id").
    void indexFollowsTheRows_data()
    {
        // When true, the set is switched to reading its rows in slices before the query runs.
        QTest::addColumn<bool>("slices");
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("sorted, rows moving") << false << QStringList{
            "sort Name", "locate 100", "set 5 zz", "set 150 aa", "refresh 5 150", "del 7", "ins 301 3 mm", "refresh 7 301",
            "set 100 ab", "refresh 100", "sort Grp DESC,Name", "set 10 cc", "grp 11 6", "set 12 cc", "refresh 10 11 12 13"};
        QTest::newRow("by group, read in slices") << true << QStringList{
            "locate 27", "grp 20 5", "set 27 xx", "refreshgrp 6", "refreshgrp 5", "del 13", "refreshgrp 6", "sort Id DESC",
            "ins 302 6 k", "refreshgrp 6"};
        QTest::newRow("cache edits between merges") << false << QStringList{
            "locate 100", "cachedel", "cacheins 500", "set 99 q", "refresh 99 100 500", "sort Name", "set 1 zz", "refresh 1 2 3"};
        QTest::newRow("many rows at once") << false << QStringList{
            "sort Name", "locate 30", "delrange 50 200", "ins 400 1 a", "set 30 zzz", "refresh", "set 31 b", "refresh 31"};
    }
    void indexFollowsTheRows()
    {
        QFETCH(bool, slices);
        QFETCH(QStringList, steps);
        Database().Execute("drop table if exists indexed");
        // Ids 1 to 300, Grp is id % 7 (0 to 6), and Name is 名 followed by (id * 37) % 101. For
        // example, id 3 gives Grp 3 and Name 名10, so many rows share a name.
        Database().Execute("create table indexed(Id int primary key, Grp int, Name varchar(20))");
        {
            // The 300 inserts run inside one transaction, committed at the end.
            TTransaction t;
            for (int id = 1; id <= 300; ++id)
                Database().Execute("insert into indexed(Id, Grp, Name) values (:Id, :Grp, :Name)",
                                   {DBParam("Id", id), DBParam("Grp", id % 7), DBParam("Name", QString("名%1").arg((id * 37) % 101))});
            t.Commit();
        }
        TQuerySet q;
        TField *id = q.AddField(TFieldKind::Integer, "Id", "");
        TField *grp = q.AddField(TFieldKind::Integer, "Grp", "");
        TField *name = q.AddField(TFieldKind::WideString, "Name", "");
        TDataSet &ds = q.Query();
        ds.SetReadInSlices(slices);
        // the grid's model counts the rows from the set's announcements
        TDataSetModel model(&ds);
        q.Run("select * from indexed order by Id");
        // 0 means no current row is checked; it is set only by a locate step.
        int current = 0;
        auto ids = [&] {
            QList<int> out;
            for (int row = 0; row < ds.RecordCount(); ++row)
                out << ds.CellValue(row, id).toInt();
            return out;
        };
        for (const QString &step : steps) {
            const QStringList w = step.split(' ');
            const QString verb = w[0];
            // Reads word i of the step as an integer, so "ins 301 3 mm" gives Id 301 and Grp 3.
            auto n = [&](int i) { return w[i].toInt(); };
            if (verb == "set")
                Database().Execute("update indexed set Name=:Name where Id=:Id", {DBParam("Name", w[2]), DBParam("Id", n(1))});
            else if (verb == "grp")
                Database().Execute("update indexed set Grp=:Grp where Id=:Id", {DBParam("Grp", n(2)), DBParam("Id", n(1))});
            else if (verb == "del")
                Database().Execute("delete from indexed where Id=:Id", {DBParam("Id", n(1))});
            else if (verb == "delrange")
                Database().Execute("delete from indexed where Id between :A and :B", {DBParam("A", n(1)), DBParam("B", n(2))});
            else if (verb == "ins")
                Database().Execute("insert into indexed(Id, Grp, Name) values (:Id, :Grp, :Name)",
                                   {DBParam("Id", n(1)), DBParam("Grp", n(2)), DBParam("Name", w[3])});
            else if (verb == "refresh") {
                QList<qint64> keys;
                for (int i = 1; i < w.size(); ++i)
                    keys << n(i);
                // A plain "refresh" passes an empty key list, which reads every row.
                q.RefreshRows("Id", keys);
            } else if (verb == "refreshgrp")
                q.RefreshRows("Grp", {n(1)});
            else if (verb == "sort")
                ds.SetSort(step.mid(5));
            else if (verb == "locate") {
                QVERIFY(ds.Locate("Id", n(1)));
                current = n(1);
            } else if (verb == "cachedel") {
                ds.Delete();
                // Deleting the current row moves the cursor, so the current row is no longer
                // checked.
                current = 0;
            } else if (verb == "cacheins") {
                ds.Insert();
                id->SetValue(n(1));
                grp->SetValue(1);
                // The row exists only in the cache: Id n, Grp 1, no Name. A later refresh of that
                // Id removes it, since the table lacks it.
                q.Post();
                current = 0;
            } else
                QFAIL(qPrintable("unknown step " + step));

            for (TField *field : {id, grp}) {
                // Maps each value to the rows holding it, found by a plain scan of the cache.
                QMap<int, QList<int>> scanned;
                for (int row = 0; row < ds.RecordCount(); ++row)
                    scanned[ds.CellValue(row, field).toInt()] << row;
                // Adds -1, which no row in these steps holds, so RowsHolding must return nothing
                // for it.
                scanned[-1];
                for (auto it = scanned.cbegin(); it != scanned.cend(); ++it) {
                    const std::vector<int> found = ds.RowsHolding(field, it.key());
                    QList<int> rows(found.begin(), found.end());
                    // Sorted because the comparison does not depend on the order in which
                    // RowsHolding returns rows.
                    std::sort(rows.begin(), rows.end());
                    QVERIFY2(rows == it.value(), qPrintable(QString("%1 %2=%3 after \"%4\"").arg(field->FieldName()).arg(it.key()).arg(rows.size()).arg(step)));
                }
            }
            // The model must have followed every insert and removal the step caused.
            QCOMPARE(model.rowCount(), ds.RecordCount());
            if (!ds.Sort().isEmpty()) {
                const QList<int> shown = ids();
                // Sorting again by the same text must not move any row, which proves the merge
                // kept the order.
                ds.SetSort(ds.Sort());
                QVERIFY2(ids() == shown, qPrintable("out of order after " + step));
            }
            if (current)
                QVERIFY2(id->AsInteger() == current, qPrintable(QString("current row %1 after %2").arg(id->AsInteger()).arg(step)));
        }
        // Removes a cached Id 500 row that the table lacks, so the cache can match the table.
        q.RefreshRows("Id", {500});
        QStringList cached, stored;
        for (int row = 0; row < ds.RecordCount(); ++row)
            cached << ds.CellText(row, id) + " " + ds.CellText(row, grp) + " " + ds.CellText(row, name);
        TRecordSet table;
        table.Open("select Id, Grp, Name from indexed");
        for (TDataSet &t = table.DataSet(); !t.Eof(); t.Next())
            stored << t.Fields(0)->AsString() + " " + t.Fields(1)->AsString() + " " + t.Fields(2)->AsString();
        // Both lists are sorted because the set's order differs from the table's.
        cached.sort();
        stored.sort();
        QCOMPARE(cached, stored);
        Database().Execute("drop table indexed");
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestDataSet)
#include "tst_dataset.moc"
