// engines: sqlite postgres
// The log of changes as the writers of the program fill it: what each action logs, that no
// password reaches it, and that a database without it works on as before.
#include "databasetest.h"
#include "dialogdriver.h"
#include "queryrows.h"
#include "records.h"

#include "admin/loginfrm.h"
#include "admin/operator.h"
#include "data/audittrail.h"
#include "data/schema.h"
#include "ledger/accountable.h"
#include "ledger/cleardata.h"
#include "ledger/department.h"
#include "ledger/equipmentimport.h"
#include "ledger/equipmentset.h"
#include "ledger/importtable.h"
#include "ledger/move.h"
#include "ledger/session.h"
#include "maintenance/link.h"
#include "reports/rep.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

using Action = std::function<void()>;
// Registering the std::function type as a Qt metatype lets QTest data columns hold it, so each
// data row can carry the action that test run performs.
Q_DECLARE_METATYPE(Action)

namespace {

// On an empty log the query yields no usable value and toInt() gives 0, so a baseline taken then
// makes logAfter read every row.
int lastLogId() { return QueryRows(QStringLiteral("select max(Id) from auditlog")).value(0).toInt(); }

// Tbl|RecCode|Action|Field|OldValue|NewValue of the rows after Id `after`, oldest first.
QStringList logAfter(int after)
{
    // Each test takes its baseline with lastLogId() before acting, so this filter returns only the
    // rows its action wrote, in the order they were written. A column with no value shows as
    // nothing between two bars, as in "equipments|E1|添加|||E1名".
    return QueryRows(QStringLiteral("select Tbl, RecCode, [Action], Field, OldValue, NewValue from auditlog where Id>%1 order by Id").arg(after));
}

// Later edits start from the record exactly as saved. FindRec's result is ignored, so an id that
// is not stored gives a default REquipment.
REquipment stored(int id)
{
    REquipment rec;
    TEquipmentCustomSet::FindRec(id, rec);
    return rec;
}


// The import steps run in this order: headers are mapped to fields, existing codes are set to be
// updated, then the rows are checked and written. With Update, a code already stored is changed in
// place, which is why I1 in the import case logs a changed field.
void import(const QString &csv)
{
    TEquipmentImport imp(ParseCsvText(csv));
    imp.AutoMap();
    imp.Existing = TEquipmentImport::TExisting::Update;
    imp.Check();
    imp.Write();
}

} // namespace

