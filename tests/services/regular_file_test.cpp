// Data files, projects and templates named from outside are read only when they are regular files within their
// bound, at once, and a file that cannot be read says why in Polish.
#include "services/regular_file.h"

#include "genealogy/przodkowie.h"
#include "genealogy/yk_baza.h"
#include "project/tq_projektplik.h"
#include "project/tq_trivoletprojekt.h"
#include "support/special_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr char kGedcom[] = "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Jan /Kowalski/\n0 TRLR\n";

QString Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

struct Outcome {
    bool read = false;
    QString reason; // what the reader says of a file it could not read; empty when it says nothing more
};

QString DataReason(const YK_Baza& baza)
{
    return baza.BladOdczytu == 0 ? QString() : OpisBleduOdczytu(baza.BladOdczytu);
}

Outcome ImportData(const QString& path)
{
    YK_Baza baza;
    const bool read = baza.Import(path, false, QString());
    return {read, DataReason(baza)};
}

Outcome OpenProject(const QString& path, bool loadData)
{
    TQ_TrivoletProjekt projekt;
    QString error;
    const bool read = WczytajProjekt(projekt, path, loadData, false, &error);
    return {read, error};
}

// One reader of files named from outside, the suffix its files have, its bound, and a small file it reads.
struct Reader {
    const char* what;
    const char* suffix;
    qint64 maxBytes;
    std::function<Outcome(const QString&)> read;
    std::function<QString(const QDir&)> makeGood;
};

std::vector<Reader> Readers()
{
    return {
        {"Yakronik data file", ".yk8", kDataFileMaxBytes, ImportData,
         [](const QDir& dir) {
             const QString copy = dir.filePath(QStringLiteral("good.yk8"));
             QFile::copy(QStringLiteral(VELTRANA_TEST_DATA "/yk_rodzina.yk8"), copy);
             return copy;
         }},
        {"GEDCOM data file", ".ged", kDataFileMaxBytes, ImportData,
         [](const QDir& dir) { return Write(dir.filePath(QStringLiteral("good.ged")), kGedcom); }},
        {"project", ".tqp", kProjectFileMaxBytes, [](const QString& path) { return OpenProject(path, true); },
         [](const QDir& dir) {
             TQ_TrivoletProjekt projekt;
             const QString file = dir.filePath(QStringLiteral("good.tqp"));
             EXPECT_TRUE(ZapiszProjekt(projekt, file, false));
             return file;
         }},
        {"template", ".stqp", kProjectFileMaxBytes, [](const QString& path) { return OpenProject(path, false); },
         [](const QDir& dir) {
             TQ_TrivoletProjekt projekt;
             const QString file = dir.filePath(QStringLiteral("good.stqp"));
             EXPECT_TRUE(ZapiszProjekt(projekt, file, true));
             return file;
         }},
    };
}

TEST(SpecialFiles, EveryReaderRefusesWhatIsNoRegularFileAndSaysWhy)
{
    for (const Reader& reader : Readers()) {
        SCOPED_TRACE(reader.what);
        QTemporaryDir dir;
        const QString suffix = QString::fromLatin1(reader.suffix);
        std::vector<SpecialFile> files = MakeSpecialFiles(QDir(dir.path()), suffix);
        ASSERT_FALSE(files.empty());
        // Past the bound by one byte, stored sparse: refused before it is read.
        const QString large = dir.filePath(QStringLiteral("large") + suffix);
        ASSERT_TRUE(QFile(large).open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile(large).resize(reader.maxBytes + 1));
        files.push_back({"file past the bound", large, EFBIG});
        for (const SpecialFile& file : files) {
            Outcome outcome{true, {}};
            EXPECT_TRUE(EndsAtOnce([&] { outcome = reader.read(file.path); }, files)) << file.what;
            EXPECT_FALSE(outcome.read) << file.what;
            EXPECT_EQ(outcome.reason, OpisBleduOdczytu(file.errnum)) << file.what;
        }
        const Outcome good = reader.read(reader.makeGood(QDir(dir.path())));
        EXPECT_TRUE(good.read);
        EXPECT_EQ(good.reason, QString());
    }
}

