/*
 * Tests how a photo entry's stored text becomes a file to show. Local and "[#]" paths are resolved
 * against the data file, and downloads are cached under MD5Hex of OstatniPlik plus the address,
 * with the address path's extension. Downloads happen only after a question, the answers are
 * honoured, and only real pictures are kept. The fixture gives YK_Baza a temporary cache folder, a
 * fixed data file, a FakeQuestions and a Pobieranie lambda that records each address, writes body_
 * and returns serverOk_. The second group clears Pobieranie so that the program's own HTTP
 * download runs against a local server, under its size and time limits.
 */
#include "genealogy/yk_zdjecia.h"

#include "render/miniaturyunit.h"
#include "services/http_manager.h"
#include "support/https_test_server.h"
#include "support/working_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Answers with a fixed button and counts the questions.
class FakeQuestions : public YK_PhotoQuestions {
public:
    // Gives the preset answer each time; tests read asked to see whether GetZdjecieFile asked at
    // all, so a cache hit leaves it unchanged.
    int AskDownloadZdjecie(const QString& address) override
    {
        ++asked;
        lastAddress = address;
        return answer;
    }
    // kOdpNie by default, so a test gets a download only after setting a yes answer.
    int answer = kOdpNie;
    int asked = 0;
    QString lastAddress;
};

class YKZdjeciaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cache folder is created up front, before any GetZdjecieFile call can write into it.
        cache_ = dir_.filePath(QStringLiteral("Download"));
        QDir().mkpath(cache_);
        baza_.FolderCache = cache_;
        // OstatniPlik is part of every cache name, so fixing it makes CacheName predictable.
        baza_.OstatniPlik = QStringLiteral("/dane/drzewo.yk8");
        baza_.Pytania = &questions_;
        // The lambda writes body_ at the given name even when it then reports failure, so an empty
        // cache after a failed or non-picture download shows that nothing written for it was kept.
        baza_.Pobieranie = [this](const QString& url, const QString& local) {
            fetched_.append(url);
            QFile f(local);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(body_);
            return serverOk_;
        };
        // A 4x3 red PNG is saved and read back, so a default download is a decodable picture;
        // tests replace or cut body_ to make bad ones.
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString png = dir_.filePath(QStringLiteral("p.png"));
        picture.save(png);
        QFile f(png);
        f.open(QIODevice::ReadOnly);
        body_ = f.readAll();
    }

    // Ids count up from 1 and every call makes a new entry, so the same address can be added again
    // under a fresh id.
    int32_t AddPhoto(const QString& file)
    {
        const int32_t id = next_++;
        baza_.AddMultimedia({id, file});
        return id;
    }

    QString CacheName(const QString& address, const QString& extension) const
    {
        return QDir(cache_).filePath(MD5Hex(baza_.OstatniPlik + address) + extension);
    }

    // Lists files only, so a folder at a cache name does not count.
    QStringList CacheFiles() const { return QDir(cache_).entryList(QDir::Files); }

    QTemporaryDir dir_;
    QString cache_;
    YK_Baza baza_;
    FakeQuestions questions_;
    QStringList fetched_;
    QByteArray body_;
    bool serverOk_ = true;
    int32_t next_ = 1;
};

