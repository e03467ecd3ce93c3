/*
 * Checks Rc4, the template file cipher built on it, and TQ_FileTemplates, which enciphers numbered
 * plain pictures in its folder into .shp files and returns them deciphered. Files are written and
 * read through small helpers inside a QTemporaryDir, and Decipher runs DecryptFileToStream into an
 * in-memory buffer. Each store test calls SetFolder before EncryptPlainPictures or GetTemplate.
 * SetPassphrase is called before lookups that should use a passphrase other than the built-in one.
 */
#include "project/cryptograph.h"
#include "project/tq_filetemplates.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT returns only from this helper, so a failed open skips the write but does not stop the
    // calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Decipher(const QString& path, const QString& passphrase)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // A failed decryption is recorded here, and whatever reached the buffer is still returned for
    // the caller to compare.
    EXPECT_TRUE(DecryptFileToStream(path, passphrase, &out));
    return out.data();
}

// Bytes vary from one position to the next: byte 0 is 3, byte 1 is 10, and byte 37 is (259 + 3) &
// 0xFF = 6.
QByteArray Pattern(int size)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 7 + 3) & 0xFF);
    return b;
}

} // namespace

TEST(Rc4, MatchesPublishedVectors)
{
    struct Case {
        QByteArray key, plain, cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"},
    };
    for (const Case& c : cases) {
        QByteArray data = c.plain;
        // Apply works in place, so the buffer itself is compared in hex afterwards.
        Rc4(c.key).Apply(data.data(), data.size());
        EXPECT_EQ(data.toHex(), c.cipherHex) << c.key.constData();
    }
}

TEST(Rc4, TemplateKeyIsMd5OfPassphrase)
{
    // Worked out with an independent RC4 and MD5.
    EXPECT_EQ(TemplateCipherKey(kDefaultTemplatePassphrase).toHex(), "b4eab1938326ba637b562ec09184c9c6");
    QByteArray data = "Zaszyfrowany obrazek";
    Rc4(TemplateCipherKey(kDefaultTemplatePassphrase)).Apply(data.data(), data.size());
    EXPECT_EQ(data.toHex(), "6c2e145f89bb5ae2927f25a7fc87f02e2875ebfc");
}

TEST(TemplateCipher, RoundTripsFilesOfEveryChunkBoundary)
{
    QTemporaryDir dir;
    // The sizes sit on both sides of multiples of 1000, plus the empty file.
    for (int size : {0, 1, 999, 1000, 1001, 2000, 4321}) {
        const QString plain = dir.filePath("plain.bin"), shp = dir.filePath("plain.shp");
        const QByteArray bytes = Pattern(size);
        WriteAll(plain, bytes);
        ASSERT_TRUE(EncryptFile(plain, shp, kDefaultTemplatePassphrase));
        const QByteArray enciphered = ReadAll(shp);
        // The enciphered file has exactly the plain file's length, with nothing added.
        EXPECT_EQ(enciphered.size(), size);
        if (size > 0) {
            EXPECT_NE(enciphered, bytes);
        }
        EXPECT_EQ(Decipher(shp, kDefaultTemplatePassphrase), bytes) << size;
        // A wrong passphrase is not detected: decryption still succeeds and gives bytes of the
        // same length that differ from the original.
        const QByteArray wrong = Decipher(shp, "inne hasło");
        EXPECT_EQ(wrong.size(), size);
        if (size > 0) {
            EXPECT_NE(wrong, bytes);
        }
    }
}

TEST(TemplateCipher, RefusesEmptyArgumentsAndMissingFiles)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("a.png");
    WriteAll(plain, "x");
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    // Each empty argument, null stream or missing source makes the call return false, and no
    // target file is created.
    EXPECT_FALSE(EncryptFile("", dir.filePath("a.shp"), "p"));
    EXPECT_FALSE(EncryptFile(plain, "", "p"));
    EXPECT_FALSE(EncryptFile(plain, dir.filePath("a.shp"), ""));
    EXPECT_FALSE(EncryptFile(dir.filePath("missing.png"), dir.filePath("a.shp"), "p"));
    EXPECT_FALSE(QFile::exists(dir.filePath("a.shp")));
    EXPECT_FALSE(DecryptFileToStream("", "p", &sink));
    EXPECT_FALSE(DecryptFileToStream(plain, "", &sink));
    EXPECT_FALSE(DecryptFileToStream(plain, "p", nullptr));
    EXPECT_FALSE(DecryptFileToStream(dir.filePath("missing.shp"), "p", &sink));
}

TEST(TemplateCipher, FailedEncryptionKeepsTheOldTarget)
{
    QTemporaryDir dir;
    const QString shp = dir.filePath("tlo_1.shp");
    WriteAll(shp, "old");
    EXPECT_FALSE(EncryptFile(dir.path(), shp, "p"));  // a folder is not readable as a file
    EXPECT_EQ(ReadAll(shp), "old");
}

