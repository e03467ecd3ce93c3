#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "project/cryptograph.h"
#include "services/globalneunit.h"
#include "services/regular_file.h"
#include "support/special_files.h"
#include "ui/programsettings.h"

namespace {

QByteArray ReadFileBytes(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void WriteBytes(const QString& file, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// The program-wide values as the main window's constructor leaves them before the file is read.
void BuiltInValues(const QString& documents)
{
    gDokumentyPathS = documents + "/Szablony";
    gDokumentyPathP = documents + "/Projekty";
    gDokumentyPathE = documents + "/Eksport";
    gPlikYK.clear();
    gFormatDatyGlobal = "dd-MMM-yyyy";
    gFormatPrefiksDataUrGlobal = "*";
    gFormatPrefiksDataZgGlobal = QString(QChar(0x2020));
    gSprawdzNowaWersja = gImportYKGedcomZmienTytul = gImportYKGedcomUzyjRodowego = gPokazOknoStart = false;
    gWersja = "1.3.1.0";
    gTemplatePassphrase = QString::fromLatin1(kDefaultTemplatePassphrase);
    gPdfOwnerPassword = QString::fromLatin1(kDefaultPdfOwnerPassword);
}

struct SettingsFiles : testing::Test {
    QTemporaryDir dir;
    QString ini, ykIni;
    void SetUp() override
    {
        ini = dir.filePath("Veltrana/Veltrana.ini");
        ykIni = dir.filePath("yk/yk8.ini");
        BuiltInValues(dir.filePath("docs"));
    }
};

} // namespace

TEST_F(SettingsFiles, MissingFileGivesEveryDefault)
{
    QString last = "old";
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(last, "");
    EXPECT_EQ(gDokumentyPathS, dir.filePath("docs/Szablony"));
    EXPECT_EQ(gDokumentyPathE, dir.filePath("docs/Eksport"));
    EXPECT_TRUE(gSprawdzNowaWersja);
    EXPECT_TRUE(gImportYKGedcomZmienTytul);
    EXPECT_TRUE(gImportYKGedcomUzyjRodowego);
    EXPECT_TRUE(gPokazOknoStart);
    EXPECT_EQ(gFormatDatyGlobal, "dd-MMM-yyyy");
    EXPECT_EQ(gFormatPrefiksDataUrGlobal, "*");
    EXPECT_EQ(gFormatPrefiksDataZgGlobal, QString(QChar(0x2020)));
    EXPECT_EQ(gPlikYK, "");
    EXPECT_EQ(gTemplatePassphrase, QString::fromLatin1(kDefaultTemplatePassphrase));
    EXPECT_EQ(gPdfOwnerPassword, QString::fromLatin1(kDefaultPdfOwnerPassword));
}

namespace {

// What stands at path, enough to see that nothing wrote over it.
QString WhatIsAt(const QString& path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link to " + QFile::symLinkTarget(path);
    if (S_ISFIFO(st.st_mode))
        return "pipe";
    if (S_ISDIR(st.st_mode))
        return "folder of " + QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(',');
    QFile file(path);
    const QByteArray start = file.open(QIODevice::ReadOnly) ? file.read(64) : QByteArray("<unreadable>");
    return QString("%1 bytes from %2").arg(st.st_size).arg(QString::fromLatin1(start.toHex()));
}

} // namespace

TEST_F(SettingsFiles, SettingsFileThatIsNoSmallRegularFileIsNotReadSaidOnceAndNotWrittenOver)
{
    enum class Which { Own, Yakronik };
    struct Case {
        const char* name;
        Which which;
        const char* kind; // a special file of MakeSpecialFiles, "large" or "missing"
        int errnum;       // 0: read as missing, without a word
    };
    const Case kCases[] = {
        {"missing: the first start", Which::Own, "missing", 0},
        {"link to /dev/zero", Which::Own, "link to /dev/zero", ENODEV},
        {"pipe", Which::Own, "pipe", ENODEV},
        {"folder", Which::Own, "folder", EISDIR},
        {"file over the bound", Which::Own, "large", EFBIG},
        {"Yakronik's file a pipe", Which::Yakronik, "pipe", ENODEV},
        {"Yakronik's file over the bound", Which::Yakronik, "large", EFBIG},
    };
    const QByteArray text = "[Ogolne]\ngFormatDatyGlobal=yyyy\n[Dane]\nBaza=C:\\dane.yk8\n";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir special;
        const std::vector<SpecialFile> made = MakeSpecialFiles(QDir(special.path()), ".ini");
        if (made.empty())
            GTEST_SKIP() << "the system lets no pipe, link or folder be made here";
        BuiltInValues(dir.filePath("docs"));
        const QString file = c.which == Which::Own ? ini : ykIni;
        for (const QString& old : {ini, ykIni}) {
            QDir().mkpath(QFileInfo(old).absolutePath());
            if (::unlink(QFile::encodeName(old).constData()) != 0)
                ::rmdir(QFile::encodeName(old).constData());
        }
        std::vector<SpecialFile> pipes;
        if (QByteArray(c.kind) == "large") {
            WriteBytes(file, text);
            ASSERT_TRUE(QFile(file).resize(8 << 20)); // sparse
        } else if (QByteArray(c.kind) != "missing") {
            for (const SpecialFile& f : made) {
                if (QByteArray(f.what) == c.kind) {
                    ASSERT_EQ(::rename(QFile::encodeName(f.path).constData(), QFile::encodeName(file).constData()), 0);
                }
            }
            pipes.push_back({"pipe", file, ENODEV});
        }
        const QString before = WhatIsAt(file);

        QString last = "old", notRead;
        EXPECT_TRUE(EndsAtOnce([&] { notRead = ProgramSettings::Read(ini, ykIni, last); }, pipes));
        EXPECT_EQ(gFormatDatyGlobal, "dd-MMM-yyyy") << "the defaults stay";
        EXPECT_EQ(gPlikYK, "");
        if (c.errnum == 0) {
            EXPECT_EQ(notRead, "");
        } else {
            EXPECT_TRUE(notRead.contains("[" + file + "]")) << notRead.toStdString();
            EXPECT_TRUE(notRead.endsWith("\n" + OpisBleduOdczytu(c.errnum))) << notRead.toStdString();
            EXPECT_EQ(notRead.contains("Yakronik"), c.which == Which::Yakronik) << notRead.toStdString();
        }

        // The close, the version check and the print order's identifier write nothing over it.
        bool written = false;
        EXPECT_TRUE(EndsAtOnce(
            [&] {
                written = ProgramSettings::Write(ini, "/p/Kowalski.tqp", "x");
                ProgramSettings::WriteNextCheckDay(ini, 46000);
                ProgramSettings::InstallationId(ini);
            },
            pipes));
        EXPECT_TRUE(written) << "nothing to tell at close";
        if (c.which == Which::Yakronik || c.errnum == 0) {
            EXPECT_EQ(ProgramSettings::IniTextValue(QString::fromUtf8(ReadFileBytes(ini)), "Baza", "LastProject"),
                      "/p/Kowalski.tqp");
        }
        if (c.errnum != 0) {
            EXPECT_EQ(WhatIsAt(file), before);
        }
    }
}

// A write that would make the file larger than the start reads leaves it as it is: it is still read at the next
// start. The close says why it saved nothing; the version check and the print order's identifier go on without it.
TEST_F(SettingsFiles, SettingsFileIsNeverWrittenOverTheSizeItsReaderTakes)
{
    constexpr qint64 kReadBound = 4LL << 20;
    struct Case {
        const char* name;
        qint64 size;
        bool written;
    };
    const Case kCases[] = {
        {"at the bound", kReadBound, false},
        {"a few bytes under it", kReadBound - 16, false},
        {"with room for the keys", kReadBound - (16 << 10), true},
    };
    const QByteArray head = "[Ogolne]\ngFormatDatyGlobal=yyyy\n[Inne]\nPad=";
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        BuiltInValues(dir.filePath("docs"));
        const QByteArray text = head + QByteArray(c.size - head.size() - 1, 'x') + "\n";
        WriteBytes(ini, text);
        QString last;
        ASSERT_EQ(ProgramSettings::Read(ini, ykIni, last), "");
        ASSERT_EQ(gFormatDatyGlobal, "yyyy");

        int errnum = -1;
        EXPECT_EQ(ProgramSettings::Write(ini, "/p/" + QString(200, 'k') + ".tqp", "/opt/veltrana", &errnum), c.written);
        EXPECT_EQ(errnum, c.written ? 0 : EFBIG);
        EXPECT_EQ(ProgramSettings::WriteNextCheckDay(ini, 46000), c.written);
        EXPECT_FALSE(ProgramSettings::InstallationId(ini).isEmpty());
        if (!c.written) {
            EXPECT_TRUE(ReadFileBytes(ini) == text);
        }
        EXPECT_LE(QFileInfo(ini).size(), kReadBound);
        gFormatDatyGlobal.clear();
        EXPECT_EQ(ProgramSettings::Read(ini, ykIni, last), "");
        EXPECT_EQ(gFormatDatyGlobal, "yyyy");
        EXPECT_EQ(QDir(QFileInfo(ini).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"Veltrana.ini"});
    }
}

