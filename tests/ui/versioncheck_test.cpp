#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>

#include "services/globalneunit.h"
#include "ui/chartrenderer.h"
#include "ui/formmanager.h"
#include "ui/versioncheck.h"
#include "ui/programsettings.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

// A web server on 127.0.0.1 that answers every request with one body and remembers the request lines.
class TinyServer : public QObject {
public:
    QByteArray Body;
    int Status = 200;
    QStringList Requests;

    TinyServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    Requests << QString::fromLatin1(request.left(request.indexOf('\r')));
                    socket->write("HTTP/1.1 " + QByteArray::number(Status) + " X\r\nContent-Type: text/html\r\n"
                                  "Content-Length: " + QByteArray::number(Body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + Body);
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QString Host() const { return "127.0.0.1:" + QString::number(server.serverPort()); }

private:
    QTcpServer server;
};

int Today()
{
    return ProgramSettings::DayNumber(QDate::currentDate());
}

struct VersionCheck : testing::Test {
    TTestDialogs dialogs;
    TinyServer server;

    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
    }
    void TearDown() override
    {
        if (FormManager)
            FormManager->hide();
        DestroyWindows();
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }
    // A start with the automatic check on and the stored day; 0 leaves the key out.
    TFormManager& Start(int storedDay)
    {
        QSettings ini(ProgramIniFile(), QSettings::IniFormat);
        ini.setValue("Ogolne/gPokazOknoStart", "0");
        ini.setValue("Serwery/WebServer", server.Host());
        if (storedDay != 0)
            ini.setValue("Aktualizacja/Sprawdz", QString::number(storedDay));
        ini.sync();
        CreateWindows();
        ChartRenderer::SetMessageHandler([](const QString&) {});
        FormManager->CommandLine = {"veltrana"};
        FormManager->show();
        return *FormManager;
    }
    // Lets the check run to its end.
    void Wait()
    {
        QElapsedTimer timer;
        timer.start();
        while (FormManager->VersionCheck && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    static int StoredDay() { return ProgramSettings::ReadNextCheckDay(gIniFile); }
};

const QString kQuestion = QString::fromUtf8("Uwaga|Jest nowa wersja programu. Czy chcesz ją pobrać?");

} // namespace

TEST_F(VersionCheck, FirstStartOnlySchedulesTheCheck)
{
    Start(0);
    Wait();
    EXPECT_EQ(StoredDay(), Today() + 4);
    EXPECT_TRUE(server.Requests.isEmpty());
}

TEST_F(VersionCheck, NoQueryUntilTheDayHasPassed)
{
    server.Body = "OK:2.0.0.0";
    for (int day : {Today(), Today() + 3}) {
        Start(day);
        Wait();
        EXPECT_TRUE(server.Requests.isEmpty());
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
                          Case{"OK:2.0", TAnswer::Cancel, false}}) {
        server.Body = c.reply;
        server.Requests.clear();
        dialogs.Answers = {c.answer};
        Start(Today() - 1);
        Wait();
        ASSERT_EQ(server.Requests.size(), 1) << c.reply.constData();
        EXPECT_EQ(server.Requests.first(), "GET /akt.php?akc=check&id=TQ&ver=1.3.1.0 HTTP/1.1");
        EXPECT_EQ(dialogs.Questions, QStringList{kQuestion});
        EXPECT_EQ(StoredDay(), Today() + 7);
        EXPECT_EQ(dialogs.Opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(dialogs.Opened.first(), QUrl("http://" + server.Host() + "/update.php?id=TQ&ver=1.3.1.0"));
        }
        TearDown();
        dialogs = TTestDialogs();
        SetUp();
    }
}

TEST_F(VersionCheck, SameVersionOrABadReplyIsSilentAndAsksAgainNextStart)
{
    for (const QByteArray& reply : {QByteArray("OK:1.3.1.0"), QByteArray("OK:"), QByteArray("Error"), QByteArray()}) {
        server.Body = reply;
        server.Requests.clear();
        Start(Today() - 2);
        Wait();
        EXPECT_EQ(server.Requests.size(), 1) << reply.constData();
        EXPECT_TRUE(dialogs.Questions.isEmpty()) << reply.constData();
        EXPECT_EQ(StoredDay(), Today() - 2);
        TearDown();
        SetUp();
    }
}

TEST_F(VersionCheck, ServerErrorOrNoServerIsSilent)
{
    server.Body = "OK:9.9.9.9";
    server.Status = 500;
    Start(Today() - 1);
    Wait();
    EXPECT_EQ(server.Requests.size(), 1);
    EXPECT_TRUE(dialogs.Questions.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    TearDown();
    SetUp();
    // Nothing listens on the port any more.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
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
    server.Body = "OK:2.0.0.0";
    TFormManager& w = Start(Today() + 2);
    w.Sprawdz();
    Wait();
    EXPECT_TRUE(server.Requests.isEmpty());
    EXPECT_EQ(dialogs.Opened, QList<QUrl>{QUrl("http://" + server.Host() + "/update.php?id=TQ&ver=1.3.1.0")});
    EXPECT_EQ(StoredDay(), Today() + 2);
}

TEST_F(VersionCheck, SwitchedOffMeansNoQuery)
{
    QSettings ini(ProgramIniFile(), QSettings::IniFormat);
    ini.setValue("Ogolne/SprawdzNowaWersja", "0");
    ini.sync();
    server.Body = "OK:2.0.0.0";
    Start(Today() - 5);
    Wait();
    EXPECT_TRUE(server.Requests.isEmpty());
}
