// Every reader of picture files named from outside reads only a regular file of at most kPictureFileMaxBytes, and
// refuses anything else at once, before any byte of it is read.
#include "genealogy/yk_baza.h"
#include "project/tq_filetemplates.h"
#include "render/miniaturyunit.h"
#include "render/picture_file_check.h"
#include "render/rotate.h"
#include "services/globalneunit.h"
#include "services/regular_file.h"

#include "render/render_fixture.h"
#include "support/special_files.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace render_test;

namespace {

constexpr int kGreen = 0x00FF00;
constexpr int kRed = 0x0000FF;

// A page with a red background, on which a green picture shows.
struct RedPage : BarePage {
    // A 600 by 400 page whose background is one colour, so any pixel that matches kGreen can only
    // come from the picture.
    RedPage() : BarePage(600, 400)
    {
        TQ_Tlo& tlo = project->Tlo;
        tlo.GradientType = 0;
        tlo.TloKolorFrom = tlo.TloKolorTo = kRed;
    }
    // Matches when the rendered pixel at the point is within 40 of kGreen.
    bool Green(QPointF point) { return Near(PixelAt(Render(), point), kGreen, 40); }
};

bool BackgroundDrawn(const QString& path)
{
    RedPage page;
    TQ_Tlo& tlo = page.project->Tlo;
    tlo.TypZdjecia = 0;
    tlo.ZdjecieUserFileName = path;
    tlo.Polozenie = 1;
    tlo.Wyrownanie = 5;
    page.renderer.DrawBackground();
    // The centre of the 600 by 400 page shows green only if the background picture was drawn.
    return page.Green({300, 200});
}

bool CornerDrawn(const QString& path)
{
    RedPage page;
    TQ_Narozniki& n = page.project->Narozniki;
    n.TypNaroznika = 0;
    n.UserNaroznikFile = path;
    n.Width = n.Height = 2.54;
    n.OdstepLeft = n.OdstepTop = 0;
    n.TopLeftVisible = true;
    page.renderer.DrawCorners();
    // With no gaps from the page's sides, the top-left corner picture covers (10, 10).
    return page.Green({10, 10});
}

// A photo downloaded into the cache counts only when it is a picture: the "download" links the file there.
bool DownloadedPhotoKept(const QString& path, const QDir& dir)
{
    const QString cache = dir.filePath(QStringLiteral("cache"));
    // The cache is emptied and made again on each call, so nothing a previous reader left there
    // can count.
    QDir(cache).removeRecursively();
    QDir().mkpath(cache);
    YK_Baza baza;
    baza.FolderCache = cache;
    baza.OstatniPlik = QStringLiteral("/dane/drzewo.yk8");
    baza.TakNaWszystkie = true;
    baza.TakNaWszystkiePlik = baza.OstatniPlik;
    // The download lands in the side file made for it: the test's stands in as a link to the file.
    baza.Pobieranie = [path](const QString&, const QString& local) {
        // The side file made for the download is replaced with a link to the file under test, so
        // the cache then holds that file.
        return QFile::remove(local) && QFile::link(path, local);
    };
    baza.AddMultimedia({1, QStringLiteral("https://example.org/zdjecie.jpg")});
    // Counts only when the photo's file comes back from inside the cache.
    return baza.GetZdjecieFile(1, true).startsWith(cache);
}

struct PictureReader {
    const char* what;
    std::function<bool(const QString& path, const QDir& work)> read;
};

std::vector<PictureReader> PictureReaders()
{
    // Each reader returns true only when it produced a result from the file, so false means it
    // refused.
    return {
        {"picture check", [](const QString& p, const QDir&) { return IsReadablePictureFile(p); }},
        {"pixel size", [](const QString& p, const QDir&) { return ReadablePictureSize(p).isValid(); }},
        {"size at the least scale", [](const QString& p, const QDir&) { return ScalablePictureSize(p).isValid(); }},
        {"whole picture", [](const QString& p, const QDir&) { return !ReadPictureLimited(p).isNull(); }},
        {"picture read reduced",
         [](const QString& p, const QDir&) { return !ReadPictureLimited(p, QRect(), QSize(15, 20)).isNull(); }},
        {"picture put into the PDF",
         [](const QString& p, const QDir&) { return PdfLibrary().AddImageFromFile(p, 0) > 0; }},
        {"photo thumbnail",
         [](const QString& p, const QDir& work) {
             return !MiniaturyUnit().MakeThumbnail(-1, p, {}, work.path(), 10, 10, 1).isEmpty();
         }},
        {"photo store", [](const QString& p, const QDir&) { return !MultimediaStorePhoto(p).isEmpty(); }},
        {"photo digest", [](const QString& p, const QDir&) { return !FileSha256Hex(p).isEmpty(); }},
        {"photo size",
         [](const QString& p, const QDir&) {
             double w = 0, h = 0, a = 0;
             return GetImageFileSize(p, w, h, a) == 1;
         }},
        {"picture in a rectangle",
         [](const QString& p, const QDir&) {
             QImage canvas(40, 40, QImage::Format_RGB32);
             TQ_Rect size;
             DrawPictureInRect(nullptr, &canvas, 0, 0, 40, 40, 0, false, {}, p, -1, false, &size, nullptr, nullptr,
                               false, false, false);
             return size.Width() > 0;
         }},
        {"photo cut",
         [](const QString& p, const QDir& work) {
             return !CropImageToFile(work.path(), p, work.filePath(QStringLiteral("cut.bmp")), 0, 0, 10, 10)
                         .isEmpty();
         }},
        {"photo turned",
         [](const QString& p, const QDir& work) {
             int w = 0, h = 0;
             return RotateImageFile(false, p, 1, work.filePath(QStringLiteral("turned.jpg")), w, h) == 1;
         }},
        {"template picture",
         [](const QString& p, const QDir&) {
             TQ_FileTemplates store;
             store.SetFolder(QFileInfo(p).path());
             store.SetPassphrase(QStringLiteral("hasło"));
             return store.GetTemplate(QFileInfo(p).fileName(), true)->Size > 0;
         }},
        {"background in the chart", [](const QString& p, const QDir&) { return BackgroundDrawn(p); }},
        {"corner in the chart", [](const QString& p, const QDir&) { return CornerDrawn(p); }},
        {"downloaded photo", [](const QString& p, const QDir& work) { return DownloadedPhotoKept(p, work); }},
    };
}

// The photo store and the cut files go to folders of the test's own.
class SpecialPictureFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global multimedia path is saved here and restored in TearDown, so the tests that
        // follow see it unchanged.
        saved_ = gMultimediaPath;
        gMultimediaPath = work_.filePath(QStringLiteral("Multimedia"));
        QDir().mkpath(gMultimediaPath);
        QImage picture(120, 160, QImage::Format_RGB32);
        picture.fill(Qt::green);
        jpeg_ = QDir(dir_.path()).filePath(QStringLiteral("small.jpg"));
        // A 120 by 160 green JPEG that every reader must still accept.
        ASSERT_TRUE(picture.save(jpeg_, "JPEG", 95));
    }
    void TearDown() override { gMultimediaPath = saved_; }

    QTemporaryDir dir_;  // the files read
    QTemporaryDir work_; // what the readers write
    QString jpeg_;
    QString saved_;
};

