#include "render/picture_file_check.h"

#include "render/render_fixture.h"
#include "support/noise_jpeg.h"
#include "support/shared_testdata.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <utility>

#include <jpeglib.h>
#include <jerror.h>
#include <zlib.h>

namespace {

// A PNG of only a signature and a header that claims width x height pixels: a decoder that believed it would
// ask for gigabytes.
QString WritePngHeaderOnly(const QDir& dir, quint32 width, quint32 height)
{
    QByteArray ihdr("IHDR");
    quint32 be[2] = {qToBigEndian(width), qToBigEndian(height)};
    ihdr.append(reinterpret_cast<const char*>(be), 8);
    ihdr.append("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    const quint32 crc = qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), ihdr.size())));
    const quint32 length = qToBigEndian(quint32(13));
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(reinterpret_cast<const char*>(&length), 4).append(ihdr).append(reinterpret_cast<const char*>(&crc), 4);
    const QString path = dir.filePath("huge.png");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(png);
    return path;
}

// The first bytes of a JPEG, cut at several points of its headers and coded data and within its end marker (the
// last one in it: what follows is no part of the picture).
QList<QByteArray> CutsOf(const QByteArray& jpeg)
{
    const qsizetype end = jpeg.lastIndexOf("\xFF\xD9") + 2;
    QList<QByteArray> cuts{jpeg.left(2)}; // its start marker alone
    for (const double share : {0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99})
        cuts << jpeg.left(qsizetype(end * share));
    cuts << jpeg.left(end - 2) << jpeg.left(end - 1);
    return cuts;
}

// How libjpeg reads a JPEG in memory to its end: whole, with its "premature end of JPEG file" warning (whether
// or not an error follows), or refused with an error alone.
enum class Libjpeg { Whole, EndedEarly, Refused };

struct LibjpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    bool endedEarly;
};

void LibjpegJump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<LibjpegErrors*>(info->err)->jump, 1);
}

void LibjpegNoteWarning(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<LibjpegErrors*>(info->err)->endedEarly = true;
}

// A decode at an eighth of each side: every scan's coded data is read, few pixels made. Plain C state only around
// setjmp.
Libjpeg ReadByLibjpeg(const QByteArray& jpeg)
{
    LibjpegErrors errors;
    errors.endedEarly = false;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = LibjpegJump;
    errors.manager.emit_message = LibjpegNoteWarning;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return errors.endedEarly ? Libjpeg::EndedEarly : Libjpeg::Refused;
    }
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * JDIMENSION(info.output_components), 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.endedEarly ? Libjpeg::EndedEarly : Libjpeg::Whole;
}

// Where each marker of a JPEG's headers starts, up to its first scan's, and where that scan's coded data starts
// (last); empty unless the headers are segments one right after another.
QList<qsizetype> HeaderMarkers(const QByteArray& jpeg)
{
    QList<qsizetype> at;
    for (qsizetype i = 2; i + 4 <= jpeg.size() && jpeg[i] == '\xFF';) {
        at << i;
        const qsizetype length = (qsizetype(uchar(jpeg[i + 2])) << 8) | uchar(jpeg[i + 3]);
        i += 2 + length;
        if (jpeg[at.last() + 1] == '\xDA')
            return at << i;
    }
    return {};
}

// A JPEG with bytes put in at some of its positions (ascending), and the lengths that cut it within and right
// after each lot.
struct WithStrays {
    QByteArray jpeg;
    QList<qsizetype> cutsAt = {};
};

WithStrays Inserted(QByteArray jpeg, const QList<std::pair<qsizetype, QByteArray>>& strays)
{
    WithStrays result;
    qsizetype shift = 0;
    for (const auto& [at, bytes] : strays) {
        jpeg.insert(at + shift, bytes);
        result.cutsAt << at + shift + 1 << at + shift + bytes.size();
        shift += bytes.size();
    }
    result.jpeg = jpeg;
    return result;
}

} // namespace

