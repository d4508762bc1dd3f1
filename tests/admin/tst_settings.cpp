// engines: sqlite postgres
#include "admin/company.h"
#include "admin/companyinfofrm.h"
#include "admin/keyvalue.h"
#include "admin/options.h"
#include "data/errors.h"
#include "dialogdriver.h"
#include "messagerecorder.h"
#include "childwidget.h"
#include "databasetest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

namespace {

// Returns the first column of the first row, or an invalid QVariant when the query yields no rows,
// and closes the shared scratch set so the next call can reuse it.
QVariant scalar(const QString &sql, const TDBParameters &params = {})
{
    TRecordSet &set = ScratchSet();
    set.Open(sql, params);
    const QVariant value = set.DataSet().IsEmpty() ? QVariant() : set.DataSet().Fields(0)->Value();
    set.DataSet().Close();
    return value;
}

// Table changes of the fixture bypass the statement preparation, which PostgreSQL refuses for
// DDL.
void ddl(const QString &sql)
{
    QSqlQuery q(Database().Handle());
    // A failed fixture statement ends the whole run, because the steps after it depend on the
    // table it changes.
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(EngineText(q.lastError())));
}

QString optionList(int key)
{
    return scalar(QStringLiteral("select List from options where [Key]=:Key"), {DBParam(QStringLiteral("Key"), key)}).toString();
}

QLineEdit *edit(QWidget *parent, const char *name) { return Child<QLineEdit>(parent, name); }

} // namespace

class TestSettings : public DatabaseTest {
    Q_OBJECT

private slots:
    void init()
    {
        DatabaseTest::init();
        m_db->Recreate();
        // The global Company is reset to a default-constructed value, so fields set by one test do
        // not leak into the next.
        Company() = TCompany();
    }

    // ---- company

