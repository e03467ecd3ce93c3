/*
 * Tests for the program-wide globals and helpers: their start values, the folder layout that
 * SetProgramFolders builds and CreateProgramFolders makes on disk, file digests from
 * FileSha256Hex, and the photo store under gMultimediaPath. The MultimediaStore fixture swaps
 * gMultimediaPath for a fresh temporary folder in SetUp and puts the old value back in TearDown,
 * so the store tests never touch the real folder. Those tests expect each stored photo to be named
 * by the SHA-256 hex of its bytes plus the source's own extension. Equal bytes give one stored
 * file, an existing file is never rewritten, and a source that cannot be read gives an empty name.
 */
#include "services/globalneunit.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/special_files.h"

namespace {

// Reports a failed open as a test failure but still returns the path, so a call can take it
// directly; when the open fails no file exists and the code under test sees a missing source.
QString WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

// Points the Multimedia folder at a fresh temporary folder for one test.
class MultimediaStore : public ::testing::Test {
protected:
    // The old value is saved before it is replaced. The sources folder sits beside Multimedia
    // rather than inside it, so Stored() lists only what the store wrote.
    void SetUp() override
    {
        saved_ = gMultimediaPath;
        gMultimediaPath = QDir(root_.path()).filePath("Multimedia");
        QDir().mkpath(gMultimediaPath);
        sources_ = QDir(root_.path()).filePath("sources");
        QDir().mkpath(sources_);
    }
    // Without this, later tests would still point at this test's temporary folder, which is
    // deleted with root_.
    void TearDown() override { gMultimediaPath = saved_; }