TEST(SpecialFiles, AMissingDataFileSaysSoAndAFileAtFaultKeepsItsMessage)
{
    QTemporaryDir dir;
    EXPECT_EQ(ImportData(dir.filePath(QStringLiteral("brak.yk8"))).reason, QStringLiteral("Plik nie istnieje."));
    EXPECT_EQ(ImportData(dir.filePath(QStringLiteral("brak.ged"))).reason, QStringLiteral("Plik nie istnieje."));
    // Read, but no data file: its content is at fault, and there is no reason to give.
    for (const char* name : {"zepsuty.yk8", "zepsuty.ged"}) {
        const Outcome junk = ImportData(Write(dir.filePath(QString::fromLatin1(name)), "to nie są dane"));
        EXPECT_FALSE(junk.read) << name;
        EXPECT_EQ(junk.reason, QString()) << name;
    }
    // A project that is not there reads as an empty one, as before.
    EXPECT_TRUE(OpenProject(dir.filePath(QStringLiteral("brak.tqp")), true).read);
}

TEST(SpecialFiles, DataFileMessageCarriesTheReasonOnALineOfItsOwn)
{
    const QString file = QStringLiteral("/dane/potok.yk8");
    EXPECT_EQ(KomunikatPrzodkow(TQ_WynikPrzodkow::BladPliku, file, QString(), ENODEV),
              QStringLiteral("Nie można wczytać danych z pliku [/dane/potok.yk8].\nTo nie jest zwykły plik, lecz "
                             "urządzenie, potok lub gniazdo.\n\nWskaż inny plik i ponownie wykonaj operację!"));
    EXPECT_EQ(KomunikatPrzodkow(TQ_WynikPrzodkow::BladPliku, file, QString(), 0),
              QStringLiteral("Nie można wczytać danych z pliku [/dane/potok.yk8].\n\nWskaż inny plik i ponownie "
                             "wykonaj operację!"));
    EXPECT_EQ(ZPowodemOdczytu(QStringLiteral("Nie można wczytać pliku: x.png"), EISDIR),
              QStringLiteral("Nie można wczytać pliku: x.png\nW tym miejscu jest folder, a nie plik."));
    EXPECT_EQ(ZPowodemOdczytu(QStringLiteral("Nie można wczytać pliku: x.png"), 0),
              QStringLiteral("Nie można wczytać pliku: x.png"));
}

TEST(SpecialFiles, ReadReasonsArePolish)
{
    struct Case {
        int errnum;
        const char* text;
    };
    const Case cases[] = {
        {ENOENT, "Plik nie istnieje."},
        {EACCES, "Brak uprawnień do odczytu pliku."},
        {EISDIR, "W tym miejscu jest folder, a nie plik."},
        {ENODEV, "To nie jest zwykły plik, lecz urządzenie, potok lub gniazdo."},
        {ENXIO, "To nie jest zwykły plik, lecz urządzenie, potok lub gniazdo."},
        {EFBIG, "Plik jest za duży."},
        {EIO, "Błąd odczytu dysku."},
        {0, "Nieznany błąd odczytu."},
        {12345, "Błąd systemu plików nr 12345."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpisBleduOdczytu(c.errnum), QString::fromUtf8(c.text)) << c.errnum;
}

// What is read is what the one opening holds, up to the bound, whatever the file does meanwhile.
TEST(SpecialFiles, ReadsFromTheOneOpeningWithinTheBound)
{
    struct Case {
        const char* what;
        QByteArray added; // written to the file after it was opened
        bool read;
        QByteArray expected;
    };
    const Case cases[] = {
        {"unchanged", {}, true, "0123456789"},
        {"grown within the bound", "abcdef", true, "0123456789abcdef"},
        {"grown past the bound", "abcdefg", false, {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = Write(dir.filePath(QStringLiteral("plik")), "0123456789");
        QFile file;
        int errnum = -1;
        ASSERT_TRUE(OtworzDoOdczytu(path, 16, file, &errnum)) << c.what;
        EXPECT_EQ(errnum, 0);
        ASSERT_TRUE(file.seek(3));
        // Another file put in its place meanwhile is never read.
        ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".old")));
        Write(path, "swapped in");
        QFile old(path + QStringLiteral(".old"));
        ASSERT_TRUE(old.open(QIODevice::Append));
        old.write(c.added);
        old.close();
        QByteArray bytes;
        EXPECT_EQ(WczytajOtwarty(file, 16, bytes, &errnum), c.read) << c.what;
        EXPECT_EQ(bytes, c.expected) << c.what;
        EXPECT_EQ(errnum, c.read ? 0 : EFBIG) << c.what;
        EXPECT_EQ(file.pos(), 3) << c.what; // a reader on the same opening keeps its place
    }
}

} // namespace