// Ids -1 and 99 have no entry and give an empty text.
TEST_F(YKZdjeciaTest, StoredTextsAndUnknownIds)
{
    EXPECT_EQ(baza_.GetZdjecieFile(-1, true), QString());
    EXPECT_EQ(baza_.GetZdjecieFile(99, true), QString());
    const int32_t local = AddPhoto(QStringLiteral("/zdjecia/a.jpg"));
    const int32_t relative = AddPhoto(QStringLiteral("[#]\\zdj\\a.jpg"));
    const int32_t inHost = AddPhoto(QStringLiteral("http://host.example/foto"));
    const int32_t ftp = AddPhoto(QStringLiteral("ftp://host/a.jpg"));
    const int32_t query = AddPhoto(QStringLiteral("http://host/get.php?f=a.jpg"));
    // With downloads on, each of these five stored texts comes back exactly as stored, and nothing
    // is asked or fetched.
    for (int32_t id : {local, relative, inHost, ftp, query})
        EXPECT_EQ(baza_.GetZdjecieFile(id, true), baza_.FindMultimedia(id)->Plik);
    EXPECT_EQ(questions_.asked, 0);
    EXPECT_TRUE(fetched_.isEmpty());

    // "[#]" at the start means the multimedia folder beside ImportowanyPlik, with backslashes
    // turned into slashes; a "[#]" further in stays as written, and an empty path stays empty.
    baza_.ImportowanyPlik = QStringLiteral("/dane/drzewo.yk8");
    EXPECT_EQ(ResolveMultimediaPath(baza_, QStringLiteral("[#]\\zdj\\a.jpg")),
              QStringLiteral("/dane/multimedia/zdj/a.jpg"));
    EXPECT_EQ(ResolveMultimediaPath(baza_, QStringLiteral("/x/[#]a.jpg")), QStringLiteral("/x/[#]a.jpg"));
    EXPECT_EQ(ResolveMultimediaPath(baza_, QString()), QString());
}

// A relative photo path belongs to the data file: beside it first, then as written (in the working folder); an
// absolute path, an address and a "[#]" path as before. The working folder's twarz.jpg used to win.
TEST_F(YKZdjeciaTest, RelativePathsAreLookedUpBesideTheDataFileFirst)
{
    // Empty files are enough for these cases.
    QTemporaryDir data, work;
    const QDir d(data.path()), w(work.path());
    ASSERT_TRUE(d.mkpath("zdj") && d.mkpath("multimedia/zdj"));
    for (const QString& path : {d.filePath("twarz.jpg"), w.filePath("twarz.jpg"), d.filePath("tylko_obok.jpg"),
                                w.filePath("tylko_tutaj.jpg"), d.filePath("zdj/a.jpg"), w.filePath("absolutna.jpg")}) {
        QFile photo(path);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    }
    // drzewo.yk8 itself is never created; resolving needs only its path.
    baza_.ImportowanyPlik = d.filePath("drzewo.yk8");
    struct Case {
        QString path;
        QString resolved;
    };
    // twarz.jpg exists in both folders and the one beside the data file wins. tylko_tutaj.jpg,
    // found only in the working folder, and brak.jpg, found nowhere, come back as written.
    // Absolute paths come back unchanged whether or not they exist.
    const Case kCases[] = {
        {"twarz.jpg", d.filePath("twarz.jpg")},
        {"tylko_obok.jpg", d.filePath("tylko_obok.jpg")},
        {"tylko_tutaj.jpg", "tylko_tutaj.jpg"},
        {"zdj\\a.jpg", d.filePath("zdj/a.jpg")},
        {"brak.jpg", "brak.jpg"},
        {w.filePath("absolutna.jpg"), w.filePath("absolutna.jpg")},
        {w.filePath("brak.jpg"), w.filePath("brak.jpg")},
        {"[#]\\zdj\\a.jpg", d.filePath("multimedia/zdj/a.jpg")},
        {"http://host/twarz.jpg", "http://host/twarz.jpg"},
    };
    // The loop runs within working's lifetime after Ok() confirmed it; tylko_tutaj.jpg exists only
    // in work.
    const WorkingFolder working(work.path());
    ASSERT_TRUE(working.Ok());
    for (const Case& c : kCases)
        EXPECT_EQ(ResolveMultimediaPath(baza_, c.path), c.resolved) << qPrintable(c.path);
}

