#include "services/http_manager.h"
#include "services/atomic_file.h"

#include "services/waitcursor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <memory>

QString gHttpStatus;
QString gHttpMsg;
UTILStrStrList gHttpKeys;
HttpResponse gHttpResponse;
HttpProgress gHttpProgress;

int gHttpTimeoutMs = kHttpTimeLimitMs;
qint64 gHttpDownloadMaxBytes = kHttpDownloadLimitBytes;
HttpSlowDownload gHttpSlowDownload;
int gHttpSlowDownloadDelayMs = 600;

const QString kHttpUploadFailedMsg = QStringLiteral("Nie można wczytać pliku!");

QNetworkRequest HttpPlainRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

bool HttpReplyIsCompressed(const QNetworkReply& reply)
{
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed();
    return !encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0;
}

bool HttpBodyIsWhole(const QNetworkReply& reply, qint64 received)
{
    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid())
        return announced.toLongLong() == received;
    // HTTP/2 ends each reply in its own frame; a chunked body ends with its last chunk (Qt fails one cut off before
    // it). A body with neither ends where the connection does, cut off or not: it cannot be told whole.
    if (reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
        return true;
    return reply.rawHeader("Transfer-Encoding").trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

QString HttpUnexpectedReplyMsg(int statusCode, const QString& reason)
{
    // The reason phrase comes from the server: one short line of it at most.
    constexpr qsizetype kReasonMaxChars = 80;
    QString shown = reason.left(kReasonMaxChars);
    for (QChar& c : shown)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    shown = shown.simplified();
    return QStringLiteral("Serwer nie udzielił oczekiwanej odpowiedzi: HTTP %1%2.")
        .arg(QString::number(statusCode), shown.isEmpty() ? QString() : QLatin1Char(' ') + shown);
}

HttpReplyLimits::HttpReplyLimits(QNetworkReply& reply, qint64 maxBytes, int timeLimitMs, Sink sink)
    : m_reply(reply), m_maxBytes(maxBytes), m_timeLimitMs(timeLimitMs), m_sink(std::move(sink))
{
    // Qt stops reading from the network while this much waits to be taken, so nothing piles up unseen.
    constexpr qint64 kReadBufferBytes = 1024 * 1024;
    reply.setReadBufferSize(std::min(maxBytes + 1, kReadBufferBytes));
    m_clock.setSingleShot(true);
    QObject::connect(&m_clock, &QTimer::timeout, &m_clock, [this] { Stop(Over::Time); });
    QObject::connect(&reply, &QNetworkReply::readyRead, &m_clock, [this] { Take(); });
    // An announced length over the limit is refused before any of it comes.
    QObject::connect(&reply, &QNetworkReply::metaDataChanged, &m_clock, [this] {
        const QVariant length = m_reply.header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_maxBytes)
            Stop(Over::Size);
    });
}

void HttpReplyLimits::StartClock()
{
    if (!m_clock.isActive() && m_over == Over::None && !m_reply.isFinished())
        m_clock.start(std::max(0, m_timeLimitMs));
}

void HttpReplyLimits::Finish()
{
    Take();
    m_clock.stop();
}

void HttpReplyLimits::Take()
{
    while (m_over == Over::None && m_reply.bytesAvailable() > 0) {
        // One byte past the limit is enough to know it is over.
        const QByteArray chunk = m_reply.read(std::min<qint64>(m_reply.bytesAvailable(), m_maxBytes - m_received + 1));
        if (chunk.isEmpty())
            return;
        m_received += chunk.size();
        if (m_received > m_maxBytes) {
            Stop(Over::Size);
            return;
        }
        if (m_sink)
            m_sink(chunk);
        else
            m_body += chunk;
    }
}

void HttpReplyLimits::Stop(Over over)
{
    if (m_over != Over::None)
        return;
    m_over = over;
    m_clock.stop();
    if (!m_reply.isFinished())
        m_reply.abort();
}

QString HttpReplyLimits::FailureMsg() const
{
    switch (m_over) {
    case Over::Size:
        return QStringLiteral("Serwer nie udzielił oczekiwanej odpowiedzi: odpowiedź jest za duża.");
    case Over::Time:
        return QStringLiteral("Serwer nie udzielił odpowiedzi w ciągu %1 s.").arg((m_timeLimitMs + 999) / 1000);
    case Over::None:
        break;
    }
    return {};
}

namespace {

constexpr int kPollIntervalMs = 100;
constexpr double kRunningProgressShare = 0.95;

QUrl HttpsUrl(const QString& host, const QString& path)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host, QUrl::StrictMode);
    url.setPath(path, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty() ? url : QUrl();
}

