#include "ui/versioncheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

constexpr qint64 kMaxReplyBytes = 4096;

} // namespace

TVersionCheck::TVersionCheck(QObject* parent) : QObject(parent) {}

void TVersionCheck::Start(const QUrl& url, int timeoutMs)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = m_network.get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray body = ok ? reply->read(kMaxReplyBytes) : QByteArray();
        reply->deleteLater();
        emit Finished(ok, body);
        deleteLater();
    });
}
