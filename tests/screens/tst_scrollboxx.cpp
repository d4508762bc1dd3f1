// engines: sqlite postgres
#include "screens/scrollboxx.h"
#include "widgets/zwedit.h"

#include "data/errors.h"
#include "data/recordset.h"
#include "ledger/accountable.h"
#include "ledger/accountfields.h"
#include "ledger/equipment.h"
#include "messagerecorder.h"
#include "databasetest.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <memory>

namespace {

// Builds a field of sub-ledger 1 with the given type number. FieldName is derived from the id, so
// id 11 gives "f11". The tests expect that name as both the control's object name and the value's
// name.
RAccountfield field(int id, int type, const QString &label)
{
    RAccountfield f;
    f.Id = id;
    f.AcountId = 1;
    f.FldType = TAccountFieldType(type);
    f.FldLabel = label;
    f.FieldName = QString("f%1").arg(id);
    return f;
}

// A sub-ledger with one field of every type, in type order, Ids 11 to 15.
RAccountX everyType()
{
    RAccountX def;
    def.Id = 1;
    def.AcountName = "保养";
    def.Fields = {field(11, 0, "保养费用"), field(12, 1, "保养人"), field(13, 2, "保养日期"), field(14, 3, "保养记录"), field(15, 4, "已验收")};
    return def;
}

// Copies the definition into the data's RAccountX part, then pairs each given value with the field
// at the same index under that field's FieldName. The values must not outnumber the fields. An
// empty list gives data with no Values at all.
RAccountData dataOf(const RAccountX &def, int rowId, const QVariantList &values)
{
    RAccountData data;
    static_cast<RAccountX &>(data) = def;
    data.RowId = rowId;
    for (qsizetype i = 0; i < values.size(); ++i)
        data.Values.push_back(DBParam(def.Fields[i].FieldName, values[i]));
    return data;
}

// Counts both an invalid QVariant and a typed null as null, so a value read back in either form
// passes the null checks.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Opens the query and returns the first column of its first row as an integer; it is used here
// only for count(*) queries.
int count(const QString &sql)
{
    TRecordSet set;
    set.Open(sql);
    return set.DataSet().Fields(0)->AsInteger();
}

} // namespace

class TestScrollBoxX : public DatabaseTest {
    Q_OBJECT

private Q_SLOTS:

    void oneControlPerField()
    {
        RAccountX def = everyType();
        // The unknown type 7 goes in at index 2. This shifts the date, memo and yes/no fields to
        // indexes 3, 4 and 5, because control indexes follow field positions.
        def.Fields.insert(2, field(16, 7, "未知"));
        TScrollBoxX panel(nullptr, def);
        // a type the panel does not know is reported and gets no control
        QCOMPARE(m_boxes.texts(), QStringList({"\r\n不能识别的字段类型7,配置不正确."}));
        // The unknown field leaves an empty slot rather than being dropped, so the later controls
        // keep their field's index.
        QCOMPARE(panel.Control(2), nullptr);
        QCOMPARE(panel.AccountId(), 1);
        // No values have been written yet, so the row id is still 0.
        QCOMPARE(panel.RowId(), 0);
        QCOMPARE(panel.frameShape(), QFrame::NoFrame);

        QVERIFY(qobject_cast<TzwEdit *>(panel.Control(0)));
        QCOMPARE(static_cast<TzwEdit *>(panel.Control(0))->EditType(), TEditType::etNumber);
        QCOMPARE(static_cast<TzwEdit *>(panel.Control(1))->EditType(), TEditType::etFree);
        QVERIFY(static_cast<TzwDateTimePicker *>(panel.Control(3))->ShowCheckbox());
        QVERIFY(qobject_cast<TzwMemo *>(panel.Control(4)));
        // The yes/no control carries its field label as its own text. That is why the loop below
        // skips the caption check for index 5.
        QCOMPARE(qobject_cast<QCheckBox *>(panel.Control(5))->text(), QString("已验收"));

        // each control but the check box has its caption above it as buddy, top to bottom
        int lastBottom = 0;
        // Index 2 is left out because it has no control. Each remaining control must sit at x 10
        // and start below the bottom of the one before it.
        for (int i : {0, 1, 3, 4, 5}) {
            QWidget *control = panel.Control(i);
            QCOMPARE(control->objectName(), def.Fields[i].FieldName);
            QCOMPARE(control->x(), 10);
            QVERIFY(control->y() > lastBottom);
            lastBottom = control->geometry().bottom();
            if (i == 5)
                continue;
            // Captions are found by name, "lbl" plus the FieldName, e.g. "lblf11".
            auto *label = panel.widget()->findChild<QLabel *>("lbl" + def.Fields[i].FieldName);
            QVERIFY(label);
            QCOMPARE(label->text(), def.Fields[i].FldLabel);
            QCOMPARE(label->buddy(), control);
            QVERIFY(label->geometry().bottom() < control->y());
        }
        // The scrolled content must reach past the last control, or the bottom of it could not be
        // scrolled into view.
        QVERIFY(panel.widget()->height() > lastBottom);
    }