// Quotes a form-data name or file name: quotes and line breaks cannot end the header early.
QByteArray Quoted(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

QHttpPart TextPart(const QString& name, const QString& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + Quoted(name));
    part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("text/plain; charset=utf-8"));
    part.setBody(value.toUtf8());
    return part;
}

// Null when the file cannot be opened.
std::unique_ptr<QHttpMultiPart> BuildMultiPart(const HttpRequest& request)
{
    auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : request.textParts)
        multiPart->append(TextPart(name, value));
    if (!request.filePath.isEmpty()) {
        auto* file = new QFile(request.filePath, multiPart.get());
        if (!file->open(QIODevice::ReadOnly) || QFileInfo(request.filePath).isDir())
            return nullptr;
        QHttpPart part;
        part.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=" + Quoted(QFileInfo(request.filePath).fileName()));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
        part.setBodyDevice(file);
        multiPart->append(part);
    }
    return multiPart;
}

QList<std::pair<QString, QString>> FieldParts(const UTILStrStrList& fields)
{
    QList<std::pair<QString, QString>> parts;
    for (int i = 0; i < fields.Count(); ++i)
        parts.append({fields.KeyAt(i), fields.ValueAt(i)});
    return parts;
}

// No reply: no connection, a refused certificate, a time-out, a reply cut off. Whatever carries an HTTP status
// and arrived whole is a reply, however Qt names its status code (400, 407 and 418 count among its protocol
// and proxy errors).
bool IsTransportFailure(const QNetworkReply& reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return true;
    const QNetworkReply::NetworkError error = reply.error();
    return error != QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError;
}

QJsonObject JsonObjectOf(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    return document.isObject() ? document.object() : QJsonObject();
}

// Numbers and booleans read as text too; objects, arrays and null give empty text.
QString TextOf(const QJsonValue& value)
{
    if (value.isObject() || value.isArray() || value.isNull() || value.isUndefined())
        return {};
    return value.toVariant().toString();
}

// A reply without the service's status is some other server's page (a proxy's, a web server's in front of the
// service): its HTTP status is what there is to say.
void ReadStatusAndMessage(const QJsonObject& reply, int statusCode, const QString& reason)
{
    gHttpStatus = TextOf(reply.value(QStringLiteral("status")));
    gHttpMsg = gHttpStatus.isEmpty() ? HttpUnexpectedReplyMsg(statusCode, reason)
                                     : TextOf(reply.value(QStringLiteral("msg")));
}

QString ReasonOf(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
}

// Waits at most waitMs (for ever when negative) for the reply to finish.
void WaitFor(QNetworkReply* reply, int waitMs = -1)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (waitMs >= 0)
        QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void SetProgress(int percent)
{
    if (gHttpProgress)
        gHttpProgress(percent);
}

} // namespace

QString HttpPostForm(const QString& host, const QString& path, const UTILStrStrList& fields, QStringList* list,
                     const QString& arrayName, bool fillKeys)
{
    gHttpStatus.clear();
    gHttpMsg.clear();
    const QUrl url = HttpsUrl(host, path);
    if (url.isEmpty())
        return {};
    std::unique_ptr<QHttpMultiPart> multiPart = BuildMultiPart({path, FieldParts(fields), {}});

    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.post(HttpPlainRequest(url), multiPart.get()));
    HttpReplyLimits limits(*reply, kHttpFormReplyMaxBytes, gHttpTimeoutMs);
    limits.StartClock();
    WaitFor(reply.get());
    limits.Finish();
    if (limits.Exceeded() != HttpReplyLimits::Over::None) {
        gHttpMsg = limits.FailureMsg();
        return {};
    }
    if (IsTransportFailure(*reply))
        return {};

    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject json = JsonObjectOf(limits.Body());
    ReadStatusAndMessage(json, statusCode, ReasonOf(*reply));
    if (statusCode != 200)
        return {};
    if (fillKeys)
        for (int i = 0; i < gHttpKeys.Count(); ++i)
            gHttpKeys.SetValueAt(i, TextOf(json.value(gHttpKeys.KeyAt(i))));
    if (list && !arrayName.isEmpty())
        for (const QJsonValue& element : json.value(arrayName).toArray())
            list->append(TextOf(element));
    return TextOf(json.value(QStringLiteral("token")));
}

