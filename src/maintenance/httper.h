#pragma once
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QNetworkReply;

// Posts form fields to the maker's web service and waits for the answer. The wait serves
// paint events but no user input except through Abort (a window's cancel button). The post
// succeeds when the answer is exactly "ok".
class THttper : public QObject {
    Q_OBJECT
public:
    explicit THttper(QObject *parent = nullptr);

    void AddField(const QString &name, const QString &value);
    // The fields as posted: name=value pairs of URL-encoded UTF-8 joined by "&".
    QByteArray Body() const;
    // Sends the fields as an HTML form post. Returns true when the reply body is exactly
    // "ok"; Reply() then holds the body, and stays empty after a network failure, an empty
    // address, a time-out or an abort.
    bool Post(const QString &url);
    const QString &Reply() const { return m_reply; }
    bool Aborted() const { return m_aborted; }
    void Abort();

    // The time a post may take; 30 seconds unless a test shortens it.
    static void SetTimeout(int milliseconds);
    static int Timeout();

Q_SIGNALS:
    void abortRequested();

private:
    QList<QPair<QString, QString>> m_fields;
    QString m_reply;
    QString m_error;
    bool m_aborted = false;
};
