/*
 * Drives the input controls with typed keys and value setters. It checks the edit's character
 * filter for each edit type, conversion of its text to and from double, integer, date and variant,
 * Enter focus moves, focus colours, the date picker's tick box, the popup menu's ordering and
 * ownership, and data-aware controls bound to the fields of a client dataset. The conversion tests
 * are table driven: Read and Write choose the accessor the helpers call, and a non-empty error
 * column means the call must throw an Exception with exactly that message.
 */
#include "widgets/zwdbctrls.h"
#include "widgets/zwedit.h"
#include "widgets/zwmenu.h"

#include "data/clientdataset.h"
#include "data/errors.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// These name the accessor that readAs or writeAs calls, and they are registered as meta types
// below so they can serve as data columns.
enum class Read { Double, Integer, Date, Variant };
enum class Write { Double, Integer, Date, Variant };

// Calls the getter chosen by how and returns its result as a QVariant. The final return is reached
// only for a value outside the enum.
QVariant readAs(const TzwEdit &edit, Read how)
{
    switch (how) {
    case Read::Double:
        return edit.AsDouble();
    case Read::Integer:
        return edit.AsInteger();
    case Read::Date:
        return edit.AsDate();
    case Read::Variant:
        return edit.AsVariant();
    }
    return QVariant();
}

void writeAs(TzwEdit &edit, Write how, const QVariant &value)
{
    switch (how) {
    case Write::Double:
        edit.SetAsDouble(value.toDouble());
        break;
    case Write::Integer:
        edit.SetAsInteger(value.toInt());
        break;
    case Write::Date:
        edit.SetAsDate(value);
        break;
    case Write::Variant:
        edit.SetAsVariant(value);
        break;
    }
}

// Treats an invalid QVariant and a null QVariant alike, because an empty value may come back as
// either.
bool isNull(const QVariant &v) { return !v.isValid() || v.isNull(); }

} // namespace

// Lets TEditType, Read and Write travel in QTest data columns.
Q_DECLARE_METATYPE(TEditType)
Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Write)

class TestInputControls : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyFilter_data();
    void keyFilter();
    void reading_data();
    void reading();
    void writing_data();
    void writing();
    void enterMovesFocus_data();
    void enterMovesFocus();
    void focusColours();
    void datePickerValue();
    void popupMenu();
    void dataAwareControls();
};

void TestInputControls::keyFilter_data()
{
    QTest::addColumn<TEditType>("type");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");

    QTest::newRow("number takes 12.5") << TEditType::etNumber << "12.5" << "12.5";
    // Refused keys are dropped one at a time and later keys still count: in 1.2.3 only the second
    // point is dropped, which gives 1.23.
    QTest::newRow("number refuses a second point") << TEditType::etNumber << "1.2.3" << "1.23";
    QTest::newRow("number refuses a leading point") << TEditType::etNumber << ".5" << "5";
    // A 0 is refused only straight after a lone leading 0, so 05 and 0.05 pass.
    QTest::newRow("number refuses 0 after 0") << TEditType::etNumber << "00" << "0";
    QTest::newRow("number takes 5 after 0") << TEditType::etNumber << "05" << "05";
    QTest::newRow("number takes zeros after the point") << TEditType::etNumber << "0.05" << "0.05";
    // Minus, letters and the exponent e are all refused, which leaves 12 from -a1e2.
    QTest::newRow("number refuses minus and letters") << TEditType::etNumber << "-a1e2" << "12";
    // An integer field refuses the point as well, so -1.5 becomes 15.
    QTest::newRow("integer refuses minus and point") << TEditType::etInteger << "-1.5" << "15";
    QTest::newRow("free takes everything") << TEditType::etFree << "-a.1 x" << "-a.1 x";
}

void TestInputControls::keyFilter()
{
    QFETCH(TEditType, type);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    TzwEdit edit;
    edit.SetEditType(type);
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), expected);
}

