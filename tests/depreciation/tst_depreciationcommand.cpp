// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "depreciation/depreciationcommand.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

namespace {

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// Runs Depreciate with streams that write into the returned Run, so a test checks the exit code,
// the output and the errors together; an empty login is used wherever a test names no operator.
Run depreciate(const QString &month, const QString &login = QString())
{
    Run run;
    QTextStream out(&run.out), err(&run.err);
    run.code = TDepreciationCommand::Depreciate(login, month, out, err);
    return run;
}

// Same capture as depreciate, for WriteCsv with a target file path and a month.
Run csv(const QString &file, const QString &month, const QString &login = QString())
{
    Run run;
    QTextStream out(&run.out), err(&run.err);
    run.code = TDepreciationCommand::WriteCsv(login, file, month, out, err);
    return run;
}

// Returns an empty array when the file cannot be opened, so a comparison with expected content
// fails instead of stopping the test.
QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestDepreciationCommand : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    // Every test starts from a recreated database holding two identical straight-line machines in
    // service from 2023-12-10, with no password left in the environment.
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        LoadSession();
        // With a 5 percent residual over 60 months, 100000 leaves 95000 to depreciate, so each
        // machine takes 95000 / 60 = 1583.33 a month and both take 3166.66.
        TDepreciationStore(Database()).SaveClass({QStringLiteral("机器"), DeprMethod::StraightLine, 5, 60});
        for (const char *code : {"A1", "B1"})
            StoreEquipment(QLatin1String(code), [](REquipment &r) {
                r.OriginalValue = 100000.0;
                r.UseDate = QDateTime(QDate(2023, 12, 10), QTime(0, 0));
                r.FinanceType = QStringLiteral("机器");
                // The comma and the double quotes in the name exercise CSV quoting in the export
                // test.
                r.EqiName = QStringLiteral("车床, \"大\"");
            });
        // Cleared so that a password set by one data row of depreciateRefusals does not reach the
        // next test.
        qunsetenv("TAVLO_PASSWORD");
    }

    void depreciatePostsAndSaysSo()
    {
        Run run = depreciate(QStringLiteral("2024-01"));
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        // 2 devices at 1583.33 each give the 3166.66 reported for the month.
        QCOMPARE(run.out, QStringLiteral("已计提 2024-01 的折旧: 2 台设备, 2024-01 的折旧额 3166.66 元.\n"));
        // the months between are posted with it
        run = depreciate(QStringLiteral("2024-03"));
        QCOMPARE(run.code, 0);
        // Asking for 2024-03 after 2024-01 also posts 2024-02, and the output names the whole
        // span.
        QVERIFY2(run.out.startsWith(QStringLiteral("已计提 2024-02 至 2024-03 的折旧: 2 台设备")), qPrintable(run.out));
        // LastPosted gives the month as yyyymm, so 2024-03 reads 202403.
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 202403);
    }

    // The ledger's first posting, a month after the equipment came into service, says how many
    // took an opening balance from their terms.
    void firstPostingTellsTheOpeningBalances()
    {
        const Run run = depreciate(QStringLiteral("2024-03"));
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("已计提 2024-03 的折旧: 2 台设备, 2024-03 的折旧额 3166.66 元.\n"
                                         "2 台设备按折旧条件计算了期初累计折旧.\n"));
    }

    // Each row is refused with 2024-01 already posted and closed: 2024-01 itself is closed,
    // 2023-12 lies before a posted month, 2024-13 is no month, and 9999-12 has not come; the
    // operator rows test rights and passwords.
    void depreciateRefusals_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        QTest::newRow("closed month") << "2024-01" << "" << "" << "已经结账";
        QTest::newRow("earlier month") << "2023-12" << "" << "" << "以后的月份已经计提过折旧";
        QTest::newRow("not a month") << "2024-13" << "" << "" << "不是一个月份";
        QTest::newRow("month to come") << "9999-12" << "" << "" << "9999-12 还没有到";
        QTest::newRow("no right") << "2024-02" << "clerk" << "pw" << "权限";
        QTest::newRow("wrong password") << "2024-02" << "clerk" << "bad" << "密码不对";
        QTest::newRow("unknown operator") << "2024-02" << "nobody" << "" << "没有操作员 nobody";
    }

    void depreciateRefusals()
    {
        QFETCH(QString, month);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        // clerk has password pw but only the Statistics right, so depreciating is refused for lack
        // of right.
        TOperatorSet().Insert(QStringLiteral("clerk"), QStringLiteral("pw"), QString(), QString(), QString(), JoinRights({Rights::Statistics}));
        QCOMPARE(depreciate(QStringLiteral("2024-01")).code, 0);
        TDepreciationLedger(Database()).Close(202401);
        // The operator's password comes from the TAVLO_PASSWORD variable; it is empty for the rows
        // that use the session operator.
        qputenv("TAVLO_PASSWORD", password.toUtf8());
        const Run run = depreciate(month, login);
        // Every refusal exits with 1, explains itself on the error stream only, and leaves the
        // ledger at 202401.
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(TDepreciationLedger(Database()).LastPosted(), 202401);
    }

    void csvWritesTheMonthAsTheOperatorSeesIt()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("d.csv"));
        // 2024-01 is not yet posted, so the export fails and creates no file.
        QCOMPARE(csv(file, QStringLiteral("2024-01")).code, 1);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(depreciate(QStringLiteral("2024-01")).code, 0);
        Run run = csv(file, QStringLiteral("2024-01"));
        QCOMPARE(run.code, 0);
        // Quotes inside the field are doubled and the whole field is quoted, because the name
        // contains a comma.
        const QByteArray name = QStringLiteral("\"车床, \"\"大\"\"\"").toUtf8();
        // The file starts with the UTF-8 byte order mark and ends lines with CRLF; net value
        // 98416.67 is 100000 less the 1583.33 accumulated.
        QCOMPARE(fileBytes(file), "\xEF\xBB\xBF" + QStringLiteral("设备编号,设备名称,原值,残值,本月折旧,累计折旧,净值\r\n").toUtf8()
                                      + "A1," + name + ",100000.00,5000.00,1583.33,1583.33,98416.67\r\n"
                                      + "B1," + name + ",100000.00,5000.00,1583.33,1583.33,98416.67\r\n");
        // an operator limited to codes A... who may not see values
        TOperatorSet().Insert(QStringLiteral("viewer"), QString(), QString(), QString(), QString(), JoinRights({Rights::Statistics}));
        // This operator may see only codes starting with A and none of their values.
        Database().Execute(QStringLiteral("insert into coderight(LoginId, IsFree, Prefix, ValueVisible) values ('viewer', :F, 'A', :F)"),
                           {DBParam(QStringLiteral("F"), false)});
        run = csv(file, QStringLiteral("2024-01"), QStringLiteral("viewer"));
        QCOMPARE(run.code, 0);
        // Only A1 is written, and its five value columns are empty.
        QCOMPARE(fileBytes(file), "\xEF\xBB\xBF" + QStringLiteral("设备编号,设备名称,原值,残值,本月折旧,累计折旧,净值\r\n").toUtf8() + "A1," + name
                                      + ",,,,,\r\n");
        // reading needs right 109 or 123
        TOperatorSet().Insert(QStringLiteral("nobody"), QString(), QString(), QString(), QString(), QString());
        // An operator with no rights at all is refused outright.
        run = csv(file, QStringLiteral("2024-01"), QStringLiteral("nobody"));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(QStringLiteral("权限")), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestDepreciationCommand)
#include "tst_depreciationcommand.moc"