// The cache name's extension used to be whatever followed the address's last dot.
TEST_F(YKZdjeciaTest, CacheExtensionComesFromTheAddressPathOnly)
{
    // Only http and https addresses with a host give an extension, lower-cased, and the query and
    // fragment play no part. "%2F" stays inside the name. A path with ".." segments or backslashes
    // gives none, and so does a .php path even with a.jpg in its query.
    struct Case {
        const char* address;
        const char* extension;
    } cases[] = {
        {"http://h/a.jpg", ".jpg"},
        {"HTTPS://h/b/c.JPEG", ".jpeg"},
        {"http://h/a.png?x=/../../../etc/x.sh", ".png"},
        {"http://h/a.gif#/../../x.sh", ".gif"},
        {"http://h/..%2F..%2Fa.bmp", ".bmp"},
        {"http://h/a.jpg/../../x.exe", ""},
        {"http://h/a.php?f=a.jpg", ""},
        {"http://h.jpg", ""},
        {"http://h/a.jpg\\..\\..\\x", ""},
        {"ftp://h/a.jpg", ""},
        {"file:///tmp/a.jpg", ""},
        {"http:///a.jpg", ""},
        {"/local/a.jpg", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(PhotoAddressExtension(QString::fromUtf8(c.address)), QString::fromUtf8(c.extension));
    }
    // The same address is now downloaded for real; its ".." parts in the query must not move the
    // file out of the cache folder.
    questions_.answer = kOdpTak;
    const QString tricky = QStringLiteral("http://h/a.png?x=/../../../etc/x.sh");
    const QString got = baza_.GetZdjecieFile(AddPhoto(tricky), true);
    EXPECT_EQ(got, CacheName(tricky, QStringLiteral(".png")));
    // The parent folder of the result is compared with the cache folder itself, and exactly one
    // file may exist there.
    EXPECT_EQ(QFileInfo(got).absolutePath(), QFileInfo(cache_).absoluteFilePath());
    EXPECT_EQ(CacheFiles().size(), 1);
}

TEST_F(YKZdjeciaTest, DownloadsAfterYesIntoTheCache)
{
    const QString address = QStringLiteral("http://host/b/c.jpg");
    const int32_t id = AddPhoto(address);
    questions_.answer = kOdpTak;
    // The first call asks once about this exact address, fetches once and returns the cache file.
    const QString local = baza_.GetZdjecieFile(id, true);
    EXPECT_EQ(local, CacheName(address, QStringLiteral(".jpg")));
    EXPECT_TRUE(QFileInfo::exists(local));
    EXPECT_EQ(fetched_, QStringList{address});
    EXPECT_EQ(questions_.lastAddress, address);
    // Found in the cache: no question, no fetch, also while yes to all is off.
    questions_.answer = kOdpNie;
    EXPECT_EQ(baza_.GetZdjecieFile(id, true), local);
    EXPECT_EQ(questions_.asked, 1);
    EXPECT_EQ(fetched_.size(), 1);
    // Without downloads the stored address comes back, and the cache is not looked at.
    EXPECT_EQ(baza_.GetZdjecieFile(id, false), address);
    // The same address under another data file is another cache file.
    baza_.OstatniPlik = QStringLiteral("/dane/inne.yk8");
    // Only the computed names are compared; nothing is fetched under the other data file.
    EXPECT_NE(CacheName(address, QStringLiteral(".jpg")), local);
}

// A pipe or a folder at the cached photo's name was handed on as the photo, and the pipe hung its reader.
TEST_F(YKZdjeciaTest, OnlyAFileAtTheCachedNameIsThePhoto)
{
    // For each kind, the node is made at the exact cache name before the address is first
    // requested; GetZdjecieFile must then return the address and leave the node as it was.
    questions_.answer = kOdpTak;
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "folder");
        const QString address = QStringLiteral("http://host/%1.png").arg(pipe ? "fifo" : "folder");
        const QString local = CacheName(address, QStringLiteral(".png"));
        // mkfifo takes the name in the file system's encoding, with mode 0600.
        ASSERT_TRUE(pipe ? mkfifo(QFile::encodeName(local).constData(), 0600) == 0 : QDir().mkdir(local));
        EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(address), true), address);
        const QFileInfo node(local);
        EXPECT_FALSE(node.isFile());
        EXPECT_TRUE(pipe ? !node.isDir() && node.exists() : node.isDir());
    }
}

