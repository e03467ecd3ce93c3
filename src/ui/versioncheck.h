#pragma once
// One asynchronous GET of a short text with a time limit; any failure (no network, an error status, the time
// limit) ends it silently with an empty reply.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

class QNetworkReply;

class TVersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int kTimeoutMs = 10000;

    explicit TVersionCheck(QObject* parent = nullptr);
    void Start(const QUrl& url, int timeoutMs = kTimeoutMs);

signals:
    // ok is false on any failure; the object deletes itself afterwards.
    void Finished(bool ok, const QByteArray& reply);

private:
    QNetworkAccessManager m_network;
};
