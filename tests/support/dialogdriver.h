#pragma once
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <functional>

// Plays one step on each modal dialog as it is shown, in order, so that code running its own
// exec() loop can be driven from a test. A dialog shown with no step left is cancelled and
// counted in `unexpected`.
class DialogDriver : public QObject {
public:
    using Step = std::function<void(QDialog *)>;

    explicit DialogDriver(QList<Step> steps) : m_steps(std::move(steps)) { qApp->installEventFilter(this); }
    ~DialogDriver() override { qApp->removeEventFilter(this); }

    int unexpected = 0;
    int remaining() const { return int(m_steps.size()); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dlg = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !dlg || !dlg->testAttribute(Qt::WA_ShowModal))
            return false;
        Step step;
        if (m_steps.isEmpty()) {
            ++unexpected;
            step = [](QDialog *d) { d->reject(); };
        } else {
            step = m_steps.takeFirst();
        }
        QPointer<QDialog> target(dlg);
        QTimer::singleShot(0, dlg, [step, target] {
            if (target)
                step(target);
        });
        return false;
    }

private:
    QList<Step> m_steps;
};