TEST_F(SpecialPictureFiles, EveryPictureReaderRefusesWhatIsNoRegularFileOrTooLarge)
{
    const QDir dir(dir_.path());
    // Each special file comes with the error number the bounded opening has to report for it.
    std::vector<SpecialFile> refused = MakeSpecialFiles(dir, QStringLiteral(".jpg"));
    ASSERT_FALSE(refused.empty());
    // Past the bound, stored sparse: a reader that took it would read a quarter of a gigabyte of zeros.
    const QString large = LongCopy(jpeg_, dir.filePath(QStringLiteral("large.jpg")), kPictureFileMaxBytes + 1);
    ASSERT_FALSE(large.isEmpty());
    // A file one byte past the bound must be refused with EFBIG.
    refused.push_back({"JPEG past the bound", large, EFBIG});
    for (const PictureReader& reader : PictureReaders()) {
        for (const SpecialFile& file : refused) {
            // Starts true, so a reader whose call never gets as far as setting it cannot pass as
            // one that refused.
            bool read = true;
            EXPECT_TRUE(EndsAtOnce([&] { read = reader.read(file.path, QDir(work_.path())); }, refused))
                << reader.what << ": " << file.what;
            EXPECT_FALSE(read) << reader.what << ": " << file.what;
        }
        // The same reader must still read the small JPEG, so a refusal above cannot come from a
        // reader that fails on every file.
        EXPECT_TRUE(reader.read(jpeg_, QDir(work_.path()))) << reader.what << ": small JPEG";
    }
    // The opening every one of them goes through says why.
    for (const SpecialFile& file : refused) {
        QByteArray bytes;
        int errnum = 0;
        // The shared opening has to fail, report the file's own error number and leave no bytes
        // behind.
        EXPECT_FALSE(WczytajPlik(file.path, kPictureFileMaxBytes, bytes, &errnum)) << file.what;
        EXPECT_EQ(errnum, file.errnum) << file.what;
        EXPECT_TRUE(bytes.isEmpty()) << file.what;
    }
}

TEST_F(SpecialPictureFiles, APictureFileOfTheLargestSizeIsStillRead)
{
    // A copy exactly kPictureFileMaxBytes long: the bound allows this size.
    const QString largest =
        LongCopy(jpeg_, QDir(dir_.path()).filePath(QStringLiteral("largest.jpg")), kPictureFileMaxBytes);
    ASSERT_FALSE(largest.isEmpty());
    // Only these readers are tried at the bound; a name must equal the reader's label exactly, or
    // that reader is skipped without notice.
    const QStringList readers = {"picture check", "whole picture", "picture read reduced", "picture put into the PDF",
                                 "background in the chart"};
    for (const PictureReader& reader : PictureReaders()) {
        if (readers.contains(QString::fromLatin1(reader.what))) {
            EXPECT_TRUE(reader.read(largest, QDir(work_.path()))) << reader.what;
        }
    }
}

} // namespace