void TestInputControls::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Read>("how");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QString>("error");

    // Empty text reads as 0 for numbers but as null for dates and variants.
    QTest::newRow("empty double is 0") << "" << Read::Double << QVariant(0.0) << "";
    QTest::newRow("double") << "12.5" << Read::Double << QVariant(12.5) << "";
    QTest::newRow("no number") << "abc" << Read::Double << QVariant() << "\"abc\" 不是有效的数字.";
    QTest::newRow("empty integer is 0") << "" << Read::Integer << QVariant(0) << "";
    QTest::newRow("integer") << "42" << Read::Integer << QVariant(42) << "";
    // 1.5 is a number but not an integer, and the error message quotes the text exactly as typed.
    QTest::newRow("no integer") << "1.5" << Read::Integer << QVariant() << "\"1.5\" 不是有效的整数.";
    QTest::newRow("empty date is null") << "" << Read::Date << QVariant() << "";
    // Dates read as year-month-day with or without leading zeros. 2024-02-30 is refused because
    // that day does not exist.
    QTest::newRow("date without zeros") << "2024-1-5" << Read::Date << QVariant(QDate(2024, 1, 5)) << "";
    QTest::newRow("no date") << "2024-02-30" << Read::Date << QVariant() << "\"2024-02-30\" 不是有效的日期.";
    QTest::newRow("empty variant is null") << "" << Read::Variant << QVariant() << "";
    // A variant read of a number's text gives a double.
    QTest::newRow("variant number") << "7.25" << Read::Variant << QVariant(7.25) << "";
    QTest::newRow("variant no number") << "x1" << Read::Variant << QVariant() << "\"x1\" 不是有效的数字.";
}

void TestInputControls::reading()
{
    QFETCH(QString, text);
    QFETCH(Read, how);
    QFETCH(QVariant, expected);
    QFETCH(QString, error);
    TzwEdit edit;
    edit.setText(text);
    // A throw leads to the catch, where the message must match the error column. A normal return
    // must have been expected, and a null expected value only needs a null result of any type.
    try {
        const QVariant value = readAs(edit, how);
        QVERIFY2(error.isEmpty(), "a conversion error was expected");
        if (isNull(expected))
            QVERIFY(isNull(value));
        else
            QCOMPARE(value, expected);
    } catch (const Exception &e) {
        QCOMPARE(e.message(), error);
    }
}

void TestInputControls::writing_data()
{
    QTest::addColumn<Write>("how");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error");

    // Zero written as an integer or as a double empties the field, while zero written as a variant
    // shows 0.
    QTest::newRow("integer 0 empties") << Write::Integer << QVariant(0) << "" << "";
    QTest::newRow("integer") << Write::Integer << QVariant(17) << "17" << "";
    QTest::newRow("double 0 empties") << Write::Double << QVariant(0.0) << "" << "";
    // Doubles are written in their shortest form, with no point for whole values, so 1234567.0
    // gives 1234567.
    QTest::newRow("double shortest text") << Write::Double << QVariant(12.5) << "12.5" << "";
    QTest::newRow("whole double") << Write::Double << QVariant(1234567.0) << "1234567" << "";
    QTest::newRow("null date empties") << Write::Date << QVariant() << "" << "";
    QTest::newRow("date") << Write::Date << QVariant(QDate(2024, 1, 5)) << "2024-01-05" << "";
    // A date-time written as a date shows only its date part, as yyyy-MM-dd.
    QTest::newRow("date of a date-time") << Write::Date << QVariant(QDateTime(QDate(2024, 1, 5), QTime(10, 30))) << "2024-01-05" << "";
    // A value that is not a date throws and leaves the earlier text in place, which is why every
    // row starts from the text old.
    QTest::newRow("no date") << Write::Date << QVariant(QStringLiteral("xyz")) << "old" << "\"xyz\" 不是有效的日期.";
    QTest::newRow("null variant empties") << Write::Variant << QVariant() << "" << "";
    QTest::newRow("variant 0 shows 0") << Write::Variant << QVariant(0.0) << "0" << "";
}

void TestInputControls::writing()
{
    QFETCH(Write, how);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    TzwEdit edit;
    edit.setText(QStringLiteral("old"));
    try {
        writeAs(edit, how, value);
        QVERIFY2(error.isEmpty(), "a conversion error was expected");
    } catch (const Exception &e) {
        QCOMPARE(e.message(), error);
    }
    // The text is checked after a throw as well, so a write that fails must not have touched the
    // field.
    QCOMPARE(edit.text(), expected);
}

void TestInputControls::enterMovesFocus_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<int>("to");

    // fields: 0 edit, 1 combo, 2 edit without TabOnEnter, 3 edit
    QTest::newRow("edit: Enter to the next") << 0 << false << 1;
    // The combo box passes focus to an inner edit line, so the check accepts the target field
    // itself or any widget inside it.
    QTest::newRow("combo: Enter to the next") << 1 << false << 2;
    QTest::newRow("combo: Shift+Enter to the previous") << 1 << true << 0;
    QTest::newRow("edit: Shift+Enter to the previous") << 3 << true << 2;
    // Field 2 has TabOnEnter off, so Enter leaves focus where it was.
    QTest::newRow("TabOnEnter off keeps the focus") << 2 << false << 2;
}

