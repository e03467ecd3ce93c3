/*
 * Tests of HttpPostForm, HttpUploadFile and HttpDownloadFile against the local TestServer from the
 * https test support. The HttpServices fixture makes two certificates once per suite. For each
 * test it trusts only one of them by adding it to the process-wide default TLS configuration,
 * starts a TLS server with it, and restores the configuration afterwards. Results are read back
 * from globals (gHttpStatus, gHttpMsg, gHttpKeys, gHttpResponse), which SetUp fills with stale
 * values so every test can see that the call wrote them. HttpDownload uses a plain-HTTP server and
 * a temporary target file, and most tests run a table of canned replies under SCOPED_TRACE.
 */
#include "services/http_manager.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

#include "support/https_test_server.h"

namespace {

using namespace testhttps;

// Serves over TLS with a certificate that the process trusts for the test, as a real server's would be.
class HttpServices : public ::testing::Test {
protected:
    // The certificates are made once for the whole suite and kept as raw static pointers.
    // TearDownTestSuite frees them before the folder that holds their files.
    static void SetUpTestSuite()
    {
        folder_ = new QTemporaryDir;
        trusted_ = new Certificate(MakeCertificate(folder_->path(), "trusted"));
        untrusted_ = new Certificate(MakeCertificate(folder_->path(), "untrusted"));
    }
    static void TearDownTestSuite()
    {
        delete trusted_;
        delete untrusted_;
        delete folder_;
    }

    void SetUp() override
    {
        // When either certificate could not be made, or Qt has no TLS backend, the test is
        // skipped. savedConfig_ then stays null, and TearDown checks for that.
        if (trusted_->certificate.isNull() || untrusted_->certificate.isNull() || !QSslSocket::supportsSsl())
            GTEST_SKIP() << "no openssl command or TLS backend to make a test server";
        // Adding the trusted certificate as a CA makes the client verify the test server the
        // normal way. The untrusted certificate is never added, so a server using it fails
        // verification.
        savedConfig_ = QSslConfiguration::defaultConfiguration();
        QSslConfiguration config = savedConfig_;
        config.addCaCertificate(trusted_->certificate);
        QSslConfiguration::setDefaultConfiguration(config);
        savedTimeout_ = gHttpTimeoutMs;
        // A generous 10 s limit by default; the tests about timing lower it.
        gHttpTimeoutMs = 10000;
        ASSERT_TRUE(server_.Start(trusted_->certificate, trusted_->key));
        // gHttpKeys is emptied and status and msg are set to "stale", so an untouched global shows
        // up as a failure.
        gHttpKeys = UTILStrStrList();
        gHttpStatus = "stale";
        gHttpMsg = "stale";
    }
    void TearDown() override
    {
        // Restored only when SetUp got this far; a skipped test leaves savedConfig_
        // default-constructed, which counts as null.
        if (!savedConfig_.isNull())
            QSslConfiguration::setDefaultConfiguration(savedConfig_);
        gHttpTimeoutMs = savedTimeout_;
        // Cleared after each test so nothing set during this test carries over to the next.
        gHttpProgress = nullptr;
    }

