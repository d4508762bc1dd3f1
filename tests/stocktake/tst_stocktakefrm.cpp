// engines: sqlite postgres
#include "childwidget.h"
#include "databasetest.h"
#include "dialogdriver.h"
#include "queryrows.h"
#include "records.h"

#include "app/appwindows.h"
#include "app/mainfrm.h"
#include "data/codepage.h"
#include "ledger/newid.h"
#include "ledger/session.h"
#include "stocktake/scanedit.h"
#include "stocktake/scankeycatcher.h"
#include "stocktake/stocktakefrm.h"
#include "stocktake/stocktakematcher.h"
#include "stocktake/stocktakemodel.h"
#include "stocktake/stocktakereader.h"
#include "stocktake/stocktakestore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// The stock-take window driven as a person with a scanner would.
class tst_StockTakeFrm : public DatabaseTest {
    Q_OBJECT

    static int count(const QString &sql) { return ScalarValue(Database(), sql).toInt(); }

    // Twenty equipment in 01 at 东厂房 (K00 .. K19) and two in 02 at 库房 (S0, S1).
    void ledger()
    {
        m_db->Recreate();
        for (const auto &[code, name] : {std::pair{"01", "一车间"}, {"0101", "工段"}, {"02", "仓库"}})
            Database().Execute("insert into department(Code, Name) values(:Code, :Name)",
                               {DBParam("Code", QString(code)), DBParam("Name", QString::fromUtf8(name))});
        Database().Execute("update options set List=:List where [Key]=1", {DBParam("List", QStringLiteral("在用\r\n丢失\r\n报废"))});
        LoadSession();
        for (int i = 0; i < 20; ++i)
            StoreEquipment(QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')), [](REquipment &r) {
                r.UseDeptId = QStringLiteral("01");
                r.FixPlace = QStringLiteral("东厂房");
                r.Status = QStringLiteral("在用");
            });
        for (const char *code : {"S0", "S1"})
            StoreEquipment(QLatin1String(code), [](REquipment &r) {
                r.UseDeptId = QStringLiteral("02");
                r.FixPlace = QStringLiteral("库房");
                r.Status = QStringLiteral("在用");
            });
    }

    // Opens a stock-take of department 01 through "新建盘点...", its scans matched by the
    // serial number as well when asked.
    static void newStockTake(TStockTakeFrm &frm, const QString &title, bool byFactoryCode = false)
    {
        DialogDriver driver({[&](QDialog *dlg) {
            Child<QLineEdit>(dlg, "edtTitle1")->setText(title);
            auto *dept = Child<QComboBox>(dlg, "cbxDept1");
            dept->setCurrentIndex(dept->findData(QStringLiteral("01")));
            QCOMPARE(Child<QDateEdit>(dlg, "edtStartDate1")->text(), QDate::currentDate().toString("yyyy-MM-dd"));
            if (byFactoryCode)
                Child<QCheckBox>(dlg, "chkFactoryCode1")->click();
            dlg->accept();
        }});
        Child<QAction>(&frm, "actNew")->trigger();
        QCOMPARE(driver.remaining(), 0);
    }

    static void scan(TStockTakeFrm &frm, const QString &code)
    {
        QTest::keyClicks(Child<TScanEdit>(&frm, "edtScan1"), code);
        QTest::keyClick(Child<TScanEdit>(&frm, "edtScan1"), Qt::Key_Return);
        QTRY_COMPARE(frm.PendingScans(), 0);
    }

    static QString eqiId(const QString &code)
    {
        return ScalarValue(Database(), "select Id from equipments where Code=:Code", {DBParam("Code", code)}).toString();
    }

    static QString countText(TStockTakeFrm &frm, TScanResult kind)
    {
        return Child<QPushButton>(&frm, qPrintable(QStringLiteral("btnFilter%1").arg(int(kind))))->text();
    }

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        ledger();
    }

    // "盘点管理" of the "管理(&M)" menu opens the window, with its shipped report templates; on a
    // database without its tables it says the database needs the upgrade.
    void opensFromMainMenu()
    {
        RegisterWindows();
        {
            TmainFrm main;
            main.MenuItem(QStringLiteral("盘点管理"))->trigger();
            QVERIFY(main.MdiArea()->activeSubWindow());
            QVERIFY(qobject_cast<TStockTakeFrm *>(main.MdiArea()->activeSubWindow()->widget()));
            QCOMPARE(count("select count(*) from report where GrpId in (140, 141, 142)"), 3);
            QCOMPARE(m_boxes.texts(), QStringList());
        }
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        LoadSession();
        TmainFrm main;
        main.MenuItem(QStringLiteral("盘点管理"))->trigger();
        QVERIFY(!main.MdiArea()->activeSubWindow());
        QCOMPARE(m_boxes.texts().size(), 1);
        QVERIFY(m_boxes.texts()[0].contains("数据库需要升级"));
    }

    // A scanner types a code in a few milliseconds and Enter; codes that arrive while the
    // window is storing the previous one wait in the event queue. None may be lost or run
    // into the next.
    void scannerKeysWhileBusy()
    {
        TStockTakeFrm frm;
        frm.show();
        newStockTake(frm, "扫描速度");
        auto *field = Child<TScanEdit>(&frm, "edtScan1");
        // all of these arrive before the window has handled the first
        for (int i = 0; i < 20; ++i) {
            for (QChar c : QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')))
                QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, QString(c)));
            QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
        }
        // and these at scanner speed, a couple of milliseconds apart, while the others are handled
        for (const char *code : {"S0", "K00", "XX9"}) {
            QTest::keyClicks(field, QLatin1String(code), Qt::NoModifier, 2);
            QTest::keyClick(field, Qt::Key_Return, Qt::NoModifier, 2);
        }
        QTRY_COMPARE(int(frm.Matcher().Scans().size()), 23);
        QCOMPARE(frm.PendingScans(), 0);
        QCOMPARE(field->text(), QString());
        QCOMPARE(frm.Matcher().Count(TScanResult::Found), 20);
        QCOMPARE(frm.Matcher().Count(TScanResult::Duplicate), 1);
        QCOMPARE(frm.Matcher().Count(TScanResult::Unknown), 2);
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=1"), 23);
        QCOMPARE(QueryRows("select ScanText from stocktakeitem where Kind=1 and Result=3 order by Id"), QStringList({"S0", "XX9"}));
    }

    // Open, scan at a place, import a terminal's file, close with moves and statuses: the
    // database after each step.
    // Another workstation's scans, one by one and from a terminal's file, come into the open
    // window with its counts through the notice of their commit; the clock is not read.
    void scansOfAnotherWorkstation()
    {
        TStockTakeFrm frm;
        frm.show();
        newStockTake(frm, "两台同时");
        QVERIFY(!Child<QTimer>(&frm, "tmrRefresh1")->isActive());
        const std::unique_ptr<TDatabase> other = m_db->OpenSecond();
        TStockTakeStore there(*other);
        // the other workstation counts as its window does: after the scans stored before
        TStockTakeMatcher counted(TStockTakeReader(*other).Expected(frm.CurrentId()));
        qint64 lastId = 0;
        RStockTakeScan one;
        one.Text = QStringLiteral("K07");
        one.Time = QDateTime::currentDateTime();
        there.AddScan(frm.CurrentId(), one, counted, lastId);
        QTRY_COMPARE(countText(frm, TScanResult::Found), QString("已盘 1"));
        RStockTakeScan unknown = one;
        unknown.Text = QStringLiteral("X1");
        std::vector<RStockTakeScan> file = {one, unknown};
        there.AddScans(frm.CurrentId(), file, counted, lastId);
        QTRY_COMPARE(countText(frm, TScanResult::Unknown), QString("盘盈 1"));
        QCOMPARE(countText(frm, TScanResult::Duplicate), QString("重复 1"));
        QCOMPARE(countText(frm, TScanResult::None), QString("未盘 19"));
    }

    void stockTakeEndToEnd()
    {
        TStockTakeFrm frm;
        frm.show();
        newStockTake(frm, "一车间季度盘点");
        QCOMPARE(QueryRows("select Title, ScopeDeptId, Closed from stocktake"), QStringList({"一车间季度盘点|01|否"}));
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=0"), 20);
        QCOMPARE(m_boxes.texts(), QStringList({"盘点单 \"一车间季度盘点\" 已建立, 应盘设备 20 台."}));
        QCOMPARE(countText(frm, TScanResult::None), QString("未盘 20"));

        // counting at 东厂房 of 01: found; K05 turns up in 02's 库房: found elsewhere
        auto *dept = Child<QComboBox>(&frm, "cbxDept1");
        dept->setCurrentIndex(dept->findData(QStringLiteral("01")));
        Child<QComboBox>(&frm, "cbxPlace1")->setCurrentText(QStringLiteral("东厂房"));
        scan(frm, "K00");
        QCOMPARE(frm.LastResult(), TScanResult::Found);
        scan(frm, " k01 ");
        scan(frm, "K00");
        QCOMPARE(frm.LastResult(), TScanResult::Duplicate);
        dept->setCurrentIndex(dept->findData(QStringLiteral("02")));
        Child<QComboBox>(&frm, "cbxPlace1")->setCurrentText(QStringLiteral("库房"));
        scan(frm, "K05");
        QCOMPARE(frm.LastResult(), TScanResult::Moved);
        // the grid marks the row just scanned
        const QModelIndex current = Child<QTableView>(&frm, "grdResult1")->currentIndex();
        QCOMPARE(frm.Model()->index(current.row(), 1).data().toString(), QString("K05"));
        QCOMPARE(QueryRows("select ScanText, ScanDeptId, ScanPlace, Result, EqiId from stocktakeitem s where Kind=1 order by Id"),
                 QStringList({"K00|01|东厂房|1|" + eqiId("K00"), " k01 |01|东厂房|1|" + eqiId("K01"), "K00|01|东厂房|4|" + eqiId("K00"),
                              "K05|02|库房|2|" + eqiId("K05")}));

        // a terminal's file in code page 936, read back in 01 at any place: CSV lines, a plain
        // code, an unknown Chinese tag, a half code, a line of 10 MB
        dept->setCurrentIndex(dept->findData(QStringLiteral("01")));
        Child<QComboBox>(&frm, "cbxPlace1")->setCurrentText(QString());
        QTemporaryDir dir;
        const QString file = dir.filePath("terminal.txt");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ToAnsi(QStringLiteral("K02,2026-03-01 09:15:00,东厂房\r\nK03\r\n\r\n标签甲\r\nK0\r\n")));
            f.write(QByteArray(10 * 1024 * 1024, 'Z'));
            f.write("\r\nK04,not a time\r\n");
        }
        frm.ImportFile(file);
        QCOMPARE(m_boxes.texts().last(), QString("已导入 6 条: 已盘 2, 位置不符 0, 盘盈 4, 重复 0."));
        QCOMPARE(QueryRows("select ScanText, ScanTime, ScanPlace from stocktakeitem where Kind=1 and ScanText='K02'"),
                 QStringList({"K02|2026-03-01 09:15:00|东厂房"}));
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=1 and ScanText='标签甲'"), 1);
        QCOMPARE(count("select count(*) from stocktakeitem where Kind=1 and ScanText='K04,not a time'"), 1);
        QCOMPARE(count("select max(length(ScanText)) from stocktakeitem"), 10 * 1024 * 1024);
        QCOMPARE(countText(frm, TScanResult::Found), QString("已盘 4"));
        QCOMPARE(countText(frm, TScanResult::Moved), QString("位置不符 1"));
        QCOMPARE(countText(frm, TScanResult::None), QString("未盘 15"));
        QCOMPARE(countText(frm, TScanResult::Unknown), QString("盘盈 4"));
        QCOMPARE(countText(frm, TScanResult::Duplicate), QString("重复 1"));
        // a report by SQL counts as the window does
        QCOMPARE(QueryRows("select Result, count(*) as Scans, count(EqiId) as Equipment from stocktakeitem where Kind=1 group by Result order by Result"),
                 QStringList({"1|4|4", "2|1|1", "3|4|0", "4|1|1"}));

        // the counts filter the grid
        Child<QPushButton>(&frm, "btnFilter2")->click();
        QCOMPARE(frm.Model()->rowCount(), 1);
        QCOMPARE(frm.Model()->index(0, 1).data().toString(), QString("K05"));
        Child<QPushButton>(&frm, "btnFilter0")->click();
        QCOMPARE(frm.Model()->rowCount(), 15);
        Child<QPushButton>(&frm, "btnAll1")->click();
        QCOMPARE(frm.Model()->rowCount(), 20 + 4 + 1);

        // closing: confirm, post the move, mark the missing as lost, list the unknown
        m_boxes.clear();
        m_boxes.choices = {1};
        Child<QAction>(&frm, "actClose")->trigger();
        QCOMPARE(m_boxes.texts().size(), 4);
        QVERIFY(m_boxes.texts()[3].startsWith("盘盈 4 个编号"));
        QVERIFY(m_boxes.texts()[3].contains("标签甲"));
        QCOMPARE(QueryRows("select Closed from stocktake"), QStringList({"是"}));
        QCOMPARE(QueryRows("select e.Code, m.CurrentPlace, m.MoveReason from move m, equipments e where e.Id=m.EqiId"),
                 QStringList({"K05|库房|盘点: 一车间季度盘点"}));
        QCOMPARE(QueryRows("select UseDeptId, FixPlace from equipments where Code='K05'"), QStringList({"02|库房"}));
        QCOMPARE(count("select count(*) from equipments where Status='丢失'"), 15);
        QCOMPARE(QueryRows("select Status from equipments where Code in ('K00', 'K05', 'S0') order by Code"),
                 QStringList({"在用", "在用", "在用"}));

        // a closed stock-take takes no more scans
        QVERIFY(Child<TScanEdit>(&frm, "edtScan1")->isReadOnly());
        QVERIFY(!Child<QAction>(&frm, "actClose")->isEnabled());

        // the next one starts without the last one's department and place
        m_boxes.clear();
        newStockTake(frm, "下一次");
        QCOMPARE(dept->currentData().toString(), QString());
        QCOMPARE(Child<QComboBox>(&frm, "cbxPlace1")->currentText(), QString());
    }

    // Wherever the focus is in the window, what a scanner types (fast, ending in Return or
    // Tab) is a scan; typing into the place box by hand still fills the place box.
    void scannerKeysAnywhere()
    {
        TStockTakeFrm frm;
        frm.show();
        newStockTake(frm, "焦点");
        auto *place = Child<QComboBox>(&frm, "cbxPlace1");
        QTest::keyClicks(place, "A101", Qt::NoModifier, 4 * TScanKeyCatcher::GapMs);
        QTRY_COMPARE(place->currentText(), QString("A101"));
        const std::pair<QWidget *, Qt::Key> typedInto[] = {{place, Qt::Key_Return},
                                                           {Child<QPushButton>(&frm, "btnFilter1"), Qt::Key_Tab},
                                                           {Child<QTableView>(&frm, "grdResult1"), Qt::Key_Return},
                                                           {Child<TScanEdit>(&frm, "edtScan1"), Qt::Key_Tab}};
        int code = 3;
        for (const auto &[widget, end] : typedInto) {
            QTest::keyClicks(widget, QStringLiteral("K%1").arg(code++, 2, 10, QLatin1Char('0')));
            QTest::keyClick(widget, end);
        }
        QTRY_COMPARE(int(frm.Matcher().Scans().size()), 4);
        QCOMPARE(QueryRows("select ScanText, ScanPlace, Result from stocktakeitem where Kind=1 order by Id"),
                 QStringList({"K03|A101|2", "K04|A101|2", "K05|A101|2", "K06|A101|2"}));
        QCOMPARE(place->currentText(), QString("A101"));
        QCOMPARE(Child<TScanEdit>(&frm, "edtScan1")->text(), QString());
        // two letters and Return are typing, not a scan
        QTest::keyClicks(place, "B2");
        QTest::keyClick(place, Qt::Key_Return);
        QTRY_COMPARE(place->currentText(), QString("A101B2"));
        QCOMPARE(int(frm.Matcher().Scans().size()), 4);
    }

    // A scan and a terminal's file are taken back from the grid's row, the stock-take itself
    // from the menu, while it is open.
    void takeBack()
    {
        TStockTakeFrm frm;
        frm.show();
        newStockTake(frm, "撤销");
        scan(frm, "K00");
        scan(frm, "K00");
        QTemporaryDir dir;
        const QString file = dir.filePath("terminal.txt");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("K01\rK02\r");
        }
        frm.ImportFile(file);
        QCOMPARE(countText(frm, TScanResult::Found), QString("已盘 3"));
        auto *grid = Child<QTableView>(&frm, "grdResult1");
        auto select = [&](const QString &code) {
            for (int row = 0; row < frm.Model()->rowCount(); ++row)
                if (frm.Model()->index(row, 1).data().toString() == code && frm.Model()->index(row, 0).data().toString() == "已盘") {
                    grid->setCurrentIndex(frm.Model()->index(row, 0));
                    return;
                }
            QFAIL(qPrintable(code));
        };
        m_boxes.clear();
        m_boxes.choices = {1};
        select("K01");
        Child<QAction>(&frm, "actTakeBack")->trigger();
        QCOMPARE(m_boxes.texts().size(), 1);
        QVERIFY(m_boxes.texts()[0].contains("盘点机文件"));
        QCOMPARE(countText(frm, TScanResult::Found), QString("已盘 1"));
        QCOMPARE(countText(frm, TScanResult::Duplicate), QString("重复 1"));
        // the first K00 taken back: the second is the one that found it
        select("K00");
        Child<QAction>(&frm, "actTakeBack")->trigger();
        QCOMPARE(countText(frm, TScanResult::Found), QString("已盘 1"));
        QCOMPARE(countText(frm, TScanResult::Duplicate), QString("重复 0"));
        QCOMPARE(QueryRows("select ScanText, Result from stocktakeitem where Kind=1"), QStringList({"K00|1"}));
        Child<QAction>(&frm, "actDiscard")->trigger();
        QCOMPARE(count("select count(*) from stocktake"), 0);
        QCOMPARE(count("select count(*) from stocktakeitem"), 0);
        QCOMPARE(frm.CurrentId(), 0);
    }

    // The matching options are the stock-take's: another workstation opening it counts the
    // serial number as found, and closing does not call that equipment lost. An equipment of a
    // department below the one counted, found at another place, keeps its department.
    void closingCountsAsScanned()
    {
        Database().Execute("update equipments set FactoryCode='SN7' where Code='K07'");
        Database().Execute("update equipments set UseDeptId='0101' where Code='K19'");
        {
            TStockTakeFrm frm;
            frm.show();
            newStockTake(frm, "按出厂编号", true);
            QVERIFY(Child<QCheckBox>(&frm, "chkFactoryCode1")->isChecked());
            QVERIFY(!Child<QCheckBox>(&frm, "chkFactoryCode1")->isEnabled());
            auto *dept = Child<QComboBox>(&frm, "cbxDept1");
            dept->setCurrentIndex(dept->findData(QStringLiteral("01")));
            Child<QComboBox>(&frm, "cbxPlace1")->setCurrentText(QStringLiteral("办公室"));
            scan(frm, "SN7");
            scan(frm, "K19");
            QCOMPARE(frm.LastResult(), TScanResult::Moved);
        }
        m_boxes.clear();
        m_boxes.choices = {1};
        TStockTakeFrm frm;
        QVERIFY(Child<QCheckBox>(&frm, "chkFactoryCode1")->isChecked());
        QCOMPARE(countText(frm, TScanResult::Moved), QString("位置不符 2"));
        Child<QAction>(&frm, "actClose")->trigger();
        QCOMPARE(QueryRows("select Code, UseDeptId, FixPlace, Status from equipments where Code in ('K07', 'K19', 'K00') order by Code"),
                 QStringList({"K00|01|东厂房|丢失", "K07|01|办公室|在用", "K19|0101|办公室|在用"}));
    }
};

QTEST_MAIN(tst_StockTakeFrm)
#include "tst_stocktakefrm.moc"