    // QDir::Hidden is needed because a name that starts with a dot, such as ".jpg", is hidden on
    // Unix and would otherwise go uncounted.
    QStringList Stored() const { return QDir(gMultimediaPath).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir root_;
    QString sources_;
    QString saved_;
};

// Checks the globals as the program starts. The print host must equal kDefaultPrintServerHost, and
// that default must not be empty.
TEST(Globalneunit, StartValues)
{
    EXPECT_EQ(gProgramTitle, "Veltrana");
    EXPECT_EQ(gFormatPrefiksDataUrGlobal, "*");
    ASSERT_EQ(gFormatPrefiksDataZgGlobal.size(), 1);
    EXPECT_EQ(gFormatPrefiksDataZgGlobal.at(0).unicode(), 0x2020);
    EXPECT_FALSE(gPrintServerHost.isEmpty());
    EXPECT_EQ(gPrintServerHost, kDefaultPrintServerHost);
}

// Only strings are joined here and no folder is made, so a made-up home path works. The app-data,
// documents and temp paths end in a slash; the subfolders under documents do not. The temp folder
// is derived from the documents folder.
TEST(Globalneunit, BuildsTheFoldersUnderTheUsersFoldersWithoutBackslashes)
{
    SetProgramFolders("/home/ala/.config", "/home/ala/Dokumenty");
    EXPECT_EQ(gYKIniFile, "/home/ala/.config/zelvort/yk/yk8.ini");
    EXPECT_EQ(gAppDataPath, "/home/ala/.config/zelvort/Veltrana/");
    EXPECT_EQ(gIniFile, "/home/ala/.config/zelvort/Veltrana/Veltrana.ini");
    EXPECT_EQ(gDocumentsPath, "/home/ala/Dokumenty/Veltrana/");
    EXPECT_EQ(gDokumentyPathS, "/home/ala/Dokumenty/Veltrana/Szablony");
    EXPECT_EQ(gDokumentyPathP, "/home/ala/Dokumenty/Veltrana/Projekty");
    EXPECT_EQ(gDokumentyPathE, "/home/ala/Dokumenty/Veltrana/Eksport");
    EXPECT_EQ(gDownloadPath, "/home/ala/Dokumenty/Veltrana/Download");
    EXPECT_EQ(gMultimediaPath, "/home/ala/Dokumenty/Veltrana/Multimedia");
    EXPECT_EQ(ProgramTempPath(), "/home/ala/Dokumenty/Veltrana/Temp/");
}

TEST(Globalneunit, CreatesEveryProgramFolder)
{
    QTemporaryDir root;
    SetProgramFolders(QDir(root.path()).filePath("config"), QDir(root.path()).filePath("docs"));
    // Every folder must exist afterwards, but the ini file must not: CreateProgramFolders makes
    // folders only.
    ASSERT_TRUE(CreateProgramFolders());
    for (const QString& folder : {ProgramTempPath(), gAppDataPath, gDocumentsPath, gDokumentyPathS, gDokumentyPathP,
                                  gDokumentyPathE, gDownloadPath, gMultimediaPath})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_FALSE(QFileInfo::exists(gIniFile));
    // Restores the real user folders, because the path globals are shared by every later test in
    // the process.
    SetProgramFolders(UserAppDataFolder(), UserDocumentsFolder());
}

TEST(Globalneunit, UserFoldersAreTheXdgFolders)
{
    // Only checks that the folders lie under the home folder and use forward slashes.
    EXPECT_TRUE(UserAppDataFolder().startsWith(QDir::homePath()));
    EXPECT_TRUE(UserDocumentsFolder().startsWith(QDir::homePath()));
    EXPECT_FALSE(UserAppDataFolder().contains('\\'));
}

TEST(FileSha256Hex, DigestsTheWholeContentOrGivesEmptyText)
{
    QTemporaryDir dir;
    // The expected value is the digest of the three bytes "abc", and the next one is the digest of
    // a file with no bytes.
    EXPECT_EQ(FileSha256Hex(WriteFile(dir.filePath("abc.txt"), "abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(FileSha256Hex(WriteFile(dir.filePath("empty.txt"), "")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // This is 3 MiB plus 17 bytes, compared with a one-shot hash of the same bytes, so every byte
    // up to the uneven tail has to be read.
    QByteArray big(3 * 1024 * 1024 + 17, 'x');
    EXPECT_EQ(FileSha256Hex(WriteFile(dir.filePath("big.bin"), big)),
              QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex()));
    // A missing file and a folder both give a null QString, which differs from the digest of an
    // empty file above.
    EXPECT_EQ(FileSha256Hex(dir.filePath("missing.jpg")), QString());
    EXPECT_EQ(FileSha256Hex(dir.path()), QString());
}

// The same bytes are stored from two different folders. Both calls return digest + ".jpg", and
// only one file ends up in the store.
TEST_F(MultimediaStore, StoresOneFileForTheSamePictureFromTwoPlaces)
{
    const QByteArray photo = "\xff\xd8 same photo bytes";
    const QString first = MultimediaStorePhoto(WriteFile(QDir(sources_).filePath("a.jpg"), photo));
    QDir().mkpath(QDir(sources_).filePath("other"));
    const QString second = MultimediaStorePhoto(WriteFile(QDir(sources_).filePath("other/b.jpg"), photo));
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(photo, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(first, sha + ".jpg");
    EXPECT_EQ(second, first);
    EXPECT_EQ(Stored(), QStringList{first});
    // MultimediaFilePath joins a stored name onto gMultimediaPath.
    EXPECT_EQ(MultimediaFilePath(first), QDir(gMultimediaPath).filePath(first));
}

TEST_F(MultimediaStore, KeepsTheLetterCaseOfTheExtension)
{
    const QString name = MultimediaStorePhoto(WriteFile(QDir(sources_).filePath("Foto.JPG"), "abc"));
    // The extension keeps its case, ".JPG", and is not lowered; the digest is the one for "abc".
    EXPECT_EQ(name, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad.JPG");
}

// A file with the expected name is placed first and backdated 30 days. If the store rewrote or
// copied over it, its modification time would change.
TEST_F(MultimediaStore, NeverOverwritesAFileAlreadyStored)
{
    const QString source = WriteFile(QDir(sources_).filePath("p.png"), "picture");
    const QString name = QString::fromLatin1(QCryptographicHash::hash("picture", QCryptographicHash::Sha256).toHex()) + ".png";
    const QString stored = WriteFile(MultimediaFilePath(name), "picture");
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile file(stored);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(MultimediaStorePhoto(source), name);
    // Compared in whole seconds and in UTC, so sub-second file times and the local time zone do
    // not matter.
    EXPECT_EQ(QFileInfo(stored).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
}

TEST_F(MultimediaStore, AnUnreadableSourceStoresNothing)
{
    // A file named by an extension alone, left by an earlier run, must not be handed out for it.
    WriteFile(MultimediaFilePath(".jpg"), "someone else's photo");
    // Both a missing source and a folder given as the source return an empty name.
    EXPECT_EQ(MultimediaStorePhoto(QDir(sources_).filePath("missing.jpg")), QString());
    EXPECT_EQ(MultimediaStorePhoto(sources_), QString());
    // The file already there is neither removed nor joined by a new one.
    EXPECT_EQ(Stored(), QStringList{".jpg"});
}

// A pipe or a folder at the photo's name is no stored photo: nothing is handed out for it, and it stays.
TEST_F(MultimediaStore, SomethingThatIsNoFileAtTheNameStoresNothingAndIsLeftAsItIs)
{
    // Pairs a label with the mode_t file type that IsNodeOfKind checks afterwards.
    struct Case {
        const char* name;
        mode_t kind;
    };
    const Case kCases[] = {{"pipe", S_IFIFO}, {"folder", S_IFDIR}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case hashes different bytes, so the pipe and the folder get different target names.
        const QByteArray bytes = QByteArray("photo beside a ") + c.name;
        const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) + ".jpg";
        const QString stored = MultimediaFilePath(name);
        // The pipe or folder is made at the exact name the photo's bytes would be stored under.
        if (c.kind == S_IFIFO)
            ASSERT_EQ(::mkfifo(QFile::encodeName(stored).constData(), 0600), 0);
        else
            ASSERT_TRUE(QDir().mkpath(stored));
        // a.jpg is rewritten with the new bytes in each pass. The store must not treat the node
        // already there as the stored photo.
        EXPECT_EQ(MultimediaStorePhoto(WriteFile(QDir(sources_).filePath("a.jpg"), bytes)), QString());
        // The node keeps its kind, so the store neither replaced it nor wrote into it.
        EXPECT_TRUE(IsNodeOfKind(stored, c.kind));
    }
}

TEST_F(MultimediaStore, FailsWhenTheFolderIsMissing)
{
    // The store must not recreate a missing folder; it fails with an empty name instead.
    QDir(gMultimediaPath).removeRecursively();
    EXPECT_EQ(MultimediaStorePhoto(WriteFile(QDir(sources_).filePath("a.jpg"), "x")), QString());
}

} // namespace