    // Files go into files_, a temporary folder of this test alone; a failed open is recorded, and
    // the path is still returned.
    QString WriteFile(const QString& name, const QByteArray& content)
    {
        const QString path = files_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static QTemporaryDir* folder_;
    static Certificate* trusted_;
    static Certificate* untrusted_;
    TestServer server_;
    QTemporaryDir files_;
    QSslConfiguration savedConfig_;
    int savedTimeout_ = 0;
};

// The message for a reply of the test server, whose reason phrase is always "X".
QString Unexpected(int code)
{
    // For example, Unexpected(404) gives the message with "HTTP 404 X." at its end.
    return QString::fromUtf8("Serwer nie udzielił oczekiwanej odpowiedzi: HTTP %1 X.").arg(code);
}

QTemporaryDir* HttpServices::folder_ = nullptr;
Certificate* HttpServices::trusted_ = nullptr;
Certificate* HttpServices::untrusted_ = nullptr;


// The fields are added as user, action, a, B. The request must list them as B, a, action, user:
// sorted by code unit, so capitals come first, not in the order added.
TEST_F(HttpServices, PostsFieldsInKeyOrderAsUtf8FormData)
{
    UTILStrStrList fields;
    fields.Add("user", QString::fromUtf8("Zażółć"));
    fields.Add("action", "getprice");
    fields.Add("a", "1");
    fields.Add("B", "2");
    HttpPostForm(server_.Host(), "/ykprint.php", fields, nullptr, {}, false);

    ASSERT_EQ(server_.requests.size(), 1);
    const QByteArray& request = server_.requests.first();
    EXPECT_TRUE(request.startsWith("POST /ykprint.php HTTP/1.1\r\n"));
    EXPECT_TRUE(request.contains("Content-Type: multipart/form-data; boundary="));
    EXPECT_EQ(PartNames(request), (QStringList{"B", "a", "action", "user"}));
    // The Polish value is sent as raw UTF-8 bytes between the part header and the next boundary,
    // with no escaping.
    EXPECT_TRUE(request.contains("\r\n\r\n" + QString::fromUtf8("Zażółć").toUtf8() + "\r\n--"));
    // With no response set, the test server's default reply produces status "OK" and msg "ok".
    EXPECT_EQ(gHttpStatus, "OK");
    EXPECT_EQ(gHttpMsg, "ok");
}

// Each case posts with "ceny" as the list member and fillKeys true, after setting the three keys
// to "old". Numbers come back as their JSON text. 12345678901234567 is kept exactly, although it
// is above 2^53 and a double would round it. null and nested values become empty text, and
// true/false become text. A missing key is overwritten with empty text, not left "old". A reply
// that is not a JSON object clears status, keys and list, and msg becomes Unexpected(code). A
// non-2xx reply with JSON fills status and msg but leaves the keys "old" and the list empty.
TEST_F(HttpServices, ReadsJsonRepliesWithNumbersAsText)
{
    struct Case {
        const char* name;
        int code;
        QByteArray body;
        QString status, msg, token;
        QStringList keys; // values of Tuba, Wysylka, CenaZaMetr after the post
        QStringList list;
    };
    const QStringList untouched{"old", "old", "old"};
    const Case kCases[] = {
        {"numbers and texts", 200,
         R"({"status":"OK","msg":"Cennik","Tuba":10,"Wysylka":"20","CenaZaMetr":12.5,"token":7})", "OK", "Cennik", "7",
         {"10", "20", "12.5"}, {}},
        {"a missing key is empty", 200, R"({"status":"OK","Tuba":10})", "OK", "", "", {"10", "", ""}, {}},
        {"not JSON", 200, "<html>blad</html>", "", Unexpected(200), "", {"", "", ""}, {}},
        {"empty body", 200, "", "", Unexpected(200), "", {"", "", ""}, {}},
        {"a top-level array", 200, R"([{"status":"OK"}])", "", Unexpected(200), "", {"", "", ""}, {}},
        {"null, bool and nested values", 200, R"({"status":true,"msg":null,"Tuba":{"a":1},"Wysylka":[1],"CenaZaMetr":false})",
         "true", "", "", {"", "", "false"}, {}},
        {"large whole number", 200, R"({"status":"OK","Tuba":12345678901234567})", "OK", "", "",
         {"12345678901234567", "", ""}, {}},
        {"Polish text and escapes", 200, QString::fromUtf8(R"({"status":"OK","msg":"Błąd – \"źle\"\n\u0141"})").toUtf8(),
         "OK", QString::fromUtf8("Błąd – \"źle\"\nŁ"), "", {"", "", ""}, {}},
        {"array members", 200, R"({"status":"OK","ceny":["a",2,3.5,{"x":1},null]})", "OK", "", "", {"", "", ""},
         {"a", "2", "3.5", "", ""}},
        {"a member that is no array", 200, R"({"status":"OK","ceny":"a"})", "OK", "", "", {"", "", ""}, {}},
        {"server error with JSON", 500, R"({"status":"ERR","msg":"awaria","Tuba":99,"ceny":[1]})", "ERR", "awaria", "",
         untouched, {}},
        {"404 with a body", 404, R"({"status":"NOTFOUND","msg":"brak"})", "NOTFOUND", "brak", "", untouched, {}},
        {"404 with an HTML body", 404, "<h1>Not Found</h1>", "", Unexpected(404), "", untouched, {}},
        // Qt names these codes protocol and proxy errors; the server's reply is still a reply.
        {"400 with a body", 400, R"({"status":"BADREQ","msg":"Zły rozmiar"})", "BADREQ", "Zły rozmiar", "", untouched, {}},
        {"401 with a body", 401, R"({"status":"AUTH","msg":"brak dostępu"})", "AUTH", "brak dostępu", "", untouched, {}},
        {"407 with a body", 407, R"({"status":"PROXY","msg":"bramka"})", "PROXY", "bramka", "", untouched, {}},
        {"418 with a body", 418, R"({"status":"TEAPOT","msg":"czajnik"})", "TEAPOT", "czajnik", "", untouched, {}},
        {"422 with a body", 422, R"({"status":"INVALID","msg":"dane"})", "INVALID", "dane", "", untouched, {}},
        {"503 with a body", 503, R"({"status":"BUSY","msg":"przerwa"})", "BUSY", "przerwa", "", untouched, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // HttpReply builds a whole HTTP response with this code and body.
        server_.response = HttpReply(c.code, c.body);
        gHttpKeys = UTILStrStrList();
        for (const char* key : {"Tuba", "Wysylka", "CenaZaMetr"})
            gHttpKeys.Add(key, "old");
        QStringList list;
        // The returned text is the reply's "token" member; the array member named "ceny" fills
        // list.
        const QString token = HttpPostForm(server_.Host(), "/ykprint.php", {}, &list, "ceny", true);
        EXPECT_EQ(gHttpStatus, c.status);
        EXPECT_EQ(gHttpMsg, c.msg);
        EXPECT_EQ(token, c.token);
        EXPECT_EQ((QStringList{gHttpKeys.ValueOf("Tuba"), gHttpKeys.ValueOf("Wysylka"), gHttpKeys.ValueOf("CenaZaMetr")}),
                  c.keys);
        EXPECT_EQ(list, c.list);
    }
}

// Without fillKeys, even a 200 reply with a "Tuba" member leaves the key as it was.
TEST_F(HttpServices, KeysAreLeftAloneWithoutFillKeys)
{
    gHttpKeys.Add("Tuba", "old");
    server_.response = HttpReply(200, R"({"status":"OK","Tuba":10})");
    HttpPostForm(server_.Host(), "/ykprint.php", {}, nullptr, {}, false);
    EXPECT_EQ(gHttpStatus, "OK");
    EXPECT_EQ(gHttpKeys.ValueOf("Tuba"), "old");
}

// The head announces 500 bytes but only the short JSON follows. This counts as no reply at all:
// token, status and msg are empty, with no "unexpected reply" message, and the keys stay "old".
TEST_F(HttpServices, ACutOffReplyCountsAsNoReply)
{
    server_.response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 500\r\n\r\n"
                       R"({"status":"OK","msg":"ok"})";
    gHttpKeys.Add("Tuba", "old");
    EXPECT_EQ(HttpPostForm(server_.Host(), "/ykprint.php", {}, nullptr, {}, true), "");
    EXPECT_EQ(gHttpStatus, "");
    EXPECT_EQ(gHttpMsg, "");
    EXPECT_EQ(gHttpKeys.ValueOf("Tuba"), "old");
}

// This server's certificate was never trusted. A refused post leaves status and msg empty, an
// upload reports "ERROR", and a download returns false and writes no file. The empty request list
// shows the connection failed before any request was sent.
TEST_F(HttpServices, RefusesASelfSignedCertificate)
{
    TestServer impostor;
    ASSERT_TRUE(impostor.Start(untrusted_->certificate, untrusted_->key));
    UTILStrStrList fields;
    fields.Add("action", "getprice");
    EXPECT_EQ(HttpPostForm(impostor.Host(), "/ykprint.php", fields, nullptr, {}, false), "");
    EXPECT_EQ(gHttpStatus, "");
    EXPECT_EQ(gHttpMsg, "");

    HttpUploadFile({}, impostor.Host(), "/ykprint.php", fields, WriteFile("order.pdf", "%PDF"), "zlecenie");
    EXPECT_EQ(gHttpStatus, "ERROR");

    const QString target = files_.filePath("photo.jpg");
    EXPECT_FALSE(HttpDownloadFile("https://" + impostor.Host() + "/photo.jpg", target, false));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(impostor.requests.isEmpty()) << "nothing may reach a server that failed verification";
}

// Started without a certificate, this server speaks plain TCP. The 1 s limit keeps the failed TLS
// attempt short, and the empty request list shows the client never falls back to plain HTTP.
TEST_F(HttpServices, PlainHttpIsNeverUsedForForms)
{
    TestServer plain;
    ASSERT_TRUE(plain.Start());
    gHttpTimeoutMs = 1000;
    EXPECT_EQ(HttpPostForm(plain.Host(), "/ykprint.php", {}, nullptr, {}, false), "");
    EXPECT_EQ(gHttpStatus, "");
    EXPECT_TRUE(plain.requests.isEmpty());
}

// The message names the limit in whole seconds, so 3000 ms gives "3 s".
TEST_F(HttpServices, ASilentServerTimesOut)
{
    server_.silent = true;
    gHttpTimeoutMs = 3000;
    EXPECT_EQ(HttpPostForm(server_.Host(), "/ykprint.php", {}, nullptr, {}, false), "");
    EXPECT_EQ(gHttpStatus, "");
    EXPECT_EQ(gHttpMsg, QString::fromUtf8("Serwer nie udzielił odpowiedzi w ciągu 3 s."));
}

// The message ends with the status code and the reason phrase from the status line. The reason is
// cut to 80 characters, and an empty reason leaves "HTTP 500." with no space before the dot. Every
// case, including a JSON body without "status" and an HTML page with 200, leaves the status empty,
// for a post and an upload alike.
TEST_F(HttpServices, AReplyThatIsNotTheServicesNamesItsHttpStatus)
{
    const QString kStart = QString::fromUtf8("Serwer nie udzielił oczekiwanej odpowiedzi: HTTP ");
    struct Case {
        const char* name;
        QByteArray statusLine, type, body;
        QString msg;
    };
    const QByteArray longReason(200, 'A');
    const Case kCases[] = {
        {"a proxy's refusal", "403 Forbidden", "text/html", "<html><body><h1>Forbidden</h1></body></html>",
         kStart + "403 Forbidden."},
        {"a proxy asking to log in", "407 Proxy Authentication Required", "text/html", "<html>Login</html>",
         kStart + "407 Proxy Authentication Required."},
        {"a page with 200", "200 OK", "text/html", "<html></html>", kStart + "200 OK."},
        {"JSON without its status", "502 Bad Gateway", "application/json", R"({"msg":"upstream"})",
         kStart + "502 Bad Gateway."},
        {"no reason phrase", "500 ", "text/plain", "", kStart + "500."},
        {"a long reason phrase is cut", "403 " + longReason, "text/html", "", kStart + "403 " + QString(80, 'A') + "."},
    };
    for (const bool upload : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (upload ? ", upload" : ", price list"));
            // The exact Content-Length and Connection: close make each body arrive whole, so only
            // its content makes the reply unexpected.
            server_.response = "HTTP/1.1 " + c.statusLine + "\r\nContent-Type: " + c.type + "\r\nContent-Length: "
                               + QByteArray::number(c.body.size()) + "\r\nConnection: close\r\n\r\n" + c.body;
            if (upload)
                HttpUploadFile({}, server_.Host(), "/ykprint.php", {}, WriteFile("a.pdf", "%PDF-1.4"), "zlecenie");
            else
                HttpPostForm(server_.Host(), "/ykprint.php", {}, nullptr, {}, true);
            EXPECT_EQ(gHttpStatus, "");
            EXPECT_EQ(gHttpMsg, c.msg);
        }
    }
}

