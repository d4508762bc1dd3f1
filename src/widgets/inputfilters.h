#pragma once
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// Return, or Enter on the keypad.
bool IsEnterKey(const QKeyEvent *event);

// "Enter moves to the next field, Shift+Enter to the previous one" for the control or window
// it watches. On a control it takes Enter before the control sees it; on a window it takes the
// Enter that the focused control passed on (a multi-line editor keeps its line breaks, a
// push button that presses itself on Enter keeps doing so). Ctrl and Alt combinations pass.
class TEnterMovesFocus : public QObject {
public:
    explicit TEnterMovesFocus(QWidget *watched);

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    // Enter in Field presses Button instead of moving on.
    void PressOnEnter(QWidget *field, QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_watched;
    bool m_enabled = true;
    QHash<QWidget *, QPointer<QAbstractButton>> m_pressOnEnter;
};

// Colours of the input controls while they have the focus, and after.
inline const QColor FocusColor = QColor(0x00, 0xFF, 0xFF);         // aqua
inline const QColor ReadOnlyFocusColor = QColor(0xFF, 0xFF, 0x00); // yellow
inline const QColor LeaveColor = QColor(0xFF, 0xFF, 0xFF);         // white

void SetBaseColor(QWidget *widget, const QColor &color);

// Colours an input control while it has the focus. A focus change caused by a context menu
// or by switching to another window neither enters nor leaves the control.
class TFocusTint : public QObject {
public:
    // The colour the control gets back on leaving: the one it had before entering, white, or
    // the desktop's window colour.
    enum class Leave { Restore, White, SystemWindow };
    // Colour gives the colour on entering; an invalid colour leaves the control as it is.
    TFocusTint(QWidget *control, std::function<QColor()> colour, Leave leave);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_control;
    std::function<QColor()> m_colour;
    Leave m_leave;
    bool m_inside = false;
    bool m_tinted = false;
    QColor m_saved;
};
