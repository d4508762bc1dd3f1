// engines: sqlite postgres
// "备件领用": the parts that went into equipment less those returned, by equipment and by
// department, on a small ledger of two workshops, and printed from the movements window.
#include "childwidget.h"
#include "databasetest.h"
#include "dialogdriver.h"
#include "records.h"

#include "admin/keyvalue.h"
#include "data/keyvaluekeys.h"
#include "ledger/coderight.h"
#include "ledger/department.h"
#include "parts/partmovesfrm.h"
#include "parts/partmoveset.h"
#include "parts/partstore.h"
#include "parts/partusedlg.h"
#include "parts/partusereport.h"
#include "reports/defaultreports.h"
#include "reports/preparedreport.h"
#include "reports/reporterfrm.h"
#include "reports/reportgroup.h"

#include <QAction>
#include <QDateEdit>
#include <QListWidget>
#include <QTest>

namespace {

// The rows of a report set as texts joined by |, the amounts with two decimals ("-" when absent).
QStringList rows(const TReportData &data, const QStringList &fields)
{
    QStringList out;
    for (int r = 0; r < data.RowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields) {
            const QVariant v = data.Value(r, data.FieldIndex(f));
            cells << (f.endsWith(QLatin1String("Amount")) ? (v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble(), 'f', 2))
                                                          : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

const QStringList EquipmentFields{"EqiCode", "Code", "Quantity", "Amount", "EqiAmount"};
const QStringList DeptFields{"Dept", "Quantity", "Amount"};

} // namespace

class TestPartUseReport : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        for (const auto &[code, name] : {std::pair{"01", "机加车间"}, {"0101", "一工段"}, {"02", "装配车间"}})
            Database().Execute(QStringLiteral("insert into department(Code,Name)values(:Code,:Name)"),
                               {DBParam(QStringLiteral("Code"), QString::fromUtf8(code)), DBParam(QStringLiteral("Name"), QString::fromUtf8(name))});
        DeptList().Load();
        QHash<QString, int> eqi;
        for (const auto &[code, dept] : {std::pair{"E1", "01"}, {"E2", "0101"}, {"E3", "02"}, {"E4", ""}, {"X1", "02"}})
            eqi.insert(QLatin1String(code), StoreEquipment(QLatin1String(code), [d = QString::fromUtf8(dept)](REquipment &r) { r.UseDeptId = d; }));
        TPartStore store;
        QHash<QString, int> part;
        for (const auto &[code, price] : {std::pair{"EP1", 10.0}, {"EP2", 2.5}, {"XP9", 100.0}}) {
            RPart p;
            p.Code = QLatin1String(code);
            p.Price = price;
            part.insert(p.Code, store.SavePart(p));
        }
        auto move = [&](const char *p, int day, double quantity, const char *e = nullptr) {
            RPartMove m;
            m.PartId = part.value(QLatin1String(p));
            // late in the day: the last day of the range counts whole
            m.FixDate = QDateTime(QDate(2025, 1, 1).addDays(day - 1), QTime(16, 45));
            m.Quantity = quantity;
            m.EqiId = e ? eqi.value(QLatin1String(e)) : 0;
            return m;
        };
        for (const char *p : {"EP1", "EP2", "XP9"})
            store.Receive(move(p, 1, 100));
        store.Issue(move("EP1", 5, 3, "E1"));
        store.Return(move("EP1", 20, 1, "E1"));
        store.Issue(move("XP9", 16, 1, "E1"));
        store.Issue(move("EP2", 10, 4, "E2"));
        store.Issue(move("EP1", 15, 2, "E3"));
        store.Issue(move("EP2", 31, 2, "E4"));
        store.Issue(move("EP1", 12, 5, "X1"));
        // outside the range, and neither an issue nor a return
        store.Issue(move("EP1", 32, 7, "E2"));
        store.Scrap(move("EP2", 11, 1));
        // issued and returned in full: nothing left in the equipment
        store.Issue(move("EP2", 6, 1, "E3"));
        store.Return(move("EP2", 7, 1, "E3"));
    }
    void cleanup() { TCodeRightSet::LoadCodeRights(QStringLiteral("sa")); }

