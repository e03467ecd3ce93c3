#include "ui/versioncheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>

TVersionCheck::TVersionCheck(QObject* parent) : QObject(parent) {}

TVersionCheck::~TVersionCheck()
{
    // A reply still running goes first and silently, before the limits that read it.
    for (QNetworkReply* reply : m_network.findChildren<QNetworkReply*>()) {
        reply->disconnect(this);
        delete reply;
    }
}

void TVersionCheck::Start(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request = HttpPlainRequest(url);
    request.setRawHeader("Accept", "text/html, */*");
    QNetworkReply* reply = m_network.get(request);
    m_limits = std::make_unique<HttpReplyLimits>(*reply, kHttpVersionReplyMaxBytes, timeoutMs);
    m_limits->StartClock();
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        m_limits->Finish();
        // Only a 200 reply answers the query: a part of one (206) or any other status is no reply.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status == 200
                        && m_limits->Exceeded() == HttpReplyLimits::Over::None && !HttpReplyIsCompressed(*reply);
        const QByteArray body = ok ? m_limits->Body() : QByteArray();
        reply->deleteLater();
        emit Finished(ok, body);
        deleteLater();
    });
}