void TestInputControls::enterMovesFocus()
{
    QFETCH(int, from);
    QFETCH(bool, shift);
    QFETCH(int, to);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    QList<QWidget *> fields{new TzwEdit, new TzwComboBox, new TzwEdit, new TzwEdit};
    static_cast<TzwEdit *>(fields[2])->SetTabOnEnter(false);
    for (QWidget *field : fields)
        layout->addWidget(field);
    window.show();
    // Focus moves only inside an active window, so the test waits for activation before sending
    // any keys.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fields[from]->setFocus();
    // When a field has a focus proxy, the proxy is the widget that actually holds focus.
    QTRY_COMPARE(QApplication::focusWidget(), fields[from]->focusProxy() ? fields[from]->focusProxy() : fields[from]);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, shift ? Qt::ShiftModifier : Qt::NoModifier);
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused == fields[to] || fields[to]->isAncestorOf(focused));
}

void TestInputControls::focusColours()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TzwEdit;
    auto *memo = new TzwMemo;
    auto *other = new QLineEdit;
    auto *readOnly = new TDBEdit;
    memo->setReadOnly(true);
    readOnly->setReadOnly(true);
    // Giving the edit a red base before it is entered lets the test check that this colour comes
    // back on leaving.
    SetBaseColor(edit, Qt::red);
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(memo), static_cast<QWidget *>(other),
                       static_cast<QWidget *>(readOnly)})
        layout->addWidget(w);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // Entering the edit paints its base cyan (0, 255, 255) over the red.
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0, 255, 255));
    // opening a context menu neither leaves the field nor enters it again
    QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason);
    // A focus-out with the popup reason is sent directly, as a context menu would send it, and it
    // must leave the entered colour in place.
    QApplication::sendEvent(edit, &toMenu);
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(0, 255, 255));
    // a read-only data-aware field keeps its colour
    const QColor plain = readOnly->palette().color(QPalette::Base);
    readOnly->setFocus();
    QTRY_VERIFY(readOnly->hasFocus());
    // A read-only TDBEdit is not repainted when it takes focus.
    QCOMPARE(readOnly->palette().color(QPalette::Base), plain);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    // The edit gets back the colour it had before entering.
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(Qt::red));
    // The read-only memo is painted yellow (255, 255, 0) while it has focus, unlike the read-only
    // data-aware edit.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(255, 255, 0));
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    // Once focus moves to the plain line edit, the memo's base is white.
    QCOMPARE(memo->palette().color(QPalette::Base), QColor(Qt::white));
}

void TestInputControls::datePickerValue()
{
    TzwDateTimePicker picker;
    // With the tick box shown, a new picker is unticked and every getter returns null.
    picker.SetShowCheckbox(true);
    // Created unticked: no value through any of the three views.
    QVERIFY(isNull(picker.AsDate()) && isNull(picker.AsDateTime()) && isNull(picker.AsTime()));

    const QDateTime moment(QDate(2024, 3, 4), QTime(10, 20));
    // SetAsDate keeps the time of a date-time as well, so the picker holds 10:20 on that day, and
    // setting a value ticks the box.
    picker.SetAsDate(moment);
    QVERIFY(picker.Checked());
    QCOMPARE(picker.AsDateTime(), QVariant(moment));
    QCOMPARE(picker.AsDate(), QVariant(QDate(2024, 3, 4)));
    QCOMPARE(picker.AsTime(), QVariant(QTime(10, 20)));

    // Writing null through the time setter clears the whole value and unticks the box.
    picker.SetAsTime(QVariant());
    QVERIFY(!picker.Checked());
    QVERIFY(isNull(picker.AsDate()) && isNull(picker.AsDateTime()) && isNull(picker.AsTime()));

    // Changing the date by keyboard gives the picker a value again, counted from the current
    // date shown behind the unticked box, not from the value shown before.
    picker.setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(&picker, Qt::Key_Up);
    QVERIFY(picker.Checked());
    // Stepping up from the old value would have given 2024-03-05, so the new date must be a
    // different one.
    QVERIFY(picker.AsDate().toDate() != QDate(2024, 3, 5));

    // Without a tick box a null cannot be held, and writing null leaves a date-time within a
    // minute of now.
    TzwDateTimePicker plain;
    plain.SetAsDateTime(moment);
    plain.SetAsDateTime(QVariant());
    QVERIFY(qAbs(plain.AsDateTime().toDateTime().secsTo(QDateTime::currentDateTime())) < 60);
}

