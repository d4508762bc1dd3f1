/*
 * Sends form fields as an HTML form post and blocks on a local event loop until the reply
 * finishes, the time-out passes or Abort is called. Fields collect through AddField, Body encodes
 * them, and Post checks the address, sends, and keeps either the reply text or the network error.
 */
#include "httper.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
int &timeout()
{
    // One time-out shared by every THttper.
    static int ms = 30000;
    return ms;
}
} // namespace

THttper::THttper(QObject *parent) : QObject(parent) {}

void THttper::SetTimeout(int milliseconds) { timeout() = milliseconds; }
int THttper::Timeout() { return timeout(); }

void THttper::AddField(const QString &name, const QString &value) { m_fields.append({name, value}); }

QByteArray THttper::Body() const
{
    QByteArrayList pairs;
    for (const auto &field : m_fields)
        pairs << QUrl::toPercentEncoding(field.first) + '=' + QUrl::toPercentEncoding(field.second);
    return pairs.join('&');
}

void THttper::Abort()
{
    m_aborted = true;
    Q_EMIT abortRequested();
}

bool THttper::Post(const QString &url)
{
    m_reply.clear();
    m_error.clear();
    m_aborted = false;
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    if (url.trimmed().isEmpty() || !address.isValid() || address.host().isEmpty()) {
        m_error = QStringLiteral("没有设置发送地址.");
        return false;
    }
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(Timeout());
    QNetworkReply *reply = manager.post(request, Body());
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    connect(this, &THttper::abortRequested, reply, &QNetworkReply::abort);
    // Waits only when the reply has not finished already, since no finished signal would then end
    // the loop.
    if (!reply->isFinished())
        loop.exec();
    const QByteArray body = reply->readAll();
    // An error reply that carries a body keeps the body as Reply.
    if (reply->error() != QNetworkReply::NoError && body.isEmpty())
        m_error = reply->errorString();
    else
        m_reply = QString::fromUtf8(body);
    delete reply;
    return m_error.isEmpty() && m_reply == QLatin1String("ok");
}