// An error page or a cut-off body used to become the person's photo; the first half of a JPEG still decodes, grey
// below.
TEST_F(YKZdjeciaTest, OnlyAPictureBodyCounts)
{
    // The pixel formula stays within a byte: x*4 and y*4 reach at most 252 for 64 pixels, and
    // (x*y) & 0xFF wraps blue.
    questions_.answer = kOdpTak;
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(noise.save(&buffer, "JPG", 95));
    struct Case {
        QByteArray body;
        bool serverOk;
    } cases[] = {
        {"<html><body>404 Not Found</body></html>", true},
        {QByteArray(), true},
        {body_.left(body_.size() / 3), true},
        {jpeg.left(jpeg.size() / 2), true},
        {body_, false}, // the download itself failed (status, size or connection)
    };
    // n gives each case its own address, p0.png to p4.png, so no earlier case's cache file can
    // answer.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        // Each case sets what the lambda writes and returns; the last writes the full PNG but
        // reports failure.
        body_ = c.body;
        serverOk_ = c.serverOk;
        const QString address = QStringLiteral("http://host/p%1.png").arg(n++);
        EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(address), true), address);
        EXPECT_TRUE(CacheFiles().isEmpty()) << CacheFiles().join(' ').toStdString();
    }
}

// The side file once had a name anyone could foresee: a file or link planted there was removed or written.
TEST_F(YKZdjeciaTest, DownloadNeverTouchesWhatLiesUnderTheOldSideNameAndAFailureLeavesNothing)
{
    // Before either download, a symlink to moje.txt sits at a's .part name and the file in planted
    // sits at b's.
    questions_.answer = kOdpTak;
    const QString mine = dir_.filePath(QStringLiteral("moje.txt"));
    const QString a = QStringLiteral("http://host/a.png");
    const QString b = QStringLiteral("http://host/b.png");
    QFile file(mine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("moje");
    file.close();
    ASSERT_TRUE(QFile::link(mine, CacheName(a, QStringLiteral(".part"))));
    QFile planted(CacheName(b, QStringLiteral(".part")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.write("obce");
    planted.close();
    // Hidden and system entries are listed too, sorted by name, so any leftover temporary would
    // show.
    auto entries = [this] {
        return QDir(cache_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    };

    // Both downloads still land at their .png names despite the nodes at the .part names.
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(a), true), CacheName(a, QStringLiteral(".png")));
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(b), true), CacheName(b, QStringLiteral(".png")));
    EXPECT_TRUE(QFileInfo(CacheName(a, QStringLiteral(".part"))).isSymLink());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "moje");
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), "obce");
    const QStringList before = entries();
    // Four entries: the two .part nodes and the two .png files.
    EXPECT_EQ(before.size(), 4);

    // c's download fails, and the listing must then match the earlier one exactly.
    serverOk_ = false;
    const QString c = QStringLiteral("http://host/c.png");
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(c), true), c);
    EXPECT_EQ(entries(), before) << "a failed download leaves nothing behind";
}

