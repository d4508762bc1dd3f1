// engines: sqlite postgres
#include "data/errors.h"
#include "admin/options.h"
#include "data/recordset.h"
#include "ledger/account.h"
#include "ledger/accountable.h"
#include "ledger/accountfields.h"
#include "ledger/coderight.h"
#include "ledger/equipment.h"
#include "ledger/move.h"
#include "ledger/repair.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QTest>
#include <thread>

class TestEquipment : public DatabaseTest {
    Q_OBJECT

    static int count(const QString &sql)
    {
        // Reads the first column of the first row as an integer.
        TRecordSet set;
        set.Open(sql);
        return set.DataSet().Fields(0)->AsInteger();
    }

    // Stores a new equipment and throws if StoreRec reports failure, so callers always get a
    // stored record with its Id.
    static REquipment stored(const QString &name, const QString &code = "C")
    {
        REquipment rec;
        rec.Code = code;
        rec.EqiName = name;
        if (!TEquipmentCustomSet::StoreRec(rec))
            throw Exception("store failed");
        return rec;
    }

    // Creates a sub-ledger with one field of the given type, labelled with the sub-ledger name,
    // and returns the sub-ledger Id.
    static int newAccount(const QString &name, int fldType)
    {
        TAccountSet accounts;
        accounts.OpenAll();
        RAccount acc;
        acc.AcountName = name;
        accounts.SaveRec(acc);
        TAccountfieldsSet fields;
        fields.OpenFields(acc.Id);
        RAccountfield f;
        f.AcountId = acc.Id;
        f.FldType = TAccountFieldType(fldType);
        f.FldLabel = name;
        fields.SaveRec(f);
        return acc.Id;
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        LoadAccountDefs();
        // Resets the data rights to their defaults, since the visibility test changes them and
        // they persist across tests.
        DataRights() = TDataRights();
    }

    void insertTakesTheNextIdAndTheServerTime()
    {
        // The server clock gives the bounds; a second of slack on each side covers rounding.
        const QDateTime before = Database().ServerNow().addSecs(-1);
        REquipment a = stored("车床");
        QCOMPARE(a.Id, 1);
        QVERIFY(a.AddTime.toDateTime() >= before);
        QVERIFY(a.AddTime.toDateTime() <= Database().ServerNow().addSecs(1));
        // With Id 7 stored, the next new equipment takes 8, one past the highest Id.
        Database().Execute("insert into equipments(Id, Code) values(7, 'X')");
        QCOMPARE(stored("铣床").Id, 8);
    }

