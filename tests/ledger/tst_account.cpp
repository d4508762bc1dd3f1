// engines: sqlite postgres
#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/accountable.h"
#include "ledger/department.h"
#include "ledger/equipment.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Builds a date-time with seconds left at zero, so values compared after a round trip need no
// second-level precision.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Reads the first column of the first row as an integer, so the statement must return at least one
// row; every caller passes a count or max query.
int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

QStringList columnsOf(const QString &table)
{
    // The false condition returns no rows, yet the record still carries every column name; names
    // are lower-cased so the comparison does not depend on how each engine reports their case.
    auto q = Database().OpenQuery("select * from " + table + " where 1=0", {});
    QStringList out;
    for (int i = 0; i < q->record().count(); ++i)
        out << q->record().fieldName(i).toLower();
    return out;
}

bool tableExists(const QString &table)
{
    // Any database error from the count is taken as a missing table, not only a missing-table
    // error.
    try {
        Database().OpenQuery("select count(*) from " + table, {});
        return true;
    } catch (const EDatabaseError &) {
        return false;
    }
}

// Opens all sub-ledgers before saving, and the saved record comes back with its Id, which the
// tests use to name tables such as accountable1.
RAccount newAccount(const QString &name)
{
    TAccountSet set;
    set.OpenAll();
    RAccount acc;
    acc.AcountName = name;
    acc.AcountNotes = name + "说明";
    // The notes are the name followed by 说明, which the definition test checks for the first
    // sub-ledger.
    if (!set.SaveRec(acc))
        throw Exception("account not saved");
    return acc;
}

RAccountfield newField(int acountId, int fldType, const QString &label)
{
    TAccountfieldsSet set;
    set.OpenFields(acountId);
    RAccountfield f;
    f.AcountId = acountId;
    // The type is cast from a plain int, so a test can pass values outside the valid range 0..4.
    f.FldType = TAccountFieldType(fldType);
    f.FldLabel = label;
    if (!set.SaveRec(f))
        throw Exception("field not saved");
    return f;
}

RAccountX definition(int acountId)
{
    // Reloads on each call, so the result reflects the rows as they are now stored; an unknown Id
    // throws.
    LoadAccountDefs();
    for (const RAccountX &def : AccountDefs())
        if (def.Id == acountId)
            return def;
    throw Exception("no such definition");
}

} // namespace

// Each test starts from a recreated database, so Ids, field numbers and table names begin again at
// 1.
class TestAccount : public DatabaseTest {
    Q_OBJECT

    static REquipment equipment(const QString &code, const QString &status, const QString &dept, const QString &place,
                                const QVariant &buyDate)
    {
        REquipment r;
        r.Code = code;
        r.EqiName = code + "名";
        r.Status = status;
        r.UseDeptId = dept;
        r.FixPlace = place;
        r.BuyDate = buyDate;
        // A weight is always stored so the search test can show that the joined result leaves it
        // out.
        r.Weight = 5.0;
        TEquipmentCustomSet::StoreRec(r);
        return r;
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Recreate must follow the base init so every test sees an empty ledger schema.
        m_db->Recreate();
    }

