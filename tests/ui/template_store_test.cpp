// The built-in pictures as an installation has them: an enciphered store made by the build, found from where
// the program stands, read (never written) by the renderer and the settings window alike.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "project/cryptograph.h"
#include "project/tq_filetemplates.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "render/template_folder.h"
#include "services/globalneunit.h"
#include "ui/chartrenderer.h"
#include "ui/formustawienia.h"
#include "ui/formustawienia_obrazy.h"
#include "ui/formustawienia_tlo.h"
#include "ui/formustawienia_wykonczenie.h"
#include "ui/programstart.h"
#include "ui_test_support.h"

namespace {

const QString kBuiltTemplates = QStringLiteral(VELTRANA_BIN_DIR "/Templates/");

struct BuiltIn {
    QString Plain;  // as drawn by the build
    QString Store;  // as the program reads it
    int Number;
    bool Corner;
};

QList<BuiltIn> BuiltInPictures()
{
    QList<BuiltIn> all;
    for (int n = 1; n <= 11; ++n)
        all.append({QStringLiteral("tlo_%1.jpg").arg(n), QStringLiteral("tlo_%1.shp").arg(n), n, false});
    for (int n = 1; n <= 8; ++n)
        all.append({QStringLiteral("naroznik_%1.png").arg(n), QStringLiteral("naroznik_%1.shp").arg(n), n, true});
    return all;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names, sizes and times of every file in a folder: what a write into it would change.
QStringList Listing(const QString& folder)
{
    QStringList lines;
    for (const QFileInfo& info : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                            QDir::Name))
        lines << QStringLiteral("%1 %2 %3").arg(info.fileName()).arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    return lines;
}

// Copies the built store (and the plain pictures when asked) into folder, dated in the past so that any
// rewrite shows.
void CopyBuiltPictures(const QString& folder, bool withPlain)
{
    QDir().mkpath(folder);
    const QDateTime past = QDateTime::currentDateTime().addDays(-3);
    for (const BuiltIn& picture : BuiltInPictures()) {
        QStringList names{picture.Store};
        if (withPlain)
            names << picture.Plain;
        for (const QString& name : names) {
            const QString target = QDir(folder).filePath(name);
            ASSERT_TRUE(QFile::copy(kBuiltTemplates + name, target)) << name.toStdString();
            QFile file(target);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            file.setFileTime(past, QFileDevice::FileModificationTime);
        }
    }
}

QImage Decoded(const QByteArray& bytes, QSize size)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(size);
    return reader.read();
}

// The program as it starts: renderer, preview view and windows, with its template store on the given folder.
struct ProgramOnStore : testing::Test {
    TTestDialogs dialogs;
    TQ_TrivoletProjekt projekt;
    QTemporaryDir work;

    void SetUp() override
    {
        ClearUserFolders();
        SetUiDialogs(&dialogs);
        CreateProgramObjects();
        ChartRenderer::SetMessageHandler([this](const QString& text) { dialogs.Messages << text; });
        ASSERT_TRUE(WczytajProjekt(projekt, QString(), true, true));
        projekt.Tlo.GradientType = 0;
        projekt.Tlo.TloKolorFrom = projekt.Tlo.TloKolorTo = 0xFFFFFF;
        projekt.Tlo.Polozenie = 0;
        TQ_Narozniki& c = projekt.Narozniki;
        c.Width = c.Height = 10;
        c.OdstepLeft = c.OdstepRight = c.OdstepTop = c.OdstepBottom = 0;
        c.TopLeftVisible = c.TopRightVisible = c.BottomLeftVisible = c.BottomRightVisible = true;
    }
    void TearDown() override
    {
        ChartRenderer::SetMessageHandler(nullptr);
        DestroyProgramObjects();
        SetUiDialogs(nullptr);
    }

    // The preview and a PNG export with motif and corner n (-1 none), decoded.
    std::pair<QImage, QImage> Charts(int motif, int corner)
    {
        projekt.Tlo.TypZdjecia = motif;
        projekt.Narozniki.TypNaroznika = corner;
        QImage preview, exported;
        if (ChartRenderer::Generate(&projekt, QString(), 0, work.path()) && ChartRenderer::Preview())
            preview = QImage::fromData(*ChartRenderer::Preview());
        const QString png = work.filePath(QStringLiteral("chart.png"));
        if (ChartRenderer::Generate(&projekt, png, 2, work.path()))
            exported = QImage(png);
        return {preview, exported};
    }