// A user who made the file read-only keeps it so: it is read, and the close leaves it as it is without a word. No
// write permission at all counts for the superuser too, whom the system would let write it.
TEST_F(SettingsFiles, ReadOnlySettingsFileIsReadAndLeftAsItIs)
{
    const QByteArray text = "[Ogolne]\ngFormatDatyGlobal=yyyy\n";
    WriteBytes(ini, text);
    ASSERT_TRUE(QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QString last;
    EXPECT_EQ(ProgramSettings::Read(ini, ykIni, last), "");
    EXPECT_EQ(gFormatDatyGlobal, "yyyy");
    gFormatDatyGlobal = "dd.MM.yyyy";
    int errnum = -1;
    EXPECT_TRUE(ProgramSettings::Write(ini, "/p/Kowalski.tqp", "x", &errnum));
    EXPECT_EQ(errnum, 0);
    EXPECT_FALSE(ProgramSettings::WriteNextCheckDay(ini, 46000));
    EXPECT_EQ(ReadFileBytes(ini), text);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ini).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
    EXPECT_EQ(QDir(QFileInfo(ini).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"Veltrana.ini"});
}

TEST_F(SettingsFiles, WriteThenReadGivesTheSameValues)
{
    gDokumentyPathS = dir.filePath("Moje szablony, stare");
    gDokumentyPathP = dir.filePath("Projekty ąęłńóśźż");
    gPlikYK = "C:\\Dane\\Kowalscy, Nowakowie.yk8";
    gFormatDatyGlobal = "yyyy-MM-dd";
    gFormatPrefiksDataUrGlobal = " ";         // a single blank is stored as "#"
    gFormatPrefiksDataZgGlobal = QString("zm.") + QChar(0x2020);
    gSprawdzNowaWersja = false;
    gImportYKGedcomZmienTytul = true;
    gImportYKGedcomUzyjRodowego = false;
    gPokazOknoStart = false;
    ASSERT_TRUE(ProgramSettings::Write(ini, "/home/u/Projekty/Kowalski.tqp", "/opt/veltrana/veltrana"));

    QSettings raw(ini, QSettings::IniFormat);
    EXPECT_EQ(raw.value("Ogolne/gFormatPrefiksDataUrGlobal").toString(), "#");
    EXPECT_EQ(raw.value("Ogolne/Wersja").toString(), "1.3.1.0");
    EXPECT_EQ(raw.value("Ogolne/Exe").toString(), "/opt/veltrana/veltrana");
    EXPECT_EQ(raw.value("Ogolne/SprawdzNowaWersja").toString(), "0");

    const auto saved = std::tuple{gDokumentyPathS, gDokumentyPathP, gPlikYK, gFormatDatyGlobal, gFormatPrefiksDataZgGlobal};
    BuiltInValues(dir.filePath("docs"));
    QString last;
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(last, "/home/u/Projekty/Kowalski.tqp");
    EXPECT_EQ((std::tuple{gDokumentyPathS, gDokumentyPathP, gPlikYK, gFormatDatyGlobal, gFormatPrefiksDataZgGlobal}),
              saved);
    EXPECT_EQ(gDokumentyPathE, dir.filePath("docs/Eksport"));
    EXPECT_EQ(gFormatPrefiksDataUrGlobal, " ");
    EXPECT_FALSE(gSprawdzNowaWersja);
    EXPECT_TRUE(gImportYKGedcomZmienTytul);
    EXPECT_FALSE(gImportYKGedcomUzyjRodowego);
    EXPECT_FALSE(gPokazOknoStart);
}