// Endless, too large and dripping replies to a post and to an upload; once a limit is passed the client goes,
// and the server sees it go.
TEST_F(HttpServices, RepliesOverTheirLimitsFail)
{
    // kHttpFormReplyMaxBytes is the reply limit under test. atTheLimit pads the JSON with spaces
    // to exactly that many bytes, which still parses. One more byte after it, or an announced
    // length one above it, is too large.
    const QString kTooLarge = QString::fromUtf8("Serwer nie udzielił oczekiwanej odpowiedzi: odpowiedź jest za duża.");
    const QByteArray answer = R"({"status":"OK","msg":"ok"})";
    QByteArray atTheLimit = answer;
    atTheLimit.append(kHttpFormReplyMaxBytes - answer.size(), ' ');
    struct Case {
        const char* name;
        QByteArray response;
        TestServer::Tail tail;
        int timeLimitMs;
        QString status, msg; // of a post; an upload over a limit has "ERROR"
    };
    const Case kCases[] = {
        {"endless", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n", TestServer::Tail::Endless, 30000, "",
         kTooLarge},
        {"announced too large", HttpReply(200, QByteArray(kHttpFormReplyMaxBytes + 1, ' ')), TestServer::Tail::None,
         30000, "", kTooLarge},
        {"too large without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + atTheLimit + " ",
         TestServer::Tail::None, 30000, "", kTooLarge},
        {"dripping", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                         + QByteArray::number(answer.size()) + "\r\n\r\n",
         TestServer::Tail::Drip, 2000, "", QString::fromUtf8("Serwer nie udzielił odpowiedzi w ciągu 2 s.")},
        {"whole at the limit", HttpReply(200, atTheLimit), TestServer::Tail::None, 30000, "OK", "ok"},
    };
    // With Tail::Drip the server sends this answer after the head, paced by dripMs, so the 2 s
    // limit runs out even though bytes keep arriving.
    server_.drip = answer;
    server_.dripMs = 300;
    for (const bool upload : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (upload ? ", upload" : ", post"));
            server_.response = c.response;
            server_.tail = c.tail;
            gHttpTimeoutMs = c.timeLimitMs;
            // clientsGone is read before the call, so the wait below looks for exactly one more
            // departed client.
            const int gone = server_.clientsGone;
            if (upload)
                HttpUploadFile({}, server_.Host(), "/ykprint.php", {}, WriteFile("a.pdf", "%PDF-1.4"), "zlecenie");
            else
                HttpPostForm(server_.Host(), "/ykprint.php", {}, nullptr, {}, true);
            // Over a limit, an upload reports "ERROR" while a post leaves the status empty; the
            // message is the same for both.
            EXPECT_EQ(gHttpStatus, upload && c.status.isEmpty() ? "ERROR" : c.status);
            EXPECT_EQ(gHttpMsg, c.msg);
            if (c.tail != TestServer::Tail::None) {
                // Waits up to 20 s for the server to see the connection close. A client that kept
                // reading an endless or dripping tail would never get there.
                EXPECT_TRUE(QTest::qWaitFor([&] { return server_.clientsGone == gone + 1; }, 20000))
                    << "the server stops sending once its client has gone";
            }
        }
    }
}

