#include "render/decode_budget.h"
#include "render/picture_file_check.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits (with a generous ceiling) until `count` requests wait for the budget.
bool WaitForWaiting(const DecodeBudget& budget, int count)
{
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (budget.Waiting() != count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A request on a thread of its own, holding its bytes until told to let go.
class Request {
public:
    Request(DecodeBudget& budget, qint64 bytes)
        : thread_([this, &budget, bytes] {
              DecodeBudget::Hold hold = budget.Reserve(bytes);
              served_ = true;
              while (!letGo_)
                  std::this_thread::sleep_for(1ms);
          })
    {
    }
    ~Request() { LetGo(); }
    bool Served() const { return served_; }
    // Returns once its bytes are given back.
    void LetGo()
    {
        letGo_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> served_{false};
    std::atomic<bool> letGo_{false};
    std::thread thread_;
};

// A JPEG's headers up to its first scan: an APP0 segment, the frame of `marker` with the components' sampling
// factors, and a scan of the first `inScan` components.
QByteArray JpegHeaders(unsigned char marker, int width, int height, std::vector<std::pair<int, int>> sampling,
                       int inScan)
{
    QByteArray b("\xFF\xD8", 2);
    b.append("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    const int n = int(sampling.size());
    b.append(char(0xFF)).append(char(marker));
    const int frameLength = 8 + 3 * n;
    b.append(char(frameLength >> 8)).append(char(frameLength & 0xFF)).append(char(8));
    b.append(char(height >> 8)).append(char(height & 0xFF)).append(char(width >> 8)).append(char(width & 0xFF));
    b.append(char(n));
    for (int c = 0; c < n; ++c)
        b.append(char(c + 1)).append(char((sampling[size_t(c)].first << 4) | sampling[size_t(c)].second)).append(char(0));
    const int scanLength = 6 + 2 * inScan;
    b.append("\xFF\xDA", 2).append(char(scanLength >> 8)).append(char(scanLength & 0xFF)).append(char(inScan));
    for (int c = 0; c < inScan; ++c)
        b.append(char(c + 1)).append(char(0));
    b.append(char(0)).append(char(63)).append(char(0));
    b.append("\xFF\xD9", 2);
    return b;
}

qint64 WholeImageBytes(const QByteArray& jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return JpegWholeImageBytes(buffer);
}

} // namespace

TEST(DecodeBudget, ServesRequestsInTheOrderAsked)
{
    DecodeBudget budget(100);
    // Declared first, so that a failed check lets the first go before it waits for the others.
    std::optional<Request> large, small;
    DecodeBudget::Hold first = budget.Reserve(60);
    large.emplace(budget, 50);
    ASSERT_TRUE(WaitForWaiting(budget, 1));
    // This one would fit beside the first, but a request asked before it is waiting.
    small.emplace(budget, 10);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(small->Served());
    EXPECT_EQ(budget.Waiting(), 2);
    EXPECT_EQ(budget.HeldBytes(), 60);

    first.Release();
    ASSERT_TRUE(WaitForWaiting(budget, 0));
    while (!large->Served() || !small->Served())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(budget.HeldBytes(), 60);
    large->LetGo();
    small->LetGo();
    EXPECT_EQ(budget.HeldBytes(), 0);
}

TEST(DecodeBudget, ARequestLargerThanTheWholeBudgetRunsAlone)
{
    DecodeBudget budget(100);
    std::optional<Request> huge, next;
    DecodeBudget::Hold small = budget.Reserve(10);
    huge.emplace(budget, 500);
    ASSERT_TRUE(WaitForWaiting(budget, 1));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(huge->Served()) << "it waits until nothing else is held";

    small.Release();
    ASSERT_TRUE(WaitForWaiting(budget, 0));
    while (!huge->Served())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(budget.HeldBytes(), 500);
    next.emplace(budget, 1);
    ASSERT_TRUE(WaitForWaiting(budget, 1));
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(next->Served()) << "nothing runs beside it";
    huge->LetGo();
    ASSERT_TRUE(WaitForWaiting(budget, 0));
    while (!next->Served())
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(budget.HeldBytes(), 1);
}

TEST(DecodeBudget, JpegWholeImageArraysAreCountedAndTooLargeOnesRefused)
{
    constexpr unsigned char kBaseline = 0xC0, kProgressive = 0xC2;
    const std::vector<std::pair<int, int>> yuv420 = {{2, 2}, {1, 1}, {1, 1}};
    const std::vector<std::pair<int, int>> yuv444 = {{1, 1}, {1, 1}, {1, 1}};
    // Bytes libjpeg passes over: stuffed pairs, a stray byte, a comment too short for its length.
    const auto withStrays = [](QByteArray jpeg) {
        return jpeg.insert(20, QByteArray::fromHex("ff0012ff00fffe0000")).insert(2, QByteArray::fromHex("ff00"));
    };
    struct Case {
        const char* what;
        QByteArray headers;
        qint64 bytes;
    };
    const Case cases[] = {
        {"baseline, one scan", JpegHeaders(kBaseline, 8000, 6000, yuv420, 3), 0},
        // Luma 1000 x 750 blocks, each chroma 500 x 375, 128 bytes a block.
        {"progressive", JpegHeaders(kProgressive, 8000, 6000, yuv420, 3), 144'000'000},
        {"baseline, a scan for each component", JpegHeaders(kBaseline, 8000, 6000, yuv420, 1), 144'000'000},
        {"progressive grey", JpegHeaders(kProgressive, 8000, 6000, {{1, 1}}, 1), 96'000'000},
        // Luma 3 x 2 blocks rounded up to whole 2 x 2 units: 4 x 2; each chroma 2 x 1.
        {"odd size", JpegHeaders(kProgressive, 17, 9, yuv420, 3), (8 + 2 + 2) * 128},
        {"too large", JpegHeaders(kProgressive, 30000, 30000, yuv444, 3), qint64(3750) * 3750 * 3 * 128},
        {"no JPEG", QByteArray("GIF89a"), -1},
        {"scan before its frame", QByteArray("\xFF\xD8\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 12), -1},
        {"cut short", JpegHeaders(kProgressive, 8000, 6000, yuv420, 3).left(30), -1},
        {"progressive with strays after its start and before its frame",
         withStrays(JpegHeaders(kProgressive, 8000, 6000, yuv420, 3)), 144'000'000},
        {"baseline with strays", withStrays(JpegHeaders(kBaseline, 8000, 6000, yuv420, 3)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WholeImageBytes(c.headers), c.bytes) << c.what;
    EXPECT_GT(cases[5].bytes, kMaxJpegWholeImageBytes);

    // Such a file is refused as unreadable before anything is decoded; a real progressive photo is read.
    QTemporaryDir dir;
    QFile huge(QDir(dir.path()).filePath("huge.jpg"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    huge.write(cases[5].headers);
    huge.close();
    EXPECT_TRUE(ReadPictureLimited(huge.fileName(), QRect(), QSize(100, 100)).isNull());
    EXPECT_EQ(DecodeBudget::Photos().HeldBytes(), 0);

    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    const QString progressive = QDir(dir.path()).filePath("progressive.jpg");
    QImageWriter writer(progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(photo));
    QFile file(progressive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(JpegWholeImageBytes(file), 0);
    const QImage cut = ReadPictureLimited(progressive, QRect(0, 0, 320, 240), QSize(40, 30));
    ASSERT_EQ(cut.size(), QSize(40, 30));
    EXPECT_NEAR(QColor(cut.pixel(20, 15)).red(), 200, 8);
}
