#pragma once
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

// Shows how far a long piece of work is in a window-modal progress dialog. The dialog is made
// at the first step and appears only when the work takes longer than half a second; work that
// reports no steps shows nothing. With a cancel caption the user may stop the work between
// steps.
class TProgress {
public:
    TProgress(QWidget *parent, const QString &title, const QString &label, const QString &cancelCaption = QString());
    ~TProgress();
    TProgress(const TProgress &) = delete;
    TProgress &operator=(const TProgress &) = delete;

    // Shows done of total and lets the window repaint; false once the user has cancelled.
    bool Step(qint64 done, qint64 total);
    // Null until the first step.
    QProgressDialog *Dialog() const { return m_dialog.get(); }

private:
    QWidget *m_parent;
    QString m_title;
    QString m_label;
    QString m_cancel;
    std::unique_ptr<QProgressDialog> m_dialog;
};