// The service's replies come as they are: the request asks for no compression, a reply compressed anyway is not
// the service's answer, and one cut off is no reply, as a cut plain one is (the decoder would not tell).
TEST_F(HttpServices, RepliesComeUncompressed)
{
    const QByteArray answer = R"({"status":"OK","msg":"ok"})";
    struct Case {
        const char* name;
        QByteArray response;
        QString status; // both empty: no reply
        QString msg;
    };
    const Case kCases[] = {
        {"gzip", EncodedReply(answer, "gzip", "application/json"), "", Unexpected(200)},
        {"gzip cut halfway", EncodedReply(answer, "gzip", "application/json", false), "", ""},
        {"deflate", EncodedReply(answer, "deflate", "application/json"), "", Unexpected(200)},
        {"identity", EncodedReply(answer, "identity", "application/json"), "OK", "ok"},
    };
    for (const bool upload : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (upload ? ", upload" : ", post"));
            // Cleared each pass, so the size check below counts only this case's request.
            server_.requests.clear();
            server_.response = c.response;
            if (upload)
                HttpUploadFile({}, server_.Host(), "/ykprint.php", {}, WriteFile("a.pdf", "%PDF-1.4"), "zlecenie");
            else
                HttpPostForm(server_.Host(), "/ykprint.php", {}, nullptr, {}, true);
            // Only the cut gzip case expects both empty. An upload then reports "ERROR" with
            // kHttpUploadFailedMsg instead of empty fields.
            const bool noReply = c.status.isEmpty() && c.msg.isEmpty();
            EXPECT_EQ(gHttpStatus, upload && noReply ? "ERROR" : c.status);
            EXPECT_EQ(gHttpMsg, upload && noReply ? kHttpUploadFailedMsg : c.msg);
            ASSERT_EQ(server_.requests.size(), 1);
            // The Accept-Encoding value must be exactly "identity" in every case, whatever the
            // server then sends.
            EXPECT_EQ(AcceptedEncodings(server_.requests.first()), "identity");
        }
    }
}

