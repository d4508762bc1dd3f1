/*
 * Event filters for input controls. TEnterMovesFocus turns Enter into a move of the focus, or into
 * a button press for fields registered with PressOnEnter. TFocusTint swaps a control's Base
 * palette colour as the focus enters and leaves it. Each filter is parented to the widget it
 * watches, so it is deleted with that widget, and it installs itself in its constructor.
 * TFocusTint only observes and always returns false; TEnterMovesFocus consumes only the Enter
 * presses it acts on.
 */
#include "inputfilters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// focusNextPrevChild() is protected; the filter moves the focus as the control itself would.
struct FocusMover : QWidget {
    using QWidget::focusNextPrevChild;
};

// Calls the protected member through a pointer-to-member made public by the using-declaration in
// FocusMover, so it works on any widget without casting it.
bool moveFocus(QWidget *from, bool next) { return (from->*&FocusMover::focusNextPrevChild)(next); }

} // namespace

bool IsEnterKey(const QKeyEvent *event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

TEnterMovesFocus::TEnterMovesFocus(QWidget *watched) : QObject(watched), m_watched(watched)
{
    // Parenting the filter to the watched widget in the initialiser ties its lifetime to that
    // widget.
    watched->installEventFilter(this);
}

void TEnterMovesFocus::PressOnEnter(QWidget *field, QAbstractButton *button) { m_pressOnEnter.insert(field, button); }

bool TEnterMovesFocus::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the watched object matter; while disabled, every key passes untouched.
    if (watched != m_watched || event->type() != QEvent::KeyPress || !m_enabled)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shift is left out of the mask because it chooses the direction below; Enter with Ctrl, Alt
    // or Meta goes on to the control.
    if (!IsEnterKey(key) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // On a window the target is the focused child, which may be null; on a control the target is
    // the control itself.
    QWidget *focus = m_watched->isWindow() ? m_watched->focusWidget() : m_watched;
    // A registered button that has since been deleted reads as null through QPointer, and the
    // field then falls back to moving the focus.
    if (const auto press = m_pressOnEnter.constFind(focus); press != m_pressOnEnter.cend() && *press) {
        (*press)->click();
        return true;
    }
    // a control that is a window of its own has nowhere to move to
    if (!focus || (focus == m_watched && !m_watched->parentWidget()))
        return false;
    // Shift+Enter moves back and plain Enter forward; the key is consumed even if no widget takes
    // the focus.
    moveFocus(focus, !(key->modifiers() & Qt::ShiftModifier));
    return true;
}

void SetBaseColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

TFocusTint::TFocusTint(QWidget *control, std::function<QColor()> colour, Leave leave)
    : QObject(control), m_control(control), m_colour(std::move(colour)), m_leave(leave)
{
    control->installEventFilter(this);
}

bool TFocusTint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control)
        return false;
    // m_inside ignores a second FocusIn without a FocusOut, which would otherwise save the tint as
    // the colour to restore.
    if (event->type() == QEvent::FocusIn && !m_inside) {
        m_inside = true;
        const QColor colour = m_colour();
        // The colour callback is asked on each entry, so the control's state at that moment
        // decides the tint.
        m_tinted = colour.isValid();
        if (m_tinted) {
            m_saved = m_control->palette().color(QPalette::Base);
            SetBaseColor(m_control, colour);
        }
    } else if (event->type() == QEvent::FocusOut && m_inside) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Popup and window switches leave m_inside true and the tint in place, so coming back does
        // not save the tint over m_saved.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        m_inside = false;
        // There is nothing to undo when entering left the colour alone.
        if (!m_tinted)
            return false;
        switch (m_leave) {
        case Leave::Restore: SetBaseColor(m_control, m_saved); break;
        case Leave::White: SetBaseColor(m_control, LeaveColor); break;
        case Leave::SystemWindow: SetBaseColor(m_control, QApplication::palette(m_control).color(QPalette::Base)); break;
        }
    }
    return false;
}
