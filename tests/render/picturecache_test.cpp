/*
 * Tests the picture cache that turns encoded image bytes into decoded pictures, keyed by the
 * bytes' content. Repeated bytes share one decoded picture, a byte budget drops the least recently
 * used entries, borrowed bytes are copied, and lookups from several threads stay consistent. The
 * helpers encode solid-colour QImages to PNG, PPM or JPEG in memory, read a picture's pixel
 * through its stride, and give the cost the cache is expected to charge for one entry. Several
 * cases go through PdfLibrary instead: they add a picture from a file or a byte string, draw it,
 * then rasterise or save the page, so the cache is exercised the way the renderer uses it.
 */
#include "render/pdf/picturecache.h"

#include "render/pdf/pdflibrary.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using pdfdraw::Picture;
using pdfdraw::PictureCache;

namespace {

// Encodes through a write-only QBuffer at quality 95, which only affects lossy formats such as
// JPEG. The returned bytes are what the cache is looked up by.
QByteArray Encoded(const QImage& image, const char* format)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return buffer.data();
}

// An opaque RGB32 image of one colour. The 40 x 30 default is the size the cost and page checks
// below assume.
QImage Solid(QColor colour, int w = 40, int h = 30)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray SolidPng(QColor colour, int w = 40, int h = 30) { return Encoded(Solid(colour, w, h), "PNG"); }

// Decoded pixel of a picture as (r, g, b).
QColor PixelOf(const Picture& picture, int x, int y)
{
    // Finds the row by the picture's stride rather than by width * 4, then reads the pixel as one
    // 32-bit word that QColor::fromRgb splits into channels.
    const auto* row = reinterpret_cast<const quint32*>(picture.pixels + size_t(y) * picture.stride);
    return QColor::fromRgb(row[x]);
}

// The expected charge for one entry is four bytes per decoded pixel plus the encoded bytes kept.
// For example, a 40 x 30 PNG of n bytes costs 4800 + n.
size_t CostOf(const QByteArray& bytes, int w, int h) { return size_t(w) * 4 * size_t(h) + size_t(bytes.size()); }

// A page showing the picture of `file` over its whole area, rasterised; the colour at its centre.
QColor DrawnFromFile(const QString& file)
{
    // A fresh PdfLibrary on each call, so the second call in a test can only reuse a decoded
    // picture through the shared cache.
    PdfLibrary pdf;
    pdf.SetPageDimensions(40, 30);
    pdf.SetOrigin(1);
    // An id below 1 means the file could not be added. The default, invalid QColor is then
    // returned so the caller's comparison fails.
    const int id = pdf.AddImageFromFile(file, 0);
    if (id < 1)
        return {};
    pdf.SelectImage(id);
    pdf.DrawImage(0, 0, 40, 30);
    // At 72 dpi one page point is one pixel, so (20, 15) is the centre of the 40 x 30 page.
    const QImage page = QImage::fromData(pdf.RenderPageToString(72, 1, PdfLibrary::kFormatPng), "PNG");
    return page.pixelColor(20, 15);
}

} // namespace

TEST(PictureCache, SameBytesGiveTheSamePictureWithoutDecodingAgain)
{
    PictureCache cache;
    const QByteArray png = SolidPng(Qt::red);
    const auto first = cache.get(png);
    ASSERT_TRUE(first);
    // Another copy of the same bytes, as a file read again gives.
    const auto again = cache.get(QByteArray(png.constData(), png.size()));
    // The same pointer shows that no second decode happened, although the second buffer is a
    // separate deep copy; the match is by content, not by address.
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(cache.count(), 1u);
    // The single entry is counted once: 40 * 30 * 4 pixel bytes plus the PNG length.
    EXPECT_EQ(cache.heldBytes(), CostOf(png, 40, 30));
    EXPECT_EQ(PixelOf(*again, 5, 5), QColor(Qt::red));

    const auto other = cache.get(SolidPng(Qt::blue));
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), first.get());
    EXPECT_EQ(PixelOf(*other, 5, 5), QColor(Qt::blue));
    EXPECT_EQ(cache.count(), 2u);

    // Undecodable bytes and an empty array both give a null pointer and leave the count at two.
    EXPECT_FALSE(cache.get(QByteArray("not a picture at all")));
    EXPECT_FALSE(cache.get(QByteArray()));
    EXPECT_EQ(cache.count(), 2u);
}

