#include "render/picture_file_check.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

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

} // namespace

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