TEST_F(HttpServices, UploadsFieldsFileNameAndFileWithProgress)
{
    // Fills 4 MiB with the values i*31 mod 251, all in 0..250, so a misplaced or dropped block
    // would not match the body check below.
    QByteArray content(4 * 1024 * 1024, '\0');
    for (int i = 0; i < content.size(); ++i)
        content[i] = char(i * 31 % 251);
    const QString file = WriteFile("order_encrypt.pdf", content);
    // The server reads slowly, so the upload takes longer than the 1.5 s limit while data is still
    // moving.
    server_.slowRead = true;
    // The timeout counts silence, not the whole upload: this one outlasts it while data keeps moving.
    gHttpTimeoutMs = 1500;
    server_.response = HttpReply(200, R"({"status":"OK","msg":"https://sklep/zlecenie/1"})");
    UTILStrStrList fields;
    fields.Add("user", "u");
    fields.Add("action", "addzlecenie");
    fields.Add("size", "120");
    fields.Add("password", "Ab12");

    QList<int> shown;
    EXPECT_EQ(HttpUploadFile([&shown](int percent) { shown.append(percent); }, server_.Host(), "/ykprint.php", fields,
                             file, "zlecenie"),
              "");
    EXPECT_EQ(gHttpStatus, "OK");
    EXPECT_EQ(gHttpMsg, "https://sklep/zlecenie/1");

    ASSERT_EQ(server_.requests.size(), 1);
    const QByteArray& request = server_.requests.first();
    // The fields come sorted by code unit, followed by the "filename" part holding the given name
    // and then the "file" part with the bytes.
    EXPECT_EQ(PartNames(request), (QStringList{"action", "password", "size", "user", "filename", "file"}));
    EXPECT_TRUE(request.contains("\r\n\r\nzlecenie\r\n--"));
    EXPECT_TRUE(request.contains("\r\n\r\n" + content + "\r\n--"));

    // Progress needs at least three reports: 0 first and 100 last, with every earlier one at most
    // 95 and never falling, and at least one strictly between 0 and 100.
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown.first(), 0);
    EXPECT_EQ(shown.last(), 100);
    for (int i = 0; i + 1 < shown.size(); ++i) {
        EXPECT_LE(shown[i], 95);
        EXPECT_LE(shown[i], shown[i + 1]);
    }
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 100; }))
        << "progress moves while the upload runs";
}

