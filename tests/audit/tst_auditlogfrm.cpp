// engines: sqlite postgres
// The "操作日志" window and the equipment editor's "历史" page, driven on a fresh database with a
// small log of known rows.
#include "childwidget.h"
#include "databasetest.h"
#include "queryrows.h"
#include "typing.h"

#include "audit/auditlogfrm.h"
#include "audit/auditlogset.h"
#include "audit/eqihistorypage.h"
#include "data/errors.h"
#include "ledger/equipmentset.h"
#include "ledger/session.h"
#include "screens/zwgridcx.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The rows the grid shows, as RecCode|Action, top first.
QStringList shown(const TzwGridcx *grid)
{
    // Takes the row count from the grid's model and reads each cell from the data set, so the
    // grid's rows are assumed to follow the data set's order.
    const TDataSet *ds = grid->DataSet();
    const TField *code = ds->FieldByName(QStringLiteral("RecCode"));
    const TField *action = ds->FieldByName(QStringLiteral("Action"));
    QStringList out;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << ds->CellText(row, code) + QLatin1Char('|') + ds->CellText(row, action);
    return out;
}

// Inserts one log row directly, with host "ws1" and empty Field, OldValue and NewValue. The time
// is parsed as "yyyy-MM-dd HH:mm". A null recId gives a row with no record Id.
void logRow(const QString &at, const QString &login, const QString &table, const QVariant &recId, const QString &code, const QString &action)
{
    Database().Execute(QStringLiteral("insert into auditlog(At, LoginId, Host, Tbl, RecId, RecCode, [Action], Field, OldValue, NewValue) "
                                      "values (:At, :LoginId, 'ws1', :Tbl, :RecId, :RecCode, :Action, '', '', '')"),
                       {DBParam(QStringLiteral("At"), QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm"))),
                        DBParam(QStringLiteral("LoginId"), login), DBParam(QStringLiteral("Tbl"), table),
                        DBParam(QStringLiteral("RecId"), recId), DBParam(QStringLiteral("RecCode"), code),
                        DBParam(QStringLiteral("Action"), action)});
}

} // namespace

