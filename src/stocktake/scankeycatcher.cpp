/*
 * Filters every key press in the application. For widgets inside the window other than the scan
 * field, it holds printable characters back in m_held. A Return, Enter or Tab within GapMs of the
 * last held character, after at least MinLength of them, turns the held text into codeTyped and
 * swallows the key. A timeout, a pause or any other key instead replays the held presses to their
 * targets in order. m_releasing keeps the filter from catching its own replayed presses.
 */
#include "scankeycatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

bool printable(const QKeyEvent &key)
{
    // Characters with Control, Alt or Meta are shortcuts, never part of a code; Shift is allowed
    // for capitals.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return text.size() == 1 && text[0].isPrint();
}

bool endsCode(const QKeyEvent &key)
{
    // A Shift+Tab keeps its usual meaning, moving the focus back.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab)
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
}

} // namespace

TScanKeyCatcher::TScanKeyCatcher(QWidget *window, QWidget *field) : QObject(window), m_window(window), m_field(field)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(GapMs);
    connect(&m_timer, &QTimer::timeout, this, &TScanKeyCatcher::release);
    qApp->installEventFilter(this);
}

TScanKeyCatcher::~TScanKeyCatcher() { qApp->removeEventFilter(this); }

bool TScanKeyCatcher::watches(QObject *receiver) const
{
    auto *widget = qobject_cast<QWidget *>(receiver);
    // The QPointer checks stop a deleted window or field from being used. A hidden window watches
    // nothing.
    return widget && m_window && m_window->isVisible() && widget != m_field && m_window->isAncestorOf(widget);
}

bool TScanKeyCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || m_releasing || !watches(watched))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (printable(key)) {
        // a pause (the window was busy longer than the timer allows) ends what was held
        if (!m_held.isEmpty() && m_last.elapsed() > GapMs)
            release();
        m_held.append({watched, key.key(), key.modifiers(), key.text()});
        m_last.start();
        m_timer.start();
        return true;
    }
    // Fewer than MinLength characters, or a pause before the ending key, means typing: the held
    // keys are released and the ending key passes on.
    if (endsCode(key) && m_held.size() >= MinLength && m_last.elapsed() <= GapMs) {
        QString code;
        for (const THeld &h : std::as_const(m_held))
            code += h.Text;
        m_held.clear();
        m_timer.stop();
        Q_EMIT codeTyped(code);
        return true;
    }
    // any other key comes after the characters typed before it
    release();
    return false;
}

void TScanKeyCatcher::release()
{
    m_timer.stop();
    // The list is taken out before sending, so presses arriving during sendEvent start a new list.
    // A target deleted meanwhile is skipped.
    const QList<THeld> held = std::exchange(m_held, {});
    m_releasing = true;
    for (const THeld &h : held)
        if (h.Target) {
            QKeyEvent press(QEvent::KeyPress, h.Key, h.Modifiers, h.Text);
            QCoreApplication::sendEvent(h.Target, &press);
        }
    m_releasing = false;
}
