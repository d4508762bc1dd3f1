/*
 * Data-aware controls for the search forms. Each holds a TFieldDataLink that watches the field's
 * data set and feeds the control through a refresh callback. User edits reach
 * TFieldDataLink::Write, which sets the field while m_writing makes Refresh ignore the change that
 * this causes, so text being typed is not overwritten. TDBEdit and TDBComboBox show the field's
 * formatted text. TDBDateTimeEditEh shows the value as a date in ShortDateFormat, parses it back
 * with the yyyy-M-d pattern and offers a popup calendar.
 */
#include "zwdbctrls.h"

#include "commandroute.h"
#include "data/dataset.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QPainter>
#include <QScopedValueRollback>

namespace {

// Empty text becomes an invalid QVariant, the form Write takes for an empty entry.
QVariant entered(const QString &text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Read-only controls keep their colours; the others take the focus colour and give back the
// desktop's window colour.
void tintUnlessReadOnly(QLineEdit *edit)
{
    // The read-only test runs on each focus-in, so a control made read-only later is judged by its
    // state at that time.
    new TFocusTint(edit, [edit] { return edit->isReadOnly() ? QColor() : FocusColor; }, TFocusTint::Leave::SystemWindow);
}

// The small down-pointing triangle of a drop-down button.
QIcon dropIcon(const QColor &color)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Inside the 12x12 pixmap: an edge 8 pixels wide at y 4 narrows to a point at (6, 9).
    painter.drawPolygon(QPolygonF({QPointF(2, 4), QPointF(10, 4), QPointF(6, 9)}));
    return QIcon(pixmap);
}

} // namespace

// ---- TFieldDataLink -----------------------------------------------------------------------

TFieldDataLink::TFieldDataLink(RefreshFn refresh, QObject *parent) : QObject(parent), m_refresh(std::move(refresh)) {}

void TFieldDataLink::SetField(TField *field)
{
    // Old connections are dropped first, so a link moved to another field stops reacting to the
    // previous data set.
    for (auto &connection : m_connections)
        disconnect(connection);
    m_field = field;
    // With no field, or a field without a data set, nothing is connected, and Refresh then sends
    // an empty value and empty text.
    m_dataSet = field ? field->DataSet() : nullptr;
    if (m_dataSet) {
        m_connections[0] = connect(m_dataSet, &TDataSet::reset, this, &TFieldDataLink::Refresh);
        m_connections[1] = connect(m_dataSet, &TDataSet::currentChanged, this, &TFieldDataLink::Refresh);
        // Only a change to the current row reaches the control; changes to other rows are ignored.
        m_connections[2] = connect(m_dataSet, &TDataSet::rowChanged, this, [this](int row) {
            if (m_dataSet && row == m_dataSet->RecNo())
                Refresh();
        });
    }
    // Refreshing at once shows the new field's value without waiting for a signal from the data
    // set.
    Refresh();
}

void TFieldDataLink::Write(const QVariant &value)
{
    // Without a field or data set, or while the data set is closed, the value is dropped.
    if (!m_dataSet || !m_field || !m_dataSet->Active())
        return;
    // If setting the value makes the data set signal, Refresh ignores the signal while the flag is
    // set, so the control's text is not reset mid-typing. The rollback restores the flag even if
    // SetValue throws.
    const QScopedValueRollback<bool> writing(m_writing, true);
    m_field->SetValue(value);
}

void TFieldDataLink::Refresh()
{
    if (m_writing)
        return;
    // A RecNo below zero means no current row; the control then gets an invalid value and empty
    // text.
    const bool onRow = m_dataSet && m_field && m_dataSet->Active() && m_dataSet->RecNo() >= 0;
    const QVariant value = onRow ? m_field->Value() : QVariant();
    m_refresh(value, onRow ? m_field->formatted(value) : QString());
}

// ---- TDBEdit ------------------------------------------------------------------------------

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent), m_link([this](const QVariant &, const QString &text) { setText(text); })
{
    // textEdited fires only for user edits and not for the link's setText, so a refresh never
    // writes back.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { m_link.Write(entered(text)); });
    tintUnlessReadOnly(this);
}

