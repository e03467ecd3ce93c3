#pragma once
// A local HTTP(S) server for tests of the print-server requests: one request per connection on 127.0.0.1,
// each recorded and answered with canned bytes; and a self-signed certificate made for it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace testhttps {

inline QByteArray HttpReply(int status, const QByteArray& body, const QByteArray& type = "application/json")
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: " + type
           + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The body compressed as a reply's Content-Encoding names it: "deflate" (the zlib format) or "gzip".
inline QByteArray Compressed(const QByteArray& body, const QByteArray& encoding)
{
    const QByteArray zlib = qCompress(body).mid(4); // without qCompress's length: header, deflate data, Adler-32
    if (encoding == "deflate")
        return zlib;
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : body) {
        crc ^= uchar(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    QByteArray gzip("\x1F\x8B\x08\0\0\0\0\0\0\x03", 10);
    gzip += zlib.mid(2, zlib.size() - 6);
    for (const quint32 value : {crc, quint32(body.size())}) {
        for (int i = 0; i < 4; ++i)
            gzip += char((value >> (8 * i)) & 0xFF);
    }
    return gzip;
}

// A 200 reply whose body is compressed as encoding names it ("identity" leaves it as it is), announced whole and
// sent whole or only its first half; the server closes the connection after it.
inline QByteArray EncodedReply(const QByteArray& body, const QByteArray& encoding, const QByteArray& type,
                               bool whole = true)
{
    const QByteArray sent = encoding == "identity" ? body : Compressed(body, encoding);
    return "HTTP/1.1 200 X\r\nContent-Type: " + type + "\r\nContent-Encoding: " + encoding
           + "\r\nContent-Length: " + QByteArray::number(sent.size()) + "\r\nConnection: close\r\n\r\n"
           + (whole ? sent : sent.left(sent.size() / 2));
}

// The compressions a request asks for: the value of its Accept-Encoding header, empty when it has none.
inline QByteArray AcceptedEncodings(const QByteArray& request)
{
    const QRegularExpression line("\\r\\naccept-encoding:\\s*([^\\r]*)", QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(request));
    return match.hasMatch() ? match.captured(1).trimmed().toLatin1() : QByteArray();
}

// A one-request-per-connection HTTP server on 127.0.0.1 that records each request and answers with
// canned bytes; with TLS when given a certificate.
class TestServer {
public:
    QByteArray response = HttpReply(200, R"({"status":"OK","msg":"ok"})");
    bool silent = false;   // never answers
    bool slowRead = false; // reads the request in small pieces
    // When set, answers each request in place of the canned response.
    std::function<QByteArray(const QByteArray& request)> answer;
    // After the response the body goes on: without end as fast as the client takes it, or the drip bytes one
    // every dripMs. Both stop when the client has gone; the endless one also at a ceiling, so that a client
    // that never stops still ends.
    enum class Tail { None, Endless, Drip };
    Tail tail = Tail::None;
    QByteArray drip;
    int dripMs = 100;
    static constexpr qint64 kEndlessCeilingBytes = 64LL * 1024 * 1024;
    QList<QByteArray> requests;
    int connections = 0;
    int clientsGone = 0; // clients that closed while the tail was still being sent

    bool Start(const QSslCertificate& certificate = QSslCertificate(), const QSslKey& key = QSslKey())
    {
        if (certificate.isNull()) {
            server_ = std::make_unique<QTcpServer>();
        } else {
            auto ssl = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(certificate);
            config.setPrivateKey(key);
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            ssl->setSslConfiguration(config);
            server_ = std::move(ssl);
        }
        // A TLS server hands a connection over only after its handshake, signalled apart from newConnection.
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { Accept(); });
        QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] { Accept(); });
        return server_->listen(QHostAddress::LocalHost, 0);
    }
    QString Host() const { return "127.0.0.1:" + QString::number(server_->serverPort()); }