// A JPEG cut short still decodes, grey where its data is missing; only its end marker after the coded data tells
// it from a whole one. An embedded thumbnail's end, bytes that libjpeg passes over between segments or within the
// coded data and bytes after the end do not count. libjpeg reads each case alike.
TEST(PictureFileCheck, AJpegCutShortIsToldFromAWholeOne)
{
    const QByteArray baseline = NoiseJpeg(false);
    const QByteArray progressive = NoiseJpeg(true);
    ASSERT_NE(baseline, progressive);
    ASSERT_FALSE(QImage::fromData(baseline.left(baseline.size() / 2)).isNull()) << "Qt shows the first half";
    const QByteArray thumbnail = NoiseJpeg(false, QSize(16, 12));
    const QByteArray app1 = QByteArray("Exif\0\0", 6) + thumbnail;
    const QByteArray app1Head = QByteArray("\xFF\xE1", 2) + char((app1.size() + 2) >> 8) + char((app1.size() + 2) & 0xFF);
    const QByteArray withThumbnail = baseline.left(2) + app1Head + app1 + baseline.mid(2);
    const QList<qsizetype> markers = HeaderMarkers(baseline);
    ASSERT_GE(markers.size(), 5) << "start, tables, frame, scan, coded data";
    const qsizetype scan = markers[markers.size() - 2];
    const qsizetype end = baseline.size() - 2;
    const auto put = [](const QByteArray& jpeg, qsizetype at, const char* hex) {
        return Inserted(jpeg, {{at, QByteArray::fromHex(hex)}});
    };

    const struct {
        const char* name;
        WithStrays whole;
    } kCases[] = {
        {"baseline", {baseline}},
        {"progressive", {progressive}},
        {"bytes after its end", {baseline + QByteArray("\xD0\x01trailer", 9)}},
        {"a thumbnail in its headers", {withThumbnail}},
        {"stray and fill bytes before its end", put(progressive, progressive.size() - 2, "1234ffff")},
        {"a stuffed pair after its start", put(baseline, 2, "ff00")},
        {"stuffed, stray and fill bytes between its tables", put(baseline, markers[2], "ffff0012ff")},
        {"stuffed pairs before its scan and its end",
         Inserted(baseline, {{scan, QByteArray::fromHex("ff00ff00")}, {end, QByteArray::fromHex("ff00")}})},
        {"a temporary marker and a stuffed pair in its coded data", put(baseline, markers.last(), "ff01ff00")},
        {"a comment too short for its length", put(baseline, 2, "fffe0000")},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(IsCutShortJpeg(c.whole.jpeg));
        EXPECT_EQ(ReadByLibjpeg(c.whole.jpeg), Libjpeg::Whole);
        EXPECT_FALSE(QImage::fromData(c.whole.jpeg).isNull());
        QList<QByteArray> cuts = CutsOf(c.whole.jpeg);
        for (const qsizetype at : c.whole.cutsAt)
            cuts << c.whole.jpeg.left(at);
        for (const QByteArray& cut : cuts) {
            SCOPED_TRACE(QString("%1 of %2 bytes").arg(cut.size()).arg(c.whole.jpeg.size()).toStdString());
            EXPECT_TRUE(IsCutShortJpeg(cut));
            EXPECT_EQ(ReadByLibjpeg(cut), Libjpeg::EndedEarly);
        }
    }
    EXPECT_TRUE(IsCutShortJpeg(withThumbnail.left(2 + app1Head.size() + app1.size()))) << "cut after the thumbnail";

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage(4, 4, QImage::Format_RGB32).save(&buffer, "png");
    // libjpeg too refuses bytes before the start marker.
    const QByteArray strayFirst = QByteArray::fromHex("00") + baseline;
    ASSERT_EQ(ReadByLibjpeg(strayFirst), Libjpeg::Refused);
    for (const QByteArray& other : {png, png.left(png.size() / 2), QByteArray(), QByteArray("\xFF"), strayFirst})
        EXPECT_FALSE(IsCutShortJpeg(other)) << "no JPEG";
}