TEST(PictureCache, FileRewrittenInPlaceShowsItsNewPicture)
{
    // The same name, the same length (PPM of one size) and, in the hardest case, the same modification time:
    // only the bytes tell the pictures apart.
    struct Case {
        bool keepOldTime;
    };
    // Two passes over the same scenario: one moves the modification time 5 seconds later, the
    // other restores the old time exactly.
    for (const Case c : {Case{false}, Case{true}}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tlo.ppm"));
        const auto write = [&](QColor colour) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A PPM of a fixed size has a header and pixel block of fixed length, so the red file
            // and the blue file are the same length.
            file.write(Encoded(Solid(colour), "PPM"));
        };
        write(Qt::red);
        const QDateTime oldTime = QFileInfo(path).lastModified();
        EXPECT_EQ(DrawnFromFile(path), QColor(Qt::red));
        EXPECT_EQ(DrawnFromFile(path), QColor(Qt::red));  // now from the cache

        const qint64 oldSize = QFileInfo(path).size();
        write(Qt::blue);
        // Precondition of the case: rewriting must not change the length, or the length alone
        // would tell the pictures apart.
        ASSERT_EQ(QFileInfo(path).size(), oldSize);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Reopening for writing lets setFileTime either restore the exact old time or push it 5
        // seconds past it.
        ASSERT_TRUE(file.setFileTime(c.keepOldTime ? oldTime : oldTime.addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        EXPECT_EQ(DrawnFromFile(path), QColor(Qt::blue)) << "same time: " << c.keepOldTime;
    }
}

TEST(PictureCache, LeastRecentlyUsedPicturesGoFirstUnderTheBudget)
{
    const QByteArray red = SolidPng(Qt::red), green = SolidPng(Qt::green), blue = SolidPng(Qt::blue);
    // The budget is given in units of the largest single entry, so any two of the three pictures
    // fit together.
    const size_t one = std::max({CostOf(red, 40, 30), CostOf(green, 40, 30), CostOf(blue, 40, 30)});
    PictureCache cache(2 * one);

    const auto r = cache.get(red);
    cache.get(green);
    cache.get(red);  // red is now the most recent
    // Adding blue goes over 2 * one. Green, the least recently used, is dropped, while red
    // survives because it was touched last.
    cache.get(blue);
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_LE(cache.heldBytes(), 2 * one);
    EXPECT_EQ(cache.get(red).get(), r.get()) << "the recently used picture stays";

    // A lower budget lets pictures go at once; a picture held elsewhere stays whole.
    cache.setBudget(one);
    EXPECT_EQ(cache.count(), 1u);
    cache.setBudget(0);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.heldBytes(), 0u);
    EXPECT_EQ(PixelOf(*r, 39, 29), QColor(Qt::red));

    // A picture larger than the whole budget is given but not kept.
    const auto big = cache.get(SolidPng(Qt::yellow, 400, 300));
    ASSERT_TRUE(big);
    EXPECT_EQ(PixelOf(*big, 399, 299), QColor(Qt::yellow));
    EXPECT_EQ(cache.count(), 0u);
    // Red was dropped by setBudget(0), so this lookup decodes it again and returns a different
    // pointer from r, which is still alive.
    EXPECT_NE(cache.get(red).get(), r.get()) << "a dropped picture is decoded anew";
}

TEST(PictureCache, KeepsItsOwnCopyOfBorrowedBytes)
{
    PictureCache cache;
    const QByteArray jpeg = Encoded(Solid(QColor(200, 40, 40)), "JPG");
    std::shared_ptr<const Picture> first;
    {
        std::vector<char> borrowed(jpeg.begin(), jpeg.end());
        // fromRawData wraps the vector's memory without copying. The vector is destroyed at the
        // end of the block, so the cache must already hold its own copy of the bytes.
        first = cache.get(QByteArray::fromRawData(borrowed.data(), qsizetype(borrowed.size())));
        ASSERT_TRUE(first);
    }
    // The borrowed memory is gone: the lookup and the PDF's JPEG bytes must not read it.
    EXPECT_EQ(cache.get(jpeg).get(), first.get());
    const unsigned char* data = nullptr;
    unsigned long length = 0;
    // The decoded cairo surface carries the encoded JPEG as MIME data, which cairo uses to embed
    // the JPEG in a PDF unchanged. The length and the bytes must equal the input.
    cairo_surface_get_mime_data(first->surface, CAIRO_MIME_TYPE_JPEG, &data, &length);
    ASSERT_EQ(length, static_cast<unsigned long>(jpeg.size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(data), qsizetype(length)), jpeg);
}

