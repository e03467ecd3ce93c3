/*
 * Drives the program's automatic check for a newer version end to end, against a web server inside
 * the test process. TinyServer runs a QTcpServer in a thread of its own, answers every request
 * with the body and status a test sets, and records each request line. The fixture writes the
 * server address and the stored next-check day into the program's ini file, opens the main window,
 * and spins the event loop until FormManager->VersionCheck is gone. Each test then compares the
 * recorded requests, the questions and links TTestDialogs collected, and the next-check day read
 * back from the ini file. Tests that loop over cases call TearDown and SetUp themselves between
 * cases, and gtest still runs TearDown once after the test body.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>

#include "services/globalneunit.h"
#include "ui/chartrenderer.h"
#include "ui/formmanager.h"
#include "ui/versioncheck.h"
#include "ui/programsettings.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

// A web server on 127.0.0.1 that answers every request with one body and remembers the request lines. It runs
// in a thread of its own: it answers at once even while the window thread draws, so that no test depends on the
// window thread being free before the program's own time limit runs out.
class TinyServer : public QThread {
public:
    // The constructor blocks on ready_ until run() is listening and has stored port_, so Host()
    // gives a usable address as soon as construction returns.
    TinyServer()
    {
        start();
        ready_.acquire();
    }
    ~TinyServer() override
    {
        // Ends the thread's event loop and waits for run() to return, so the QTcpServer on that
        // thread's stack is gone before the members are destroyed.
        quit();
        wait();
    }
    // The reply to the requests that follow.
    void SetReply(const QByteArray& body, int status = 200)
    {
        QMutexLocker lock(&mutex_);
        body_ = body;
        status_ = status;
    }
    QStringList Requests() const
    {
        QMutexLocker lock(&mutex_);
        return requests_;
    }
    void ClearRequests()
    {
        QMutexLocker lock(&mutex_);
        requests_.clear();
    }
    // Reads the port stored by the server thread; it holds a value only after the constructor's
    // acquire has returned.
    QString Host() const { return "127.0.0.1:" + QString::number(port_.load()); }

protected:
    void run() override
    {
        // Created inside run(), so the server and the sockets it hands out belong to this thread
        // and their signals are handled by the exec() loop below.
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port_ = server.serverPort();
        // Takes every connection that is waiting, because one newConnection signal can stand for
        // several; the socket is the context of each answer, so the answer runs on this thread.
        connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        });
        // Releasing only after listen() and the port store lets the constructor return with Host()
        // already valid.
        ready_.release();
        exec();
    }

private:
    void Answer(QTcpSocket* socket)
    {
        // Treats whatever bytes have arrived as the whole request; only its first line is kept.
        const QByteArray request = socket->readAll();
        QMutexLocker lock(&mutex_);
        // Keeps the text up to the first carriage return, which is the request line, for example
        // "GET /akt.php?... HTTP/1.1".
        requests_ << QString::fromLatin1(request.left(request.indexOf('\r')));
        // Builds the whole reply by hand; Content-Length comes from body_, and "Connection: close"
        // tells the client that no second request follows on this socket.
        socket->write("HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Type: text/html\r\n"
                      "Content-Length: " + QByteArray::number(body_.size()) +
                      "\r\nConnection: close\r\n\r\n" + body_);
        // disconnectFromHost closes the socket only after the written reply has been sent.
        socket->disconnectFromHost();
    }

    // Mutable so that the const Requests() can lock it; it guards body_, status_ and requests_,
    // which the test thread and the server thread both touch.
    mutable QMutex mutex_;
    QSemaphore ready_;
    // Atomic because run() writes it on the server thread while Host() reads it on the test
    // thread.
    std::atomic<quint16> port_ = 0;
    QByteArray body_;
    int status_ = 200;
    QStringList requests_;
};

int Today()
{
    // A whole-day number, so the tests shift the stored day with plain integer arithmetic, such as
    // Today() + 7.
    return ProgramSettings::DayNumber(QDate::currentDate());
}

struct VersionCheck : testing::Test {
    TTestDialogs dialogs;
    TinyServer server;

    void SetUp() override
    {
        // Each test starts with empty user folders, so no ini file from an earlier test decides
        // the stored day.
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
    }
    void TearDown() override
    {
        // Hiding before the destroy step covers tests that showed the window; the null check lets
        // TearDown run a second time after a loop has already called it.
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    // A start with the automatic check on and the stored day; 0 leaves the key out.
    TFormManager& Start(int storedDay)
    {
        // The ini file has to be written and synced before CreateWindows, which is where the
        // program reads it.
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        ini.setValue("Ogolne/gPokazOknoStart", "0");
        ini.setValue("Serwery/WebServer", server.Host());
        // Leaving the key out is the first-start case that FirstStartOnlySchedulesTheCheck
        // expects.
        if (storedDay != 0)
            ini.setValue("Aktualizacja/Sprawdz", QString::number(storedDay));
        ini.sync();
        CreateWindows();
        // Swallows chart messages so that none of them waits for an answer during the test.
        ChartRenderer::SetMessageHandler([](const QString&) {});
        FormManager->CommandLine = {"veltrana"};
        FormManager->show();
        return *FormManager;
    }
    // Lets the check run to its end: the program's own time limit ends it long before this ceiling.
    void Wait()
    {
        // Only a ceiling for a hung check; the loop normally ends as soon as the program clears
        // VersionCheck.
        constexpr int kCeilingMs = 120000;
        QElapsedTimer timer;
        timer.start();
        // Processes events in slices of up to 20 ms, so that the program's reply handling and
        // timers can run on this thread.
        while (FormManager->VersionCheck && timer.elapsed() < kCeilingMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(FormManager->VersionCheck) << "the version check has not ended in " << kCeilingMs << " ms";
        // One more pass delivers the events queued while the check was ending.
        QCoreApplication::processEvents();
    }
    static int StoredDay() { return ProgramSettings::ReadNextCheckDay(gIniFile); }
};

// The question text exactly as TTestDialogs records it; every test that expects a question
// compares against this string.
const QString kQuestion = QString::fromUtf8("Uwaga|Jest nowa wersja programu. Czy chcesz ją pobrać?");

} // namespace

TEST_F(VersionCheck, FirstStartOnlySchedulesTheCheck)
{
    Start(0);
    Wait();
    // With no stored day, the first start only writes today plus four days and sends no request.
    EXPECT_EQ(StoredDay(), Today() + 4);
    EXPECT_TRUE(server.Requests().isEmpty());
}

TEST_F(VersionCheck, NoQueryUntilTheDayHasPassed)
{
    server.SetReply("OK:2.0.0.0");
    // A stored day of today, or three days ahead, has not passed yet, so neither case queries and
    // neither rewrites the day.
    for (int day : {Today(), Today() + 3}) {
        Start(day);
        Wait();
        EXPECT_TRUE(server.Requests().isEmpty());
        EXPECT_EQ(StoredDay(), day);
        TearDown();
        SetUp();
    }
}

TEST_F(VersionCheck, NewerVersionAsksAndPostponesBySevenDays)
{
    struct Case {
        QByteArray reply;
        TAnswer answer;
        bool opens;
    };
    // Any different version counts, an older number too; only Yes opens the update page.
    for (const Case& c : {Case{"OK:1.4.0.0", TAnswer::Yes, true}, Case{"OK:1.3.0.9", TAnswer::No, false},
                          Case{"OK:2.0", TAnswer::Cancel, false}, Case{"OK:1.3.1.1\r\n", TAnswer::No, false}}) {
        // ClearRequests makes the expected list hold only this case's single request.
        server.SetReply(c.reply);
        server.ClearRequests();
        dialogs.Answers = {c.answer};
        Start(Today() - 1);
        Wait();
        EXPECT_EQ(server.Requests(), QStringList{"GET /akt.php?akc=check&id=TQ&ver=1.3.1.0 HTTP/1.1"})
            << c.reply.constData();
        EXPECT_EQ(dialogs.Questions, QStringList{kQuestion});
        // Whatever the answer, the next check moves seven days ahead.
        EXPECT_EQ(StoredDay(), Today() + 7);
        const QList<QUrl> updatePage{QUrl("http://" + server.Host() + "/update.php?id=TQ&ver=1.3.1.0")};
        EXPECT_EQ(dialogs.Opened, c.opens ? updatePage : QList<QUrl>());
        TearDown();
        // SetUp does not reset the dialogs, so each case starts from empty records here.
        dialogs = TTestDialogs();
        SetUp();
    }
}

TEST_F(VersionCheck, SameVersionOrABadReplyIsSilentAndAsksAgainNextStart)
{
    // Blanks and line ends around the reply, or around the version in it, are not part of it.
    for (const QByteArray& reply : {QByteArray("OK:1.3.1.0"), QByteArray("OK:"), QByteArray("Error"), QByteArray(),
                                    QByteArray("OK:1.3.1.0\r\n"), QByteArray("\r\n  OK:1.3.1.0 \n"),
                                    QByteArray("OK: 1.3.1.0\t\r\n"), QByteArray("OK:\r\n"), QByteArray(" OK: \n")}) {
        server.SetReply(reply);
        server.ClearRequests();
        Start(Today() - 2);
        Wait();
        // Exactly one query goes out; a same-version reply or an unreadable one leaves the stored
        // day in the past, so the next start asks again.
        EXPECT_EQ(server.Requests().size(), 1) << reply.constData();
        EXPECT_TRUE(dialogs.Questions.isEmpty()) << reply.constData();
        EXPECT_EQ(StoredDay(), Today() - 2);
        TearDown();
        SetUp();
    }
}

TEST_F(VersionCheck, ServerErrorOrNoServerIsSilent)
{
    // The body names a newer version, but status 500 must still give neither a question nor a
    // message.
    server.SetReply("OK:9.9.9.9", 500);
    Start(Today() - 1);
    Wait();
    EXPECT_EQ(server.Requests().size(), 1);
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    TearDown();
    SetUp();
    // Nothing listens on the port any more.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    // This repeats what Start() does, but with the unused port in place of TinyServer's address.
    QSettings ini(ProgramIniFile(), QSettings::IniFormat);
    ini.setValue("Serwery/WebServer", "127.0.0.1:" + QString::number(port));
    ini.setValue("Aktualizacja/Sprawdz", QString::number(Today() - 1));
    ini.setValue("Ogolne/gPokazOknoStart", "0");
    ini.sync();
    CreateWindows();
    ChartRenderer::SetMessageHandler([](const QString&) {});
    FormManager->CommandLine = {"veltrana"};
    FormManager->show();
    Wait();
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_EQ(StoredDay(), Today() - 1);
}

TEST_F(VersionCheck, TheMenuItemOpensTheUpdatePageWithoutAsking)
{
    server.SetReply("OK:2.0.0.0");
    TFormManager& w = Start(Today() + 2);
    // Called directly while the stored day still lies ahead: it opens the update page without
    // sending a query and leaves the stored day as it was.
    w.Sprawdz();
    Wait();
    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_EQ(dialogs.Opened, QList<QUrl>{QUrl("http://" + server.Host() + "/update.php?id=TQ&ver=1.3.1.0")});
    EXPECT_EQ(StoredDay(), Today() + 2);
}

TEST_F(VersionCheck, SwitchedOffMeansNoQuery)
{
    QSettings ini(ProgramIniFile(), QSettings::IniFormat);
    // Written before Start(), which leaves this key alone, so the switch is still off when the
    // window reads the ini file.
    ini.setValue("Ogolne/SprawdzNowaWersja", "0");
    ini.sync();
    server.SetReply("OK:2.0.0.0");
    Start(Today() - 5);
    Wait();
    EXPECT_TRUE(server.Requests().isEmpty());
}
