// engines: sqlite postgres
#include "ledger/coderight.h"
#include "data/errors.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QTest>

// The rows are added once for all tests, since no test recreates the database.
class TestCodeRight : public DatabaseTest {
    Q_OBJECT

    static void addRow(const QString &login, bool isFree, const QString &prefix, const QString &deptSql, bool value, bool partno,
                       bool factory, bool dayEdit)
    {
        // Every value goes in as a named parameter.
        Database().Execute("insert into coderight(LoginId, IsFree, Prefix, DeptSql, ValueVisible, PartnoVisible, FactoryVisible, DayEdit)"
                           "values(:LoginId, :IsFree, :Prefix, :DeptSql, :ValueVisible, :PartnoVisible, :FactoryVisible, :DayEdit)",
                           {DBParam("LoginId", login), DBParam("IsFree", isFree), DBParam("Prefix", prefix), DBParam("DeptSql", deptSql),
                            DBParam("ValueVisible", value), DBParam("PartnoVisible", partno), DBParam("FactoryVisible", factory),
                            DBParam("DayEdit", dayEdit)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        // sa has a row with a prefix, a 1=0 condition and hidden columns, yet the expected rights
        // ignore it.
        addRow("sa", false, "X", "1=0", false, false, false, true);
        addRow("limited", false, "A", "UseDeptId like '01%'", false, false, true, true);
        // The free operator's prefix is ignored and its blank condition gives no restriction.
        addRow("free", true, "A", "  ", true, true, false, false);
    }

    void rightsPerOperator_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("restriction");
        QTest::addColumn<QList<bool>>("flags"); // value, partno, factory, day edit
        QTest::newRow("sa sees everything") << "sa" << "" << "" << QList<bool>{true, true, true, false};
        // Without a row: values hidden, part number and factory shown, day editing off.
        QTest::newRow("no row") << "nobody" << "" << "" << QList<bool>{false, true, true, false};
        // The condition comes back with a leading and, ready to append to a where clause.
        QTest::newRow("limited") << "limited" << "A" << " and UseDeptId like '01%'" << QList<bool>{false, false, true, true};
        QTest::newRow("free ignores the prefix, blank condition") << "free" << "" << "" << QList<bool>{true, true, false, false};
    }
    void rightsPerOperator()
    {
        QFETCH(QString, login);
        QFETCH(QString, prefix);
        QFETCH(QString, restriction);
        QFETCH(QList<bool>, flags);
        // A stale prefix shows that loading replaces the rights instead of merging into them.
        DataRights().CodePrefix = "stale";
        TCodeRightSet::LoadCodeRights(login);
        const TDataRights &r = DataRights();
        QCOMPARE(r.CodePrefix, prefix);
        QCOMPARE(r.DeptRestriction, restriction);
        QCOMPARE(QList<bool>({r.ValueVisible, r.PartnoVisible, r.FactoryVisible, r.DayEdit}), flags);
    }

    void aFailedLoadLeavesTheDefaults()
    {
        TCodeRightSet::LoadCodeRights("limited");
        // The table is renamed so the second load fails after a successful one, and it is renamed
        // back before any check can fail.
        Database().Execute("alter table coderight rename to coderight_gone");
        QString message;
        try {
            TCodeRightSet::LoadCodeRights("limited");
        } catch (const EInformation &e) {
            message = e.message();
        }
        Database().Execute("alter table coderight_gone rename to coderight");
        // The failure surfaces as an information error and no message box is shown.
        QVERIFY2(message.contains("SQL语句错误"), qPrintable(message));
        QCOMPARE(m_boxes.shown.size(), 0);
        // The rights fall back to their defaults instead of keeping those of the earlier load.
        QCOMPARE(DataRights().CodePrefix, QString());
        QCOMPARE(DataRights().PartnoVisible, true);
        QCOMPARE(DataRights().ValueVisible, false);
    }
};

QTEST_MAIN(TestCodeRight)
#include "tst_coderight.moc"