// Photos made by cameras and other programs, baseline and progressive, some with restart markers or bytes after
// their end, and copies of them with bytes that libjpeg passes over put between every two segments of their
// headers, within their first scan's coded data, before their end and after it: each whole one and each cut
// agree with libjpeg.
TEST(PictureFileCheck, RealPhotosAreWholeAndTheirCutsAreNot)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    static const QByteArray kBetweenSegments[] = {QByteArray::fromHex("ff00"), QByteArray::fromHex("1234"),
                                                  QByteArray::fromHex("ffff0012ff"), QByteArray::fromHex("ffd3")};
    int files = 0;
    QDirIterator it(SharedTestdata(), {"*.jpg", "*.jpeg", "*.JPG", "*.JPEG"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray photo = file.readAll();
        ++files;
        const QList<qsizetype> markers = HeaderMarkers(photo);
        ASSERT_FALSE(markers.isEmpty()) << qPrintable(path) << ": headers of segments one after another";
        QList<std::pair<qsizetype, QByteArray>> strays;
        for (qsizetype i = 0; i + 1 < markers.size(); ++i)
            strays.append({markers[i], kBetweenSegments[size_t(i) % std::size(kBetweenSegments)]});
        strays.append({markers.last(), QByteArray::fromHex("ff01ff00")});
        strays.append({photo.lastIndexOf("\xFF\xD9"), QByteArray::fromHex("ff00")});
        strays.append({photo.size(), QByteArray::fromHex("ff00ff")});
        for (const WithStrays& whole : {WithStrays{photo}, Inserted(photo, strays)}) {
            SCOPED_TRACE(whole.jpeg.size() == photo.size() ? "as it is" : "with strays");
            EXPECT_FALSE(IsCutShortJpeg(whole.jpeg)) << qPrintable(path);
            EXPECT_EQ(ReadByLibjpeg(whole.jpeg), Libjpeg::Whole) << qPrintable(path);
            QList<QByteArray> cuts = CutsOf(whole.jpeg);
            for (const qsizetype at : whole.cutsAt)
                cuts << whole.jpeg.left(at);
            for (const QByteArray& cut : cuts) {
                const Libjpeg read = ReadByLibjpeg(cut);
                EXPECT_NE(read, Libjpeg::Refused) << qPrintable(path) << ": " << cut.size();
                EXPECT_EQ(IsCutShortJpeg(cut), read == Libjpeg::EndedEarly)
                    << qPrintable(path) << ": " << cut.size() << " of " << whole.jpeg.size();
            }
        }
    }
    EXPECT_GT(files, 0);
}

TEST(PictureFileCheck, SkipsPathsThatAreNoReadablePicture)
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    QFile text(d.filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture at all");
    text.close();
    const QString huge = WritePngHeaderOnly(d, 60000, 60000);

    for (const QString& path : {dir.path(), QStringLiteral("/dev/zero"), QStringLiteral("/dev/null"),
                                d.filePath("missing.png"), d.filePath("notes.jpg"), huge, QString()}) {
        EXPECT_FALSE(IsReadablePictureFile(path)) << qPrintable(path);
        EXPECT_TRUE(ReadPictureLimited(path).isNull()) << qPrintable(path);
        EXPECT_FALSE(ReadablePictureSize(path).isValid()) << qPrintable(path);
    }
}

TEST(PictureFileCheck, ReadsAPictureAndItsClippedScaledPart)
{
    QTemporaryDir dir;
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            image.setPixel(x, y, qRgb(0, 0, 255));
    const QString path = QDir(dir.path()).filePath("halves.png");
    ASSERT_TRUE(image.save(path));

    ASSERT_TRUE(IsReadablePictureFile(path));
    EXPECT_EQ(ReadPictureLimited(path).size(), QSize(200, 100));
    EXPECT_EQ(ReadablePictureSize(path), QSize(200, 100));
    const QImage right = ReadPictureLimited(path, QRect(100, 0, 100, 100), QSize(10, 10));
    ASSERT_EQ(right.size(), QSize(10, 10));
    EXPECT_EQ(right.pixelColor(5, 5), QColor(Qt::blue));
    // A clip reaching past the edge is cut to the picture; one wholly outside gives nothing.
    EXPECT_EQ(ReadPictureLimited(path, QRect(150, 50, 100, 100)).size(), QSize(50, 50));
    EXPECT_TRUE(ReadPictureLimited(path, QRect(300, 0, 10, 10)).isNull());
}