private:
    void Accept()
    {
        while (QTcpSocket* socket = server_->nextPendingConnection()) {
            ++connections;
            auto buffer = std::make_shared<QByteArray>();
            if (slowRead) {
                socket->setReadBufferSize(32 * 1024);
                auto* timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [this, socket, buffer] { Read(socket, buffer, 32 * 1024); });
                timer->start(5);
            } else {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] { Read(socket, buffer, -1); });
                // A TLS connection is handed over after its handshake, when the request may be here already.
                QTimer::singleShot(0, socket, [this, socket, buffer] { Read(socket, buffer, -1); });
            }
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

    void Read(QTcpSocket* socket, const std::shared_ptr<QByteArray>& buffer, qint64 most)
    {
        if (socket->property("answered").toBool())
            return;
        buffer->append(most < 0 ? socket->readAll() : socket->read(most));
        const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QRegularExpression lengthLine("content-length:\\s*(\\d+)", QRegularExpression::CaseInsensitiveOption);
        const auto match = lengthLine.match(QString::fromLatin1(buffer->left(headerEnd)));
        const qsizetype length = match.hasMatch() ? match.captured(1).toLongLong() : 0;
        if (buffer->size() < headerEnd + 4 + length)
            return;
        socket->setProperty("answered", true);
        requests.append(*buffer);
        if (silent)
            return;
        socket->write(answer ? answer(*buffer) : response);
        if (tail == Tail::None) {
            socket->disconnectFromHost();
            return;
        }
        StartTail(socket);
    }

    void StartTail(QTcpSocket* socket)
    {
        socket->setProperty("tailing", true);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            if (socket->property("tailing").toBool())
                ++clientsGone;
            socket->setProperty("tailing", false);
        });
        if (tail == Tail::Endless) {
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { Pump(socket); });
            if (auto* ssl = qobject_cast<QSslSocket*>(socket))
                QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, socket, [this, socket] { Pump(socket); });
            Pump(socket);
            return;
        }
        auto* timer = new QTimer(socket);
        auto next = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, next] {
            if (socket->state() != QAbstractSocket::ConnectedState)
                return timer->stop();
            if (*next >= drip.size()) {
                timer->stop();
                EndTail(socket);
                return;
            }
            socket->write(drip.mid((*next)++, 1));
        });
        timer->start(dripMs);
    }

    // Writes only what the client has taken room for, so nothing piles up once it has gone. A TLS socket keeps
    // what it has enciphered in a buffer of its own.
    void Pump(QTcpSocket* socket)
    {
        constexpr qint64 kBlockBytes = 64 * 1024;
        const auto* ssl = qobject_cast<QSslSocket*>(socket);
        const qint64 waiting = socket->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
        if (socket->state() != QAbstractSocket::ConnectedState || waiting > kBlockBytes)
            return;
        const qint64 sent = socket->property("tailSent").toLongLong();
        if (sent >= kEndlessCeilingBytes)
            return EndTail(socket);
        socket->write(QByteArray(kBlockBytes, 'x'));
        socket->setProperty("tailSent", sent + kBlockBytes);
    }

    void EndTail(QTcpSocket* socket)
    {
        socket->setProperty("tailing", false);
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server_;
};

struct Certificate {
    Certificate() = default;
    Certificate(const QSslCertificate& c, const QSslKey& k) : certificate(c), key(k) {}
    QSslCertificate certificate;
    QSslKey key;
};

// A self-signed certificate for 127.0.0.1 made with the openssl command; null when it is not there.
inline Certificate MakeCertificate(const QString& folder, const QString& name)
{
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty())
        return Certificate();
    const QString keyFile = QDir(folder).filePath(name + ".key");
    const QString certFile = QDir(folder).filePath(name + ".pem");
    QProcess process;
    process.start(openssl, {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                            "-keyout", keyFile, "-out", certFile, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return Certificate();
    QFile cert(certFile), key(keyFile);
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return Certificate();
    return {QSslCertificate(cert.readAll()), QSslKey(key.readAll(), QSsl::Ec)};
}
// The names of the form-data parts in the order they were sent.
inline QStringList PartNames(const QByteArray& request)
{
    QStringList names;
    const QRegularExpression name("Content-Disposition: form-data; name=\"([^\"]*)\"");
    for (auto it = name.globalMatch(QString::fromUtf8(request)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The body of the form-data part of that name; empty when there is none.
inline QByteArray PartValue(const QByteArray& request, const QString& partName)
{
    const qsizetype boundaryAt = request.indexOf("boundary=");
    if (boundaryAt < 0)
        return {};
    const qsizetype boundaryEnd = request.indexOf("\r\n", boundaryAt);
    QByteArray boundary = request.mid(boundaryAt + 9, boundaryEnd - boundaryAt - 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray separator = "\r\n--" + boundary;
    const QByteArray header = "form-data; name=\"" + partName.toUtf8() + "\"";
    for (qsizetype at = request.indexOf(separator); at >= 0;) {
        const qsizetype next = request.indexOf(separator, at + separator.size());
        const qsizetype bodyAt = request.indexOf("\r\n\r\n", at + separator.size());
        if (next < 0 || bodyAt < 0)
            return {};
        const QByteArray partHeader = request.mid(at, bodyAt - at);
        if (partHeader.contains(header))
            return request.mid(bodyAt + 4, next - bodyAt - 4);
        at = next;
    }
    return {};
}

// A certificate for 127.0.0.1 made once for the whole test program; null without the openssl command.
inline const Certificate& TestCertificate()
{
    static QTemporaryDir folder;
    static const Certificate certificate = MakeCertificate(folder.path(), "test");
    return certificate;
}

// While it lives, this test program's own TLS configuration trusts the certificate, as the program trusts a
// real server's; the program itself is given nothing.
class TrustedCertificate {
public:
    explicit TrustedCertificate(const QSslCertificate& certificate) : saved_(QSslConfiguration::defaultConfiguration())
    {
        QSslConfiguration config = saved_;
        config.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(config);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(saved_); }
    TrustedCertificate(const TrustedCertificate&) = delete;
    TrustedCertificate& operator=(const TrustedCertificate&) = delete;

private:
    QSslConfiguration saved_;
};

} // namespace testhttps