void TestInputControls::popupMenu()
{
    TzwPopupMenu menu;
    QAction edit(QStringLiteral("修改"));
    QAction remove(QStringLiteral("删除"));
    int clicked = 0;
    QPointer<QAction> second = menu.AddItem(QStringLiteral("排序"), false, [&] { ++clicked; });
    QPointer<QAction> first = menu.AddItem(QStringLiteral("列选择"), true, {});
    menu.AddSeparator();
    menu.AddAction(&edit, 0);
    menu.AddSeparator(1);
    menu.AddAction(&remove);

    // The expected order follows from the calls: 列选择 is added after 排序 but lands ahead of it, a
    // separator with no index goes to the end, index 0 puts 修改 first, index 1 puts the next
    // separator right after it, and AddAction with no index appends.
    QStringList captions;
    // Separators are listed as |sep followed by their text, so a separator with any text at all
    // would fail the comparison.
    for (QAction *a : menu.actions())
        captions << (a->isSeparator() ? QStringLiteral("|sep") + a->text() : a->text());
    // a separator carries no caption: some styles would draw it
    QCOMPARE(captions, QStringList({"修改", "|sep", "列选择", "排序", "|sep", "删除"}));
    second->trigger();
    QCOMPARE(clicked, 1);

    TzwMenuItem tools(QStringLiteral("工具"));
    // Index -1 together with a submenu adds the action to tools rather than to the menu, and the
    // same action can sit in both.
    menu.AddAction(&remove, -1, &tools);
    tools.AddSeparator();
    tools.AddAction(&edit);
    // The submenu holds 删除, a separator with no caption, and then 修改.
    QCOMPARE(tools.actions().size(), 3);
    QVERIFY(tools.actions().at(1)->isSeparator());
    QCOMPARE(tools.actions().at(1)->text(), QString());

    // ClearItems deletes the actions the menu made itself, which the QPointers see as null, but
    // only detaches the bound actions.
    menu.ClearItems();
    QVERIFY(menu.actions().isEmpty());
    QVERIFY(first.isNull() && second.isNull());
    // Bound actions belong to their owners and stay in other menus.
    QCOMPARE(tools.actions().constFirst(), &remove);
}

void TestInputControls::dataAwareControls()
{
    TZwClientDataSet criteria;
    TField *code = criteria.AddField(TFieldKind::String, QStringLiteral("Code"), QStringLiteral("设备编码"));
    TField *status = criteria.AddField(TFieldKind::String, QStringLiteral("Status"), QStringLiteral("设备状况"));
    TField *buyDate = criteria.AddField(TFieldKind::DateTime, QStringLiteral("BuyDate1"), QStringLiteral("购置日期"));
    // CreateDataSet followed by Append gives one current row for the controls to bind to.
    criteria.CreateDataSet();
    criteria.DataSet().Append();

    TDBEdit edit;
    edit.SetField(code);
    // Each typed key writes through to the bound field.
    QTest::keyClicks(&edit, QStringLiteral("A01"));
    QCOMPARE(code->AsString(), QStringLiteral("A01"));
    edit.selectAll();
    // Emptying the text stores null in the field, not an empty string.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QVERIFY(code->IsNull());
    // A value set on the field shows up in the control.
    code->SetValue(QStringLiteral("B02"));
    QCOMPARE(edit.text(), QStringLiteral("B02"));

    TDBComboBox combo;
    combo.SetField(status);
    status->SetValue(QStringLiteral("在用"));
    // Filling the list neither changes the field nor what the field shows.
    combo.addItems({QStringLiteral("闲置"), QStringLiteral("报废")});
    QCOMPARE(combo.currentText(), QStringLiteral("在用"));
    QCOMPARE(status->AsString(), QStringLiteral("在用"));
    combo.lineEdit()->clear();
    // Typing into the combo's edit line writes to the field in the same way the plain edit does.
    QTest::keyClicks(combo.lineEdit(), QStringLiteral("R9"));
    QCOMPARE(status->AsString(), QStringLiteral("R9"));

    TDBDateTimeEditEh date;
    date.SetField(buyDate);
    // A typed date without leading zeros is stored at midnight.
    QTest::keyClicks(&date, QStringLiteral("2024-3-5"));
    QCOMPARE(buyDate->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    date.clear();
    // 2024-13 is not a date, so the field keeps 2024-03-05.
    QTest::keyClicks(&date, QStringLiteral("2024-13"));
    QCOMPARE(buyDate->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // Leaving a mistyped date shows the stored one again.
    QTest::keyClick(&date, Qt::Key_Return);
    // The stored date is shown again with leading zeros.
    QCOMPARE(date.text(), QStringLiteral("2024-03-05"));
    date.selectAll();
    // Deleting all of the text stores null.
    QTest::keyClick(&date, Qt::Key_Delete);
    QVERIFY(buyDate->IsNull());

    // A fresh criteria row clears every control.
    criteria.DataSet().Cancel();
    // Cancel drops the row being edited, so the newly appended row starts empty.
    criteria.DataSet().Append();
    QVERIFY(edit.text().isEmpty() && combo.currentText().isEmpty() && date.text().isEmpty());
}

QTEST_MAIN(TestInputControls)
#include "tst_inputcontrols.moc"