    // Every built-in picture drawn: each thumbnail of the settings window is the store's picture, and the
    // preview and the export with a motif and a corner differ from those without.
    void ExpectEveryPictureShown()
    {
        {
            TFormUstawienia form;
            TWyborObrazu* motifs = form.Strona<TUstawieniaTlo>()->Motyw;
            TWyborObrazu* corners = form.Strona<TUstawieniaWykonczenie>()->Naroznik;
            for (const BuiltIn& picture : BuiltInPictures()) {
                if (!picture.Corner && picture.Number == 9)
                    continue;  // the window offers no motif 9; its place holds the own motif
                const TMiniatura* thumb = (picture.Corner ? corners : motifs)->Miniatura(100 + picture.Number);
                ASSERT_TRUE(thumb) << picture.Store.toStdString();
                const QImage expected = Decoded(ReadAll(kBuiltTemplates + picture.Plain), thumb->Obraz().size());
                EXPECT_FALSE(thumb->Obraz().isNull()) << picture.Store.toStdString() << " thumbnail is blank";
                EXPECT_EQ(thumb->Obraz(), expected) << picture.Store.toStdString();
            }
        }
        const auto [plainPreview, plainExport] = Charts(-1, -1);
        ASSERT_FALSE(plainPreview.isNull());
        ASSERT_FALSE(plainExport.isNull());
        for (const auto& [motif, corner] : {std::pair{3, -1}, std::pair{-1, 2}}) {
            const auto [preview, exported] = Charts(motif, corner);
            EXPECT_NE(preview, plainPreview) << "the preview draws motif " << motif << ", corner " << corner;
            EXPECT_NE(exported, plainExport) << "the export draws motif " << motif << ", corner " << corner;
        }
        EXPECT_TRUE(dialogs.Messages.isEmpty()) << dialogs.Messages.join('\n').toStdString();
    }
};

} // namespace

// The build leaves the store beside the program: each picture deciphers to the one it drew.
TEST(TemplateStore, BuildEnciphersEveryPictureBesideTheProgram)
{
    for (const BuiltIn& picture : BuiltInPictures()) {
        const QByteArray plain = ReadAll(kBuiltTemplates + picture.Plain);
        ASSERT_FALSE(plain.isEmpty()) << picture.Plain.toStdString();
        QBuffer deciphered;
        deciphered.open(QIODevice::WriteOnly);
        ASSERT_TRUE(DecryptFileToStream(kBuiltTemplates + picture.Store,
                                        QString::fromLatin1(kDefaultTemplatePassphrase), &deciphered))
            << picture.Store.toStdString();
        EXPECT_EQ(deciphered.data(), plain) << picture.Store.toStdString();
        EXPECT_NE(ReadAll(kBuiltTemplates + picture.Store), plain) << "enciphered";
    }
}

// Templates/ beside the program (a build tree) wins; else the installed store, relative to the program.
TEST(TemplateStore, FolderIsFoundFromWhereTheProgramStands)
{
    QTemporaryDir dir;
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir().mkpath(root + "/opt/bin"));
    EXPECT_EQ(BuiltInTemplatesFolder(root + "/opt/bin"), root + "/opt/share/veltrana/Templates/");
    ASSERT_TRUE(QDir().mkpath(root + "/opt/bin/Templates"));
    EXPECT_EQ(BuiltInTemplatesFolder(root + "/opt/bin"), root + "/opt/bin/Templates/");
    EXPECT_EQ(BuiltInTemplatesFolder(), kBuiltTemplates) << "the tests run from the build tree";
}

// Everything goes under the prefix: the program, and beside it the store in the form it reads.
TEST(TemplateStore, InstallPutsTheProgramAndItsStoreUnderThePrefix)
{
    QTemporaryDir dir;
    const QString prefix = QDir(dir.path()).canonicalPath();
    QProcess install;
    install.start(QStringLiteral(VELTRANA_CMAKE_COMMAND),
                  {"--install", VELTRANA_BUILD_DIR, "--prefix", prefix});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QStringList manifest =
        QString::fromUtf8(ReadAll(VELTRANA_BUILD_DIR "/install_manifest.txt")).split('\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(manifest.isEmpty());
    for (const QString& file : manifest)
        EXPECT_TRUE(file.startsWith(prefix + '/')) << file.toStdString() << " lies outside the prefix";

    const QFileInfo program(prefix + "/bin/veltrana");
    EXPECT_TRUE(program.isFile() && program.isExecutable());
    const QString folder = BuiltInTemplatesFolder(program.absolutePath());
    EXPECT_EQ(folder, prefix + "/share/veltrana/Templates/");
    QStringList expected;
    for (const BuiltIn& picture : BuiltInPictures())
        expected << picture.Store;
    expected.sort();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), expected) << "the store alone, no plain pictures";

    TQ_FileTemplates store;
    store.SetFolder(folder);
    store.SetPassphrase(QString::fromLatin1(kDefaultTemplatePassphrase));
    for (const BuiltIn& picture : BuiltInPictures()) {
        const TQ_FileTemplate* entry = store.GetTemplate(picture.Store, true);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->Data, ReadAll(kBuiltTemplates + picture.Plain)) << picture.Store.toStdString();
    }
}