namespace {

// Pixel (x, y) has red x * 255 / w and green y * 255 / h, so any part read shows where it came from.
QRgb CoordinateColour(int x, int y, int w, int h)
{
    return qRgb(x * 255 / w, y * 255 / h, 96);
}

double MeanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(PictureFileCheck, JpegReadSmallerShowsThePartAWholeReadShows)
{
    // A JPEG with room to spare is read at a half, a quarter or an eighth of its size; the part and its colours
    // must be those of the whole picture read and then cut and scaled.
    QTemporaryDir dir;
    constexpr int kW = 1600, kH = 1200;
    QImage source(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            source.setPixel(x, y, CoordinateColour(x, y, kW, kH));
    const QString path = QDir(dir.path()).filePath("coords.jpg");
    ASSERT_TRUE(source.save(path, "JPEG", 95));
    const QImage whole(path);
    ASSERT_EQ(whole.size(), QSize(kW, kH));

    struct Case {
        QRect clip;
        QSize size;
    };
    const Case kCases[] = {
        {QRect(), QSize(200, 150)},                          // the whole picture, an eighth
        {QRect(333, 211, 800, 600), QSize(390, 290)},        // a half, off the blocks
        {QRect(801, 601, 799, 599), QSize(99, 74)},          // an eighth, to the picture's corner
        {QRect(1200, 0, 600, 1200), QSize(70, 300)},         // reaching past the right edge: a quarter
        {QRect(100, 100, 400, 300), QSize(300, 200)},        // less than twice: read whole
    };
    for (const Case& c : kCases) {
        const QRect part = c.clip.isNull() ? whole.rect() : c.clip.intersected(whole.rect());
        const QImage expected = whole.copy(part).scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage read = ReadPictureLimited(path, c.clip, c.size);
        ASSERT_EQ(read.size(), c.size) << c.clip.x() << "," << c.clip.y();
        EXPECT_LT(MeanDifference(read.convertToFormat(QImage::Format_RGB32), expected), 2.5)
            << c.clip.x() << "," << c.clip.y();
    }
}

TEST(PictureFileCheck, JpegTooLargeToHoldWholeIsReadAtTheSizeAsked)
{
    // 9000 x 9000 pixels take 324 MB whole, over the limit; an eighth of each side is 5 MB.
    QTemporaryDir dir;
    constexpr int kSide = 9000;
    const QString path = QDir(dir.path()).filePath("huge.jpg");
    ASSERT_TRUE(render_test::WriteStripedJpeg(path, kSide, kSide, [](int x, int y) {
        return x < kSide / 2 ? qRgb(200, 40, 40) : y < kSide / 2 ? qRgb(40, 200, 40) : qRgb(40, 40, 200);
    }));

    EXPECT_FALSE(ReadablePictureSize(path).isValid());
    EXPECT_EQ(ScalablePictureSize(path), QSize(kSide, kSide));
    EXPECT_TRUE(ReadPictureLimited(path).isNull());
    const QImage corner = ReadPictureLimited(path, QRect(kSide / 2, kSide / 2, kSide / 2, kSide / 2), QSize(300, 300));
    ASSERT_EQ(corner.size(), QSize(300, 300));
    const QColor c = corner.pixelColor(150, 150);
    EXPECT_LT(std::abs(c.blue() - 200) + std::abs(c.red() - 40) + std::abs(c.green() - 40), 15) << c.name().toStdString();
    const QImage all = ReadPictureLimited(path, QRect(), QSize(90, 90));
    ASSERT_EQ(all.size(), QSize(90, 90));
    EXPECT_GT(all.pixelColor(10, 45).red(), 150);
}

TEST(PictureFileCheck, LaidOnWhiteShowsWhiteThroughTransparentParts)
{
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));        // transparent, black beneath
    picture.setPixel(1, 0, qRgba(255, 0, 255, 255));
    picture.setPixel(2, 0, qRgba(255, 0, 0, 128));
    picture.setPixel(3, 0, qRgba(0, 0, 255, 255));
    const QImage flat = LaidOnWhite(picture);
    ASSERT_FALSE(flat.hasAlphaChannel());
    EXPECT_EQ(flat.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(flat.pixel(1, 0), qRgb(255, 0, 255));
    EXPECT_NEAR(qGreen(flat.pixel(2, 0)), 127, 2);
    EXPECT_EQ(qRed(flat.pixel(2, 0)), 255);
    EXPECT_EQ(flat.pixel(3, 0), qRgb(0, 0, 255));
}
