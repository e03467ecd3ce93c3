/*
 * Tests the photo download from the program's side: the question text that wraps an address, the
 * four-button question sent through the test dialogs, the modal window whose "Przerwij" stops a
 * slow download, and replies with a content encoding that must leave the cache empty. Each test
 * installs a TTestDialogs with SetUiDialogs before CreateProgramObjects, works on the global
 * gBazaYK, and undoes both in reverse order at its end. Answers come from dialogs.Buttons, and
 * every test sets them before the call that asks.
 */
#include "ui/pobieraniezdjec.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "genealogy/yk_baza.h"
#include "support/https_test_server.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

TEST(PhotoDownloadQuestion, AddressWrapsAtItsSlashesButKeepsTheScheme)
{
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://host/b/c.jpg", "http://host / b / c.jpg"},
        {"https://host.example/zdjecia/2024/a.png", "https://host.example / zdjecia / 2024 / a.png"},
        {"ftp://host//x.jpg", "ftp://host//x.jpg"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TekstPobieraniaZdjecia(QString::fromUtf8(c.address)),
                  QStringLiteral("Czy chcesz pobrać zdjęcie z internetu?\n\n") + QString::fromUtf8(c.shown))
            << c.address;
    }
}

TEST(PhotoDownloadQuestion, TheProgramsDatabaseAsksThroughTheDialogsWithFourButtons)
{
    TTestDialogs dialogs;
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    ASSERT_NE(gBazaYK->Pytania, nullptr);
    // One answer per call, in order; the fifth, -1, is expected back as -1 rather than as any of
    // the four answers.
    dialogs.Buttons = {0, 1, 2, 3, -1};
    const int expected[] = {kOdpTak, kOdpTakNaWszystkie, kOdpNie, kOdpNieNaWszystkie, -1};
    for (int answer : expected)
        EXPECT_EQ(gBazaYK->Pytania->AskDownloadZdjecie(QStringLiteral("http://host/a.jpg")), answer);
    // Five questions were asked, so five button lists were recorded, one per call.
    ASSERT_EQ(dialogs.ButtonLists.size(), 5);
    EXPECT_EQ(dialogs.ButtonLists.front(), (QStringList{QStringLiteral("Tak"), QStringLiteral("Tak na wszystkie"),
                                                        QStringLiteral("Nie"), QStringLiteral("Nie na wszystkie")}));
    EXPECT_TRUE(dialogs.ButtonQuestions.front().startsWith(QStringLiteral("Pobieranie zdjęć z internetu|")));
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
}