// Only naroznik_2.png and tlo_11.jpg are enciphered, the first replacing its stale .shp.
// naroznik_9, tlo_12 and a .shp with no plain source are left alone, and the plain picture stays.
TEST(FileTemplates, EnciphersOnlyTheNumberedPlainPictures)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WriteAll(folder + "naroznik_2.png", "corner two");
    WriteAll(folder + "naroznik_2.shp", "stale");
    WriteAll(folder + "naroznik_9.png", "corner nine");
    WriteAll(folder + "tlo_11.jpg", "background eleven");
    WriteAll(folder + "tlo_12.jpg", "background twelve");
    WriteAll(folder + "tlo_3.shp", "untouched");
    TQ_FileTemplates store;
    store.SetFolder(folder);
    store.EncryptPlainPictures(kDefaultTemplatePassphrase);
    EXPECT_EQ(Decipher(folder + "naroznik_2.shp", kDefaultTemplatePassphrase), "corner two");
    EXPECT_EQ(Decipher(folder + "tlo_11.shp", kDefaultTemplatePassphrase), "background eleven");
    EXPECT_FALSE(QFile::exists(folder + "naroznik_9.shp"));
    EXPECT_FALSE(QFile::exists(folder + "tlo_12.shp"));
    EXPECT_EQ(ReadAll(folder + "tlo_3.shp"), "untouched");
    EXPECT_TRUE(QFile::exists(folder + "naroznik_2.png"));
}

TEST(FileTemplates, DeciphersOnceAndCachesByExactName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    const QByteArray picture = Pattern(2500);
    WriteAll(folder + "tlo_3.jpg", picture);
    TQ_FileTemplates store;
    store.SetFolder(folder);
    store.EncryptPlainPictures(kDefaultTemplatePassphrase);
    QFile::remove(folder + "tlo_3.jpg");

    // With false, the lookup only searches the cache, so nothing is read and nothing is added.
    EXPECT_EQ(store.GetTemplate("tlo_3.shp", false), nullptr);
    EXPECT_EQ(store.Count(), 0);
    TQ_FileTemplate* first = store.GetTemplate("tlo_3.shp", true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Data, picture);
    EXPECT_EQ(first->Size, picture.size());
    // With the file gone, the cached entry is still returned, so the picture is deciphered only
    // once.
    QFile::remove(folder + "tlo_3.shp");
    EXPECT_EQ(store.GetTemplate("tlo_3.shp", true), first);
    EXPECT_EQ(store.GetTemplate("tlo_3.shp", false), first);
    EXPECT_EQ(store.Count(), 1);

    // Names are compared case-sensitively, so this spelling makes a new entry; no such file
    // remains, so the entry is empty.
    TQ_FileTemplate* other = store.GetTemplate("TLO_3.shp", true);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->Size, 0);
    EXPECT_EQ(store.Count(), 2);
    // Entries keep the order in which they were added.
    EXPECT_EQ(store.Item(1), other);
}

// An empty plain picture still gets a .shp file. A missing file is cached with size 0 and keeps
// that entry after the file appears.
TEST(FileTemplates, MissingOrEmptyPicturesStayCachedEmpty)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + "/";
    WriteAll(folder + "naroznik_1.png", "");
    TQ_FileTemplates store;
    store.SetFolder(folder);
    store.EncryptPlainPictures(kDefaultTemplatePassphrase);
    EXPECT_TRUE(QFile::exists(folder + "naroznik_1.shp"));
    EXPECT_EQ(store.GetTemplate("naroznik_1.shp", true)->Size, 0);
    TQ_FileTemplate* missing = store.GetTemplate("tlo_0.shp", true);
    EXPECT_EQ(missing->Size, 0);
    WriteAll(folder + "tlo_0.shp", "now there");
    EXPECT_EQ(store.GetTemplate("tlo_0.shp", true)->Size, 0);
    EXPECT_EQ(store.GetTemplate("../tlo_0.shp", true)->Size, 0);
}

// A passphrase set in the program settings reads the store enciphered with it; where it gives no picture, the
// shipped one (enciphered with the built-in passphrase) is read instead.
TEST(FileTemplates, BuiltInPassphraseIsTriedWhenTheConfiguredOneGivesNoPicture)
{
    // These start with PNG and JPEG signature bytes. The last case uses Pattern alone, which the
    // store does not accept as a picture under either passphrase.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + Pattern(300);
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + Pattern(300);
    const QString builtIn = QString::fromLatin1(kDefaultTemplatePassphrase);
    const QString own = QString::fromUtf8("własne hasło");
    struct Case {
        const char* what;
        QByteArray plain;
        QString encipheredWith, configured;
        QByteArray read;  // what the store gives
    };
    const Case cases[] = {
        {"shipped corner, other passphrase set", png, builtIn, own, png},
        {"shipped background, other passphrase set", jpeg, builtIn, own, jpeg},
        {"own store with its own passphrase", png, own, own, png},
        {"shipped store, built-in passphrase", jpeg, builtIn, builtIn, jpeg},
        {"no picture under either passphrase", Pattern(300), builtIn, own, QByteArray()},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString folder = dir.path() + "/";
        WriteAll(folder + "plain", c.plain);
        ASSERT_TRUE(EncryptFile(folder + "plain", folder + "naroznik_1.shp", c.encipheredWith));
        TQ_FileTemplates store;
        store.SetFolder(folder);
        store.SetPassphrase(c.configured);
        const TQ_FileTemplate* entry = store.GetTemplate("naroznik_1.shp", true);
        ASSERT_NE(entry, nullptr);
        // With no picture under either passphrase, the entry keeps the configured passphrase's
        // output, which differs from the plain bytes.
        if (c.read.isEmpty()) {
            EXPECT_NE(entry->Data, c.plain) << c.what;  // the configured passphrase's bytes, as before
        } else {
            EXPECT_EQ(entry->Data, c.read) << c.what;
        }
        EXPECT_EQ(entry->Size, entry->Data.size()) << c.what;
    }
}
