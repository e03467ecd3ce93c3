#pragma once
// The program's HTTP operations: a multipart form post answered by a JSON object, a file upload whose
// progress is polled while the application keeps running, and the download of an address into a file.
// Certificates are always verified. Every reply is read within a size limit fitting what it carries and a
// time limit for the whole reply; over either the request fails.

#include "services/utilstrstrlist.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <utility>

// Shown as a percentage 0..100, e.g. by a progress bar of the window that started an upload.
using HttpProgress = std::function<void(int percent)>;

class QNetworkReply;

// Shows that a download takes long and lets the user stop it: returns once the reply has finished (true) or
// the user stopped it (false). The program's windows set one; without it a download just runs to its end.
using HttpSlowDownload = std::function<bool(QNetworkReply& reply)>;

inline constexpr int kHttpTimeLimitMs = 30000;
inline constexpr qint64 kHttpVersionReplyMaxBytes = 4 * 1024;
inline constexpr qint64 kHttpFormReplyMaxBytes = 256 * 1024;
inline constexpr qint64 kHttpDownloadLimitBytes = 64LL * 1024 * 1024;

struct HttpResponse {
    bool loaded = false;
    int statusCode = 0;
    QString reason; // the status line's reason phrase
    QByteArray body;
    QString failure; // why nothing was loaded, when a limit was the cause
};

// A multipart/form-data request: text parts in order, then an optional file part named "file".
struct HttpRequest {
    QString path;
    QList<std::pair<QString, QString>> textParts;
    QString filePath;
};

extern QString gHttpStatus;        // "status" of the last reply; "ERROR" after a failed upload
extern QString gHttpMsg;           // "msg" of the last reply
extern UTILStrStrList gHttpKeys;   // reply members a caller wants from the next post, then their values
extern HttpResponse gHttpResponse; // reply of the last upload
extern HttpProgress gHttpProgress; // set by each upload

// A reply not whole within this time fails; an upload's sending only fails after this long without traffic.
extern int gHttpTimeoutMs;
extern qint64 gHttpDownloadMaxBytes;    // a longer body fails the download
extern HttpSlowDownload gHttpSlowDownload;
extern int gHttpSlowDownloadDelayMs;    // a download running this long calls gHttpSlowDownload

extern const QString kHttpUploadFailedMsg; // "Nie można wczytać pliku!"

// A request for the body as it is. Left to itself Qt asks for gzip or deflate and unpacks the reply, and its
// decoder takes a compressed stream cut off in the middle for a whole one.
QNetworkRequest HttpPlainRequest(const QUrl& url);
// A reply compressed although the request asked for no compression: its body is not what was asked for.
bool HttpReplyIsCompressed(const QNetworkReply& reply);

// The body of a finished reply, of which received bytes came, is known to be all of it: its announced length, the
// end of its last chunk or of its HTTP/2 stream. A body ended only by the connection closing may be cut off.
bool HttpBodyIsWhole(const QNetworkReply& reply, qint64 received);

// "Serwer nie udzielił oczekiwanej odpowiedzi: HTTP 403 Forbidden.": a reply that is not the service's answer.
QString HttpUnexpectedReplyMsg(int statusCode, const QString& reason);

// Holds a reply to a size limit and a time limit for the whole reply: the body is taken as it arrives (kept, or
// handed to a sink) and a reply over either limit is aborted. The clock runs from StartClock.
class HttpReplyLimits {
public:
    using Sink = std::function<void(const QByteArray& chunk)>;
    enum class Over { None, Size, Time };

    HttpReplyLimits(QNetworkReply& reply, qint64 maxBytes, int timeLimitMs, Sink sink = {});
    HttpReplyLimits(const HttpReplyLimits&) = delete;
    HttpReplyLimits& operator=(const HttpReplyLimits&) = delete;

    void StartClock();
    // Takes what is still waiting; call when the reply has finished.
    void Finish();
    Over Exceeded() const { return m_over; }
    const QByteArray& Body() const { return m_body; }
    qint64 Received() const { return m_received; }
    // The Polish message of a limit exceeded; empty when none was.
    QString FailureMsg() const;

private:
    void Take();
    void Stop(Over over);

    QNetworkReply& m_reply;
    qint64 m_maxBytes;
    int m_timeLimitMs;
    Sink m_sink;
    QTimer m_clock;
    Over m_over = Over::None;
    qint64 m_received = 0;
    QByteArray m_body;
};

// Posts the fields (in key order) over https to host (which may carry ":port"). With a 200 reply the
// status and message are set, the keys of gHttpKeys filled when fillKeys is set, and the texts of the
// reply's array arrayName appended to list; returns the reply's "token". Any other status code sets only
// status and message. A reply without the service's status leaves the status empty and names its HTTP status
// in the message; one over a limit leaves the status empty and says which. Only no reply (no connection, a
// refused certificate, a reply cut off) leaves both empty.
QString HttpPostForm(const QString& host, const QString& path, const UTILStrStrList& fields, QStringList* list,
                     const QString& arrayName, bool fillKeys);

// Posts the fields, a "filename" part and the file as part "file"; reports through gHttpStatus and gHttpMsg
// only, as HttpPostForm does for the reply, with "ERROR" when nothing came back. Returns empty text.
QString HttpUploadFile(const HttpProgress& progress, const QString& host, const QString& path,
                       const UTILStrStrList& fields, const QString& filePath, const QString& fileName);

// Sends the request over https and polls it every 100 ms, letting the application run and moving
// gHttpProgress (at most 95 until the end, then 100). True when a reply within its limits was loaded into
// gHttpResponse.
bool HttpSendAsync(const HttpRequest& request, const QString& host);

// Fetches an http or https address into localFile. True only for a 200 reply whose body is known whole
// (HttpBodyIsWhole), uncompressed, within gHttpDownloadMaxBytes and the time limit; the file is replaced only then.
// With keepExisting an existing file is kept and nothing is fetched. A long download can be stopped through
// gHttpSlowDownload, which fails it.
bool HttpDownloadFile(const QString& url, const QString& localFile, bool keepExisting);