// A photo that takes long to come shows a modal window; "Przerwij" stops the download at once, which then fails
// as any other: the address stays and nothing is kept.
TEST(PhotoDownload, ASlowDownloadShowsAWindowThatStopsIt)
{
    using testhttps::TestServer;
    TTestDialogs dialogs;
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    TestServer server;
    ASSERT_TRUE(server.Start());
    // The header promises 300 bytes, and the body comes in drips 100 ms apart, so the download is
    // still running when the window is checked.
    server.response = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 300\r\n\r\n";
    server.tail = TestServer::Tail::Drip;
    server.drip = QByteArray(300, 'p');
    server.dripMs = 100;
    QTemporaryDir cache;
    YK_Baza& baza = *gBazaYK;
    baza.FolderCache = cache.path();
    baza.OstatniPlik = QStringLiteral("/dane/drzewo.yk8");
    const QString address = "http://" + server.Host() + "/zdj/a.png";
    const int32_t id = baza.NewId();
    baza.AddMultimedia({id, address});
    dialogs.Buttons = {0}; // "Tak"

    QString title, text, button;
    bool modal = false;
    // GetZdjecieFile blocks in the window's event loop, so the window can only be read and clicked
    // from a timer that polls every 20 ms.
    QTimer stopper;
    QObject::connect(&stopper, &QTimer::timeout, [&] {
        auto* window = dynamic_cast<TFormPobieranieZdjecia*>(QApplication::activeModalWidget());
        // A poll can run before the window exists or is shown; it waits for the next one.
        if (!window || !window->isVisible())
            return;
        // The timer stops before the click, so a later poll cannot act on the window a second
        // time.
        stopper.stop();
        title = window->windowTitle();
        text = window->Label->text();
        button = window->ButtonPrzerwij->text();
        modal = window->isModal();
        window->ButtonPrzerwij->click();
    });
    stopper.start(20);
    // A stopped download fails like any other, so the photo's address comes back instead of a file
    // in the cache.
    EXPECT_EQ(baza.GetZdjecieFile(id, true), address);
    EXPECT_EQ(title, QStringLiteral("Pobieranie zdjęć z internetu"));
    EXPECT_EQ(text, QStringLiteral("Pobieranie zdjęcia z internetu..."));
    EXPECT_EQ(button, QStringLiteral("Przerwij"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(QDir(cache.path()).entryList(QDir::Files).isEmpty());
    // Waits up to 20 s for the server to see its one client leave, proving the connection was
    // dropped and not left to finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.clientsGone == 1; }, 20000)) << "the download has stopped";
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
}

// A photo is fetched as it is: the request asks for no compression, and a reply compressed anyway fails as any
// other, whole or cut off (the first half of a JPEG still reads as a picture); nothing of it stays in the cache.
TEST(PhotoDownload, ACompressedReplyLeavesNothingInTheCache)
{
    using namespace testhttps;
    TTestDialogs dialogs;
    SetUiDialogs(&dialogs);
    CreateProgramObjects();
    QImage image(160, 120, QImage::Format_RGB32);
    quint32 noise = 1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Each pixel takes the next value of a linear congruential sequence from seed 1, so
            // the JPEG is noise yet the same bytes on every run.
            noise = noise * 1103515245u + 12345u;
            image.setPixel(x, y, noise >> 8);
        }
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(image.save(&buffer, "JPG", 90));
    TestServer server;
    ASSERT_TRUE(server.Start());
    QTemporaryDir cache;
    YK_Baza& baza = *gBazaYK;
    baza.FolderCache = cache.path();
    baza.OstatniPlik = QStringLiteral("/dane/drzewo.yk8");
    struct Case {
        const char* name;
        QByteArray response;
        bool cached;
    };
    const Case kCases[] = {
        {"gzip", EncodedReply(jpeg, "gzip", "image/jpeg"), false},
        {"gzip cut halfway", EncodedReply(jpeg, "gzip", "image/jpeg", false), false},
        {"deflate", EncodedReply(jpeg, "deflate", "image/jpeg"), false},
        {"identity", EncodedReply(jpeg, "identity", "image/jpeg"), true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the count of one below covers only this case's request.
        server.requests.clear();
        server.response = c.response;
        const int32_t id = baza.NewId();
        const QString address = "http://" + server.Host() + "/zdj/" + QString::number(id) + ".jpg";
        // A fresh id and address each case, so no earlier case's cached file or record can answer
        // for this one.
        baza.AddMultimedia({id, address});
        dialogs.Buttons = {0}; // "Tak"
        const QString file = baza.GetZdjecieFile(id, true);
        // Hidden entries count too, so a left-over partial file would fail the empty check.
        const QStringList kept = QDir(cache.path()).entryList(QDir::Files | QDir::Hidden);
        if (c.cached) {
            EXPECT_EQ(kept, QStringList{QFileInfo(file).fileName()});
            QFile photo(file);
            ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
            EXPECT_TRUE(photo.readAll() == jpeg);
            // The kept photo is removed, so the cache is empty again for any case that follows.
            QFile::remove(file);
        } else {
            EXPECT_EQ(file, address);
            EXPECT_TRUE(kept.isEmpty()) << kept.join(u' ').toStdString();
        }
        ASSERT_EQ(server.requests.size(), 1);
        // Every case, including the compressed ones, must have asked for "identity" only.
        EXPECT_EQ(AcceptedEncodings(server.requests.first()), "identity");
    }
    DestroyProgramObjects();
    SetUiDialogs(nullptr);
}