TEST_F(SettingsFiles, HandWrittenValuesAndTheirFallbacks)
{
    WriteBytes(ini, "[Foldery]\ngDokumentyPathS=   \ngDokumentyPathP=/srv/projekty\n"
                    "[Ogolne]\nSprawdzNowaWersja=0x0\nImportYKGedcomZmienTytul=1.5\nImportYKGedcomUzyjRodowego=0\n"
                    "gPokazOknoStart=7\ngFormatPrefiksDataUrGlobal=ur#\n"
                    "[Aktualizacja]\nSprawdz=46000\n[Hasla]\nSzablony=inne haslo\nPdf=wlasciciel\n");
    QString last;
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(gDokumentyPathS, dir.filePath("docs/Szablony")); // blanks keep the built-in folder
    EXPECT_EQ(gDokumentyPathP, "/srv/projekty");
    EXPECT_TRUE(gSprawdzNowaWersja);            // not a whole number: the default
    EXPECT_TRUE(gImportYKGedcomZmienTytul);     // likewise
    EXPECT_FALSE(gImportYKGedcomUzyjRodowego);
    EXPECT_TRUE(gPokazOknoStart);               // any whole number but 0
    EXPECT_EQ(gFormatPrefiksDataUrGlobal, "ur ");
    EXPECT_EQ(gTemplatePassphrase, "inne haslo");
    EXPECT_EQ(gPdfOwnerPassword, "wlasciciel");
    // Writing leaves the version check's own key alone.
    ASSERT_TRUE(ProgramSettings::Write(ini, "", "x"));
    EXPECT_EQ(ProgramSettings::ReadNextCheckDay(ini), 46000);
    QSettings raw(ini, QSettings::IniFormat);
    EXPECT_TRUE(raw.contains("Baza/LastProject"));
    EXPECT_EQ(raw.value("Baza/LastProject").toString(), "");
}