    // Issues less returns in the range, per equipment and part and rolled up the department tree;
    // an operator sees only his equipment and parts, and without the right to see values no
    // amount at all.
    void figures_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("deptCondition");
        QTest::addColumn<bool>("values");
        QTest::addColumn<QStringList>("byEquipment");
        QTest::addColumn<QStringList>("byDept");
        QTest::addColumn<QString>("total");
        QTest::newRow("everything")
            << "" << "" << true
            << QStringList{"E1|EP1|2|20.00|120.00", "E1|XP9|1|100.00|120.00", "E2|EP2|4|10.00|10.00", "E3|EP1|2|20.00|20.00",
                           "E4|EP2|2|5.00|5.00", "X1|EP1|5|50.00|50.00"}
            << QStringList{"机加车间|7|130.00", "　　机加车间(本级)|3|120.00", "　　一工段|4|10.00", "装配车间|7|70.00", "(无部门)|2|5.00"}
            << "16|205.00";
        QTest::newRow("code prefix, department, no values")
            << "E" << " and UseDeptId like '01%'" << false << QStringList{"E1|EP1|2|-|-", "E2|EP2|4|-|-"}
            << QStringList{"机加车间|6|-", "　　机加车间(本级)|2|-", "　　一工段|4|-"} << "6|-";
    }
    void figures()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, deptCondition);
        QFETCH(bool, values);
        QFETCH(QStringList, byEquipment);
        QFETCH(QStringList, byDept);
        QFETCH(QString, total);
        DataRights().CodePrefix = prefix;
        DataRights().DeptRestriction = deptCondition;
        DataRights().ValueVisible = values;
        const TReportDataSets sets = TPartUseReport::DataSets(QDate(2025, 1, 1), QDate(2025, 1, 31));
        QCOMPARE(rows(*sets[0], EquipmentFields), byEquipment);
        QCOMPARE(rows(*sets[1], DeptFields), byDept);
        QCOMPARE(rows(*sets[2], {"Quantity", "Amount"}), QStringList{total});
        QCOMPARE(rows(*sets[2], {"Range"}), QStringList{"2025-01-01 至 2025-01-31"});
    }

    // "备件领用..." of the movements window asks for the range its criteria give and prints
    // through the print window of the group, whose two shipped templates lay the figures out;
    // they reach a database that received the parts' first templates before them.
    void printedFromTheMovesWindow()
    {
        for (int group : {ReportGroup::PartStock, ReportGroup::PartMoves})
            TDefaultReports::EnsureGroup(group, Database());
        TKeyValue(Database()).SetValue(KeyValueKey::PartTemplates, true);
        TPartMovesFrm frm;
        frm.Criteria().Date1Fld->SetValue(QDateTime(QDate(2025, 1, 1), QTime()));
        frm.Criteria().Date2Fld->SetValue(QDateTime(QDate(2025, 1, 31), QTime()));
        QStringList titles;
        DialogDriver driver({[](QDialog *d) {
                                 auto *dlg = qobject_cast<TPartUseDlg *>(d);
                                 QVERIFY(dlg);
                                 QCOMPARE(dlg->Date1()->date(), QDate(2025, 1, 1));
                                 QCOMPARE(dlg->Date2()->date(), QDate(2025, 1, 31));
                                 dlg->OkBtn1()->click();
                             },
                             [&](QDialog *d) {
                                 auto *list = d->findChild<QListWidget *>();
                                 QVERIFY(list);
                                 for (int i = 0; i < list->count(); ++i)
                                     titles << list->item(i)->text();
                                 d->reject();
                             }});
        Child<QAction>(&frm, "PrintUseAction1")->trigger();
        QCOMPARE(driver.remaining(), 0);
        // in the database's order of titles
        titles.sort();
        QCOMPARE(titles, (QStringList{"备件领用(按设备)", "备件领用(按部门)"}));
        QCOMPARE(m_boxes.texts(), QStringList());

        const TReportDataSets sets = TPartUseReport::DataSets(QDate(2025, 1, 1), QDate(2025, 1, 31));
        for (const auto &[title, expected] : {std::pair{"备件领用(按设备)", QStringList{"设备:E1 E1名", "小计", "120.00", "205.00"}},
                                              std::pair{"备件领用(按部门)", QStringList{"　　一工段", "(无部门)", "130.00", "205.00"}}}) {
            TProjRep rep;
            rep.LoadFromBytes(TDefaultReports::Shipped(ReportGroup::PartUse, QString::fromUtf8(title)));
            rep.AddDataSets(sets);
            const QStringList printed = rep.Prepare()->Texts();
            for (const QString &t : expected)
                QVERIFY2(printed.filter(t).size() > 0, qPrintable(t + " not in " + printed.join('|')));
        }
    }
};

QTEST_MAIN(TestPartUseReport)
#include "tst_partusereport.moc"
