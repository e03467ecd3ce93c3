#include "ui/versioncheck.h"

#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "support/https_test_server.h"

namespace {

using namespace testhttps;

struct QueryResult {
    bool ok = false;
    QByteArray reply;
};

// Asks the server for the version as the program does and waits for the answer.
QueryResult Query(const TestServer& server, int timeLimitMs)
{
    auto* check = new TVersionCheck;
    bool finished = false;
    QueryResult result;
    QObject::connect(check, &TVersionCheck::Finished, check, [&](bool success, const QByteArray& body) {
        finished = true;
        result.ok = success;
        result.reply = body;
    });
    check->Start(QUrl("http://" + server.Host() + "/akt.php?akc=check"), timeLimitMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    if (!finished)
        delete check; // its answer would come to a function that has returned
    return result;
}

// The version query against a plain web server on 127.0.0.1: a reply over a limit is no reply at all, and the
// server sees its client go.
TEST(VersionQuery, RepliesOverTheirLimitsCountAsNoReply)
{
    const QByteArray version = "OK:2.0.0.0";
    const QByteArray atTheLimit = version + QByteArray(kHttpVersionReplyMaxBytes - version.size(), ' ');
    struct Case {
        const char* name;
        QByteArray response;
        TestServer::Tail tail;
        int timeLimitMs;
        bool ok;
        QByteArray reply;
    };
    const Case kCases[] = {
        {"a reply at the limit", HttpReply(200, atTheLimit, "text/html"), TestServer::Tail::None, 30000, true, atTheLimit},
        {"endless", "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n", TestServer::Tail::Endless, 30000, false, {}},
        {"announced too large", HttpReply(200, atTheLimit + " ", "text/html"), TestServer::Tail::None, 30000, false, {}},
        {"too large without a length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + atTheLimit + " ",
         TestServer::Tail::None, 30000, false, {}},
        {"dripping", "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(version.size()) + "\r\n\r\n",
         TestServer::Tail::Drip, 1000, false, {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        ASSERT_TRUE(server.Start());
        server.response = c.response;
        server.tail = c.tail;
        server.drip = version;
        server.dripMs = 300;
        const QueryResult result = Query(server, c.timeLimitMs);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.reply, c.reply);
        if (c.tail != TestServer::Tail::None) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.clientsGone == 1; }, 20000))
                << "the server stops sending once its client has gone";
        }
    }
}

// The version text comes as the server sent it: the query asks for no compression, and a reply compressed all
// the same, whole or cut off halfway, is no reply (Qt's decoder takes a cut stream for a whole one).
TEST(VersionQuery, CompressedRepliesCountAsNoReply)
{
    const QByteArray version = "OK:2.0.0.0 " + QByteArray(200, 'x');
    struct Case {
        const char* name;
        QByteArray response;
        bool ok;
    };
    const Case kCases[] = {
        {"plain", EncodedReply(version, "identity", "text/html"), true},
        {"gzip", EncodedReply(version, "gzip", "text/html"), false},
        {"gzip cut off", EncodedReply(version, "gzip", "text/html", false), false},
        {"deflate", EncodedReply(version, "deflate", "text/html"), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        ASSERT_TRUE(server.Start());
        server.response = c.response;
        const QueryResult result = Query(server, 30000);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.reply, c.ok ? version : QByteArray());
        ASSERT_EQ(server.requests.size(), 1);
        EXPECT_EQ(AcceptedEncodings(server.requests.first()), "identity");
    }
}

// Only a 200 reply answers the query. A part of one (206, never asked for) once gave its cut "OK:9." as the latest
// version, and the program offered to download it.
TEST(VersionQuery, OnlyA200ReplyCounts)
{
    const QByteArray version = "OK:9.1.0.0";
    struct Case {
        const char* name;
        QByteArray response;
        bool ok;
    };
    const Case kCases[] = {
        {"200", HttpReply(200, version, "text/html"), true},
        {"206 with the first part", "HTTP/1.1 206 Partial Content\r\nContent-Type: text/html\r\nContent-Range: bytes "
                                    "0-4/10\r\nContent-Length: 5\r\nConnection: close\r\n\r\nOK:9.", false},
        {"203", HttpReply(203, version, "text/html"), false},
        {"202", HttpReply(202, version, "text/html"), false},
        {"500", HttpReply(500, version, "text/html"), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        ASSERT_TRUE(server.Start());
        server.response = c.response;
        const QueryResult result = Query(server, 30000);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.reply, c.ok ? version : QByteArray());
    }
}

} // namespace
