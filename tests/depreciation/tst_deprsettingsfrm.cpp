// engines: sqlite postgres
#include "databasetest.h"
#include "records.h"
#include "queryrows.h"

#include "depreciation/depreciationstore.h"
#include "depreciation/deprsettingsfrm.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

namespace {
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
        m_db->Recreate();
        LoadSession();
        TDepreciationStore(Database()).SaveClass({QStringLiteral("机器"), 1, 5, 60});
        StoreEquipment(QStringLiteral("V1"), [](REquipment &r) { r.FinanceType = QStringLiteral("车辆"); });
    }

    void editsTheCategoriesDefaults()
    {
        TDeprSettingsFrm settings;
        QTableWidget *grid = settings.Grid();
        // the categories with defaults and those the equipment use
        QCOMPARE(gridRows(grid), (QStringList{"机器|年限平均法|5|60", "车辆|||"}));
        qobject_cast<QComboBox *>(grid->cellWidget(0, 1))->setCurrentIndex(0);
        grid->item(0, 2)->setText(QString());
        grid->item(0, 3)->setText(QString());
        qobject_cast<QComboBox *>(grid->cellWidget(1, 1))->setCurrentText(QStringLiteral("双倍余额递减法"));
        grid->item(1, 2)->setText(QStringLiteral("3"));
        grid->item(1, 3)->setText(QStringLiteral("96"));
        QTest::mouseClick(settings.findChild<QPushButton *>(QStringLiteral("OkBtn1")), Qt::LeftButton);
        QCOMPARE(QueryRows(QStringLiteral("select FinanceType, Method, ResidualRate, LifeMonths from deprclass")), QStringList{"车辆|3|3|96"});
    }

    void refusesARateThatIsNoPercent()
    {
        TDeprSettingsFrm settings;
        settings.Grid()->item(0, 2)->setText(QStringLiteral("5%"));
        QTest::mouseClick(settings.findChild<QPushButton *>(QStringLiteral("OkBtn1")), Qt::LeftButton);
        QCOMPARE(m_boxes.texts().value(0).trimmed(), QStringLiteral("机器 的净残值率 \"5%\" 应是 0 到 100 之间的数."));
        QCOMPARE(QueryRows(QStringLiteral("select FinanceType, Method, ResidualRate, LifeMonths from deprclass")), QStringList{"机器|1|5|60"});
    }
};

QTEST_MAIN(TestDeprSettingsFrm)
#include "tst_deprsettingsfrm.moc"
