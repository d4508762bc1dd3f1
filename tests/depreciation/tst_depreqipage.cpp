// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"

#include "admin/operator.h"
#include "admin/rights.h"
#include "depreciation/depreciationledger.h"
#include "depreciation/depreciationstore.h"
#include "depreciation/depreqipage.h"
#include "ledger/equipmentset.h"
#include "ledger/newid.h"
#include "screens/eqipage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
// Joins every column of one grid row with '|' so a whole row compares as one string; each cell in
// the row must hold an item, since each is read without a check.
QString row(const QTableWidget *grid, int r)
{
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->item(r, c)->text();
    return cells.join('|');
}
} // namespace

class TestDeprEqiPage : public DatabaseTest {
    Q_OBJECT
private:
    REquipment m_rec;

private Q_SLOTS:
    void init()
    {
        DatabaseTest::init();
        // The database is rebuilt before each test, so the posted months and saved terms of one
        // test never reach the next.
        m_db->Recreate();
        LoadSession();
        // Category 机器 gets method 1 with 5% residual over 60 months, and A1 has no terms of its
        // own, so it takes these: 95,000 over 60 months, 1,583.33 a month.
        TDepreciationStore(Database()).SaveClass({QStringLiteral("机器"), 1, 5, 60});
        const int id = StoreEquipment(QStringLiteral("A1"), [](REquipment &r) {
            r.OriginalValue = 100000.0;
            // In use in December 2023, and the expected grid starts at 2024-01.
            r.UseDate = QDateTime(QDate(2023, 12, 10), QTime(0, 0));
            r.FinanceType = QStringLiteral("机器");
        });
        QVERIFY(TEquipmentCustomSet::FindRec(id, m_rec));
    }

    void showsPostedAndProjectedMonths()
    {
        // Only January is posted, so row 0 carries the posted status and every later row the
        // projected one.
        TDepreciationLedger(Database()).Post(202401);
        TDeprEqiPage page;
        page.show();
        page.SetEquipment(m_rec);
        QTableWidget *grid = page.ScheduleGrid();
        QCOMPARE(grid->rowCount(), 60);
        QCOMPARE(row(grid, 0), QStringLiteral("2024-01|1583.33|1583.33|98416.67|已计提"));
        QCOMPARE(row(grid, 1), QStringLiteral("2024-02|1583.33|3166.66|96833.34|预计"));
        // The last month takes the rounding remainder: 95,000 less 59 × 1,583.33 = 93,416.47
        // leaves 1,583.53, and the net value ends at the 5,000 residual.
        QCOMPARE(row(grid, 59), QStringLiteral("2028-12|1583.53|95000.00|5000.00|预计"));
    }

    void ownTermsChangeTheProjection()
    {
        TDeprEqiPage page;
        page.show();
        page.SetEquipment(m_rec);
        // With no terms saved for A1, the method box shows the entry that defers to the category.
        QCOMPARE(page.MethodBox()->currentText(), QStringLiteral("(按财务类别)"));
        page.MethodBox()->setCurrentText(QStringLiteral("双倍余额递减法"));
        page.Field(QStringLiteral("edtDisposedPeriod"))->setText(QStringLiteral("2024-06"));
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnSaveDepr")), Qt::LeftButton);
        // An empty box list means the save raised no message.
        QCOMPARE(m_boxes.texts(), QStringList());
        // Disposal in 2024-06 ends the projection there, January to June, six rows; the first
        // year's 40% of 100,000 spread over 12 months gives 3,333.33.
        QCOMPARE(page.ScheduleGrid()->rowCount(), 6);
        QCOMPARE(row(page.ScheduleGrid(), 0), QStringLiteral("2024-01|3333.33|3333.33|96666.67|预计"));

        // "13" fits neither month form, so this save stops with a message naming the field and the
        // text.
        page.Field(QStringLiteral("edtOpeningPeriod"))->setText(QStringLiteral("13"));
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnSaveDepr")), Qt::LeftButton);
        QCOMPARE(m_boxes.texts().value(0).trimmed(), QStringLiteral("期初月份 \"13\" 不是一个月份, 请写成 YYYY-MM."));
    }

    void refusesWhatIsNoPlainNumber_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("negative rate") << "edtRate" << "-5";
        QTest::newRow("life with an exponent") << "edtLife" << "1e3";
        QTest::newRow("work with an exponent") << "edtTotalWork" << "1e3";
    }
    void refusesWhatIsNoPlainNumber()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TDeprEqiPage page;
        page.show();
        page.SetEquipment(m_rec);
        page.Field(field)->setText(text);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("btnSaveDepr")), Qt::LeftButton);
        // Each field gets the same message with its own text, and the zero count shows the refused
        // save wrote no row.
        QVERIFY2(m_boxes.texts().value(0).contains(QStringLiteral("\"%1\" 不是一个不小于 0 的数").arg(text)), qPrintable(m_boxes.texts().join('\n')));
        QCOMPARE(ScalarValue(Database(), QStringLiteral("select count(*) from eqidepr")).toInt(), 0);
    }

    // A database not upgraded yet: the page says so in its notice, with the words of the other
    // pages, and shows no box while the editor steps through the ledger.
    void notUpgradedShowsTheNotice()
    {
        // Recreated at the first schema version, which the page must treat as not upgraded.
        m_db->Recreate(TestDatabase::Schema::FirstVersion);
        TDeprEqiPage page;
        page.show();
        // Three different ids in a row check that the notice stays and no box appears on any step,
        // not only the first.
        for (int step = 0; step < 3; ++step) {
            REquipment rec = m_rec;
            rec.Id += step;
            page.SetEquipment(rec);
        }
        QCOMPARE(page.Note()->text(), UpgradeNeededText(QStringLiteral("折旧")));
        QVERIFY(!page.findChild<QPushButton *>(QStringLiteral("btnSaveDepr"))->isEnabled());
        QVERIFY2(m_boxes.texts().isEmpty(), qPrintable(m_boxes.texts().join('\n')));
    }

    void hiddenValuesStayHidden()
    {
        TOperatorSet().Insert(QStringLiteral("viewer"), QString(), QString(), QString(), QString(), JoinRights({Rights::Statistics}));
        LoadSession(QStringLiteral("viewer"));
        TDeprEqiPage page;
        page.show();
        page.SetEquipment(m_rec);
        // Month and status still show, but the four amount cells stay empty.
        QCOMPARE(row(page.ScheduleGrid(), 0), QStringLiteral("2024-01||||预计"));
        TOperatorSet().Insert(QStringLiteral("nobody"), QString(), QString(), QString(), QString(), QString());
        LoadSession(QStringLiteral("nobody"));
        TDeprEqiPage closed;
        closed.show();
        closed.SetEquipment(m_rec);
        // An operator with no rights gets an empty grid and no message.
        QCOMPARE(closed.ScheduleGrid()->rowCount(), 0);
        QVERIFY(m_boxes.texts().isEmpty());
    }
};

QTEST_MAIN(TestDeprEqiPage)
#include "tst_depreqipage.moc"