    // A sub-ledger owns a table named by its Id with id and msrid columns, and each field adds a
    // column named by a number counted over all sub-ledgers.
    void definitionsCreateTablesAndColumns()
    {
        const RAccount first = newAccount("保养");
        QCOMPARE(first.Id, 1);
        // A new sub-ledger's table has only the key and the equipment link.
        QCOMPARE(columnsOf("accountable1"), QStringList({"id", "msrid"}));
        const RAccount second = newAccount("计量");
        const RAccountfield f1 = newField(first.Id, 1, "保养人");
        const RAccountfield f2 = newField(second.Id, 0, "精度");
        const RAccountfield f3 = newField(first.Id, 2, "保养日期");
        // Trace: f1 is the first field anywhere (f1, index 1), f2 the second anywhere but first of
        // sub-ledger 2 (index 1), f3 the third anywhere and second of sub-ledger 1 (index 2).
        QCOMPARE(f1.Id, 1);
        QCOMPARE(f1.FldIndex, 1);
        QCOMPARE(f1.TableName, QString("accountable1"));
        QCOMPARE(f1.FieldName, QString("f1"));
        // field numbers run over all sub-ledgers; the order within one sub-ledger is its own
        QCOMPARE(f2.FieldName, QString("f2"));
        QCOMPARE(f2.FldIndex, 1);
        QCOMPARE(f3.FieldName, QString("f3"));
        QCOMPARE(f3.FldIndex, 2);
        QCOMPARE(columnsOf("accountable1"), QStringList({"id", "msrid", "f1", "f3"}));
        QCOMPARE(columnsOf("accountable2"), QStringList({"id", "msrid", "f2"}));

        // Definitions come back in Id order, each with its fields in index order, so Fields[1] of
        // the first is the one labelled 保养日期.
        LoadAccountDefs();
        QCOMPARE(AccountDefs().size(), 2);
        QCOMPARE(AccountDefs()[0].AcountName, QString("保养"));
        QCOMPARE(AccountDefs()[0].AcountNotes, QString("保养说明"));
        QCOMPARE(AccountDefs()[0].Fields.size(), 2);
        QCOMPARE(AccountDefs()[0].Fields[1].FldLabel, QString("保养日期"));

        // renaming changes the row only
        TAccountSet accounts;
        accounts.OpenAll();
        // The copy keeps the stored Id, so SaveRec updates the row instead of adding a sub-ledger.
        RAccount renamed = first;
        renamed.AcountName = "日常保养";
        QVERIFY(accounts.SaveRec(renamed));
        QCOMPARE(definition(1).AcountName, QString("日常保养"));

        // dropping a field takes its column, dropping a sub-ledger its table
        TAccountfieldsSet fields;
        fields.OpenFields(first.Id);
        // Dropping removes both the field row and its column; only f3 stays in the set.
        QVERIFY(fields.DropField(f1));
        QCOMPARE(fields.Query().RecordCount(), 1);
        QVERIFY(!fields.DropField(f2)); // not a field of this set
        QCOMPARE(columnsOf("accountable1"), QStringList({"id", "msrid", "f3"}));
        // Dropping a sub-ledger removes its table, its field rows and its account row together.
        QVERIFY(TAccountSet::DropAccount(second));
        QVERIFY(!tableExists("accountable2"));
        QCOMPARE(count("select count(*) from accountfields where AcountId=2"), 0);
        QCOMPARE(count("select count(*) from accounts"), 1);
    }

    // An invalid field type throws before anything is stored: no field row and no new column.
    void failuresLeaveNothingHalfDone()
    {
        const RAccount acc = newAccount("保养");
        for (int badType : {5, -1}) {
            QVERIFY_THROWS_EXCEPTION(Exception, newField(acc.Id, badType, "坏"));
            QCOMPARE(count("select count(*) from accountfields"), 0);
            QCOMPARE(columnsOf("accountable1"), QStringList({"id", "msrid"}));
        }
        // a leftover table of the next number: the new sub-ledger is not half made
        Database().Execute("create table accountable2(Id int)");
        // The leftover accountable2 makes creating the table fail; the account row is not kept and
        // no transaction stays open.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, newAccount("计量"));
        QCOMPARE(count("select count(*) from accounts"), 1);
        QVERIFY(!Database().InTransaction());
        // a field of a sub-ledger whose table is gone
        Database().Execute("insert into accounts(Id, AcountName) values(3, '无表')");
        // Account 3 is inserted directly, so no accountable3 table exists; the column cannot be
        // added and the field row is not kept.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, newField(3, 1, "字段"));
        QCOMPARE(count("select count(*) from accountfields"), 0);
    }

