// engines: sqlite postgres
// What the log shows and to whom: an equipment's history is its own rows and those of its
// moves and sub-ledger rows, found by its Id; an operator limited to a code prefix and a
// department sees only the rows of the equipment he may see, in the window, the "历史" page,
// the export and the print; tables and columns show under the names the user knows.
#include "childwidget.h"
#include "databasetest.h"
#include "queryrows.h"
#include "records.h"
#include "typing.h"

#include "admin/loginfrm.h"
#include "admin/operator.h"
#include "audit/auditlogfrm.h"
#include "audit/auditlogset.h"
#include "audit/eqihistorypage.h"
#include "data/codepage.h"
#include "ledger/accountable.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "ledger/equipmentset.h"
#include "ledger/fieldcaptions.h"
#include "ledger/move.h"
#include "ledger/session.h"
#include "reports/rep.h"
#include "reports/reportdata.h"
#include "screens/dataexport.h"
#include "screens/zwgridcx.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The result of FindRec is ignored, so an Id that is not found gives a default record.
REquipment stored(int id)
{
    REquipment rec;
    TEquipmentCustomSet::FindRec(id, rec);
    return rec;
}

// Opens the move set on the equipment's Id before a move built from the equipment is saved. A
// failed save ends the calling test through QVERIFY.
void addMove(const REquipment &eqi, const QString &reason)
{
    TMoveSet set;
    TMoveWhere where;
    where.EqiIdFld->SetValue(eqi.Id);
    set.Search(where);
    RMove m = NewMove(eqi);
    m.MoveReason = reason;
    QVERIFY(set.SaveRec(m));
}

// Signs in through the sign-in window and takes the operator's data rights, as the main window does.
void signIn(const QString &login, const QString &password)
{
    // Passes the login into the window and types the password; the window has to accept before the
    // operator's code rights are loaded.
    TLoginFrm frm(nullptr, login);
    frm.PasswordEdit()->setText(password);
    frm.OkBtn1()->click();
    QCOMPARE(frm.result(), int(QDialog::Accepted));
    TCodeRightSet::LoadCodeRights(CurrentOperator().LoginId());
}

