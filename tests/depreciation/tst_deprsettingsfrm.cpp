// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"
#include "queryrows.h"

#include "depreciation/depreciationstore.h"
#include "depreciation/deprsettingsfrm.h"
#include "data/errors.h"
#include "ledger/importtable.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <sys/stat.h>

namespace {
QString writeFile(const QTemporaryDir &dir, const QString &text)
{
    // Every call writes the same name, and opening write-only truncates, so a second import reads
    // the new text in place of the first.
    const QString name = dir.filePath(QStringLiteral("terms.csv"));
    QFile f(name);
    // A failed open or write ends the whole test run through qFatal.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(name));
    return name;
}

// Ordered by code so V1 comes before V2; columns not stored come out empty, as in V2's rate and
// life.
const QString TermsOfEqi = QStringLiteral("select e.Code, d.Method, d.ResidualRate, d.LifeMonths, d.OpeningAccum, d.OpeningPeriod "
                                          "from eqidepr d join equipments e on e.Id=d.EqiId order by e.Code");

// Column 1 holds a combo box rather than an item, so its text comes from the widget; columns 0, 2
// and 3 must each hold an item.
QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << QStringList{grid->item(r, 0)->text(), qobject_cast<QComboBox *>(grid->cellWidget(r, 1))->currentText(),
                            grid->item(r, 2)->text(), grid->item(r, 3)->text()}
                    .join('|');
    return rows;
}
} // namespace