    void isFilledCountsCodePageBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("filled");
        // IsFilled counts bytes in the code page, and at least 8 are needed: 7 Latin letters fail
        // and 8 pass, while each Chinese character counts two bytes, so 4 of them make 8 and pass,
        // but 3 plus a letter make 7 and fail.
        QTest::newRow("7 Latin letters") << "ABCDEFG" << false;
        QTest::newRow("8 Latin letters") << "ABCDEFGH" << true;
        QTest::newRow("3 Chinese characters, 6 bytes") << "某公司" << false;
        QTest::newRow("3 Chinese characters and a letter, 7 bytes") << "某公司A" << false;
        QTest::newRow("4 Chinese characters, 8 bytes") << "某某公司" << true;
        QTest::newRow("empty") << "" << false;
    }
    void isFilledCountsCodePageBytes()
    {
        QFETCH(QString, name);
        QFETCH(bool, filled);
        TCompany c;
        c.CompanyName = name;
        QCOMPARE(c.IsFilled(), filled);
    }

    void emptyTableThenFirstSaveInserts()
    {
        TCompany &c = Company();
        c.CompanyName = QStringLiteral("stale");
        c.Load();
        // With no row in the table, Load leaves every field as it was.
        QCOMPARE(c.CompanyName, QStringLiteral("stale")); // no row: unchanged
        c = TCompany();
        c.Load();
        QVERIFY(!c.IsFilled());
        QVERIFY(!c.Exists());

        c.CompanyName = QStringLiteral("泰福机械有限公司");
        c.Manager = QStringLiteral("王");
        c.Profile = QStringLiteral("第一行\r\n第二行");
        // The first Save inserts the single row with Id 0, and the next Save updates that row
        // instead of adding a second one, so the count stays 1.
        c.Save();
        QVERIFY(c.Exists());
        QCOMPARE(scalar(QStringLiteral("select count(*) from Company")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select Id from Company")).toInt(), 0);

        c.Tel = QStringLiteral("010-1234");
        c.Save();
        QCOMPARE(scalar(QStringLiteral("select count(*) from Company")).toInt(), 1);

        TCompany loaded;
        loaded.Load();
        QCOMPARE(loaded.CompanyName, QStringLiteral("泰福机械有限公司"));
        QCOMPARE(loaded.Manager, QStringLiteral("王"));
        QCOMPARE(loaded.Tel, QStringLiteral("010-1234"));
        // The CR LF pair inside Profile survives the round trip unchanged.
        QCOMPARE(loaded.Profile, QStringLiteral("第一行\r\n第二行"));
        QVERIFY(loaded.IsFilled());
    }

    void rowWithNullsLoadsEmpty()
    {
        Database().Execute(QStringLiteral("insert into Company(Id) values (0)"));
        // Null UseCount and Updated load as 0 and false, and the null text columns load as empty,
        // which replaces the stale name.
        Database().Execute(QStringLiteral("update Company set UseCount=null, Updated=null"));
        TCompany c;
        c.CompanyName = QStringLiteral("stale");
        c.Load();
        QVERIFY(c.CompanyName.isEmpty());
        QVERIFY(c.Profile.isEmpty());
        QCOMPARE(c.UseCount, 0);
        QCOMPARE(c.Updated, false);
        QVERIFY(!c.IsFilled());
        // Once a row exists, Save updates it rather than inserting, so the count stays 1.
        c.Save();
        QCOMPARE(scalar(QStringLiteral("select count(*) from Company")).toInt(), 1);
    }

    void failedSaveOffersTheDialogAgainWithTheEntries()
    {
        // a table that refuses one name makes the first save fail
        ddl(QStringLiteral("drop table Company"));
        // The boolean column type differs by engine: "boolean" on PostgreSQL and "yesno"
        // otherwise.
        const QString boolType = TestDatabase::IsPostgres() ? QStringLiteral("boolean") : QStringLiteral("yesno");
        // The check constraint refuses the name '坏名字', which makes the first OK fail while every
        // other entry is valid.
        ddl(QStringLiteral("create table Company(Id integer not null primary key, CompanyName varchar(100) "
                                          "check (CompanyName <> '坏名字'), Manager varchar(50), Tel varchar(50), Fax varchar(50), "
                                          "Address varchar(200), Zip varchar(20), Profile text, UseCount int, Updated %1)")
                               .arg(boolType));
        MessageRecorder boxes;
        Company().Zip = QStringLiteral("100000");
        // The driver answers the dialogs in order: the first fills in the bad name, and the second
        // is the dialog offered again after the failure, which must still hold those entries.
        DialogDriver driver({
            [](QDialog *d) {
                auto *dlg = static_cast<TCompanyInfoFrm *>(d);
                QCOMPARE(dlg->windowTitle(), QStringLiteral("公司信息"));
                QCOMPARE(edit(d, "edtZip")->text(), QStringLiteral("100000"));
                edit(d, "edtCompanyName")->setText(QStringLiteral("坏名字"));
                // The entry typed into edtLawman ends up in the Manager column, as the checks
                // below show.
                edit(d, "edtLawman")->setText(QStringLiteral("李"));
                dlg->OkBtn1()->click();
            },
            [](QDialog *d) {
                auto *dlg = static_cast<TCompanyInfoFrm *>(d);
                QCOMPARE(dlg->CompanyName(), QStringLiteral("坏名字"));
                QCOMPARE(dlg->Lawman(), QStringLiteral("李"));
                edit(d, "edtCompanyName")->setText(QStringLiteral("好名字有限公司"));
                dlg->OkBtn1()->click();
            },
        });
        QVERIFY(TCompanyInfoFrm::Edit(Company(), false, nullptr));
        QCOMPARE(driver.unexpected, 0);
        // The failed save shows exactly one message box before the dialog comes back.
        QCOMPARE(boxes.shown.size(), 1);
        QCOMPARE(scalar(QStringLiteral("select CompanyName from Company where Id=0")).toString(), QStringLiteral("好名字有限公司"));
        QCOMPARE(scalar(QStringLiteral("select Manager from Company where Id=0")).toString(), QStringLiteral("李"));
        QCOMPARE(Company().Manager, QStringLiteral("李"));
    }

    void readOnlyDialogCannotSave()
    {
        Company().CompanyName = QStringLiteral("原名");
        DialogDriver driver({[](QDialog *d) {
            auto *dlg = static_cast<TCompanyInfoFrm *>(d);
            QVERIFY(!dlg->OkBtn1()->isEnabled());
            QCOMPARE(dlg->CompanyName(), QStringLiteral("原名"));
            dlg->SetCompanyName(QStringLiteral("新名"));
            // Escape closes the read-only dialog, so Edit returns false and the typed name reaches
            // neither Company nor the table.
            QTest::keyClick(dlg, Qt::Key_Escape);
        }});
        QVERIFY(!TCompanyInfoFrm::Edit(Company(), true, nullptr));
        QCOMPARE(Company().CompanyName, QStringLiteral("原名"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from Company")).toInt(), 0);
    }

    // ---- options

    void optionsRoundTripByPosition()
    {
        TOptions opts;
        opts.Load();
        // The fresh database holds 67 option rows.
        QCOMPARE(opts.DataSet().RecordCount(), 67);
        opts.SetList(18, QStringLiteral("车床\r\n铣床"));
        QCOMPARE(opts.GetList(18), QStringLiteral("车床\r\n铣床"));
        // SetList changes only the loaded rows; the database changes only on Save.
        QCOMPARE(optionList(18), QString()); // cache only until saved
        opts.Save();
        QCOMPARE(optionList(18), QStringLiteral("车床\r\n铣床"));

        opts.SetList(19, QStringLiteral("unsaved"));
        // Load discards the unsaved list at 19 and rereads the saved one at 18.
        opts.Load();
        QCOMPARE(opts.GetList(19), QString());
        QCOMPARE(opts.GetList(18), QStringLiteral("车床\r\n铣床"));
    }

    void optionsPastTheLastRowFailClearly()
    {
        TOptions unloaded;
        // A TOptions that was never loaded throws on any read.
        QVERIFY_THROWS_EXCEPTION(Exception, unloaded.GetList(0));

        // Deleting keys 40 and up leaves keys 0 to 39, so 39 reads its stored text, while 40, 64
        // and -1 each throw, and the message for 40 names the key.
        Database().Execute(QStringLiteral("delete from options where [Key]>=40"));
        TOptions opts;
        opts.Load();
        QCOMPARE(opts.GetList(39), QStringLiteral("数字型9"));
        try {
            opts.GetList(40);
            QFAIL("no error past the last row");
        } catch (const Exception &e) {
            QVERIFY2(e.message().contains(QStringLiteral("40")), qPrintable(e.message()));
        }
        QVERIFY_THROWS_EXCEPTION(Exception, opts.SetList(64, QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(Exception, opts.GetList(-1));
    }

    void pickListsReadTheOptionLists()
    {
        TOptions opts;
        TPickListSet lists(opts);
        // Asking for Count is the first use, and that loads the options.
        QCOMPARE(lists.Count(), 67); // loaded at the first use
        QCOMPARE(lists.GetList(12), QStringLiteral("类别一"));
        opts.SetList(12, QStringLiteral("改过"));
        // The pick lists read through the same TOptions, so an unsaved SetList is visible at once.
        QCOMPARE(lists.GetList(12), QStringLiteral("改过"));
    }

    void pickListCountAddsRows()
    {
        TOptions opts;
        TPickListSet lists(opts);
        // SetCount never removes rows: 60 leaves 67 in place, while 69 adds keys 67 and 68 with a
        // null List, which GetList returns as an empty string.
        lists.SetCount(60);
        QCOMPARE(lists.Count(), 67);
        lists.SetCount(69);
        QCOMPARE(lists.Count(), 69);
        QCOMPARE(scalar(QStringLiteral("select count(*) from options")).toInt(), 69);
        QCOMPARE(scalar(QStringLiteral("select max([Key]) from options")).toInt(), 68);
        QVERIFY(scalar(QStringLiteral("select List from options where [Key]=68")).isNull());
        QCOMPARE(lists.GetList(68), QString());
    }

    // ---- key values

    void variantAsBool_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("missing") << QVariant() << false;
        // Only the texts "1", "-1", "true" and "True" count as true; "0", "false", "False", other
        // text, empty or null text and a missing value count as false, and a bool or integer
        // counts by its value.
        QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>()) << false;
        QTest::newRow("1") << QVariant(QStringLiteral("1")) << true;
        QTest::newRow("0") << QVariant(QStringLiteral("0")) << false;
        QTest::newRow("-1") << QVariant(QStringLiteral("-1")) << true;
        QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true;
        QTest::newRow("False") << QVariant(QStringLiteral("False")) << false;
        QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
        QTest::newRow("empty text") << QVariant(QString()) << false;
        QTest::newRow("other text") << QVariant(QStringLiteral("yes?")) << false;
        QTest::newRow("bool") << QVariant(true) << true;
        QTest::newRow("integer") << QVariant(1) << true;
        QTest::newRow("zero") << QVariant(0) << false;
    }
    void variantAsBool()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, expected);
        QCOMPARE(VariantAsBool(value), expected);
    }

    void keyValues()
    {
        TKeyValue kv;
        // On a fresh database FeedbackPrompt reads false and DailyTipPrompt reads true, while key
        // 7 has no row, so its value is invalid and its bool is false.
        QVERIFY(!kv.GetBool(KeyValueKey::FeedbackPrompt));
        QVERIFY(kv.GetBool(KeyValueKey::DailyTipPrompt));
        QVERIFY(!kv.GetValue(7).isValid());
        QVERIFY(!kv.GetBool(7));

        // SetValue on a key without a row adds the row.
        kv.SetValue(7, QStringLiteral("Code,Name"));
        QCOMPARE(kv.GetValue(7).toString(), QStringLiteral("Code,Name"));

        // an existing key changes only [Value]
        Database().Execute(QStringLiteral("update keyvalue set Vint=5 where KeyId=1"));
        kv.SetValue(KeyValueKey::DailyTipPrompt, false);
        // A false bool is stored as the text "0", and Vint keeps the 5 set beside it.
        QCOMPARE(kv.GetValue(KeyValueKey::DailyTipPrompt).toString(), QStringLiteral("0"));
        QVERIFY(!kv.GetBool(KeyValueKey::DailyTipPrompt));
        QCOMPARE(scalar(QStringLiteral("select Vint from keyvalue where KeyId=1")).toInt(), 5);
        kv.SetValue(KeyValueKey::DailyTipPrompt, true);
        QVERIFY(kv.GetBool(KeyValueKey::DailyTipPrompt));
    }
};

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
