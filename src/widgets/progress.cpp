#include "progress.h"

#include <QCoreApplication>
#include <QProgressDialog>

TProgress::TProgress(QWidget *parent, const QString &title, const QString &label, const QString &cancelCaption)
    : m_parent(parent), m_title(title), m_label(label), m_cancel(cancelCaption)
{
}

TProgress::~TProgress() = default;

bool TProgress::Step(qint64 done, qint64 total)
{
    // the bar counts in steps of an int; large totals (bytes) are scaled down
    const qint64 scale = total > 1000000 ? total / 1000 : 1;
    if (!m_dialog) {
        m_dialog = std::make_unique<QProgressDialog>(m_label, m_cancel, 0, 1, m_parent);
        m_dialog->setObjectName(QStringLiteral("ProgressDlg"));
        m_dialog->setWindowTitle(m_title);
        if (m_cancel.isEmpty())
            m_dialog->setCancelButton(nullptr);
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(500);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
    }
    m_dialog->setMaximum(int(qMax<qint64>(1, total / scale)));
    m_dialog->setValue(int(qMin(done, total) / scale));
    // Until the dialog shows, the window behind it must not take clicks that would start
    // other work in the middle of this one; once shown, it blocks them itself and its cancel
    // button needs them.
    QCoreApplication::processEvents(m_dialog->isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !m_dialog->wasCanceled();
}