// ---- TDBComboBox --------------------------------------------------------------------------

TDBComboBox::TDBComboBox(QWidget *parent)
    : QComboBox(parent), m_link([this](const QVariant &, const QString &text) { setEditText(text); })
{
    setEditable(true);
    setCompleter(nullptr);
    // Editable, with no completer and no insertion, so typed text stays in the edit line and never
    // becomes a list item.
    setInsertPolicy(QComboBox::NoInsert);
    // Only the user's typing and picking write; filling the list shows the field's value again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { m_link.Write(entered(text)); });
    // activated is emitted only when the user picks an item.
    TCommandRoute::Connect(this, &QComboBox::activated, this, [this] { m_link.Write(entered(currentText())); });
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] { m_link.Refresh(); });
    // Unlike TDBEdit, the combo is tinted whatever its state, and it gets the desktop's window
    // colour back on leaving.
    new TFocusTint(this, [] { return FocusColor; }, TFocusTint::Leave::SystemWindow);
}

// ---- TDBDateTimeEditEh --------------------------------------------------------------------

TDBDateTimeEditEh::TDBDateTimeEditEh(QWidget *parent)
    : QLineEdit(parent), m_link([this](const QVariant &value, const QString &) {
          // Only the value is used. A null value, or one that does not convert to a date, gives an
          // invalid QDate and therefore empty text.
          setText(value.isValid() && !value.isNull() ? value.toDate().toString(ShortDateFormat) : QString());
      })
{
    // The icon is drawn once, in the text colour current at construction.
    QAction *drop = addAction(dropIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("选择日期"));
    TCommandRoute::Connect(drop, &QAction::triggered, this, &TDBDateTimeEditEh::ShowCalendar);
    connect(this, &QLineEdit::textEdited, this, &TDBDateTimeEditEh::userEdited);
    // On leaving, text that does not parse as a date is replaced by the field's value, since
    // userEdited never wrote it.
    TCommandRoute::Connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!Value().isValid() && !text().isEmpty())
            m_link.Refresh();
    });
    tintUnlessReadOnly(this);
}

QVariant TDBDateTimeEditEh::Value() const
{
    // Month and day parse with or without leading zeros, so a month typed as 3 or as 03 is the
    // same; surrounding spaces are ignored.
    const QDate date = QDate::fromString(text().trimmed(), QStringLiteral("yyyy-M-d"));
    return date.isValid() ? QVariant(date) : QVariant();
}

void TDBDateTimeEditEh::SetValue(const QVariant &value)
{
    const QDate date = value.isValid() && !value.isNull() ? value.toDate() : QDate();
    setText(date.isValid() ? date.toString(ShortDateFormat) : QString());
    // The field receives a QDateTime at midnight rather than a QDate; an empty value writes an
    // invalid QVariant.
    m_link.Write(date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant());
}

// Each keystroke that completes a valid date writes it at midnight; emptying the text writes no
// value.
void TDBDateTimeEditEh::userEdited(const QString &text)
{
    // Partial or mistyped dates are not stored; leaving the field drops them.
    if (text.trimmed().isEmpty())
        m_link.Write(QVariant());
    else if (const QVariant date = Value(); date.isValid())
        m_link.Write(QDateTime(date.toDate(), QTime(0, 0)));
}

void TDBDateTimeEditEh::ShowCalendar()
{
    // A read-only control never opens the calendar.
    if (isReadOnly())
        return;
    // The popup is made once and reused; as a child of this control it is deleted with it.
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        // Both a single click and activated, which is Enter or a double-click, hide the popup;
        // SetValue then shows and writes the date.
        auto pick = [this](QDate date) {
            m_calendar->hide();
            SetValue(date);
        };
        TCommandRoute::Connect(m_calendar, &QCalendarWidget::clicked, this, pick);
        TCommandRoute::Connect(m_calendar, &QCalendarWidget::activated, this, pick);
    }
    const QVariant current = Value();
    // When no date is shown, the calendar opens on today.
    m_calendar->setSelectedDate(current.isValid() ? current.toDate() : QDate::currentDate());
    // Qt::Popup makes it a top-level window, so it is placed in screen coordinates just below the
    // control's left edge.
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus();
}