    // Fields 甲 and 乙 start with indexes 1 and 2; the moves swap or shift these numbers, and the
    // list is read in index order.
    void movingFieldsKeepsTheirOrder()
    {
        const RAccount acc = newAccount("保养");
        const RAccountfield a = newField(acc.Id, 1, "甲");
        newField(acc.Id, 1, "乙");
        TAccountfieldsSet set;
        // Reopens the set each time so it shows the stored state; each entry is a label followed
        // by its index.
        auto order = [&] {
            set.OpenFields(acc.Id);
            QStringList out;
            for (set.Query().First(); !set.Query().Eof(); set.Query().Next())
                out << set.FldLabelFld->AsString() + QString::number(set.FldIndexFld->AsInteger());
            return out;
        };
        // 甲 moves below 乙, which takes index 1 while 甲 takes 2.
        QVERIFY(set.MoveDown(a));
        QCOMPARE(order(), QStringList({"乙1", "甲2"}));
        RAccountfield first;
        set.Query().First();
        set.GetRec(first);
        // Moving up the top field still succeeds and lowers its index from 1 to 0; 甲 keeps 2.
        QVERIFY(set.MoveUp(first));
        QCOMPARE(order(), QStringList({"乙0", "甲2"}));
        set.Query().First();
        set.GetRec(first);
        // From index 0 a move down brings 乙 back to 1, still above 甲.
        QVERIFY(set.MoveDown(first));
        QCOMPARE(order(), QStringList({"乙1", "甲2"}));
    }

