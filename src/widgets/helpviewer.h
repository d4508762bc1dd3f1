#pragma once
#include <QDialog>

class QTextBrowser;

// The help window: one page of the help folder of the program's home, "<home>/help/<topic>.htm".
// A missing page shows a short notice naming the topic instead.
class THelpViewer : public QDialog {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget *parent = nullptr);

    void ShowTopic(const QString &topic);
    const QString &Topic() const { return m_topic; }
    // False when the topic's page is missing and the notice is shown.
    bool Found() const { return m_found; }
    QTextBrowser *Browser() const { return m_browser; }

    static QString TopicFile(const QString &topic);

private:
    QTextBrowser *m_browser;
    QString m_topic;
    bool m_found = false;
};

// Shows Topic in the help window without waiting for it. The window is kept for the next
// topic; it belongs to Owner's window so that it stays usable while that window is modal.
THelpViewer *ShowHelpTopic(const QString &topic, QWidget *owner = nullptr);