TEST_F(SettingsFiles, EmptyDataFileIsTakenFromTheYakronikSettings)
{
    // A Windows program's file: code page 1250, backslashes and a comma in the path.
    const QByteArray path = "C:\\Users\\J\xF3zef\\Dokumenty\\Drzewo, wersja 2\\rodzina.yk8";
    WriteBytes(ykIni, "[Okno]\nBaza=nie ta\n[Dane]\r\nJezyk=PL\r\nbaza = " + path + "\r\n");
    QString last;
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(gPlikYK, QString::fromUtf8("C:\\Users\\Józef\\Dokumenty\\Drzewo, wersja 2\\rodzina.yk8"));
    // It reaches our own file at close, and a data file named there wins over the Yakronik one.
    ASSERT_TRUE(ProgramSettings::Write(ini, "", "x"));
    WriteBytes(ykIni, "[Dane]\nBaza=D:\\inny.yk8\n");
    gPlikYK.clear();
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(gPlikYK, QString::fromUtf8("C:\\Users\\Józef\\Dokumenty\\Drzewo, wersja 2\\rodzina.yk8"));
}

// Every text value reads back as it stands in the file, commas included, and a close keeps the lines it does
// not write as they were: a value another INI writer or a person left is neither emptied nor rewritten.
TEST_F(SettingsFiles, HandWrittenTextsReadAsWrittenAndSurviveAClose)
{
    struct Case {
        const char* line;  // as a person writes it under [Ogolne]
        const char* value; // what gFormatDatyGlobal reads
    };
    const Case cases[] = {
        {"gFormatDatyGlobal=dd, MMM yyyy", "dd, MMM yyyy"},
        {"gFormatDatyGlobal=d,M,yyyy", "d,M,yyyy"},
        {"gFormatDatyGlobal=dd;MM;yyyy", "dd;MM;yyyy"},
        {"gFormatDatyGlobal=\"dd, MMM yyyy\"", "dd, MMM yyyy"}, // as the file was written before
        {"gFormatDatyGlobal =  dd.MM.yyyy  ", "dd.MM.yyyy"},
        {"gFormatDatyGlobal=dd\\MM\\yyyy", "dd\\MM\\yyyy"},
        {"GFORMATDATYGLOBAL=dd=MM=yyyy", "dd=MM=yyyy"},
        {"gFormatDatyGlobal=", ""},
    };
    const QString webServer = gWebServerHost;
    const QByteArray others = "; ustawienia poprawione recznie\r\n[Hasla]\r\nPdf=tajne, haslo;2\r\n"
                              "[Serwery]\r\nWebServer=  www.example.com , zapasowy  \r\n";
    for (const Case& c : cases) {
        WriteBytes(ini, others + "[Ogolne]\r\n" + c.line +
                            "\r\n[Baza]\r\ngPlikYK=C:\\Dane\\Kowalscy, Nowakowie.yk8\r\n");
        BuiltInValues(dir.filePath("docs"));
        QString last;
        ProgramSettings::Read(ini, ykIni, last);
        EXPECT_EQ(gFormatDatyGlobal, QString::fromUtf8(c.value)) << c.line;
        EXPECT_EQ(gPlikYK, "C:\\Dane\\Kowalscy, Nowakowie.yk8") << c.line;
        EXPECT_EQ(gPdfOwnerPassword, "tajne, haslo;2") << c.line;
        EXPECT_EQ(gWebServerHost, "www.example.com , zapasowy") << c.line;

        // The close writes the values back; the lines it does not write stay byte for byte.
        ASSERT_TRUE(ProgramSettings::Write(ini, last, "x"));
        QFile written(ini);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.readAll().startsWith(others)) << c.line;
        BuiltInValues(dir.filePath("docs"));
        ProgramSettings::Read(ini, ykIni, last);
        EXPECT_EQ(gFormatDatyGlobal, QString::fromUtf8(c.value)) << c.line;
        EXPECT_EQ(gPlikYK, "C:\\Dane\\Kowalscy, Nowakowie.yk8") << c.line;
        EXPECT_EQ(gPdfOwnerPassword, "tajne, haslo;2") << c.line;
    }
    gWebServerHost = webServer;
}

