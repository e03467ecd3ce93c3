#pragma once
// The program's HTTP operations: a multipart form post answered by a JSON object, a file upload whose
// progress is polled while the application keeps running, and the download of an address into a file.
// Certificates are always verified, and every request gives up after gHttpTimeoutMs without traffic.

#include "services/utilstrstrlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

// Shown as a percentage 0..100, e.g. by a progress bar of the window that started an upload.
using HttpProgress = std::function<void(int percent)>;

struct HttpResponse {
    bool loaded = false;
    int statusCode = 0;
    QByteArray body;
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

extern int gHttpTimeoutMs;            // no traffic for this long ends a request
extern qint64 gHttpDownloadMaxBytes;  // a longer body fails the download

extern const QString kHttpUploadFailedMsg; // "Nie można wczytać pliku!"

// Posts the fields (in key order) over https to host (which may carry ":port"). With a 200 reply the
// status and message are set, the keys of gHttpKeys filled when fillKeys is set, and the texts of the
// reply's array arrayName appended to list; returns the reply's "token". Any other status code sets only
// status and message. Only no reply (no connection, a refused certificate, a time-out, a reply cut off)
// leaves both empty.
QString HttpPostForm(const QString& host, const QString& path, const UTILStrStrList& fields, QStringList* list,
                     const QString& arrayName, bool fillKeys);

// Posts the fields, a "filename" part and the file as part "file"; reports through gHttpStatus and gHttpMsg
// only. Returns empty text.
QString HttpUploadFile(const HttpProgress& progress, const QString& host, const QString& path,
                       const UTILStrStrList& fields, const QString& filePath, const QString& fileName);

// Sends the request over https and polls it every 100 ms, letting the application run and moving
// gHttpProgress (at most 95 until the end, then 100). True when a reply was loaded into gHttpResponse.
bool HttpSendAsync(const HttpRequest& request, const QString& host);

// Fetches an http or https address into localFile. True only for a complete 2xx body within
// gHttpDownloadMaxBytes; the file is replaced only then. With keepExisting an existing file is kept and
// nothing is fetched.
bool HttpDownloadFile(const QString& url, const QString& localFile, bool keepExisting);