QString HttpUploadFile(const HttpProgress& progress, const QString& host, const QString& path,
                       const UTILStrStrList& fields, const QString& filePath, const QString& fileName)
{
    gHttpStatus.clear();
    gHttpMsg.clear();
    gHttpProgress = progress;

    HttpRequest request{path, FieldParts(fields), filePath};
    request.textParts.append({QStringLiteral("filename"), fileName});
    QFile file(filePath);
    const bool readable = !filePath.isEmpty() && !QFileInfo(filePath).isDir() && file.open(QIODevice::ReadOnly);
    file.close();
    if (!readable || !HttpSendAsync(request, host)) {
        gHttpStatus = QStringLiteral("ERROR");
        gHttpMsg = gHttpResponse.failure.isEmpty() ? kHttpUploadFailedMsg : gHttpResponse.failure;
        return {};
    }
    ReadStatusAndMessage(JsonObjectOf(gHttpResponse.body), gHttpResponse.statusCode, gHttpResponse.reason);
    return {};
}

bool HttpSendAsync(const HttpRequest& request, const QString& host)
{
    // The poll lets the windows run, so a second upload could be started from within the first.
    static bool running = false;
    if (running)
        return false;
    running = true;
    const auto done = qScopeGuard([] { running = false; });

    gHttpResponse = HttpResponse();
    const QUrl url = HttpsUrl(host, request.path);
    std::unique_ptr<QHttpMultiPart> multiPart = url.isEmpty() ? nullptr : BuildMultiPart(request);
    if (!multiPart)
        return false;

    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.post(HttpPlainRequest(url), multiPart.get()));
    // A large file on a slow line may take long to send, so only a stall ends the sending; the reply's clock runs
    // from when the request is out, or from the first of the reply.
    HttpReplyLimits limits(*reply, kHttpFormReplyMaxBytes, gHttpTimeoutMs);
    int percent = 0;
    bool sending = true;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    const auto replyBegins = [&] {
        sending = false;
        limits.StartClock();
    };
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [&](qint64 sent, qint64 total) {
        sinceProgress.restart();
        if (total > 0)
            percent = int(std::min<qint64>(100, sent * 100 / total));
        if (total > 0 && sent >= total)
            replyBegins();
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, reply.get(), replyBegins);

    SetProgress(0);
    while (!reply->isFinished()) {
        if (sending && sinceProgress.hasExpired(gHttpTimeoutMs)) {
            reply->abort();
            break;
        }
        SetProgress(int(std::trunc(percent * kRunningProgressShare)));
        QEventLoop loop;
        QTimer::singleShot(kPollIntervalMs, &loop, &QEventLoop::quit);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    SetProgress(100);
    limits.Finish();

    gHttpResponse.failure = limits.FailureMsg();
    const bool loaded = limits.Exceeded() == HttpReplyLimits::Over::None && !IsTransportFailure(*reply);
    if (loaded) {
        gHttpResponse.loaded = true;
        gHttpResponse.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        gHttpResponse.reason = ReasonOf(*reply);
        gHttpResponse.body = limits.Body();
    }
    QCoreApplication::processEvents();
    return loaded;
}

bool HttpDownloadFile(const QString& url, const QString& localFile, bool keepExisting)
{
    gHttpStatus.clear();
    gHttpMsg.clear();
    if (keepExisting && QFileInfo::exists(localFile))
        return true;
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;

    TWaitCursor wait;
    AtomicFile out(localFile, NewFileMode::Private);
    if (!out.Open())
        return false;

    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(HttpPlainRequest(address)));
    bool writeFailed = false;
    HttpReplyLimits limits(*reply, gHttpDownloadMaxBytes, gHttpTimeoutMs, [&](const QByteArray& chunk) {
        if (!out.Write(chunk))
            writeFailed = true;
    });
    limits.StartClock();
    // A short download goes unnoticed; a long one shows that it runs and can be stopped.
    WaitFor(reply.get(), gHttpSlowDownload ? gHttpSlowDownloadDelayMs : -1);
    bool stopped = false;
    if (!reply->isFinished()) {
        stopped = !gHttpSlowDownload(*reply);
        if (stopped)
            reply->abort();
        WaitFor(reply.get());
    }
    limits.Finish();
    const qint64 received = limits.Received();
    const bool withinLimits = limits.Exceeded() == HttpReplyLimits::Over::None && !stopped;

    // Only the whole file counts: not a part of it (206, which nobody asked for), nor any other status.
    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && statusCode == 200 && HttpBodyIsWhole(*reply, received)
                    && !HttpReplyIsCompressed(*reply) && withinLimits && !writeFailed;
    if (!ok) {
        out.Cancel();
        return false;
    }
    return out.Commit();
}