// What the program writes reads back the same, whatever the text holds; and a file the earlier QSettings
// writer left reads as it did then.
TEST_F(SettingsFiles, ProgramTextsKeepTheirRoundTrip)
{
    const char* values[] = {"dd, MMM yyyy", " dd-MM-yyyy", "yyyy ", "\"dd\"", "\"", "a;b", "[Ogolne]", "x=y",
                            "ąęłńóśźż \u2020", "@dd", "", "C:\\x, y\\z"};
    for (const char* v : values) {
        const QString value = QString::fromUtf8(v);
        gFormatDatyGlobal = value;
        gPlikYK = value;
        ASSERT_TRUE(ProgramSettings::Write(ini, value, "x"));
        BuiltInValues(dir.filePath("docs"));
        gPlikYK = "inny";
        QString last;
        ProgramSettings::Read(ini, ykIni, last);
        EXPECT_EQ(gFormatDatyGlobal, value) << v;
        EXPECT_EQ(last, value) << v;
        if (!value.isEmpty()) {
            EXPECT_EQ(gPlikYK, value) << v;
        }
    }
    // A line break cannot stand in a line: it becomes a blank rather than a line of its own.
    gFormatDatyGlobal = "dd\n[Hasla]\nPdf=x";
    ASSERT_TRUE(ProgramSettings::Write(ini, "", "x"));
    QString last;
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(gFormatDatyGlobal, "dd [Hasla] Pdf=x");
    EXPECT_EQ(gPdfOwnerPassword, QString::fromLatin1(kDefaultPdfOwnerPassword));

    QFile::remove(ini);
    {
        QSettings old(ini, QSettings::IniFormat);
        old.setValue("Ogolne/gFormatDatyGlobal", "dd, MMM yyyy");
        old.setValue("Ogolne/gFormatPrefiksDataZgGlobal", QString("zm.#") + QChar(0x2020));
        old.setValue("Baza/LastProject", "/home/u/Projekty/Nowak, Kowalski.tqp");
        old.setValue("Foldery/gDokumentyPathP", " /home/u/Projekty ");
        old.setValue("Ogolne/gPokazOknoStart", "0");
    }
    BuiltInValues(dir.filePath("docs"));
    gPokazOknoStart = true;
    ProgramSettings::Read(ini, ykIni, last);
    EXPECT_EQ(gFormatDatyGlobal, "dd, MMM yyyy");
    EXPECT_EQ(gFormatPrefiksDataZgGlobal, QString("zm. ") + QChar(0x2020));
    EXPECT_EQ(last, "/home/u/Projekty/Nowak, Kowalski.tqp");
    EXPECT_EQ(gDokumentyPathP, " /home/u/Projekty ");
    EXPECT_FALSE(gPokazOknoStart);
}

