#include "scanedit.h"

#include <QKeyEvent>
#include <QTimer>

TScanEdit::TScanEdit(QWidget *parent) : QLineEdit(parent)
{
    // a scan may be long (a 10 MB line from a confused scanner is cut, never a crash)
    setMaxLength(4096);
}

void TScanEdit::enter()
{
    const QString code = text();
    clear();
    if (!code.trimmed().isEmpty())
        Q_EMIT codeEntered(code);
}

// Tab reaches the focus chain before keyPressEvent.
bool TScanEdit::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && !text().trimmed().isEmpty()) {
            enter();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TScanEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        enter();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

TScanQueue::TScanQueue(Handler handler, QObject *parent) : QObject(parent), m_handler(std::move(handler)) {}

void TScanQueue::Add(const QString &text)
{
    m_pending << text;
    schedule();
}

void TScanQueue::Add(const QStringList &texts)
{
    m_pending << texts;
    schedule();
}

void TScanQueue::schedule(int delayMs)
{
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(delayMs, this, [this] {
        m_scheduled = false;
        Drain();
    });
}

void TScanQueue::Drain()
{
    // a handler that lets events through (a sound, a repaint) may bring more codes in: they
    // join the line instead of overtaking the one being handled
    if (m_draining)
        return;
    m_draining = true;
    while (!m_pending.isEmpty()) {
        if (!m_handler(m_pending.front())) {
            schedule(RetryMs);
            break;
        }
        m_pending.removeFirst();
    }
    m_draining = false;
}