TEST(PictureCache, JpegFromTheCacheStillGoesIntoThePdfByteForByte)
{
    QImage photo(64, 48, QImage::Format_RGB32);
    // Each pixel takes its colour from x and y, giving a non-uniform JPEG whose byte sequence can
    // be searched for in the saved PDF.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixelColor(x, y, QColor(x * 4, y * 5, 99));
    const QByteArray jpeg = Encoded(photo, "JPG");
    QTemporaryDir dir;
    // The second document gets the picture the first one decoded.
    for (const char* name : {"first.pdf", "second.pdf"}) {
        PdfLibrary pdf;
        pdf.SetPageDimensions(200, 200);
        pdf.SetOrigin(1);
        const int id = pdf.AddImageFromString(jpeg, 0);
        ASSERT_GT(id, 0);
        pdf.SelectImage(id);
        pdf.DrawImage(10, 10, 128, 96);
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_EQ(pdf.SaveToFile(path), 1);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Finding the whole JPEG inside the file shows it was embedded unchanged: decoded fresh
        // for the first document and taken from the cache for the second.
        EXPECT_TRUE(file.readAll().contains(jpeg)) << name;
    }
}

TEST(PictureCache, ThreadsShareOnePicturePerBytes)
{
    // The budget holds three of the six 60 x 60 pictures, so entries keep being dropped while
    // other threads look pictures up.
    PictureCache cache(3 * CostOf(SolidPng(Qt::red, 60, 60), 60, 60));
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(SolidPng(QColor::fromHsv(i * 60, 255, 255), 60, 60));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                // Within one round, each of the six threads asks for a different picture, and over
                // the rounds every thread visits all six.
                const int i = (t + round) % 6;
                const auto p = cache.get(pictures[size_t(i)]);
                // A null picture or a wrong centre colour counts as a failure. The counter is
                // atomic because every thread increments it.
                if (!p || PixelOf(*p, 30, 30).rgb() != QColor::fromHsv(i * 60, 255, 255).rgb())
                    ++wrong;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
    // The budget must still hold after the concurrent inserts and drops.
    EXPECT_LE(cache.count(), 3u);
}

TEST(PictureCache, RasterisedPictureFillsItsBoxSharplyToTheEdge)
{
    // Enlarged five times, as a motif on a large page: the edge pixels are the picture's own, as in a PDF viewer.
    PdfLibrary pdf;
    pdf.SetPageDimensions(120, 120);
    pdf.SetOrigin(1);
    // A 20 x 20 picture drawn into a 100 x 100 box at (10, 10) is enlarged five times. At 72 dpi
    // the box covers pixels 10 to 109 on each axis.
    const int id = pdf.AddImageFromString(SolidPng(Qt::red, 20, 20), 0);
    ASSERT_GT(id, 0);
    pdf.SelectImage(id);
    pdf.DrawImage(10, 10, 100, 100);
    const QImage page = QImage::fromData(pdf.RenderPageToString(72, 1, PdfLibrary::kFormatPng), "PNG");
    // The pixels just inside each edge, and at the corner, must be the picture's pure red, not
    // blended with the white around it.
    for (const QPoint p : {QPoint(10, 60), QPoint(109, 60), QPoint(60, 10), QPoint(60, 109), QPoint(10, 10)})
        EXPECT_EQ(page.pixelColor(p).rgb(), QColor(Qt::red).rgb()) << p.x() << "," << p.y();
    // One pixel outside the box stays white, so the picture neither shrinks inside the box nor
    // spreads past it.
    for (const QPoint p : {QPoint(9, 60), QPoint(110, 60), QPoint(60, 9), QPoint(60, 110)})
        EXPECT_EQ(page.pixelColor(p).rgb(), QColor(Qt::white).rgb()) << p.x() << "," << p.y();
}