// Lines written by hand in the Central European code page are read in it; every other line stays UTF-8, so the
// dagger and a folder with Polish letters survive the close that writes the file back.
TEST_F(SettingsFiles, CentralEuropeanLinesLeaveEveryOtherLineUtf8)
{
    const QString dagger = QString(QChar(0x2020));
    const QString projects = QString::fromUtf8("/home/u/Projekty Staś");
    const QString dataFile = QString::fromUtf8("C:\\Dane\\Łódź.yk8");
    const QString comment = QString::fromUtf8("; poprawił Józef");
    // The comment and the data file in the code page 1250, the rest in UTF-8.
    WriteBytes(ini, "[Foldery]\r\ngDokumentyPathP=" + projects.toUtf8() +
                        "\r\n; poprawi\xB3 J\xF3zef\r\n[Baza]\r\ngPlikYK=C:\\Dane\\\xA3\xF3" "d\x9F.yk8\r\n"
                        "[Ogolne]\r\ngFormatPrefiksDataZgGlobal=" + dagger.toUtf8() + "\r\n");
    for (int pass = 0; pass < 2; ++pass) {
        BuiltInValues(dir.filePath("docs"));
        QString last;
        ProgramSettings::Read(ini, ykIni, last);
        EXPECT_EQ(gFormatPrefiksDataZgGlobal, dagger) << pass;
        EXPECT_EQ(gDokumentyPathP, projects) << pass;
        EXPECT_EQ(gPlikYK, dataFile) << pass;
        ASSERT_TRUE(ProgramSettings::Write(ini, last, "x"));
    }
    QFile written(ini);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    EXPECT_TRUE(text.contains(comment)) << text.toStdString();
    EXPECT_TRUE(text.contains(projects)) << text.toStdString();
}

TEST(IniText, ReadsSectionAndKeyWithoutRegardToCase)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"[Dane]\nBaza=a\\b,c", "a\\b,c"},
        {"[dane]\nBAZA = \"C:\\x y\\z.yk8\" ", "C:\\x y\\z.yk8"},
        {"[Inne]\nBaza=no\n[Dane]\n;Baza=comment\nBaza=yes", "yes"},
        {"[Dane]\nBazaX=no", ""},
        {"Baza=outside", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramSettings::IniTextValue(QString::fromUtf8(c.text), "Dane", "Baza"), QString::fromUtf8(c.expected))
            << c.text;
    // UTF-16 with a byte-order mark reads the same.
    QTemporaryDir dir;
    const QString file = dir.filePath("yk8.ini");
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar ch : QString::fromUtf8("[Dane]\r\nBaza=Ż:\\ó.yk8\r\n")) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    WriteBytes(file, bytes);
    EXPECT_EQ(ProgramSettings::ReadYKDataFile(file), QString::fromUtf8("Ż:\\ó.yk8"));
    EXPECT_EQ(ProgramSettings::ReadYKDataFile(dir.filePath("missing.ini")), "");
}

TEST(DayNumbers, CountFromTheEndOf1899)
{
    EXPECT_EQ(ProgramSettings::DayNumber(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(ProgramSettings::DayNumber(QDate(1900, 1, 1)), 2);
    EXPECT_EQ(ProgramSettings::DayNumber(QDate(2024, 1, 1)), 45292);
}
