#pragma once
#include <QLineEdit>
#include <QStringList>
#include <functional>

// The scan field: a barcode scanner acting as a keyboard types a code and Enter (or Tab), a few
// milliseconds a character. Tab after a code ends it as Enter does and keeps the focus; in an
// empty field it moves on as usual. The field hands each code on as soon as Enter ends it and is
// cleared at once, so what the scanner types while the window is still busy with the previous
// code waits in the event queue and lands in an empty field; the field is never disabled,
// which would drop keys.
class TScanEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TScanEdit(QWidget *parent = nullptr);

Q_SIGNALS:
    void codeEntered(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void enter();
};

// Codes waiting to be handled, in the order they came. The window handles them one at a time
// from the event loop; a code the handler could not handle (it returns false: the database
// did not take it) stays first in line and is tried again a little later.
class TScanQueue : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(const QString &)>;
    explicit TScanQueue(Handler handler, QObject *parent = nullptr);

    void Add(const QString &text);
    void Add(const QStringList &texts);
    int Pending() const { return int(m_pending.size()); }
    // Handles what waits, until a code fails.
    void Drain();
    // Milliseconds before a failed code is tried again.
    static constexpr int RetryMs = 2000;

private:
    void schedule(int delayMs = 0);
    Handler m_handler;
    QStringList m_pending;
    bool m_draining = false;
    bool m_scheduled = false;
};