TEST_F(HttpServices, UploadReadsStatusWhateverTheCode)
{
    // For every code, including errors, an upload reads "status" and "msg" from a JSON body.
    // gHttpResponse records that a reply was loaded and its code.
    for (const int code : {200, 400, 401, 404, 407, 418, 422, 500, 503}) {
        SCOPED_TRACE(code);
        server_.response = HttpReply(code, R"({"status":"FULL","msg":"Serwer zajęty"})");
        HttpUploadFile({}, server_.Host(), "/ykprint.php", {}, WriteFile("a.pdf", "%PDF-1.4"), "zlecenie");
        EXPECT_EQ(gHttpStatus, "FULL");
        EXPECT_EQ(gHttpMsg, QString::fromUtf8("Serwer zajęty"));
        EXPECT_TRUE(gHttpResponse.loaded);
        EXPECT_EQ(gHttpResponse.statusCode, code);
    }
}

TEST_F(HttpServices, UploadOfAMissingFileSendsNothing)
{
    int calls = 0;
    // The file is missing, so the upload fails before connecting: "ERROR" with the load-failure
    // message, no connection and no progress call.
    HttpUploadFile([&calls](int) { ++calls; }, server_.Host(), "/ykprint.php", {}, files_.filePath("missing.pdf"),
                   "zlecenie");
    EXPECT_EQ(gHttpStatus, "ERROR");
    EXPECT_EQ(gHttpMsg, "Nie można wczytać pliku!");
    EXPECT_EQ(server_.connections, 0);
    EXPECT_EQ(calls, 0);
}

