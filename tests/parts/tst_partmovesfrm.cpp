// engines: sqlite postgres
// The "备件收发明细" window on a fresh database with a few movements of two parts.
#include "childwidget.h"
#include "databasetest.h"
#include "typing.h"

#include "ledger/newid.h"
#include "parts/partmoveset.h"
#include "parts/partset.h"
#include "parts/partmovesfrm.h"
#include "parts/partstore.h"
#include "reports/defaultreports.h"
#include "reports/preparedreport.h"
#include "reports/rep.h"
#include "screens/zwgridcx.h"

#include <QPushButton>
#include <QTest>

namespace {

// The rows the grid shows, as Code|Kind|Quantity|EqiCode, in order.
QStringList shown(TPartMovesFrm &frm)
{
    // Walks the window's result set from First, so the dataset's cursor ends up past the last row.
    TDataSet &q = frm.ResultSet().Query();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out << QStringList{q.FieldByName("Code")->AsString(), q.FieldByName("Kind")->AsString(),
                           q.FieldByName("Quantity")->AsString(), q.FieldByName("EqiCode")->AsString()}
                   .join('|');
    return out;
}

// The movement is dated 2024-05-<day>. An eqiId of 0 means no equipment, which the grid shows as
// an empty EqiCode.
RPartMove move(int part, int day, double quantity, int eqiId = 0)
{
    RPartMove m;
    m.PartId = part;
    // late in the day: the last day of a range counts whole
    m.FixDate = QDateTime(QDate(2024, 5, day), QTime(17, 30));
    m.Quantity = quantity;
    m.EqiId = eqiId;
    return m;
}

} // namespace

class TestPartMovesFrm : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        DatabaseTest::initTestCase();
        LoadSession();
        // Equipment 1, coded M1, is what the issue movement below points at.
        Database().Execute("insert into equipments(Id, Code, EqiName) values (1, 'M1', '铣床')");
        TPartStore store;
        RPart belt;
        belt.Code = "B1";
        const int b = store.SavePart(belt);
        RPart gear;
        gear.Code = "G2";
        const int g = store.SavePart(gear);
        // Stock after these four movements: B1 is 10 − 3 = 7 and G2 is 4 − 1 = 3, the numbers the
        // stock template is expected to print.
        store.Receive(move(b, 1, 10));
        store.Receive(move(g, 2, 4));
        store.Issue(move(b, 3, 3, 1));
        store.Scrap(move(g, 3, 1));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("eqiCode");
        QTest::addColumn<QStringList>("rows");
        // Blank filters list every movement by date; issues and scraps appear with negative
        // quantities.
        QTest::newRow("blank: all, by date") << "" << "" << "" << "" << ""
                                             << QStringList{"B1|入库|10|", "G2|入库|4|", "B1|领用|-3|M1", "G2|报废|-1|"};
        // From and to on the same day still catch the 17:30 movements of that day.
        QTest::newRow("one day, to its end") << "2024-05-03" << "2024-05-03" << "" << "" << ""
                                             << QStringList{"B1|领用|-3|M1", "G2|报废|-1|"};
        QTest::newRow("part") << "" << "" << "G" << "" << "" << QStringList{"G2|入库|4|", "G2|报废|-1|"};
        QTest::newRow("kind") << "" << "" << "" << "入库" << "" << QStringList{"B1|入库|10|", "G2|入库|4|"};
        QTest::newRow("equipment") << "" << "" << "" << "" << "M1" << QStringList{"B1|领用|-3|M1"};
    }

    void filters()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, code);
        QFETCH(QString, kind);
        QFETCH(QString, eqiCode);
        QFETCH(QStringList, rows);
        TPartMovesFrm frm;
        frm.show();
        // Only non-empty values are typed, so the other filters keep their defaults.
        const std::pair<const char *, QString> typed[] = {
            {"edtDate1", from}, {"edtDate2", to}, {"edtCode1", code}, {"cmbKind1", kind}, {"edtEqiCode1", eqiCode}};
        for (const auto &[name, text] : typed)
            if (!text.isEmpty())
                TypeText(Child<QWidget>(&frm, name), text);
        QTest::mouseClick(Child<QPushButton>(&frm, "QueryBtn"), Qt::LeftButton);
        QCOMPARE(shown(frm), rows);
        QCOMPARE(m_boxes.texts(), QStringList());
        // Opening the window leaves the shipped template for group 161 in the report table.
        QCOMPARE(ScalarValue(Database(), "select Title from report where GrpId=161").toString(), QString("备件收发明细"));
    }

    // Each shipped template prints its window's rows.
    void shippedTemplatesPrint_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("stock") << 160 << "备件库存表" << QStringList{"备件库存表", "B1", "7", "G2", "3"};
        QTest::newRow("moves") << 161 << "备件收发明细" << QStringList{"备件收发明细", "B1", "领用", "-3", "M1"};
    }
    void shippedTemplatesPrint()
    {
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(QStringList, texts);
        TPartSet parts;
        TPartWhere partWhere;
        parts.Search(partWhere);
        TPartMoveSet moves;
        TPartMoveWhere moveWhere;
        moves.Search(moveWhere);
        TProjRep rep;
        // Each template gets its window's query followed by the dataset holding the search
        // conditions.
        rep.LoadFromBytes(TDefaultReports::Shipped(group, title));
        if (group == 160)
            rep.AddDataSets({ReportData(parts.Query()), ReportData(partWhere.DataSet())});
        else
            rep.AddDataSets({ReportData(moves.Query()), ReportData(moveWhere.DataSet())});
        const QStringList printed = rep.Prepare()->Texts();
        for (const QString &t : texts)
            QVERIFY2(printed.filter(t).size() > 0, qPrintable(t + " not in " + printed.join('|')));
    }

    // A movement stored by another workstation comes in, and a part and an equipment it renames
    // show their new code and name in the movements of them.
    void followsOtherWorkstation()
    {
        TPartMovesFrm frm;
        frm.show();
        // A second connection acts as another workstation writing to the same database.
        const std::unique_ptr<TDatabase> other = m_db->OpenSecond();
        TPartStore there(*other);
        const int belt = ScalarValue(Database(), "select Id from parts where Code='B1'").toInt();
        there.Issue(move(belt, 4, 2, 1));
        // QTRY polls until the window has picked up the other connection's change and refreshed.
        QTRY_COMPARE(shown(frm).size(), 5);
        QCOMPARE(shown(frm).last(), QString("B1|领用|-2|M1"));

        RPart renamed;
        QVERIFY(TPartStore::FindPart(belt, renamed, *other));
        renamed.Code = "B9";
        there.SavePart(renamed);
        other->Execute("update equipments set Code='M7' where Id=1");
        // The raw SQL update bypasses the store, so NoteChange announces it to other listeners.
        other->NoteChange("equipments", 1);
        // The renamed part and equipment show in every row that refers to them, old and new.
        QTRY_COMPARE(shown(frm), QStringList({"B9|入库|10|", "G2|入库|4|", "B9|领用|-3|M7", "G2|报废|-1|", "B9|领用|-2|M7"}));
        QVERIFY(m_boxes.texts().isEmpty());
    }
};

QTEST_MAIN(TestPartMovesFrm)
#include "tst_partmovesfrm.moc"
