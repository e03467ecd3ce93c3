#include "services/http_manager.h"
#include "services/atomic_file.h"

#include "services/waitcursor.h"

#include <QCoreApplication>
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
#include <cmath>
#include <memory>

QString gHttpStatus;
QString gHttpMsg;
UTILStrStrList gHttpKeys;
HttpResponse gHttpResponse;
HttpProgress gHttpProgress;

int gHttpTimeoutMs = 30000;
qint64 gHttpDownloadMaxBytes = 64LL * 1024 * 1024;

const QString kHttpUploadFailedMsg = QStringLiteral("Nie można wczytać pliku!");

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

QNetworkRequest MakeRequest(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(gHttpTimeoutMs);
    return request;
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

void ReadStatusAndMessage(const QJsonObject& reply)
{
    gHttpStatus = TextOf(reply.value(QStringLiteral("status")));
    gHttpMsg = TextOf(reply.value(QStringLiteral("msg")));
}

void WaitFor(QNetworkReply* reply)
{
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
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
    std::unique_ptr<QNetworkReply> reply(manager.post(MakeRequest(url), multiPart.get()));
    WaitFor(reply.get());
    if (IsTransportFailure(*reply))
        return {};

    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject json = JsonObjectOf(reply->readAll());
    ReadStatusAndMessage(json);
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
        gHttpMsg = kHttpUploadFailedMsg;
        return {};
    }
    ReadStatusAndMessage(JsonObjectOf(gHttpResponse.body));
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
    std::unique_ptr<QNetworkReply> reply(manager.post(MakeRequest(url), multiPart.get()));
    int percent = 0;
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [&percent](qint64 sent, qint64 total) {
        if (total > 0)
            percent = int(std::min<qint64>(100, sent * 100 / total));
    });

    SetProgress(0);
    while (!reply->isFinished()) {
        SetProgress(int(std::trunc(percent * kRunningProgressShare)));
        QEventLoop loop;
        QTimer::singleShot(kPollIntervalMs, &loop, &QEventLoop::quit);
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    SetProgress(100);

    const bool loaded = !IsTransportFailure(*reply);
    if (loaded) {
        gHttpResponse.loaded = true;
        gHttpResponse.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        gHttpResponse.body = reply->readAll();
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
    std::unique_ptr<QNetworkReply> reply(manager.get(MakeRequest(address)));
    qint64 received = 0;
    bool tooLong = false;
    bool writeFailed = false;
    const auto take = [&]() {
        if (tooLong)
            return;
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (received > gHttpDownloadMaxBytes) {
            tooLong = true;
            reply->abort();
            return;
        }
        if (!writeFailed && !out.Write(chunk))
            writeFailed = true;
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), take);
    WaitFor(reply.get());
    take();

    const int statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A body cut off before its announced length is no file; compressed bodies are checked by the decoder.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool compressed = !reply->rawHeader("Content-Encoding").isEmpty();
    const bool complete = compressed || !announced.isValid() || announced.toLongLong() == received;
    const bool ok = reply->error() == QNetworkReply::NoError && statusCode >= 200 && statusCode < 300 && complete
                    && !tooLong && !writeFailed;
    if (!ok) {
        out.Cancel();
        return false;
    }
    return out.Commit();
}