// Drives the log window's filters and the history page over a known set of five log rows.
class TestAuditLogFrm : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // LoadSession has to run after the database is set up and before the window is built.
        LoadSession();
        // written straight into the tables: the rows are the log's whole content
        Database().Execute(QStringLiteral("insert into equipments(Id, Code, EqiName) values (1, 'C1', '数控车床')"));
        // Only equipments 1 and 2 exist; the log also names the code C2 (Id 3), which has no row
        // here, like a deleted equipment.
        Database().Execute(QStringLiteral("insert into equipments(Id, Code, EqiName) values (2, 'C9', '磨床')"));
        // Equipment 1 was added under "OLD", so its history spans two codes.
        logRow("2024-03-01 09:00", "ann", "equipments", 1, "OLD", "添加");
        logRow("2024-03-01 10:00", "ann", "equipments", 1, "C1", "修改");
        // A row of the "move" table whose record Id 7 is not an equipment, though its code is C1.
        logRow("2024-03-02 09:00", "bob", "move", 7, "C1", "添加");
        // The time 23:30 checks that the "to" date covers its whole day.
        logRow("2024-03-02 23:30", "ann", "equipments", 3, "C2", "删除");
        // A department row with no record Id.
        logRow("2024-03-05 08:00", "bob", "department", QVariant(), "01", "添加");
    }

    void filters_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("equipment");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("rows");
        // With no filter set, all five rows show, newest first by At.
        QTest::newRow("blank: all, newest first") << "" << "" << "" << "" << "" << ""
                                                  << QStringList{"01|添加", "C2|删除", "C1|添加", "C1|修改", "OLD|添加"};
        // From and to on the same day still include the 23:30 row.
        QTest::newRow("one day, to its end") << "2024-03-02" << "2024-03-02" << "" << "" << "" << ""
                                             << QStringList{"C2|删除", "C1|添加"};
        QTest::newRow("from a day on") << "2024-03-02" << "" << "" << "" << "" << "" << QStringList{"01|添加", "C2|删除", "C1|添加"};
        QTest::newRow("operator") << "" << "" << "bob" << "" << "" << "" << QStringList{"01|添加", "C1|添加"};
        // The OLD row belongs to equipment Id 1. The move row is expected as well, although its
        // record Id is 7.
        QTest::newRow("equipment by code, also under its old code")
            << "" << "" << "" << "C1" << "" << "" << QStringList{"C1|添加", "C1|修改", "OLD|添加"};
        // The equipment's name gives the same three rows as its code.
        QTest::newRow("equipment by name") << "" << "" << "" << "数控车床" << "" << "" << QStringList{"C1|添加", "C1|修改", "OLD|添加"};
        // C2 has no equipment row, but its log rows are still found by the code.
        QTest::newRow("a deleted equipment by its code") << "" << "" << "" << "C2" << "" << "" << QStringList{"C2|删除"};
        // "调拨台账" is the name shown for the move table; it matches the one "move" row.
        QTest::newRow("table, by its window's name") << "" << "" << "" << "" << "调拨台账" << "" << QStringList{"C1|添加"};
        // Ann's 添加 rows are narrowed by action, leaving only OLD.
        QTest::newRow("action and operator") << "" << "" << "ann" << "" << "" << "添加" << QStringList{"OLD|添加"};
        QTest::newRow("nothing matches") << "" << "" << "nobody" << "" << "" << "" << QStringList();
    }

    void filters()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, login);
        QFETCH(QString, equipment);
        QFETCH(QString, table);
        QFETCH(QString, action);
        QFETCH(QStringList, rows);
        TAuditLogFrm frm;
        frm.show();
        // Pairs each filter widget's object name with its text; empty texts are skipped, so those
        // fields stay blank.
        const std::pair<const char *, QString> typed[] = {{"edtAt1", from},         {"edtAt2", to},          {"edtLoginId1", login},
                                                          {"edtEquipment1", equipment}, {"cmbTbl1", table}, {"cmbAction1", action}};
        for (const auto &[name, text] : typed)
            if (!text.isEmpty())
                TypeText(Child<QWidget>(&frm, name), text);
        // leaving the last field stores its text, as a click on the button does
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        QCOMPARE(shown(frm.Grid()), rows);
        // No message box was shown for any filter.
        QCOMPARE(m_boxes.texts(), QStringList());
    }

    void clearGivesEveryRowAgain()
    {
        TAuditLogFrm frm;
        frm.show();
        TypeText(Child<QWidget>(&frm, "edtLoginId1"), QStringLiteral("bob"));
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        QCOMPARE(shown(frm.Grid()).size(), 2);
        // Clear empties the filters, so the query afterwards returns all five rows again.
        QTest::mouseClick(Child<QPushButton>(&frm, "ClearBtn"), Qt::LeftButton);
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        QCOMPARE(shown(frm.Grid()).size(), 5);
    }

    // the list template goes in once: a group the user emptied stays empty
    void shipsItsListTemplateOnce()
    {
        // The report rows of the group the window puts its list template into.
        const QString titles = QStringLiteral("select Title from report where GrpId=117");
        // Building the window alone puts the template in; the temporary is destroyed at once.
        TAuditLogFrm{};
        QCOMPARE(QueryRows(titles), QStringList{"操作日志清单"});
        Database().Execute(QStringLiteral("delete from report where GrpId=117"));
        // After the user emptied the group, a second window adds nothing back.
        TAuditLogFrm{};
        QCOMPARE(QueryRows(titles), QStringList());
    }

    void historyPageListsTheEquipmentNewestFirst()
    {
        REquipment rec;
        QVERIFY(TEquipmentCustomSet::FindRec(1, rec));
        TEqiHistoryPage page;
        page.SetEquipment(rec);
        page.show();
        // The same three rows the equipment filter "C1" gives, newest first.
        QCOMPARE(shown(page.Grid()), (QStringList{"C1|添加", "C1|修改", "OLD|添加"}));
    }

    void notUpgradedSaysSo()
    {
        // Recreates the database at its first schema version and reloads the session.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        LoadSession();
        // The log window refuses to open on a database that has not been upgraded.
        QVERIFY_THROWS_EXCEPTION(EInformation, TAuditLogFrm());
        REquipment rec;
        // Built by hand rather than read back from the recreated database.
        rec.Id = 1;
        rec.Code = QStringLiteral("C1");
        TEqiHistoryPage page;
        page.SetEquipment(rec);
        page.show();
        // The history page shows a notice in place of the grid instead of failing.
        QVERIFY(Child<QWidget>(&page, "NoticeLabel")->isVisible());
        QVERIFY(!page.Grid()->isVisible());
    }
};

// Generates main(), which runs the test slots.
QTEST_MAIN(TestAuditLogFrm)
#include "tst_auditlogfrm.moc"