TEST_F(YKZdjeciaTest, AnswersForAllPhotos)
{
    // "Nie" asks again for the next photo.
    questions_.answer = kOdpNie;
    const QString a = QStringLiteral("http://h/a.jpg");
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(a), true), a);
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(QStringLiteral("http://h/b.jpg")), true), QStringLiteral("http://h/b.jpg"));
    // Two Nie answers mean two questions and no fetch.
    EXPECT_EQ(questions_.asked, 2);
    EXPECT_TRUE(fetched_.isEmpty());

    // "Tak na wszystkie": later photos of this data file download without a question.
    questions_.answer = kOdpTakNaWszystkie;
    // Tak na wszystkie answers the third question and c is fetched. d then downloads with no
    // question although the preset answer is Nie, so asked stays 3 and two addresses were fetched.
    EXPECT_NE(baza_.GetZdjecieFile(AddPhoto(QStringLiteral("http://h/c.jpg")), true), QStringLiteral("http://h/c.jpg"));
    questions_.answer = kOdpNie;
    EXPECT_NE(baza_.GetZdjecieFile(AddPhoto(QStringLiteral("http://h/d.jpg")), true), QStringLiteral("http://h/d.jpg"));
    EXPECT_EQ(questions_.asked, 3);
    EXPECT_EQ(fetched_.size(), 2);

    // It does not carry over to a data file imported later.
    baza_.OstatniPlik = QStringLiteral("/dane/inne.yk8");
    // Under inne.yk8 the fourth question is asked, and its Nie leaves e unfetched.
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(QStringLiteral("http://h/e.jpg")), true), QStringLiteral("http://h/e.jpg"));
    EXPECT_EQ(questions_.asked, 4);
    EXPECT_EQ(fetched_.size(), 2);

    // "Nie na wszystkie": no more questions in this run; cached photos are not looked up either.
    questions_.answer = kOdpNieNaWszystkie;
    // f is asked the fifth time and refused. Back under drzewo.yk8, c under a fresh id, whose
    // cache file exists, returns its address without a question. PobieranieDozwolone is then
    // false.
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(QStringLiteral("http://h/f.jpg")), true), QStringLiteral("http://h/f.jpg"));
    baza_.OstatniPlik = QStringLiteral("/dane/drzewo.yk8");
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(QStringLiteral("http://h/c.jpg")), true), QStringLiteral("http://h/c.jpg"));
    EXPECT_EQ(questions_.asked, 5);
    EXPECT_FALSE(baza_.PobieranieDozwolone);
}

TEST_F(YKZdjeciaTest, NoQuestionsMeansNoDownload)
{
    // Without a question object nothing is fetched and the address comes back.
    baza_.Pytania = nullptr;
    const QString a = QStringLiteral("http://h/a.jpg");
    EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(a), true), a);
    EXPECT_TRUE(fetched_.isEmpty());
}

TEST_F(YKZdjeciaTest, QuestionTextWrapsTheAddress)
{
    // A blank line separates the question from the address, and each "/" after the scheme's "//"
    // is written as " / ".
    EXPECT_EQ(PobieranieZdjeciaTresc(QStringLiteral("http://host/b/c.jpg")),
              QStringLiteral("Czy chcesz pobrać zdjęcie z internetu?\r\n\r\nhttp://host / b / c.jpg"));
}

} // namespace

namespace {

// Serves a picture, a 404 page and an HTML page named like a picture, for the program's own download.
class PhotoServer : public QObject {
public:
    // Listens on localhost at a port the system picks. Each connection's request is buffered per
    // socket until the header ends, then answered once and closed; sockets delete themselves when
    // they disconnect.
    explicit PhotoServer(QByteArray png)
        : png_(std::move(png))
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

private:
    // The path is the request line's second word: GET /missing/b.png HTTP/1.1 gives
    // /missing/b.png. /missing answers 404 and /page answers 200, both with HTML, and both claim
    // image/png, so only the status or the body can mark the download as bad.
    void Answer(QTcpSocket* socket)
    {
        request_[socket] += socket->readAll();
        if (!request_[socket].contains("\r\n\r\n"))
            return;
        const QByteArray path = request_[socket].split(' ').value(1);
        QByteArray status = "200 OK";
        QByteArray body = png_;
        if (path.startsWith("/missing")) {
            status = "404 Not Found";
            body = "<html>nie ma</html>";
        } else if (path.startsWith("/page")) {
            body = "<html>to nie jest zdjecie</html>";
        }
        // Content-Length matches the body exactly, and Connection: close with disconnectFromHost
        // ends the exchange after this reply.
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: image/png\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        // The buffer is dropped once the request is answered.
        request_.remove(socket);
    }