    void valuesRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("read");

        QTest::newRow("number") << 0 << QVariant(12.5) << QVariant(12.5);
        QTest::newRow("number zero") << 0 << QVariant(0.0) << QVariant(0.0);
        QTest::newRow("number null") << 0 << QVariant() << QVariant();
        QTest::newRow("text") << 1 << QVariant("张'三") << QVariant("张'三");
        QTest::newRow("text null is empty") << 1 << QVariant() << QVariant("");
        QTest::newRow("date loses its time") << 2 << QVariant(QDateTime(QDate(2024, 3, 5), QTime(13, 45))) << QVariant(QDate(2024, 3, 5));
        QTest::newRow("date null") << 2 << QVariant() << QVariant();
        QTest::newRow("memo") << 3 << QVariant("第一行\n第二行") << QVariant("第一行\n第二行");
        QTest::newRow("memo null is empty") << 3 << QVariant() << QVariant("");
        QTest::newRow("yes") << 4 << QVariant(true) << QVariant(true);
        QTest::newRow("yes stored as 1") << 4 << QVariant(1) << QVariant(true);
        QTest::newRow("no") << 4 << QVariant(false) << QVariant(false);
        QTest::newRow("yes/no null is no") << 4 << QVariant() << QVariant(false);
    }
    void valuesRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QVariant, written);
        QFETCH(QVariant, read);
        RAccountX def;
        def.Id = 3;
        def.Fields = {field(21, 1, "前"), field(22, type, "值")};
        TScrollBoxX panel(nullptr, def);
        // a value in place of an earlier one replaces it, a null included
        panel.WriteValues(dataOf(def, 5, {"x", type == 4 ? QVariant(true) : type == 2 ? QVariant(QDate(2000, 1, 1)) : QVariant("9")}));
        panel.WriteValues(dataOf(def, 7, {"前值", written}));
        const RAccountData back = panel.ReadValues();
        // Id comes from the panel's definition (3). RowId comes from the data written last (7).
        QCOMPARE(back.Id, 3);
        QCOMPARE(back.RowId, 7);
        QCOMPARE(back.Fields.size(), 2);
        QCOMPARE(back.Values.size(), size_t(2));
        QCOMPARE(back.Values[1].Name, QString("f22"));
        const QVariant value = back.Values[1].Value;
        if (isNull(read)) {
            QVERIFY2(isNull(value), qPrintable(value.toString()));
        } else {
            QCOMPARE(value, read);
            // an empty text is an empty text, not a null
            QVERIFY(!isNull(value));
        }
    }

    void typedNumbersAndMissingValues()
    {
        const RAccountX def = everyType();
        TScrollBoxX panel(nullptr, def);
        // data without values (a sub-ledger attached just now) shows empty controls
        panel.WriteValues(dataOf(def, 0, {}));
        RAccountData back = panel.ReadValues();
        QCOMPARE(back.RowId, 0);
        // ReadValues yields one value per field even though none were written.
        QVERIFY(isNull(back.Values[0].Value));
        QCOMPARE(back.Values[1].Value, QVariant(""));
        QVERIFY(isNull(back.Values[2].Value));
        QCOMPARE(back.Values[4].Value, QVariant(false));

        auto *number = static_cast<TzwEdit *>(panel.Control(0));
        // Typed digits read back as a double, 1.5, not as the string.
        QTest::keyClicks(number, "1.5");
        QCOMPARE(panel.ReadValues().Values[0].Value, QVariant(1.5));
        // setText puts a malformed number straight in, so ReadValues throws; the try block then
        // checks the message it carries.
        number->setText("1.2.3");
        QVERIFY_THROWS_EXCEPTION(Exception, panel.ReadValues());
        try {
            panel.ReadValues();
        } catch (const Exception &e) {
            QCOMPARE(e.message(), QString("\"1.2.3\" 不是有效的数字."));
        }
        number->clear();

        // ticking the picker's box gives a date again
        auto *picker = static_cast<TzwDateTimePicker *>(panel.Control(2));
        // An unticked picker reads null; once ticked it reads the date it shows.
        picker->SetChecked(true);
        QCOMPARE(panel.ReadValues().Values[2].Value, QVariant(picker->date()));

        // a panel without fields carries no values
        RAccountX empty;
        empty.Id = 4;
        TScrollBoxX nothing(nullptr, empty);
        QVERIFY(nothing.ReadValues().Values.empty());
        QCOMPARE(nothing.ReadValues().Id, 4);
    }

    void everyControlReportsChanges()
    {
        TScrollBoxX panel(nullptr, everyType());
        int changes = 0;
        // The handler counts notifications. Each key click on an edit or memo counts exactly once,
        // and so does one check box click.
        panel.SetChangeHandler([&] { ++changes; });
        QTest::keyClicks(panel.Control(0), "7");
        QCOMPARE(changes, 1);
        QTest::keyClicks(panel.Control(1), "a");
        QCOMPARE(changes, 2);
        auto *picker = static_cast<TzwDateTimePicker *>(panel.Control(2));
        picker->SetChecked(true);
        // Ticking the picker may notify more than once, so only at least one notification is
        // required.
        QVERIFY(changes >= 3);
        const int afterTick = changes;
        picker->setDate(picker->date().addDays(1));
        QVERIFY(changes > afterTick);
        const int afterDate = changes;
        QTest::keyClicks(panel.Control(3), "m");
        QCOMPARE(changes, afterDate + 1);
        static_cast<QCheckBox *>(panel.Control(4))->click();
        QCOMPARE(changes, afterDate + 2);
        // showing the values a row already holds is no change
        const RAccountData shown = panel.ReadValues();
        const int beforeShow = changes;
        // Writing back what was just read must not call the handler, so displaying a row does not
        // count as an edit.
        panel.WriteValues(shown);
        QCOMPARE(changes, beforeShow);
    }

    void storedAndLoadedAgain()
    {
        // Recreates the database, adds one sub-ledger with a field of each type 0 to 4, and
        // reloads the definitions. On the fresh database the first definition is this one.
        m_db->Recreate();
        TAccountSet accounts;
        accounts.OpenAll();
        RAccount acc;
        acc.AcountName = "保养";
        QVERIFY(accounts.SaveRec(acc));
        TAccountfieldsSet fields;
        fields.OpenFields(acc.Id);
        for (int type = 0; type <= 4; ++type) {
            RAccountfield f;
            f.AcountId = acc.Id;
            f.FldType = TAccountFieldType(type);
            f.FldLabel = QString("字段%1").arg(type);
            QVERIFY(fields.SaveRec(f));
        }
        LoadAccountDefs();
        const RAccountX def = AccountDefs().constFirst();
        REquipment eqi;
        eqi.Code = "A1";
        eqi.EqiName = "车床";
        QVERIFY(TEquipmentCustomSet::StoreRec(eqi));

        // a new row with only the date and the check box filled in
        TScrollBoxX panel(nullptr, def);
        // Nothing is stored yet for this equipment, so the loaded data has RowId -1.
        panel.WriteValues(TAccountableSet::LoadAccountData(def, eqi));
        QCOMPARE(panel.RowId(), -1);
        // Replaces that with empty values and RowId 0, the form of a new row.
        panel.WriteValues(dataOf(def, 0, {}));
        static_cast<TzwDateTimePicker *>(panel.Control(2))->SetAsDate(QDate(2024, 5, 6));
        static_cast<QCheckBox *>(panel.Control(4))->setChecked(true);
        RAccountDatas datas{panel.ReadValues()};
        // Saving stores the row and sets datas[0].RowId, which the reload below must match.
        QVERIFY(TAccountableSet::SaveAccountDatas(eqi, datas));
        const QString table = AccountTableName(acc.Id);
        // The empty number is stored as SQL null, while the empty text and memo are stored as
        // empty strings.
        QCOMPARE(count(QString("select count(*) from %1 where %2 is null").arg(table, def.Fields[0].FieldName)), 1);
        QCOMPARE(count(QString("select count(*) from %1 where %2 = ''").arg(table, def.Fields[1].FieldName)), 1);
        QCOMPARE(count(QString("select count(*) from %1 where %2 = ''").arg(table, def.Fields[3].FieldName)), 1);

        // what comes back shows as it was entered
        TScrollBoxX again(nullptr, def);
        again.WriteValues(TAccountableSet::LoadAccountData(def, eqi));
        const RAccountData back = again.ReadValues();
        QVERIFY(back.RowId > 0);
        QCOMPARE(back.RowId, datas[0].RowId);
        QVERIFY(isNull(back.Values[0].Value));
        QCOMPARE(back.Values[1].Value, QVariant(""));
        QCOMPARE(back.Values[2].Value, QVariant(QDate(2024, 5, 6)));
        QCOMPARE(back.Values[3].Value, QVariant(""));
        QCOMPARE(back.Values[4].Value, QVariant(true));
    }
};

QTEST_MAIN(TestScrollBoxX)
#include "tst_scrollboxx.moc"