class TestDeprSettingsFrm : public DatabaseTest {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // Rebuilt per test so imports and saved categories start from nothing.
        m_db->Recreate();
        LoadSession();
        // Only 机器 has defaults; V1's 车辆 has none and V2 has no finance type.
        TDepreciationStore(Database()).SaveClass({QStringLiteral("机器"), 1, 5, 60});
        StoreEquipment(QStringLiteral("V1"), [](REquipment &r) {
            r.FinanceType = QStringLiteral("车辆");
            r.OriginalValue = 120000;
        });
        StoreEquipment(QStringLiteral("V2"), [](REquipment &r) { r.OriginalValue = 5000; });
    }

    // Assets depreciated before the ledger come in with their opening accumulation; a column
    // the file lacks keeps what is stored, and the change is logged.
    void importsTheTermsOfEquipment()
    {
        QTemporaryDir dir;
        TDeprSettingsFrm settings;
        // The quoted "36,000.50" keeps its comma inside one field; the method comes by name for V1
        // and by number for V2, and the month as 2024年12月 and as 202412.
        settings.ImportTerms(writeFile(dir, QStringLiteral("设备编号,折旧方法,净残值率,期初累计折旧,期初月份\n"
                                                           "V1,双倍余额递减法,5%,\"36,000.50\",2024年12月\n"
                                                           "V2,1,,0,202501\n")));
        // The import asks first, naming the count of units, and the rows below show it went on.
        QCOMPARE(m_boxes.texts().value(0).trimmed(), QStringLiteral("将写入 2 台设备的折旧条件, 继续吗?"));
        // V1's method by name is stored as 3, V2's empty rate stays null, and its opening of 0 is
        // stored as 0.
        QCOMPARE(QueryRows(TermsOfEqi), (QStringList{"V1|3|5||36000.5|202412", "V2|1|||0|202501"}));
        QCOMPARE(QueryRows(QStringLiteral("select count(*) from auditlog where Tbl='eqidepr'")), QStringList{"2"});

        // the life alone: method and opening stay
        settings.ImportTerms(writeFile(dir, QStringLiteral("设备编号,折旧月数\nV1,60\n")));
        // Only LifeMonths changes for V1, and V2, absent from this file, keeps every term.
        QCOMPARE(QueryRows(TermsOfEqi), (QStringList{"V1|3|5|60|36000.5|202412", "V2|1|||0|202501"}));
        // One modify entry, from empty to 60: the columns left unchanged log nothing.
        QCOMPARE(QueryRows(QStringLiteral("select Field, OldValue, NewValue from auditlog where Tbl='eqidepr' and Action='修改'")),
                 QStringList{"LifeMonths||60"});
    }

    void refusesAWrongFileWhole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code column") << "编号,期初累计折旧\nV1,1\n" << "文件的第一行应是列名";
        QTest::newRow("unknown code") << "设备编号,折旧月数\nV1,60\nX9,60\n" << "第 3 行: 没有这个编号的设备或无权访问: X9";
        QTest::newRow("twice") << "设备编号,折旧月数\nV1,60\nV1,48\n" << "第 3 行: 设备 \"V1\" 已在第 2 行";
        QTest::newRow("method") << "设备编号,折旧方法\nV1,加速法\n" << "第 2 行: 折旧方法 \"加速法\" 应是";
        // 100 itself is refused, though the message names 0 to 100.
        QTest::newRow("rate") << "设备编号,净残值率\nV1,100\n" << "第 2 行: 净残值率 \"100\" 应是 0 到 100 之间的数";
        QTest::newRow("life") << "设备编号,折旧月数\nV1,2.5\n" << "第 2 行: 折旧月数 \"2.5\" 应是正整数";
        QTest::newRow("month") << "设备编号,期初累计折旧,期初月份\nV1,10,2024-13\n" << "第 2 行: \"2024-13\" 不是月份";
        // V2's value is 5,000, so one fen over is refused.
        QTest::newRow("opening above value") << "设备编号,期初累计折旧,期初月份\nV2,5000.01,202401\n" << "第 2 行: 期初累计折旧 5000.01 大于设备原值 5000";
        QTest::newRow("opening without month") << "设备编号,期初累计折旧\nV1,10\n" << "第 2 行: 期初累计折旧与期初月份应同时填写";
        QTest::newRow("negative") << "设备编号,期初累计折旧,期初月份\nV1,-1,202401\n" << "第 2 行: 期初累计折旧 \"-1\" 应是不小于 0 的数";
    }

    void refusesAWrongFileWhole()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        QTemporaryDir dir;
        TDeprSettingsFrm settings;
        // a good first line and a wrong one: nothing of the file is stored
        try {
            settings.ImportTerms(writeFile(dir, file));
            QFAIL("the file was taken");
        } catch (const EInformation &e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        // No row at all is stored, not even those before the bad line.
        QCOMPARE(QueryRows(TermsOfEqi), QStringList());
    }

    // A file that cannot be imported at all is the user's to see to: a plain message naming the
    // file and what is wrong with it, never the report of a fault.
    void refusesAFileThatIsNoTable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "empty" << "是空的";
        QTest::newRow("NUL bytes") << "nul" << "不是文本文件";
        QTest::newRow("unknown encoding") << "encoding" << "既不是 UTF-8 也不是 GBK";
        QTest::newRow("over the limit") << "large" << "太大";
        QTest::newRow("folder") << "folder" << "是一个文件夹";
        QTest::newRow("pipe") << "pipe" << "不是普通文件";
    }
    void refusesAFileThatIsNoTable()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("terms.csv"));
        // Folder and pipe are made at the file's name itself; the other kinds write into a plain
        // file, and "empty" writes nothing.
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(name));
        } else if (kind == QLatin1String("pipe")) {
            // A named pipe through POSIX mkfifo, readable and writable only by the owner (0600).
            QCOMPARE(::mkfifo(QFile::encodeName(name).constData(), 0600), 0);
        } else {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (kind == QLatin1String("nul"))
                f.write(QStringLiteral("设备编号,折旧月数\nV1,6").toUtf8() + QByteArray(1, '\0') + "\n");
            else if (kind == QLatin1String("encoding"))
                f.write("code,months\nV1,\x81\n");
            else if (kind == QLatin1String("large"))
                QVERIFY(f.resize(MaxImportFileBytes + 1));
        }
        try {
            // These refusals come as EPlainError naming the file, unlike the row messages of
            // EInformation above.
            TDeprSettingsFrm(nullptr).ImportTerms(name);
            QFAIL("the file was taken");
        } catch (const EPlainError &e) {
            QVERIFY2(e.message().contains(name) && e.message().contains(reason), qPrintable(e.message()));
        }
        QCOMPARE(QueryRows(TermsOfEqi), QStringList());
    }

    void editsTheCategoriesDefaults()
    {
        TDeprSettingsFrm settings;
        QTableWidget *grid = settings.Grid();
        // the categories with defaults and those the equipment use
        QCOMPARE(gridRows(grid), (QStringList{"机器|年限平均法|5|60", "车辆|||"}));
        // Index 0 and the emptied rate and life clear 机器's defaults, and saving then drops its row
        // from deprclass.
        qobject_cast<QComboBox *>(grid->cellWidget(0, 1))->setCurrentIndex(0);
        grid->item(0, 2)->setText(QString());
        grid->item(0, 3)->setText(QString());
        // 车辆 gets its first defaults: double-declining, stored as method 3, with 3% over 96
        // months.
        qobject_cast<QComboBox *>(grid->cellWidget(1, 1))->setCurrentText(QStringLiteral("双倍余额递减法"));
        grid->item(1, 2)->setText(QStringLiteral("3"));
        grid->item(1, 3)->setText(QStringLiteral("96"));
        QTest::mouseClick(settings.findChild<QPushButton *>(QStringLiteral("OkBtn1")), Qt::LeftButton);
        QCOMPARE(QueryRows(QStringLiteral("select FinanceType, Method, ResidualRate, LifeMonths from deprclass")), QStringList{"车辆|3|3|96"});
    }

    void refusesARateThatIsNoPercent()
    {
        TDeprSettingsFrm settings;
        // "5%" is refused here, though the import above takes 5% for a rate.
        settings.Grid()->item(0, 2)->setText(QStringLiteral("5%"));
        QTest::mouseClick(settings.findChild<QPushButton *>(QStringLiteral("OkBtn1")), Qt::LeftButton);
        QCOMPARE(m_boxes.texts().value(0).trimmed(), QStringLiteral("机器 的净残值率 \"5%\" 应是 0 到 100 之间的数."));
        // The refusal leaves the stored defaults as they were.
        QCOMPARE(QueryRows(QStringLiteral("select FinanceType, Method, ResidualRate, LifeMonths from deprclass")), QStringList{"机器|1|5|60"});
    }
};

QTEST_MAIN(TestDeprSettingsFrm)
#include "tst_deprsettingsfrm.moc"