TEST_F(HttpServices, UploadWithNoReplyFails)
{
    // Announces 100 bytes but sends one. The upload reports the same message as for a missing
    // file, and gHttpResponse is not marked loaded.
    server_.response = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{";
    HttpUploadFile({}, server_.Host(), "/ykprint.php", {}, WriteFile("a.pdf", "%PDF"), "zlecenie");
    EXPECT_EQ(gHttpStatus, "ERROR");
    EXPECT_EQ(gHttpMsg, "Nie można wczytać pliku!");
    EXPECT_FALSE(gHttpResponse.loaded);
}

class HttpDownload : public ::testing::Test {
protected:
    // Runs a plain-HTTP server. The download size limit is saved here because some tests lower it.
    void SetUp() override
    {
        ASSERT_TRUE(server_.Start());
        target_ = folder_.filePath("cache.jpg");
        savedLimit_ = gHttpDownloadMaxBytes;
    }
    void TearDown() override { gHttpDownloadMaxBytes = savedLimit_; }
    // Builds an http URL to the test server; the default path is the one checked in
    // WritesACompleteBody.
    QString Url(const QString& path = "/foto/a.jpg") const { return "http://" + server_.Host() + path; }
    QByteArray Target() const
    {
        QFile file(target_);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }
    void WriteTarget(const QByteArray& content)
    {
        QFile file(target_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TestServer server_;
    QTemporaryDir folder_;
    QString target_;
    qint64 savedLimit_ = 0;
};

// A body counts whole by its announced length or by the last chunk of a chunked one.
TEST_F(HttpDownload, WritesACompleteBody)
{
    const QByteArray picture(300000, 'p');
    // The picture is sent in two chunks of 100000 and 200000 bytes, with sizes in hex as chunked
    // encoding requires, ended by the zero-size chunk.
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nTransfer-Encoding: chunked\r\n\r\n"
                               + QByteArray::number(100000, 16) + "\r\n" + picture.left(100000) + "\r\n"
                               + QByteArray::number(200000, 16) + "\r\n" + picture.mid(100000) + "\r\n0\r\n\r\n";
    const struct {
        const char* name;
        QByteArray response;
    } kCases[] = {
        {"announced length", HttpReply(200, picture, "image/jpeg")},
        {"chunked", chunked},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QFile::remove(target_);
        server_.requests.clear();
        server_.response = c.response;
        ASSERT_TRUE(HttpDownloadFile(Url(), target_, false));
        EXPECT_TRUE(Target() == picture);
        ASSERT_EQ(server_.requests.size(), 1);
        EXPECT_TRUE(server_.requests.first().startsWith("GET /foto/a.jpg HTTP/1.1\r\n"));
        // The folder holds only the target afterwards, so no temporary file is left beside it.
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files), QStringList{"cache.jpg"});
    }
}

TEST_F(HttpDownload, KeepsAnExistingFileWithoutARequest)
{
    WriteTarget("old");
    // With the keep flag set and the file present, the call returns true without connecting and
    // leaves the content as it was.
    EXPECT_TRUE(HttpDownloadFile(Url(), target_, true));
    EXPECT_EQ(server_.connections, 0);
    EXPECT_EQ(Target(), "old");
}

TEST_F(HttpDownload, FailuresNeverReplaceTheFile)
{
    struct Case {
        const char* name;
        QByteArray response;
    };
    // Each case fails, and the earlier content "old" must survive. QDir::Hidden in the listing
    // below also catches a dot-named temporary file left behind.
    const Case kCases[] = {
        {"404 with a body", HttpReply(404, "<html>Nie ma takiej strony</html>", "text/html")},
        {"500 with a body", HttpReply(500, "error", "text/plain")},
        {"cut-off body", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 5000\r\n\r\n" + QByteArray(1000, 'x')},
        {"garbage", "NOT HTTP AT ALL\r\n\r\n"},
        // Only a 200 reply is the file, and only a body known whole: one ended by the server closing may be cut off.
        {"206 with the first part", "HTTP/1.1 206 Partial Content\r\nContent-Type: image/jpeg\r\nContent-Range: bytes "
                                    "0-999/5000\r\nContent-Length: 1000\r\n\r\n" + QByteArray(1000, 'x')},
        {"204", "HTTP/1.1 204 No Content\r\n\r\n"},
        {"without a length, closed", "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n\r\n" + QByteArray(1000, 'x')},
        {"chunked, cut off", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + QByteArray(500, 'x')},
        {"chunked and a length", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 3\r\n\r\n"
                                 "3e8\r\n" + QByteArray(1000, 'x') + "\r\n0\r\n\r\n"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteTarget("old");
        server_.response = c.response;
        // Returns false for every case listed above.
        EXPECT_FALSE(HttpDownloadFile(Url(), target_, false));
        EXPECT_EQ(Target(), "old");
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cache.jpg"}) << "no temporary file left";
    }
}

// A file is fetched as it is: the request asks for no compression, and a reply compressed anyway is no file,
// whole or cut off (the decoder takes a cut stream for a whole one); the file is left as it was.
TEST_F(HttpDownload, AsksForThePlainBodyAndRefusesACompressedOne)
{
    QByteArray picture(200000, '\0');
    // A fixed seed makes the sequence the same on every run; taking the value mod 16 keeps each
    // byte in 0..15.
    quint32 noise = 1;
    for (char& c : picture) {
        noise = noise * 1103515245u + 12345u;
        c = char((noise >> 16) % 16); // compresses to about half
    }
    struct Case {
        const char* name;
        QByteArray response;
        bool written;
    };
    const Case kCases[] = {
        {"gzip", EncodedReply(picture, "gzip", "image/jpeg"), false},
        {"gzip cut halfway", EncodedReply(picture, "gzip", "image/jpeg", false), false},
        {"deflate", EncodedReply(picture, "deflate", "image/jpeg"), false},
        {"identity", EncodedReply(picture, "identity", "image/jpeg"), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        WriteTarget("old");
        server_.requests.clear();
        server_.response = c.response;
        // Only the identity reply counts as the file; every compressed reply leaves "old" in
        // place.
        EXPECT_EQ(HttpDownloadFile(Url(), target_, false), c.written);
        EXPECT_TRUE(Target() == (c.written ? picture : QByteArray("old")));
        EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"cache.jpg"});
        ASSERT_EQ(server_.requests.size(), 1);
        EXPECT_EQ(AcceptedEncodings(server_.requests.first()), "identity");
    }
}

TEST_F(HttpDownload, StopsAtTheSizeLimit)
{
    // The limit is 1000 and the body announces 5000. The download fails and no target is created,
    // because none existed before the call.
    gHttpDownloadMaxBytes = 1000;
    server_.response = HttpReply(200, QByteArray(5000, 'x'), "image/jpeg");
    EXPECT_FALSE(HttpDownloadFile(Url(), target_, false));
    EXPECT_FALSE(QFileInfo::exists(target_));
}

TEST_F(HttpDownload, FetchesOnlyHttpAndHttpsAddresses)
{
    const QString local = folder_.filePath("secret.txt");
    QFile secret(local);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    // A file URL, ftp, http with no host, a bare name and empty text are each refused without any
    // connection, and no target is written.
    for (const QString& url : {QUrl::fromLocalFile(local).toString(), "ftp://" + server_.Host() + "/a.jpg",
                               QString("http:///a.jpg"), QString("a.jpg"), QString()}) {
        EXPECT_FALSE(HttpDownloadFile(url, target_, false)) << url.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target_));
    }
    EXPECT_EQ(server_.connections, 0);
    server_.response = HttpReply(200, "ok", "image/jpeg");
    EXPECT_TRUE(HttpDownloadFile("HTTP://" + server_.Host() + "/a.jpg", target_, false));
}

} // namespace