// Tests share one database and never empty the log; each one compares only the rows written after
// its own baseline.
class TestAuditTrail : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // The session is loaded once the base class has the database open; every case below
        // expects its rows to carry the LoginId "sa".
        LoadSession();
    }

    // Each data row pairs an action with the exact rows it must append, oldest first.
    void actionsLogRows_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("equipment added") << Action([] { StoreEquipment(QStringLiteral("E1")); })
                                         << QStringList{"equipments|E1|添加|||E1名"};
        QTest::newRow("equipment changed, a row per field") << Action([] {
            // FixPlace is given a value on the first save so that the later change has an old
            // value to log.
            REquipment rec = stored(StoreEquipment(QStringLiteral("E2"), [](REquipment &r) { r.FixPlace = QStringLiteral("一车间"); }));
            rec.EqiName = QStringLiteral("车床");
            rec.FixPlace = QStringLiteral("二车间");
            // Two fields changed in one save give two rows, one per field, each with its old and
            // new value.
            TEquipmentCustomSet::StoreRec(rec);
            // saved unchanged: nothing more
            TEquipmentCustomSet::StoreRec(rec);
        }) << QStringList{"equipments|E2|添加|||E2名", "equipments|E2|修改|EqiName|E2名|车床",
                          "equipments|E2|修改|FixPlace|一车间|二车间"};
        QTest::newRow("equipment deleted") << Action([] {
            TEquipmentSet set;
            set.OpenById(StoreEquipment(QStringLiteral("E3")));
            QVERIFY(set.DeleteCurrent());
        }) << QStringList{"equipments|E3|添加|||E3名", "equipments|E3|删除||E3名|"};
        // Move rows use the table name "move", but their RecCode is the equipment's code, E4, not
        // a move's own key; adds and deletes of a move carry no values.
        QTest::newRow("move added, changed, deleted: under its equipment's code") << Action([] {
            const REquipment eqi = stored(StoreEquipment(QStringLiteral("E4")));
            TMoveSet set;
            TMoveWhere where;
            where.EqiIdFld->SetValue(eqi.Id);
            set.Search(where);
            RMove m = NewMove(eqi);
            m.MoveReason = QStringLiteral("调剂");
            QVERIFY(set.SaveRec(m));
            m.MoveReason = QStringLiteral("报废");
            QVERIFY(set.SaveRec(m));
            QVERIFY(TMoveSet::DeleteRec(m));
        }) << QStringList{"equipments|E4|添加|||E4名", "move|E4|添加|||", "move|E4|修改|MoveReason|调剂|报废", "move|E4|删除|||"};
        // The expected codes show a child's code is its parent's code with two more digits ("00"
        // then "0000"). A branch delete logs the parent before the child.
        QTest::newRow("department: a branch deleted, each department of it") << Action([] {
            const QString code = DeptList().AddChild(QString(), QStringLiteral("总厂"));
            DeptList().AddChild(code, QStringLiteral("车间"));
            DeptList().Rename(code, QStringLiteral("总公司"));
            DeptList().DeleteBranch(code);
        }) << QStringList{"department|00|添加|||总厂", "department|0000|添加|||车间", "department|00|修改|Name|总厂|总公司",
                          "department|00|删除||总公司|", "department|0000|删除||车间|"};
        QTest::newRow("operator and rights") << Action([] {
            TOperatorSet ops;
            // The password passed here never shows in the expected rows; only the name is logged
            // as the new value.
            ops.Insert(QStringLiteral("ann"), QStringLiteral("pw"), QStringLiteral("安"), QString(), QString(), QStringLiteral(",102,"));
            // An empty password argument produces no Password row; only the Rights change from
            // ",102," to ",102,,103," is logged.
            ops.Update(QStringLiteral("ann"), QString(), QStringLiteral("安"), QString(), QString(), QStringLiteral(",102,,103,"));
            // the same rights in another order are no change
            ops.Update(QStringLiteral("ann"), QString(), QStringLiteral("安"), QString(), QString(), QStringLiteral(",103,,102,"));
            ops.Remove(QStringLiteral("ann"));
        }) << QStringList{"operator|ann|添加|||安", "operator|ann|修改|Rights|,102,|,102,,103,", "operator|ann|删除||安|"};
        // RecCode follows the report's title at the time of each action, so after the rename the
        // rows use "台账".
        QTest::newRow("report template") << Action([] {
            const int id = TRep::AddReport(QStringLiteral("清单"), 1);
            TRep::RenameReport(id, QStringLiteral("台账"));
            TRep::DeleteReport(id);
        }) << QStringList{"report|清单|添加|||清单", "report|台账|修改|Title|清单|台账", "report|台账|删除||台账|"};
        // Import rows use their own action text, not the one for an add. I1 was already stored, so
        // only its changed EqiName is logged; I2 is new and gets one row with its name.
        QTest::newRow("import: a row per added equipment, per changed field") << Action([] {
            StoreEquipment(QStringLiteral("I1"));
            import(QStringLiteral("设备编号,设备名称\nI1,镗床\nI2,刨床\n"));
        }) << QStringList{"equipments|I1|添加|||I1名", "equipments|I1|导入|EqiName|I1名|镗床", "equipments|I2|导入|||刨床"};
        QTest::newRow("sub-ledger: definition, field, an equipment's row") << Action([] {
            // A sub-ledger definition logs rows in both accounts and accountfields. Its data rows
            // are logged under the per-sub-ledger table, with the column name f1 as the field
            // rather than the caption "周期".
            const RAccount account = StoreSubLedger(QStringLiteral("保养"), {QStringLiteral("周期")});
            // The definitions must be reloaded after StoreSubLedger. Otherwise AccountDefs() lacks
            // the new one, the loop below copies nothing, and data has no fields.
            LoadAccountDefs();
            const REquipment eqi = stored(StoreEquipment(QStringLiteral("S1")));
            RAccountData data;
            for (const RAccountX &def : AccountDefs())
                if (def.Id == account.Id)
                    static_cast<RAccountX &>(data) = def;
            // RowId 0 marks a row not yet stored.
            data.RowId = 0;
            // The value is keyed by the definition's first column name; value(0) gives an empty
            // field if the definition had none.
            data.Values = {DBParam(data.Fields.value(0).FieldName, QStringLiteral("每月"))};
            QVERIFY(TAccountableSet::InsertData(eqi, data));
            data.Values = {DBParam(data.Fields.value(0).FieldName, QStringLiteral("每季"))};
            QVERIFY(TAccountableSet::UpdateData(data));
            QVERIFY(TAccountableSet::DeleteData(eqi, data));
        }) << QStringList{"accounts|保养|添加|||保养",          "accountfields|周期|添加|||周期",    "equipments|S1|添加|||S1名",
                          "accountable1|S1|添加|||",           "accountable1|S1|修改|f1|每月|每季", "accountable1|S1|删除|||"};
        // The definitions are narrowed to the new sub-ledger, so only its table is saved.
        QTest::newRow("sub-ledger: a save without a row deletes and logs nothing, a row deleted under the code") << Action([] {
            const RAccount account = StoreSubLedger(QStringLiteral("点检"), {QStringLiteral("频次")});
            LoadAccountDefs();
            RAccountXs defs;
            for (const RAccountX &def : AccountDefs())
                if (def.Id == account.Id)
                    defs << def;
            // the editor's save names the equipment by its Id alone
            REquipment byId;
            // Only the Id is set. The expected RecCode "S2" shows that the code in the log is
            // looked up rather than taken from this record.
            byId.Id = StoreEquipment(QStringLiteral("S2"));
            RAccountDatas datas = TAccountableSet::LoadAccountDatas(defs, stored(byId.Id));
            // Fresh from loading, the data has no stored row, so this save neither deletes nor
            // logs anything.
            QVERIFY(TAccountableSet::SaveAccountDatas(byId, datas));
            datas[0].RowId = 0;
            datas[0].Values = {DBParam(datas[0].Fields.value(0).FieldName, QStringLiteral("每班"))};
            // RowId 0 with a value inserts a row and logs one add.
            QVERIFY(TAccountableSet::SaveAccountDatas(byId, datas));
            // RowId -1 makes the save delete the stored row; the delete is logged under the
            // equipment's code.
            datas[0].RowId = -1;
            QVERIFY(TAccountableSet::SaveAccountDatas(byId, datas));
        }) << QStringList{"accounts|点检|添加|||点检", "accountfields|频次|添加|||频次", "equipments|S2|添加|||S2名",
                          "accountable2|S2|添加|||", "accountable2|S2|删除|||"};
        QTest::newRow("link") << Action([] {
            TLink link;
            link.Title = QStringLiteral("手册");
            link.lpFile = QStringLiteral("IEXPLORE.EXE");
            // A link's RecCode and new value are both its title.
            link.InsertLink();
        }) << QStringList{"link|手册|添加|||手册"};
        // One row with empty Tbl and RecCode lists the cleared tables in NewValue. auditlog is not
        // among them, which is why the rows before it survive.
        QTest::newRow("clearing: one row, the log stays") << Action([] { TClearData::Clear(TClearData::Scope::Business); })
                                                          << QStringList{"||清除数据|||move, repair, checkup, partfixs, partrepairs"};
    }

    void actionsLogRows()
    {
        QFETCH(Action, action);
        QFETCH(QStringList, rows);
        // The baseline is taken immediately before the action, so rows from earlier cases are
        // excluded.
        const int before = lastLogId();
        action();
        QCOMPARE(logAfter(before), rows);
        // who and where
        QCOMPARE(QueryRows(QStringLiteral("select distinct LoginId from auditlog where Id>%1").arg(before)), QStringList{"sa"});
        // Every row must have At and Host filled.
        QCOMPARE(QueryRows(QStringLiteral("select count(*) from auditlog where Id>%1 and (At is null or Host is null)").arg(before)),
                 QStringList{"0"});
    }

    // every way in names the operator in the rows of his changes; the first sign-in of "sa",
    // which replaces the old empty password by its hash, is the program's doing
    void signInNamesTheOperator()
    {
        // An empty stored password makes the next sign-in as "sa" go through the path that
        // replaces it with its hash.
        Database().Execute(QStringLiteral("update operator set [Password]='' where LoginId='sa'"));
        // carl is added now so that he can sign in later.
        TOperatorSet().Insert(QStringLiteral("carl"), QStringLiteral("pw"), QStringLiteral("卡尔"), QString(), QString(), QString());
        // With no current operator, the password replacement on the first sign-in is logged with
        // the LoginId "(系统)", as the expected row shows.
        CurrentOperator().Clear();
        // The form opens with the login preset; the password is typed and OK clicked, and the
        // dialog must end accepted.
        const auto signIn = [](const QString &login, const QString &password) {
            TLoginFrm frm(nullptr, login);
            frm.PasswordEdit()->setText(password);
            frm.OkBtn1()->click();
            QCOMPARE(frm.result(), int(QDialog::Accepted));
        };
        // One distinct LoginId in the result means every row of the save was written under that
        // operator.
        const auto whoSaved = [](const QString &code) {
            const int before = lastLogId();
            StoreEquipment(code);
            return QueryRows(QStringLiteral("select distinct LoginId from auditlog where Id>%1").arg(before));
        };
        int before = lastLogId();
        signIn(QStringLiteral("sa"), QString());
        // The first sign-in writes exactly one row. Its new value is a fixed text, never the hash.
        QCOMPARE(QueryRows(QStringLiteral("select LoginId, Tbl, RecCode, Field, NewValue from auditlog where Id>%1").arg(before)),
                 QStringList{"(系统)|operator|sa|Password|密码已修改"});
        QCOMPARE(whoSaved(QStringLiteral("W1")), QStringList{"sa"});
        // "重新登陆" as another operator
        {
            // The handler receives the dialog that SignIn opens and types carl into the login box,
            // over the preset "sa".
            DialogDriver driver({[](QDialog *d) {
                auto *frm = static_cast<TLoginFrm *>(d);
                frm->LoginBox()->setEditText(QStringLiteral("carl"));
                frm->PasswordEdit()->setText(QStringLiteral("pw"));
                frm->OkBtn1()->click();
            }});
            // SignIn succeeding as carl makes him the operator named by the following saves.
            QVERIFY(TLoginFrm::SignIn(nullptr, QStringLiteral("sa")));
        }
        QCOMPARE(whoSaved(QStringLiteral("W2")), QStringList{"carl"});
        // the conflict question names him
        const int w2 = QueryRows(QStringLiteral("select Id from equipments where Code='W2'")).value(0).toInt();
        // LastChange finds the newest row for the table and record Id; its LoginId is the name the
        // conflict question shows.
        QCOMPARE(TAuditTrail::LastChange(Database(), QStringLiteral("equipments"), w2).LoginId, QStringLiteral("carl"));
        before = lastLogId();
        signIn(QStringLiteral("sa"), QString());
        // With the hash now stored, signing in as "sa" again writes no row.
        QCOMPARE(lastLogId(), before);
        QCOMPARE(whoSaved(QStringLiteral("W3")), QStringList{"sa"});
    }

    void changeUndoneLogsNothing()
    {
        const int before = lastLogId();
        {
            // The transaction is destroyed without Commit, so the equipment and its log row are
            // rolled back together.
            TTransaction t;
            StoreEquipment(QStringLiteral("R1"));
        }
        QCOMPARE(logAfter(before), QStringList());
    }

    void passwordNeverLogged()
    {
        const int before = lastLogId();
        TOperatorSet ops;
        // The add row carries only the name.
        ops.Insert(QStringLiteral("bob"), QStringLiteral("secret-1"), QStringLiteral("鲍勃"), QString(), QString(), QString());
        // A password change is logged as the Password field with an empty old value and a fixed
        // text as the new value.
        ops.Update(QStringLiteral("bob"), QStringLiteral("secret-2"), QStringLiteral("鲍勃"), QString(), QString(), QString());
        CurrentOperator().Load(QStringLiteral("bob"));
        // Here bob is the current operator, so the third row's LoginId is "bob".
        CurrentOperator().SetPassword(QStringLiteral("secret-3"));
        // Loading "sa" again restores the operator that later tests expect.
        CurrentOperator().Load(QStringLiteral("sa"));
        QCOMPARE(logAfter(before), (QStringList{"operator|bob|添加|||鲍勃", "operator|bob|修改|Password||密码已修改",
                                                "operator|bob|修改|Password||密码已修改"}));
        QCOMPARE(QueryRows(QStringLiteral("select LoginId from auditlog where Id>%1").arg(before)), (QStringList{"sa", "sa", "bob"}));
        // This check runs over the whole log, not only the rows since the baseline.
        QCOMPARE(QueryRows(QStringLiteral("select count(*) from auditlog where OldValue like '%secret%' or NewValue like '%secret%' "
                                          "or OldValue like '%argon%' or NewValue like '%argon%'")),
                 QStringList{"0"});
    }

    // a database the upgrade has not seen logs nothing and works; after the upgrade it logs
    void notUpgradedLogsNothing()
    {
        // The database is rebuilt at the first schema version, which has no audit log.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        // The session is reloaded for the rebuilt database.
        LoadSession();
        QVERIFY(!TAuditTrail::Exists(Database()));
        const int id = StoreEquipment(QStringLiteral("U1"));
        REquipment rec = stored(id);
        rec.EqiName = QStringLiteral("改名");
        QVERIFY(TEquipmentCustomSet::StoreRec(rec));
        TEquipmentSet set;
        set.OpenById(id);
        QVERIFY(set.DeleteCurrent());
        // A count of 0 confirms that the delete took effect even without a log.
        QCOMPARE(QueryRows(QStringLiteral("select count(*) from equipments")), QStringList{"0"});

        // After the upgrade the log exists, and saving starts to write to it.
        TSchema::Upgrade(Database());
        StoreEquipment(QStringLiteral("U2"));
        // Reading from Id 0 covers the whole log, so the only row present is the one for U2;
        // nothing from before the upgrade was kept.
        QCOMPARE(logAfter(0), QStringList{"equipments|U2|添加|||U2名"});
        // The default schema is restored so that later tests run on the full database.
        m_db->Recreate();
    }
};

// QTEST_MAIN provides the widget application that TLoginFrm needs.
QTEST_MAIN(TestAuditTrail)
#include "tst_audittrail.moc"
