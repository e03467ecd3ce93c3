/*
 * Tests MiniaturyUnit's thumbnail files and temp-file list, and the MD5Hex digest of a text. Each
 * thumbnail test writes a 400 x 200 three-stripe PNG into a QTemporaryDir, calls MakeThumbnail and
 * reads the result back as BMP to check its size and colours. The tests crop with a first argument
 * of 1.0 and an explicit target, and fit with -1 and a folder; 0.0 and unusable inputs give an
 * empty string. Made thumbnails and names passed to AddTempFile are deleted when the unit is
 * destroyed.
 */
#include "render/miniaturyunit.h"

#include "services/tmd5.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 400 x 200: left quarter red, middle half green, right quarter blue.
QString WriteStripes(const QDir& dir)
{
    // The boundaries fall at x = 100 and x = 300, so a centred square crop of the 200-row height
    // spans x 100..299 and sees only green.
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::green);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 100; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
            image.setPixel(300 + x, y, qRgb(0, 0, 255));
        }
    const QString path = dir.filePath("stripes.png");
    // EXPECT, not ASSERT: gtest's ASSERT macros return from the function, so they compile only in
    // functions returning void.
    EXPECT_TRUE(image.save(path));
    return path;
}

// MD5Hex must match the TMD5 digest of the UTF-8 bytes, lowercased, give the same value on every
// call and be exactly 32 lowercase hex digits.
TEST(MD5Hex, IsTheLowerCaseOfTheComponentsDigest)
{
    const QString text = "http://example.org/photo.jpg";
    TMD5 md5;
    md5.SetInputString(text.toUtf8());
    md5.HashString();
    EXPECT_EQ(MD5Hex(text), QString::fromLatin1(md5.OutputString).toLower());
    EXPECT_EQ(MD5Hex(text), MD5Hex(text));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(MD5Hex(text)).hasMatch());
}

TEST(MD5Hex, DigestsTheUtf8BytesSoNoTwoTextsShareAName)
{
    // Characters that an 8-bit code page cannot hold must still tell the names apart.
    EXPECT_NE(MD5Hex(QString::fromUtf8("照片.jpg")), MD5Hex(QString::fromUtf8("日本.jpg")));
    EXPECT_NE(MD5Hex(QString::fromUtf8("Łódź")), MD5Hex(QString::fromUtf8("Lodz")));
    // The explicit length 3 keeps the embedded NUL, so the text has three characters; a digest
    // that stopped at the NUL would equal MD5Hex("a").
    EXPECT_NE(MD5Hex(QString::fromUtf8(QByteArray("a\0b", 3))), MD5Hex("a"));
    const QString polish = QString::fromUtf8("C:/dane/Żółć.yk8http://host/zdjęcie.jpg");
    // QCryptographicHash gives a second, independent MD5 of the same UTF-8 bytes.
    EXPECT_EQ(MD5Hex(polish),
              QString::fromLatin1(QCryptographicHash::hash(polish.toUtf8(), QCryptographicHash::Md5).toHex()));
}

TEST(MiniaturyUnit, CropModeDrawsTheCentredPartOfTheFramesAspect)
{
    QTemporaryDir dir;
    const QString source = WriteStripes(QDir(dir.path()));
    MiniaturyUnit miniatury;
    const QString target = QDir(dir.path()).filePath("cache.jpg");
    // A 50 x 50 frame with factor 2.0 gives a 100 x 100 pixel thumbnail, and the call returns the
    // target path itself.
    ASSERT_EQ(miniatury.MakeThumbnail(1.0, source, target, {}, 50, 50, 2.0), target);

    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The first two bytes are checked for the BMP signature even though the target ends in .jpg.
    EXPECT_EQ(file.read(2), QByteArray("BM")) << "BMP data whatever the name says";
    // The format is named so Qt does not go by the .jpg suffix.
    const QImage thumb(target, "BMP");
    ASSERT_EQ(thumb.size(), QSize(100, 100));
    // Points near three corners and an edge are all green: the crop kept only the centre and never
    // reached red at x < 100 or blue at x >= 300.
    for (QPoint p : {QPoint(2, 2), QPoint(97, 50), QPoint(50, 97), QPoint(2, 97)})
        EXPECT_EQ(thumb.pixelColor(p), QColor(Qt::green)) << p.x() << "," << p.y();
    // A thumbnail written to a given target is registered exactly once as a temp file.
    EXPECT_EQ(miniatury.TempFiles(), QStringList{target});
}