    // One field of each type 0..4 is stored for one equipment, next to a sub-ledger with no
    // fields.
    void dataOfEveryTypeIsStoredPerEquipment()
    {
        const RAccount acc = newAccount("台账");
        const int types[] = {0, 1, 2, 3, 4};
        for (int t : types)
            newField(acc.Id, t, QString("类型%1").arg(t));
        // The second sub-ledger has no fields, so its table has only id and msrid.
        const RAccount empty = newAccount("空账");
        const REquipment eqi = equipment("E1", "在用", "01", "一车间", at(2023, 1, 1));
        LoadAccountDefs();

        // One entry per definition; an equipment without a row gets RowId -1 and null or invalid
        // values.
        RAccountDatas datas = TAccountableSet::LoadAccountDatas(AccountDefs(), eqi);
        QCOMPARE(datas.size(), 2);
        QCOMPARE(datas[0].RowId, -1);
        QCOMPARE(int(datas[0].Values.size()), 5);
        for (const TDBParameter &v : datas[0].Values)
            QVERIFY(v.Value.isNull() || !v.Value.isValid());
        // nothing to delete is no failure
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));

        // A quote with a semicolon, a time with minutes and a CR-LF text must come back unchanged,
        // which shows values go in as parameters.
        const QList<QVariant> values = {2.5, QString("O'Brien; --"), at(2023, 6, 1, 14, 5), QString("多行\r\n备注"), true};
        // RowId 0 asks for a new row; after the save each entry holds the Id of its row, here 1.
        datas[0].RowId = 0;
        datas[1].RowId = 0;
        for (int i = 0; i < 5; ++i)
            datas[0].Values[size_t(i)].Value = values[i];
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));
        QCOMPARE(datas[0].RowId, 1);
        QCOMPARE(datas[1].RowId, 1);
        // the entry now names its row: a second save updates it instead of adding one
        datas[0].Values[0].Value = 3.75;
        datas[0].Values[4].Value = false;
        datas[1].RowId = 1;
        // With datas[1].RowId set to 1, the empty sub-ledger cannot be updated, so the whole save
        // reports false; the row counts show that neither table gained a row.
        QVERIFY(!TAccountableSet::SaveAccountDatas(eqi, datas)); // a sub-ledger without fields cannot update
        QCOMPARE(count("select count(*) from accountable1"), 1);
        // AccountTableName gives the table of a sub-ledger from its Id, here that of the second
        // one.
        QCOMPARE(count(QString("select count(*) from %1").arg(AccountTableName(empty.Id))), 1);

        // The reads below show the values of the first entry as 3.75 and false.
        const RAccountData back = TAccountableSet::LoadAccountData(AccountDefs()[0], eqi);
        QCOMPARE(back.RowId, 1);
        QCOMPARE(back.Values[0].Value.toDouble(), 3.75);
        QCOMPARE(back.Values[1].Value.toString(), QString("O'Brien; --"));
        QCOMPARE(back.Values[2].Value.toDateTime(), at(2023, 6, 1, 14, 5));
        QCOMPARE(back.Values[3].Value.toString(), QString("多行\r\n备注"));
        QCOMPARE(back.Values[4].Value.toBool(), false);
        // Each value carries its column name, compared in lower case with the definition's
        // FieldName.
        QCOMPARE(back.Values[4].Name.toLower(), AccountDefs()[0].Fields[4].FieldName);

        // -1 removes the equipment's row
        RAccountDatas removal = {back};
        // RowId -1 on save deletes the equipment's row in that sub-ledger.
        removal[0].RowId = -1;
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, removal));
        QCOMPARE(count("select count(*) from accountable1"), 0);
    }

    void storedFieldsAndColumnsMustAgree()
    {
        // The definitions and the table's columns must match both ways: an extra column and a
        // missing one each fail the read.
        const RAccount acc = newAccount("台账");
        newField(acc.Id, 1, "甲");
        const REquipment eqi = equipment("E1", "在用", "01", "一车间", QVariant());
        // The extra f99 column has no field row, and the error names it.
        Database().Execute("alter table accountable1 add f99 varchar(10)");
        LoadAccountDefs();
        try {
            TAccountableSet::LoadAccountData(AccountDefs()[0], eqi);
            QFAIL("no error");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains("f99"), qPrintable(e.message()));
        }
        // Search on the same sub-ledger fails the same way while f99 exists.
        TAccountableSet set(acc);
        QVERIFY_THROWS_EXCEPTION(Exception, set.Search());
        // With f99 gone and f1 dropped, the error names both the field label and its column.
        Database().Execute("alter table accountable1 drop column f99");
        Database().Execute("alter table accountable1 drop column f1");
        try {
            TAccountableSet::LoadAccountData(AccountDefs()[0], eqi);
            QFAIL("no error");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains("甲") && e.message().contains("f1"), qPrintable(e.message()));
        }
    }

    // A sub-ledger the editor cannot serve is told plainly: its table is missing, or a field's
    // column, named with the sub-ledger and the field.
    void tableProblems()
    {
        // An empty string means the editor can serve this sub-ledger.
        const RAccount acc = newAccount("台账");
        newField(acc.Id, 1, "甲");
        LoadAccountDefs();
        QCOMPARE(TAccountableSet::TableProblem(AccountDefs()[0]), QString());
        Database().Execute("alter table accountable1 drop column f1");
        QCOMPARE(TAccountableSet::TableProblem(AccountDefs()[0]),
                 QStringLiteral("子台账 \"台账\" 的字段 \"甲\" 在数据表 accountable1 中没有对应的列 f1, 这个子台账的数据不能读取和保存, "
                                "编辑设备时不显示这个子台账.\r\n请从备份恢复数据库, 或者请管理员在数据表 accountable1 中重建列 f1."));
        // Without the table, the message names the sub-ledger and the missing table instead of a
        // column.
        Database().Execute("drop table accountable1");
        QVERIFY(TAccountableSet::TableProblem(AccountDefs()[0]).startsWith(QStringLiteral("子台账 \"台账\" 的数据表 accountable1 不存在, ")));
    }

    // Each row names a filter field of the Where data set and its value; an empty name means no
    // filter at all.
    void rowsAreSearchedWithTheirEquipment_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << "" << QVariant() << QStringList{"E1", "E2", "E3"};
        // The quote is matched literally: only E2's status, stored with quotes, contains '停.
        QTest::newRow("status contains, quote") << "Status" << QVariant("'停") << QStringList{"E2"};
        // A percent sign is matched as a character, not as a wildcard, so no status matches.
        QTest::newRow("status percent literal") << "Status" << QVariant("%") << QStringList{};
        // Department 01 reaches down to its child 0100 (E2) but not to 02 (E3).
        QTest::newRow("department and below") << "UseDeptId" << QVariant("01") << QStringList{"E1", "E2"};
        QTest::newRow("place contains") << "FixPlace" << QVariant("车间") << QStringList{"E1", "E3"};
        // E2 was bought at 08:00 on the 2nd, so it is the only one on or after that day; E3 has no
        // date and no date filter returns it.
        QTest::newRow("bought from") << "BuyDate1" << QVariant(at(2023, 1, 2)) << QStringList{"E2"};
        // The until bound is midnight of the 2nd, so E2's 08:00 purchase falls outside and only E1
        // stays.
        QTest::newRow("bought until, later time out") << "BuyDate2" << QVariant(at(2023, 1, 2)) << QStringList{"E1"};
    }
    void rowsAreSearchedWithTheirEquipment()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QStringList, expected);
        // Only 01 is stored, so E2's department 0100 has no path; the list is reloaded so the
        // department filter sees 01.
        Database().Execute("insert into department(Code, Name) values('01', '总厂')");
        DeptList().Load();
        const RAccount acc = newAccount("台账");
        const RAccountfield f = newField(acc.Id, 1, "保养人");
        const REquipment e1 = equipment("E1", "在用", "01", "一车间", at(2023, 1, 1));
        const REquipment e2 = equipment("E2", "'停用'", "0100", "仓库", at(2023, 1, 2, 8, 0));
        const REquipment e3 = equipment("E3", "在用", "02", "二车间", QVariant());
        // E4 gets no sub-ledger row, so the search, which goes through the sub-ledger rows, never
        // returns it.
        equipment("E4", "在用", "01", "一车间", QVariant()); // not in the sub-ledger
        LoadAccountDefs();
        // Each sub-ledger value is the equipment code plus 人, which lets the loop below check that
        // every row is paired with its own equipment.
        for (const REquipment &e : {e1, e2, e3}) {
            RAccountDatas d = TAccountableSet::LoadAccountDatas(AccountDefs(), e);
            d[0].RowId = 0;
            d[0].Values[0].Value = e.Code + "人";
            QVERIFY(TAccountableSet::SaveAccountDatas(e, d));
        }

        TAccountableSet set(acc);
        // The sub-ledger column takes its label from the field and its kind from the field type;
        // type 1 gives a wide string.
        const TField *data = set.Query().FieldByName(f.FieldName);
        QCOMPARE(data->DisplayLabel(), QString("保养人"));
        QCOMPARE(data->Kind(), TFieldKind::WideString);
        if (!field.isEmpty())
            set.Where().DataSet().FieldByName(field)->SetValue(value);
        set.Search();
        QStringList codes;
        for (set.Query().First(); !set.Query().Eof(); set.Query().Next()) {
            codes << set.CodeFld->AsString();
            QCOMPARE(data->AsString(), set.CodeFld->AsString() + "人");
        }
        // Sorted because the search order is not part of the check.
        codes.sort();
        QCOMPARE(codes, expected);

        if (expected.contains("E2")) {
            set.Query().Locate("Code", "E2");
            REquipment rec;
            set.GetRec(rec);
            QCOMPARE(rec.Id, e2.Id);
            // E2's department 0100 is not stored, so its path stays empty.
            QCOMPARE(rec.UseDeptPath, QString());
            QCOMPARE(rec.BuyDate.toDateTime(), at(2023, 1, 2, 8, 0));
            QVERIFY(rec.Weight.isNull()); // not selected by the join
        }
    }
};

// Runs the tests through the Qt test main loop.
QTEST_MAIN(TestAccount)
#include "tst_account.moc"
