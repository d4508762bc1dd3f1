#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QKeyEvent;
class QWidget;

// Hands the codes a barcode scanner types to the scan field while the focus is elsewhere in the
// window (a button, the grid, the place box): a scanner acting as a keyboard types a code a few
// milliseconds a character and ends it with Return or Tab, which would otherwise land in the
// place box, or move the focus on. Characters typed into the window outside the scan field are
// held back for a moment: when more follow at a scanner's pace and Return or Tab ends them,
// they are a code; otherwise they go on to where they were typed, in their order, a few
// milliseconds late, so typing by hand works as before.
class TScanKeyCatcher : public QObject {
    Q_OBJECT
public:
    // Watches the keys typed into window's widgets other than field.
    TScanKeyCatcher(QWidget *window, QWidget *field);
    ~TScanKeyCatcher() override;

    // A scanner types faster than this between two characters; a person slower.
    static constexpr int GapMs = 35;
    // A shorter run of characters is typing, not a code.
    static constexpr int MinLength = 3;

Q_SIGNALS:
    void codeTyped(const QString &code);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct THeld {
        QPointer<QObject> Target;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString Text;
    };
    bool watches(QObject *receiver) const;
    // Sends the characters held back on to where they were typed.
    void release();

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_field;
    QList<THeld> m_held;
    QElapsedTimer m_last;
    QTimer m_timer;
    bool m_releasing = false;
};