TEST(MiniaturyUnit, FitModeKeepsTheWholePictureInsideTheBox)
{
    QTemporaryDir dir;
    const QString source = WriteStripes(QDir(dir.path()));
    struct Case {
        int width, height;
        double factor;
        QSize expected;
    };
    // Worked with the 2:1 source: a 100 x 100 box is limited by its width, giving 100 x 50; factor
    // 1.5 scales that to 150 x 75; a 1000 x 20 box is limited by its height, giving 40 x 20.
    const Case kCases[] = {
        {100, 100, 1.0, {100, 50}},
        {100, 100, 1.5, {150, 75}},
        {-1, 100, 1.0, {200, 100}},  // width follows the height
        {100, -1, 1.0, {100, 50}},   // height follows the width
        {1000, 20, 1.0, {40, 20}},
    };
    MiniaturyUnit miniatury;
    for (const Case& c : kCases) {
        // An empty target with a folder makes the unit choose its own file name inside that
        // folder.
        const QString file = miniatury.MakeThumbnail(-1, source, {}, dir.path(), c.width, c.height, c.factor);
        ASSERT_FALSE(file.isEmpty());
        EXPECT_EQ(QImage(file, "BMP").size(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }
}

TEST(MiniaturyUnit, GivesNothingForWhatCannotBeDrawn)
{
    QTemporaryDir dir;
    const QString source = WriteStripes(QDir(dir.path()));
    QFile notPicture(QDir(dir.path()).filePath("text.jpg"));
    ASSERT_TRUE(notPicture.open(QIODevice::WriteOnly));
    notPicture.write("not a picture");
    notPicture.close();

    MiniaturyUnit miniatury;
    // Text in a .jpg, a missing file, factor 0, a first argument of 0 and a target in a missing
    // folder each give an empty string, and none of them registers a file.
    EXPECT_EQ(miniatury.MakeThumbnail(-1, notPicture.fileName(), {}, dir.path(), 10, 10, 1), QString());
    EXPECT_EQ(miniatury.MakeThumbnail(-1, dir.filePath("missing.png"), {}, dir.path(), 10, 10, 1), QString());
    EXPECT_EQ(miniatury.MakeThumbnail(1.0, source, {}, dir.path(), 10, 10, 0.0), QString());
    EXPECT_EQ(miniatury.MakeThumbnail(0.0, source, {}, dir.path(), 10, 10, 1.0), QString());
    EXPECT_EQ(miniatury.MakeThumbnail(1.0, source, dir.filePath("no/such/folder/x.bmp"), {}, 10, 10, 1.0), QString());
    EXPECT_TRUE(miniatury.TempFiles().isEmpty());
}

TEST(MiniaturyUnit, UniqueNamesNeverRepeat)
{
    const QString first = MiniaturyUnit::UniqueTempFileName();
    EXPECT_NE(first, MiniaturyUnit::UniqueTempFileName());
    // The pattern is anchored at both ends, so the name is bare: the prefix, a braced upper-case
    // GUID and ".jpg", with no folder.
    EXPECT_TRUE(QRegularExpression("^file_temp_unique_\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}\\.jpg$")
                    .match(first)
                    .hasMatch())
        << first.toStdString();
}

TEST(MiniaturyUnit, DeletesEveryRegisteredFileAtTheEnd)
{
    QTemporaryDir dir;
    const QString source = WriteStripes(QDir(dir.path()));
    QString made, registered, goneEarly;
    {
        // The inner scope ends the unit's life at its closing brace, which is where its files must
        // be deleted.
        MiniaturyUnit miniatury;
        made = miniatury.MakeThumbnail(-1, source, {}, dir.path(), 20, 20, 1.0);
        registered = dir.filePath("staticfile_1.bmp");
        QFile(source).copy(registered);
        miniatury.AddTempFile(registered);
        goneEarly = dir.filePath("gone.bmp");
        QFile(source).copy(goneEarly);
        miniatury.AddTempFile(goneEarly);
        QFile::remove(goneEarly); // deleted by hand before the end: no error
        ASSERT_TRUE(QFileInfo::exists(made));
    }
    // Both the thumbnail and the registered copy are gone, while the source, never registered, is
    // kept.
    EXPECT_FALSE(QFileInfo::exists(made));
    EXPECT_FALSE(QFileInfo::exists(registered));
    EXPECT_TRUE(QFileInfo::exists(source));
}

} // namespace
