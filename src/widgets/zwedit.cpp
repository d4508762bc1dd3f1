/*
 * Text-parsing helpers and the line edit, combo box, memo and date picker used by the forms. The
 * StrTo functions throw Exception with the quoted text when it does not parse. TzwEdit's As
 * getters call them, so reading an edit holding bad text throws, while empty text reads as 0 or as
 * an invalid QVariant. TzwEdit filters typed characters by its edit type and moves the focus on
 * Enter, and TzwComboBox gets the same Enter handling. TzwDateTimePicker can lay a check box over
 * its left margin, and the box's state governs what its As getters return.
 */
#include "zwedit.h"

#include "commandroute.h"
#include "data/errors.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QtMath>

namespace {

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

double StrToFloat(const QString &text)
{
    bool ok = false;
    // Text that converts but is not finite, such as infinity, is refused like text that does not
    // convert.
    const double value = text.toDouble(&ok);
    if (!ok || !qIsFinite(value))
        throw Exception(quoted(text) + QStringLiteral(" 不是有效的数字."));
    return value;
}

int StrToInt(const QString &text)
{
    bool ok = false;
    // Text outside the int range fails to convert and is refused.
    const int value = text.toInt(&ok);
    if (!ok)
        throw Exception(quoted(text) + QStringLiteral(" 不是有效的整数."));
    return value;
}

QDate StrToDate(const QString &text)
{
    // Month and day may be typed with or without their leading zero.
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-M-d"));
    if (!date.isValid())
        throw Exception(quoted(text) + QStringLiteral(" 不是有效的日期."));
    return date;
}

// Gives the shortest text that reads back to the same double, so 0.1 shows as "0.1" rather than a
// long expansion.
QString FloatToStr(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

// ---- TzwEdit ------------------------------------------------------------------------------

TzwEdit::TzwEdit(QWidget *parent) : QLineEdit(parent), m_enter(new TEnterMovesFocus(this))
{
    // m_colorOnEnter is read on each focus-in; an invalid colour leaves the control untinted, and
    // leaving restores the colour it had before.
    new TFocusTint(this, [this] { return m_colorOnEnter; }, TFocusTint::Leave::Restore);
}

void TzwEdit::SetEditType(TEditType type)
{
    // Only etFree keeps input-method composition; the other types get only the characters that
    // keyPressEvent lets through.
    m_editType = type;
    // Characters composed by an input method would bypass the key filter.
    setAttribute(Qt::WA_InputMethodEnabled, type == TEditType::etFree);
}

bool TzwEdit::acceptsChar(QChar ch) const
{
    // Only ASCII digits count; other Unicode digits are refused.
    const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    switch (m_editType) {
    case TEditType::etFree:
        return true;
    case TEditType::etInteger:
        return digit;
    case TEditType::etNumber: {
        // The filter looks at the whole text, not at the caret or a selection.
        const QString current = text();
        // With the text "0", a second 0 is refused but a point is allowed; with "0.5", another 0
        // is allowed. A point is refused into empty text, and a minus sign is always refused.
        const bool hasPoint = current.contains(QLatin1Char('.'));
        if (ch == QLatin1Char('.'))
            return !hasPoint && !current.isEmpty();
        if (ch == QLatin1Char('0'))
            return hasPoint || !current.startsWith(QLatin1Char('0'));
        return digit;
    }
    }
    // Reached only for a value outside the enum, and such input passes.
    return true;
}

void TzwEdit::keyPressEvent(QKeyEvent *event)
{
    // Only typed characters are filtered; editing and navigation keys and shortcuts pass.
    const QString typed = event->text();
    // Alt is not in the mask, so Alt combinations that produce printable text are still filtered.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (!shortcut && !typed.isEmpty() && typed.at(0).isPrint()) {
        for (const QChar ch : typed) {
            // One refused character drops the whole key press; accepting the event keeps it from
            // reaching the parent widget.
            if (!acceptsChar(ch)) {
                event->accept();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

// Empty text reads as 0; any other text that is no number throws.
double TzwEdit::AsDouble() const { return text().isEmpty() ? 0 : StrToFloat(text()); }

// 0 is shown as an empty field, which AsDouble reads back as 0.
void TzwEdit::SetAsDouble(double value) { setText(value == 0 ? QString() : FloatToStr(value)); }

int TzwEdit::AsInteger() const { return text().isEmpty() ? 0 : StrToInt(text()); }

void TzwEdit::SetAsInteger(int value) { setText(value == 0 ? QString() : QString::number(value)); }

// Empty text is no date; any other text must parse, or StrToDate throws.
QVariant TzwEdit::AsDate() const { return text().isEmpty() ? QVariant() : QVariant(StrToDate(text())); }

void TzwEdit::SetAsDate(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        clear();
        return;
    }
    QDate date;
    // A date, a date-time or a yyyy-M-d string is accepted; any other type leaves date invalid and
    // throws below.
    switch (value.typeId()) {
    case QMetaType::QDate:
        date = value.toDate();
        break;
    case QMetaType::QDateTime:
        // The time part is dropped.
        date = value.toDateTime().date();
        break;
    case QMetaType::QString:
        date = QDate::fromString(value.toString().trimmed(), QStringLiteral("yyyy-M-d"));
        break;
    default:
        break;
    }
    if (!date.isValid())
        throw Exception(quoted(value.toString()) + QStringLiteral(" 不是有效的日期."));
    // The text is rewritten in ShortDateFormat, whatever form the value came in.
    setText(date.toString(ShortDateFormat));
}

// Any non-empty text reads as a double, so an integer text gives a double too, and text that is no
// number throws.
QVariant TzwEdit::AsVariant() const { return text().isEmpty() ? QVariant() : QVariant(StrToFloat(text())); }

void TzwEdit::SetAsVariant(const QVariant &value)
{
    // Doubles and floats are shown in the shortest form; other types go through
    // QVariant::toString, so an int 5 shows as "5".
    if (!value.isValid() || value.isNull())
        clear();
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        setText(FloatToStr(value.toDouble()));
    else
        setText(value.toString());
}

// ---- TzwComboBox --------------------------------------------------------------------------

TzwComboBox::TzwComboBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setCompleter(nullptr);
    // As in TDBComboBox, typed text stays in the edit line and is never added to the list.
    setInsertPolicy(QComboBox::NoInsert);
    // The filter watches the combo itself, so Enter moves the focus before the combo can handle
    // the key.
    new TEnterMovesFocus(this);
    new TFocusTint(this, [] { return FocusColor; }, TFocusTint::Leave::White);
}

// ---- TzwMemo ------------------------------------------------------------------------------

TzwMemo::TzwMemo(QWidget *parent) : QPlainTextEdit(parent)
{
    // Unlike the line edits, a read-only memo is still tinted, in yellow, and it turns white on
    // leaving.
    new TFocusTint(this, [this] { return isReadOnly() ? ReadOnlyFocusColor : FocusColor; }, TFocusTint::Leave::White);
}

// ---- TzwDateTimePicker --------------------------------------------------------------------

TzwDateTimePicker::TzwDateTimePicker(QWidget *parent)
    : QDateTimeEdit(QDateTime::currentDateTime(), parent), m_check(new QCheckBox(this))
{
    setDisplayFormat(ShortDateFormat);
    setCalendarPopup(true);
    // The box is reached by the mouse only, so tabbing never stops on it; it stays hidden until
    // SetShowCheckbox shows it.
    m_check->setFocusPolicy(Qt::NoFocus);
    m_check->hide();
    new TFocusTint(this, [] { return FocusColor; }, TFocusTint::Leave::White);
    // Toggling the box recolours the text through showCheckedState.
    TCommandRoute::Connect(m_check, &QCheckBox::toggled, this, &TzwDateTimePicker::showCheckedState);
    // Changing the date by hand ticks the box, as choosing a date means having one.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        // m_settingValue stops SetAsDateTime's own date changes from ticking the box, and nothing
        // is ticked while the box is hidden.
        if (!m_settingValue && m_showCheckbox)
            m_check->setChecked(true);
    });
}

void TzwDateTimePicker::SetShowCheckbox(bool show)
{
    m_showCheckbox = show;
    m_check->setVisible(show);
    // The text is shifted right by the box's width plus 2 pixels, so the date is not drawn under
    // the box.
    const int margin = show ? m_check->sizeHint().width() + 2 : 0;
    lineEdit()->setTextMargins(margin, 0, 0, 0);
    showCheckedState();
}

bool TzwDateTimePicker::Checked() const { return m_check->isChecked(); }

void TzwDateTimePicker::SetChecked(bool checked) { m_check->setChecked(checked); }

void TzwDateTimePicker::showCheckedState()
{
    // An unticked value is shown greyed, like a value that does not count.
    QPalette palette = lineEdit()->palette();
    // The greyed colour is the application's disabled text colour for this widget. Only the inner
    // line edit's palette changes, so the box keeps its own colours.
    palette.setColor(QPalette::Text, present() ? QApplication::palette(this).color(QPalette::Text)
                                               : QApplication::palette(this).color(QPalette::Disabled, QPalette::Text));
    lineEdit()->setPalette(palette);
}

void TzwDateTimePicker::resizeEvent(QResizeEvent *event)
{
    QDateTimeEdit::resizeEvent(event);
    const QSize hint = m_check->sizeHint();
    // After every resize the box sits 3 pixels from the left edge, centred vertically at its hint
    // size; a height of 24 with a hint height of 14 puts it at y 5.
    m_check->setGeometry(3, (height() - hint.height()) / 2, hint.width(), hint.height());
}

// When present() is false, this getter and the two below return an invalid QVariant.
QVariant TzwDateTimePicker::AsDateTime() const { return present() ? QVariant(dateTime()) : QVariant(); }

QVariant TzwDateTimePicker::AsDate() const { return present() ? QVariant(date()) : QVariant(); }

QVariant TzwDateTimePicker::AsTime() const { return present() ? QVariant(time()) : QVariant(); }

void TzwDateTimePicker::SetAsDateTime(const QVariant &value)
{
    // The flag stays set for the whole body, so the dateTimeChanged handler leaves the box alone
    // and it is set explicitly below.
    m_settingValue = true;
    if (value.isValid() && !value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::QDate:
            // A date alone becomes midnight of that day.
            setDateTime(QDateTime(value.toDate(), QTime(0, 0)));
            break;
        case QMetaType::QTime:
            // A time alone keeps the date already shown.
            setTime(value.toTime());
            break;
        default:
            // Any other type goes through QVariant::toDateTime.
            setDateTime(value.toDateTime());
            break;
        }
        m_check->setChecked(true);
    } else {
        // an empty value shows the current date, greyed behind an unticked box: ticking it takes
        // today, never a value shown before
        setDateTime(QDateTime::currentDateTime());
        m_check->setChecked(false);
    }
    m_settingValue = false;
}