// The rows of a data set as "数据表|编号|操作|字段", as the grid, the export and the print show them.
QStringList rowsOf(const TDataSet &ds)
{
    // An empty Field gives a trailing "|", as in "保养|X01|添加|".
    const QStringList names{"Tbl", "RecCode", "Action", "Field"};
    QStringList out;
    for (int row = 0; row < ds.RecordCount(); ++row) {
        QStringList cells;
        for (const QString &name : names)
            cells << ds.CellText(row, ds.FieldByName(name));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Takes the second "|" section of each row, removes duplicates and sorts. This lets views that
// order or repeat rows differently compare equal; export and print rows are built as "|code" so
// section 1 holds the code.
QStringList codesOf(const QStringList &rows)
{
    QStringList codes;
    for (const QString &row : rows)
        codes << row.section(QLatin1Char('|'), 1, 1);
    codes.removeDuplicates();
    codes.sort();
    return codes;
}

} // namespace

// Checks what the log shows and who can see it, on data written through the program's own calls,
// with three limited operators.
class TestAuditLogShown : public DatabaseTest {
    Q_OBJECT

    int m_a1 = 0;
    // Id of the equipment stored with the code "01" and renamed "X01".
    int m_x01 = 0;
    // Id of the "保养" sub-ledger.
    int m_subLedger = 0;

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        // everything written as the program writes it, by "sa"
        QCOMPARE(DeptList().AddChild(QString(), QStringLiteral("总厂")), QStringLiteral("00"));
        QCOMPARE(DeptList().AddChild(QString(), QStringLiteral("分厂")), QStringLiteral("01"));
        DeptList().Rename(QStringLiteral("01"), QStringLiteral("二分厂"));
        // inDept returns the edit callback that StoreEquipment applies, setting the department.
        const auto inDept = [](const char *dept) { return [dept](REquipment &r) { r.UseDeptId = QLatin1String(dept); }; };
        // A1 and B1 are in department 01 and A2 in 00. With the limits below (code prefix "A" and
        // UseDeptId like '01%'), only A1 satisfies both.
        m_a1 = StoreEquipment(QStringLiteral("A1"), inDept("01"));
        StoreEquipment(QStringLiteral("A2"), inDept("00"));
        const int b1 = StoreEquipment(QStringLiteral("B1"), inDept("01"));
        addMove(stored(m_a1), QStringLiteral("调剂"));
        addMove(stored(b1), QStringLiteral("调剂"));
        // an equipment whose code is also a department's, renamed afterwards
        m_x01 = StoreEquipment(QStringLiteral("01"), inDept("00"));
        REquipment x01 = stored(m_x01);
        x01.Code = QStringLiteral("X01");
        QVERIFY(TEquipmentCustomSet::StoreRec(x01));
        // The sub-ledger "保养" has one column, "周期"; after LoadAccountDefs its definition is found
        // by Id, and a row of X01 is inserted.
        const RAccount account = StoreSubLedger(QStringLiteral("保养"), {QStringLiteral("周期")});
        m_subLedger = account.Id;
        LoadAccountDefs();
        for (const RAccountX &def : AccountDefs()) {
            if (def.Id != account.Id)
                continue;
            RAccountData data;
            // Copies the definition into the data record's base part.
            static_cast<RAccountX &>(data) = def;
            // RowId 0 makes the row a new one.
            data.RowId = 0;
            data.Values = {DBParam(def.Fields.value(0).FieldName, QStringLiteral("每月"))};
            QVERIFY(TAccountableSet::InsertData(stored(m_x01), data));
        }

        TOperatorSet ops;
        // All three operators hold 122, the right the history page asks for (see
        // historyNeedsTheRightToReadTheLog). "boss" also holds 100001, which the data rows treat
        // as the administrator's right.
        ops.Insert(QStringLiteral("lim"), QStringLiteral("pw"), QStringLiteral("受限"), QString(), QString(), QStringLiteral(",122,"));
        ops.Insert(QStringLiteral("boss"), QStringLiteral("pw"), QStringLiteral("主管"), QString(), QString(), QStringLiteral(",122,,100001,"));
        ops.Insert(QStringLiteral("clerk"), QStringLiteral("pw"), QStringLiteral("文员"), QString(), QString(), QStringLiteral(",122,"));
        // Only lim and boss get code rights; "clerk" has none and so no limits.
        for (const char *login : {"lim", "boss"})
            Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix, DeptSql) values (:LoginId, :IsFree, 'A', :DeptSql)"),
                               {DBParam(QStringLiteral("LoginId"), QString::fromLatin1(login)), DBParam(QStringLiteral("IsFree"), false),
                                DBParam(QStringLiteral("DeptSql"), QStringLiteral("UseDeptId like '01%'"))});
    }

    // Signs back in as "sa" after each test, so the next one starts unlimited.
    void cleanup() { signIn(QStringLiteral("sa"), QString()); }

    // the department "01" renamed is no part of the equipment that had the code "01"
    void historyIsTheEquipmentsOwn()
    {
        signIn(QStringLiteral("sa"), QString());
        TEqiHistoryPage page;
        page.SetEquipment(stored(m_x01));
        page.show();
        // A sub-ledger row carries an empty Field.
        const QString subLedger = QStringLiteral("保养|X01|添加|");
        // The history goes by the equipment's Id: its sub-ledger row, the rename, and the add
        // under "01", newest first. No row of department "01" is included.
        QCOMPARE(rowsOf(page.ResultSet().Query()), (QStringList{subLedger, "主台账|X01|修改|设备编号", "主台账|01|添加|"}));

        TAuditLogFrm frm;
        frm.show();
        TypeText(Child<QWidget>(&frm, "edtEquipment1"), QStringLiteral("01"));
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        // Searching the old code "01" gives only the add made under it: neither the department's
        // rows nor the rows logged under X01.
        QCOMPARE(rowsOf(frm.ResultSet().Query()), QStringList{"主台账|01|添加|"});
        QTest::mouseClick(Child<QPushButton>(&frm, "ClearBtn"), Qt::LeftButton);
        TypeText(Child<QWidget>(&frm, "edtEquipment1"), QStringLiteral("X01"));
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        // The current code "X01" gives all three rows, the one under "01" among them.
        QCOMPARE(rowsOf(frm.ResultSet().Query()), (QStringList{subLedger, "主台账|X01|修改|设备编号", "主台账|01|添加|"}));
    }

    void limitedOperator_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("codes");
        const QStringList a1{"A1"};
        // lim sees only A1 in the window, the history page, the export and the print alike.
        for (const char *view : {"window", "history", "export", "print"})
            QTest::addRow("code A, department 01: %s", view) << "lim" << view << a1;
        // the administrator's right opens the rows of the other tables, not those of equipment
        // outside his limits
        const QStringList administrator{"00", "01", "A1", "boss", "clerk", "lim", "sa", "保养", "周期"};
        QTest::newRow("administrator, code A, department 01: window") << "boss" << "window" << administrator;
        QTest::newRow("administrator, code A, department 01: print") << "boss" << "print" << administrator;
        // boss's history page is A1's own, so it holds only A1.
        QTest::newRow("administrator, code A, department 01: history") << "boss" << "history" << a1;
        // clerk, without code rights, sees every equipment's code but no rows of other tables.
        QTest::newRow("no limits, no administrator: window") << "clerk" << "window" << QStringList{"01", "A1", "A2", "B1", "X01"};
    }

    void limitedOperator()
    {
        QFETCH(QString, login);
        QFETCH(QString, view);
        QFETCH(QStringList, codes);
        signIn(login, QStringLiteral("pw"));
        QStringList rows;
        if (view == QLatin1String("history")) {
            TEqiHistoryPage page;
            page.SetEquipment(stored(m_a1));
            page.show();
            QVERIFY(page.Grid()->isVisible());
            rows = rowsOf(page.ResultSet().Query());
        } else {
            TAuditLogFrm frm;
            frm.show();
            const TDataSet &ds = frm.ResultSet().Query();
            if (view == QLatin1String("window")) {
                rows = rowsOf(ds);
            } else if (view == QLatin1String("export")) {
                QTemporaryDir dir;
                const QString file = dir.filePath(QStringLiteral("log.csv"));
                // Exports only Tbl and RecCode as CSV.
                WriteDataExport(file, ds, {ds.FieldByName(QStringLiteral("Tbl")), ds.FieldByName(QStringLiteral("RecCode"))},
                                TDataExportFormat::Csv);
                QFile f(file);
                QVERIFY(f.open(QIODevice::ReadOnly));
                // Splits on CRLF and drops the header line. The code is column 1, prefixed with
                // "|" so that codesOf finds it.
                const QStringList lines = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).mid(1);
                for (const QString &line : lines)
                    rows << QStringLiteral("|") + line.section(QLatin1Char(','), 1, 1);
            } else {
                // The print reads its values through ReportData built on the same data set.
                const std::shared_ptr<TReportData> data = ReportData(ds);
                for (int row = 0; row < data->RowCount(); ++row)
                    rows << QStringLiteral("|") + data->Value(row, data->FieldIndex(QStringLiteral("RecCode"))).toString();
            }
        }
        QCOMPARE(codesOf(rows), codes);
    }

    void historyNeedsTheRightToReadTheLog()
    {
        // dan holds right 119 but not 122, so the page hides its grid and its notice names 122.
        TOperatorSet().Insert(QStringLiteral("dan"), QStringLiteral("pw"), QStringLiteral("丹"), QString(), QString(), QStringLiteral(",119,"));
        signIn(QStringLiteral("dan"), QStringLiteral("pw"));
        TEqiHistoryPage page;
        page.SetEquipment(stored(m_a1));
        page.show();
        QVERIFY(!page.Grid()->isVisible());
        QVERIFY(Child<QLabel>(&page, "NoticeLabel")->text().contains(QStringLiteral("122")));
    }

    // the names the user knows, in the grid, the filter, the export and the print; the log keeps
    // the tables' own names
    void captionsTheUserKnows()
    {
        signIn(QStringLiteral("sa"), QString());
        // Str1 is shown as "资产标签"; changing Str1 and FixPlace logs two 修改 rows for A1.
        FieldCaptions().SetCaption(QStringLiteral("Str1"), QStringLiteral("资产标签"));
        REquipment a1 = stored(m_a1);
        a1.Str1 = QStringLiteral("T-7");
        a1.FixPlace = QStringLiteral("二车间");
        QVERIFY(TEquipmentCustomSet::StoreRec(a1));
        TAuditLogFrm frm;
        frm.show();
        auto *tables = Child<QComboBox>(&frm, "cmbTbl1");
        // The table filter lists tables by the names the user knows, including the sub-ledger's
        // name "保养".
        for (const char *caption : {"主台账", "调拨台账", "部门", "备件收发明细", "盘点明细", "保养"})
            QVERIFY2(tables->findText(QString::fromUtf8(caption)) >= 0, caption);
        TypeText(tables, QStringLiteral("主台账"));
        TypeText(Child<QWidget>(&frm, "cmbAction1"), QStringLiteral("修改"));
        TypeText(Child<QWidget>(&frm, "edtEquipment1"), QStringLiteral("A1"));
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        // The Field column shows captions: "资产标签" for Str1 and "安装地点" for FixPlace.
        QCOMPARE(rowsOf(frm.ResultSet().Query()), (QStringList{"主台账|A1|修改|资产标签", "主台账|A1|修改|安装地点"}));
        const std::shared_ptr<TReportData> print = ReportData(frm.ResultSet().Query());
        QCOMPARE(print->Value(0, print->FieldIndex(QStringLiteral("Tbl"))).toString(), QStringLiteral("主台账"));
        QCOMPARE(print->Value(0, print->FieldIndex(QStringLiteral("Field"))).toString(), QStringLiteral("资产标签"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("log.txt"));
        const TDataSet &ds = frm.ResultSet().Query();
        WriteDataExport(file, ds, {ds.FieldByName(QStringLiteral("Tbl")), ds.FieldByName(QStringLiteral("Field"))}, TDataExportFormat::Html);
        QFile exported(file);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QString html = FromAnsi(exported.readAll());
        // The HTML export holds the caption and not the column's own name.
        QVERIFY2(html.contains(QStringLiteral("资产标签")) && !html.contains(QStringLiteral("Str1")), qPrintable(html));
        // The log table itself keeps "equipments" and the raw column names.
        QCOMPARE(QueryRows(QStringLiteral("select Tbl, Field from auditlog where RecCode='A1' and Field<>'' order by Id")),
                 (QStringList{"equipments|FixPlace", "equipments|Str1"}));
        // a sub-ledger's column under its caption
        for (const RAccountX &def : AccountDefs()) {
            if (def.Id != m_subLedger)
                continue;
            // Loads X01's 保养 row and changes 周期 to "每季", which logs a 修改 row.
            RAccountData data = TAccountableSet::LoadAccountData(def, stored(m_x01));
            data.Values = {DBParam(def.Fields.value(0).FieldName, QStringLiteral("每季"))};
            QVERIFY(TAccountableSet::UpdateData(data));
        }
        TEqiHistoryPage page;
        page.SetEquipment(stored(m_x01));
        page.show();
        // That 修改 row is the newest in X01's history, and its field shows as "周期".
        QCOMPARE(rowsOf(page.ResultSet().Query()).value(0), QStringLiteral("保养|X01|修改|周期"));
    }
};

// Generates main(), which runs the test slots.
QTEST_MAIN(TestAuditLogShown)
#include "tst_auditlogshown.moc"
