#pragma once
// One asynchronous GET of a short text within a size limit and a time limit for the whole reply; any failure
// (no network, a status other than 200, a reply over a limit) ends it silently with an empty reply.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>
#include <memory>

#include "services/http_manager.h"

class QNetworkReply;

class TVersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = kHttpTimeLimitMs;

    explicit TVersionCheck(QObject* parent = nullptr);
    ~TVersionCheck() override;
    void Start(const QUrl& url, int timeoutMs = kTimeoutMs);

signals:
    // ok is false on any failure; the object deletes itself afterwards.
    void Finished(bool ok, const QByteArray& reply);

private:
    QNetworkAccessManager m_network;
    std::unique_ptr<HttpReplyLimits> m_limits;
};