    void valuesRoundTripAndNullsStayNull()
    {
        REquipment rec;
        rec.Code = "A-1";
        rec.EqiName = "车床";
        // Zero weight must come back as zero, not null, while every field left unset stays null.
        rec.Weight = 0.0;
        rec.Float4 = 1.5;
        rec.Float8 = -2.25;
        rec.DurableYears = 12;
        rec.BuyDate = QDateTime(QDate(2023, 5, 6), QTime(0, 0));
        rec.Date2 = QDateTime(QDate(2023, 5, 6), QTime(10, 30, 15));
        rec.UseDeptId = "01";
        rec.Remark = "多行\r\n备注";
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));

        REquipment back;
        QVERIFY(TEquipmentCustomSet::FindRec(rec.Id, back));
        QCOMPARE(back.Code, QString("A-1"));
        QCOMPARE(back.Weight.toDouble(), 0.0);
        QVERIFY(!back.Weight.isNull());
        QCOMPARE(back.Float4.toDouble(), 1.5);
        QCOMPARE(back.Float8.toDouble(), -2.25);
        QCOMPARE(back.DurableYears.toInt(), 12);
        QCOMPARE(back.BuyDate.toDateTime(), QDateTime(QDate(2023, 5, 6), QTime(0, 0)));
        QCOMPARE(back.Date2.toDateTime(), QDateTime(QDate(2023, 5, 6), QTime(10, 30, 15)));
        QCOMPARE(back.Remark, QString("多行\r\n备注"));
        for (const QVariant &v : {back.Power, back.Float1, back.Float9, back.OriginalValue, back.FactoryDate, back.Date1, back.Date3})
            QVERIFY(!v.isValid() || v.isNull());
        // The stored row shows the same nulls and the zero weight.
        QCOMPARE(count("select count(*) from equipments where Power is null and Float1 is null and Date1 is null "
                       "and OriginalValue is null and Weight=0"),
                 1);
        // an empty text is stored as an empty text, so the equipment still matches "Code like '%'"
        REquipment blank;
        blank.EqiName = "无编号";
        // A missing code is stored as an empty string.
        QVERIFY(TEquipmentCustomSet::StoreRec(blank));
        QCOMPARE(count("select count(*) from equipments where Code=''"), 1);
    }

    void updateKeepsAddTimeAndReachesTheList()
    {
        const REquipment first = stored("车床");
        TEquipmentSet set;
        set.OpenById(first.Id);
        REquipment rec = set.AsData();
        rec.EqiName = "数控车床";
        rec.Weight = 3.5;
        // A successful save updates the row and the list's current record and leaves the list
        // browsing.
        QVERIFY(set.SaveRec(rec));
        QCOMPARE(set.Query().state(), TDataSet::State::Browse);
        QCOMPARE(set.EqiNameFld->AsString(), QString("数控车床"));
        // The insert-time stamp is not rewritten by an update.
        QCOMPARE(rec.AddTime, first.AddTime);
        REquipment back;
        QVERIFY(TEquipmentCustomSet::FindRec(first.Id, back));
        QCOMPARE(back.EqiName, QString("数控车床"));
        QCOMPARE(back.AddTime.toDateTime(), first.AddTime.toDateTime());
        // An Id with no row gives false.
        QVERIFY(!TEquipmentCustomSet::FindRec(99, back));
    }

    void failedSavesChangeNothing()
    {
        const REquipment first = stored("车床");
        TEquipmentSet set;
        set.OpenById(first.Id);
        // an Id that is neither in the list nor stored: the save goes by the Id, finds nothing
        // to update, and the list stays as it was
        REquipment other = first;
        other.Id = 42;
        QVERIFY(!set.SaveRec(other));
        QCOMPARE(m_boxes.texts(), QStringList());
        QCOMPARE(set.Query().RecordCount(), 1);
        QCOMPARE(set.Query().state(), TDataSet::State::Browse);
        QCOMPARE(count("select count(*) from equipments where Id=42"), 0);
        // the row was deleted elsewhere: the update finds nothing, the record and the list stay
        Database().Execute("delete from equipments");
        REquipment rec = first;
        rec.EqiName = "改名";
        QVERIFY(!set.SaveRec(rec));
        // The record keeps its edit while the list still shows the stored name.
        QCOMPARE(rec.EqiName, QString("改名"));
        QCOMPARE(set.Query().state(), TDataSet::State::Browse);
        QCOMPARE(set.EqiNameFld->AsString(), QString("车床"));
        QCOMPARE(count("select count(*) from equipments"), 0);
    }

    // The equipment and its sub-ledger rows are stored together or not at all, both for a new
    // equipment and for a change; a failed save leaves the record and the list as they were.
    void subLedgerRowsAreStoredWithTheEquipment()
    {
        // One sub-ledger with one field of type 1; the definitions are copied so later reloads do
        // not change them.
        const int acc = newAccount("账一", 1);
        LoadAccountDefs();
        const RAccountXs defs = AccountDefs();
        // Turns a missing row (-1) into a request for a new row (0) and sets the one value.
        auto entries = [&](const REquipment &eqi, const QString &value) {
            RAccountDatas datas = TAccountableSet::LoadAccountDatas(defs, eqi);
            if (datas[0].RowId == -1)
                datas[0].RowId = 0;
            datas[0].Values[0].Value = value;
            return datas;
        };
        TEquipmentSet set;
        // No equipment has Id 0, so the list starts empty and the save adds to it.
        set.OpenById(0);
        REquipment rec;
        rec.EqiName = "车床";
        RAccountDatas datas = entries(rec, "一");
        QVERIFY(set.SaveRec(rec, datas));
        QCOMPARE(count(QString("select count(*) from %1 where MsrId=%2").arg(AccountTableName(acc)).arg(rec.Id)), 1);
        // The new row's Id is written back into the entry.
        QVERIFY(datas[0].RowId > 0);

        // the sub-ledger's table is gone: neither a new equipment nor a change is stored
        RAccountDatas addedDatas = entries(REquipment(), "二");
        Database().Execute(QString("drop table %1").arg(AccountTableName(acc)));
        REquipment added;
        added.EqiName = "铣床";
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.SaveRec(added, addedDatas));
        // A failed insert leaves the equipment Id and the entry's RowId at 0, as they were.
        QCOMPARE(added.Id, 0);
        QCOMPARE(addedDatas[0].RowId, 0);
        REquipment changed = rec;
        changed.EqiName = "数控车床";
        // The change fails too, and the stored row, the list row and its state stay as before.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, set.SaveRec(changed, datas));
        QCOMPARE(count("select count(*) from equipments"), 1);
        QCOMPARE(count("select count(*) from equipments where EqiName='车床'"), 1);
        QCOMPARE(set.Query().RecordCount(), 1);
        QCOMPARE(set.EqiNameFld->AsString(), QString("车床"));
        QCOMPARE(set.Query().state(), TDataSet::State::Browse);
    }

    // Two equipments have rows in six linked tables and in two sub-ledgers; deleting one must take
    // only its own rows.
    void deleteTakesEverythingThatBelongsToTheEquipment()
    {
        const REquipment keep = stored("保留");
        const REquipment gone = stored("删除");
        const int acc1 = newAccount("账一", 1);
        const int acc2 = newAccount("账二", 0);
        LoadAccountDefs();
        for (const REquipment &e : {keep, gone}) {
            const QString id = QString::number(e.Id);
            for (const char *table : {"eqifile", "eqimages", "accessories", "checkup", "repair", "move"})
                Database().Execute(QString("insert into %1(Id, EqiId) values(%2, %3)").arg(table).arg(e.Id * 10).arg(id));
            Database().Execute(QString("insert into %1(Id, MsrId) values(%2, %3)").arg(AccountTableName(acc1)).arg(e.Id).arg(id));
            Database().Execute(QString("insert into %1(Id, MsrId) values(%2, %3)").arg(AccountTableName(acc2)).arg(e.Id).arg(id));
        }
        TEquipmentSet set;
        set.Open("select * from equipments order by Id");
        set.Query().Locate("Id", gone.Id);
        QVERIFY(set.DeleteCurrent());
        QCOMPARE(set.Query().RecordCount(), 1);
        QCOMPARE(set.IdFld->AsInteger(), keep.Id);
        // Each table holds at most one row per equipment, so keep's count times 10 plus gone's
        // count equals 10 only when keep has 1 and gone has 0.
        for (const char *table : {"eqifile", "eqimages", "accessories", "checkup", "repair", "move"})
            QCOMPARE(count(QString("select count(*) from %1 where EqiId=%2").arg(table).arg(keep.Id)) * 10
                         + count(QString("select count(*) from %1 where EqiId=%2").arg(table).arg(gone.Id)),
                     10);
        for (int acc : {acc1, acc2})
            QCOMPARE(count(QString("select count(*) from %1 where MsrId=%2").arg(AccountTableName(acc)).arg(keep.Id)), 1);
        QCOMPARE(count("select count(*) from equipments"), 1);
        QVERIFY(m_boxes.shown.isEmpty());
    }

    // A delete runs as one transaction: if any step fails or finds no equipment, the rows already
    // removed come back.
    void deleteRollsBackWhenTheEquipmentIsGoneOrAStepFails()
    {
        const REquipment e = stored("车床");
        Database().Execute(QString("insert into move(Id, EqiId) values(1, %1)").arg(e.Id));
        TEquipmentSet set;
        set.OpenById(e.Id);
        // deleted elsewhere in the meantime: its move reappears after the rollback
        Database().Execute("delete from equipments");
        // The equipment row is already gone, so the delete fails and the list keeps its row.
        QVERIFY(!set.DeleteCurrent());
        QCOMPARE(set.Query().RecordCount(), 1);
        QCOMPARE(count("select count(*) from move"), 1);

        // a sub-ledger whose table is missing fails the delete half-way
        const REquipment f = stored("铣床");
        Database().Execute(QString("insert into repair(Id, EqiId) values(1, %1)").arg(f.Id));
        // The sub-ledger is created and then replaced by account 5, which has no table, so
        // deleting must fail at accountable5.
        newAccount("账一", 1);
        Database().Execute("delete from accounts");
        Database().Execute("insert into accounts(Id, AcountName) values(5, '坏账')");
        LoadAccountDefs();
        set.OpenById(f.Id);
        QString message;
        try {
            set.DeleteCurrent();
        } catch (const EInformation &e) {
            message = e.message();
        }
        // The error is an information error naming the table, and no message box is shown.
        QVERIFY2(message.contains("accountable5"), qPrintable(message));
        QCOMPARE(m_boxes.shown.size(), 0);
        // The repair row and the equipment both survive the rollback.
        QCOMPARE(count("select count(*) from repair"), 1);
        QCOMPARE(count(QString("select count(*) from equipments where Id=%1").arg(f.Id)), 1);
        QCOMPARE(set.Query().RecordCount(), 1);
    }

    void columnVisibilityFollowsTheDataRights()
    {
        const REquipment e = [] {
            REquipment r;
            r.EqiName = "车床";
            r.OriginalValue = 1000.0;
            r.PartNo = "CK6140";
            TEquipmentCustomSet::StoreRec(r);
            return r;
        }();
        // Hiding values and part numbers hides those columns in any set created afterwards.
        DataRights().ValueVisible = false;
        DataRights().PartnoVisible = false;
        TEquipmentCustomSet hidden;
        QVERIFY(!hidden.OriginalValueFld->Visible());
        QVERIFY(!hidden.PartNoFld->Visible());
        QVERIFY(hidden.Query().FieldByName("Manufactory")->Visible());
        // Remark is hidden even though it is not governed by these rights.
        QVERIFY(!hidden.Query().FieldByName("Remark")->Visible());
        hidden.OpenById(e.Id);
        // A hidden column still carries its stored value.
        QCOMPARE(hidden.OriginalValueFld->AsFloat(), 1000.0);
        DataRights().ValueVisible = true;
        TEquipmentCustomSet shown;
        QVERIFY(shown.OriginalValueFld->Visible());
        QCOMPARE(shown.OriginalValueFld->DisplayLabel(), QString("设备原值"));
        QCOMPARE(shown.UseDeptFld.NameFld->DisplayLabel(), QString("使用部门"));
    }

    void captionsComeFromTheOptionLists()
    {
        TFieldCaptions captions;
        // Before Load the captions are the defaults; position 55 maps to a text field caption.
        QCOMPARE(captions["ClassC"], QString("类别三"));
        QCOMPARE(captions["Float9"], QString("数字型9"));
        QCOMPARE(captions.AtPosition(55), QString("字符型5"));
        QCOMPARE(captions["Code"], QString("设备编号"));
        // Load asks the function for each caption position, so every loaded caption becomes P
        // followed by its position.
        captions.Load([](int position) { return QStringLiteral("P%1").arg(position); });
        QCOMPARE(captions["ClassA"], QString("P12"));
        // Names are matched without regard to case.
        QCOMPARE(captions["classf"], QString("P17"));
        QCOMPARE(captions["Str1"], QString("P25"));
        QCOMPARE(captions["Float9"], QString("P39"));
        QCOMPARE(captions["Date3"], QString("P42"));
        QCOMPARE(captions.AtPosition(63), QString("P63"));
        // There are 39 caption positions; position 46 is not one of them.
        QCOMPARE(captions.CaptionPositions().size(), 39);
        QVERIFY(!TFieldCaptions::IsCaptionPosition(46));
        // the fixed captions stay
        QCOMPARE(captions["Code"], QString("设备编号"));
        QCOMPARE(captions["OriginalValue"], QString("设备原值"));

        // at start-up the option lists feed the process-wide table, which new sets read
        Database().Execute("update options set List='机型' where [Key]=12");
        Options().Load();
        LoadFieldCaptions();
        TEquipmentCustomSet set;
        QCOMPARE(set.Query().FieldByName("ClassA")->DisplayLabel(), QString("机型"));
        QCOMPARE(set.Query().FieldByName("Str1")->DisplayLabel(), QString("字符型1"));
        // Puts position 12 back to its default, since the caption table is shared by the whole
        // process.
        FieldCaptions().SetAtPosition(12, "类别一");
    }

    // Two workstations storing new equipment at the same moment end with distinct numbers and
    // every row kept.
    void concurrentInsertsKeepEveryRow()
    {
        // Each worker opens its own named connection and stores 25 equipments; errors are
        // collected under the mutex and checked after both threads join.
        constexpr int perConnection = 25;
        const QString connStr = m_db->ConnectionString();
        QStringList errors;
        std::mutex lock;
        auto work = [&](int worker) {
            TDatabase db(QStringLiteral("worker%1").arg(worker));
            try {
                db.Open(connStr);
                TEquipmentCustomSet set(db);
                set.Open("select * from equipments where 1=0");
                for (int i = 0; i < perConnection; ++i) {
                    REquipment rec;
                    rec.Code = QStringLiteral("W%1-%2").arg(worker).arg(i);
                    rec.EqiName = rec.Code;
                    if (!set.SaveRec(rec))
                        throw Exception("not saved");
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
        // 50 rows with 50 distinct Ids and codes, and a maximum Id of 50, show that no row was
        // lost, no Id was shared and no Id was skipped.
        QCOMPARE(count("select count(*) from equipments"), 2 * perConnection);
        QCOMPARE(count("select count(distinct Id) from equipments"), 2 * perConnection);
        QCOMPARE(count("select count(distinct Code) from equipments"), 2 * perConnection);
        QCOMPARE(count("select max(Id) from equipments"), 2 * perConnection);
    }
};

QTEST_MAIN(TestEquipment)
#include "tst_equipment.moc"