// Started on a folder holding plain pictures and the store (as a build tree does), the program draws and
// shows every picture and leaves the folder as it found it.
TEST_F(ProgramOnStore, StartDrawingAndThumbnailsWriteNothingIntoTheFolder)
{
    const QString folder = work.filePath(QStringLiteral("Templates"));
    CopyBuiltPictures(folder, true);
    const QStringList before = Listing(folder);
    ChartRenderer::UseProgramSettings(folder + '/');
    ExpectEveryPictureShown();
    EXPECT_EQ(Listing(folder), before);
}

// Another passphrase in the program settings leaves every shipped picture in the thumbnails, the preview and
// the export.
TEST_F(ProgramOnStore, BuiltInPicturesReadWhateverThePassphrase)
{
    struct Restored {
        QString Passphrase = gTemplatePassphrase;
        ~Restored() { gTemplatePassphrase = Passphrase; }
    } restored;
    gTemplatePassphrase = QStringLiteral("inne haslo");
    const QString folder = work.filePath(QStringLiteral("Templates"));
    CopyBuiltPictures(folder, false);
    ChartRenderer::UseProgramSettings(folder + '/');
    ExpectEveryPictureShown();
}

// The thumbnails are the pictures of the renderer's store, whatever lies beside the program: a store of its
// own, enciphered with the configured passphrase and without plain pictures, shows its own colours.
TEST_F(ProgramOnStore, ThumbnailsComeFromTheRenderersStore)
{
    const QString folder = work.filePath(QStringLiteral("Templates/"));
    QDir().mkpath(folder);
    auto colourOf = [](const BuiltIn& picture) { return QColor::fromHsv(picture.Number * 30, 200, 200); };
    for (const BuiltIn& picture : BuiltInPictures()) {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colourOf(picture));
        ASSERT_TRUE(image.save(folder + picture.Plain, nullptr, 100));
    }
    TQ_FileTemplates encipher;
    encipher.SetFolder(folder);
    ASSERT_TRUE(encipher.EncryptPlainPictures(gTemplatePassphrase));
    for (const BuiltIn& picture : BuiltInPictures())
        ASSERT_TRUE(QFile::remove(folder + picture.Plain));

    ChartRenderer::UseProgramSettings(folder);
    TFormUstawienia form;
    TWyborObrazu* motifs = form.Strona<TUstawieniaTlo>()->Motyw;
    TWyborObrazu* corners = form.Strona<TUstawieniaWykonczenie>()->Naroznik;
    for (const BuiltIn& picture : BuiltInPictures()) {
        const TMiniatura* thumb = (picture.Corner ? corners : motifs)->Miniatura(100 + picture.Number);
        if (!picture.Corner && picture.Number == 9)
            continue;
        ASSERT_TRUE(thumb);
        ASSERT_FALSE(thumb->Obraz().isNull()) << picture.Store.toStdString() << " thumbnail is blank";
        const QColor shown = thumb->Obraz().pixelColor(thumb->Obraz().rect().center());
        const QColor expected = colourOf(picture);
        EXPECT_NEAR(shown.red(), expected.red(), 8) << picture.Store.toStdString();
        EXPECT_NEAR(shown.green(), expected.green(), 8) << picture.Store.toStdString();
        EXPECT_NEAR(shown.blue(), expected.blue(), 8) << picture.Store.toStdString();
    }
}

// An installation nobody may write to, holding the store alone: every picture is still there.
TEST_F(ProgramOnStore, ReadOnlyInstalledStoreShowsEveryPicture)
{
    const QString prefix = work.filePath(QStringLiteral("prefix"));
    const QString folder = prefix + QStringLiteral("/share/veltrana/Templates");
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/bin")));
    CopyBuiltPictures(folder, false);
    const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QString& path : {folder, prefix + QStringLiteral("/bin")})
        ASSERT_TRUE(QFile::setPermissions(path, readOnly));
    // Writable again at the end, so that the temporary folder can go.
    struct Writable {
        QString Folder;
        QFileDevice::Permissions Permissions;
        ~Writable() { QFile::setPermissions(Folder, Permissions | QFileDevice::WriteOwner); }
    } restore{folder, readOnly};
    QFile probe(QDir(folder).filePath(QStringLiteral("probe")));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        GTEST_SKIP() << "the tests run as root, for whom a read-only folder stays writable; run them as a user "
                        "to see the program work from a folder it cannot write";
    }
    const QStringList before = Listing(folder);
    ChartRenderer::UseProgramSettings(BuiltInTemplatesFolder(prefix + QStringLiteral("/bin")));
    ExpectEveryPictureShown();
    EXPECT_EQ(Listing(folder), before);
}
