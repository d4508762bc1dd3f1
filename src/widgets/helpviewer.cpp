/*
 * Shows a help topic in a text browser dialog: the file help/<topic>.htm under the application
 * home, or else a not-found page naming the topic and the expected path. ShowHelpTopic keeps one
 * viewer for the whole program and reuses it as long as the owner window stays the same.
 */
#include "helpviewer.h"

#include "data/apphome.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

THelpViewer::THelpViewer(QWidget *parent) : QDialog(parent), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(760, 560);
}

QString THelpViewer::TopicFile(const QString &topic)
{
    return AppHome::File(QStringLiteral("help/%1.htm").arg(topic));
}

void THelpViewer::ShowTopic(const QString &topic)
{
    m_topic = topic;
    const QString file = TopicFile(topic);
    // An empty topic is never loaded as a file.
    m_found = !topic.isEmpty() && QFileInfo(file).isFile();
    setWindowTitle(QStringLiteral("帮助 - %1").arg(topic));
    if (m_found) {
        m_browser->setSource(QUrl::fromLocalFile(file));
        return;
    }
    m_browser->clear();
    m_browser->setHtml(QStringLiteral("<h3>没有找到帮助主题 %1</h3><p>%2</p>")
                           .arg(topic.toHtmlEscaped(), QDir::toNativeSeparators(file).toHtmlEscaped()));
}

THelpViewer *ShowHelpTopic(const QString &topic, QWidget *owner)
{
    static QPointer<THelpViewer> viewer;
    QWidget *ownerWindow = owner ? owner->window() : nullptr;
    // A viewer belonging to another window is deleted and rebuilt under the current one. QPointer
    // turns null once the viewer is gone, including when its parent window deleted it.
    if (viewer && viewer->parentWidget() != ownerWindow)
        delete viewer.data();
    if (!viewer) {
        viewer = new THelpViewer(ownerWindow);
        // Closing only hides the viewer, so the pointer stays valid for the next topic.
        viewer->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    viewer->ShowTopic(topic);
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}