    QTcpServer server_;
    QByteArray png_;
    QHash<QTcpSocket*, QByteArray> request_;
};

TEST_F(YKZdjeciaTest, DownloadsThroughHttpOnlyRealPictures)
{
    PhotoServer server(body_);
    ASSERT_TRUE(server.Address(QString()).contains(QLatin1Char(':')));
    baza_.Pobieranie = nullptr; // the program's HTTP download
    questions_.answer = kOdpTak;
    const QString good = server.Address(QStringLiteral("/zdj/a.png"));
    const QString local = baza_.GetZdjecieFile(AddPhoto(good), true);
    EXPECT_EQ(local, CacheName(good, QStringLiteral(".png")));
    // The kept file must load as an image, not just exist.
    EXPECT_FALSE(QImage(local).isNull());
    for (const char* path : {"/missing/b.png", "/page/c.png"}) {
        SCOPED_TRACE(path);
        const QString address = server.Address(QString::fromUtf8(path));
        EXPECT_EQ(baza_.GetZdjecieFile(AddPhoto(address), true), address);
    }
    // Only the good picture stays in the cache.
    EXPECT_EQ(CacheFiles(), QStringList{QFileInfo(local).fileName()});
}

// An endless, too large or dripping photo is a failed download as any other: the address stays, nothing is
// kept, and the server sees its client go.
TEST_F(YKZdjeciaTest, ADownloadOverItsLimitsFailsAsAnyOther)
{
    using testhttps::TestServer;
    baza_.Pobieranie = nullptr; // the program's HTTP download
    questions_.answer = kOdpTak;
    // Both limits are globals, saved here and restored after the loop so that later tests see
    // their old values.
    const qint64 savedLimit = gHttpDownloadMaxBytes;
    const int savedTime = gHttpTimeoutMs;
    // With a 100000-byte limit, the announced body of 100001 bytes is one byte over.
    gHttpDownloadMaxBytes = 100000;
    struct Case {
        const char* name;
        QByteArray response;
        TestServer::Tail tail;
        int timeLimitMs;
        bool kept;
    };
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n";
    // The endless case sends a header with no Content-Length and an endless tail. The dripping
    // case announces body_'s full length and has 1000 ms, while the server drips every 100 ms.
    const Case kCases[] = {
        {"a picture within the limits", testhttps::HttpReply(200, body_, "image/png"), TestServer::Tail::None, 30000,
         true},
        {"endless", head + "\r\n", TestServer::Tail::Endless, 30000, false},
        {"announced too large", testhttps::HttpReply(200, QByteArray(100001, 'x'), "image/png"), TestServer::Tail::None,
         30000, false},
        {"dripping", head + "Content-Length: " + QByteArray::number(body_.size()) + "\r\n\r\n",
         TestServer::Tail::Drip, 1000, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TestServer server;
        ASSERT_TRUE(server.Start());
        server.response = c.response;
        server.tail = c.tail;
        server.drip = body_;
        server.dripMs = 100;
        gHttpTimeoutMs = c.timeLimitMs;
        // Spaces become underscores, e.g. /zdj/announced_too_large.png, so each case has its own
        // address and cache name.
        const QString address = "http://" + server.Host() + "/zdj/" + QString::fromUtf8(c.name).replace(' ', '_') + ".png";
        const QString got = baza_.GetZdjecieFile(AddPhoto(address), true);
        EXPECT_EQ(got, c.kept ? CacheName(address, QStringLiteral(".png")) : address);
        EXPECT_EQ(CacheFiles().size(), c.kept ? 1 : 0);
        // The cache folder is removed and remade so each case counts only its own file.
        QDir(cache_).removeRecursively();
        QDir().mkpath(cache_);
        // For cases with a tail, the test waits up to 20 s for the server to count one departed
        // client.
        if (c.tail != TestServer::Tail::None) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return server.clientsGone == 1; }, 20000))
                << "the server stops sending once its client has gone";
        }
    }
    gHttpDownloadMaxBytes = savedLimit;
    gHttpTimeoutMs = savedTime;
}

} // namespace
