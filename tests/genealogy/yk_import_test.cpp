#include "genealogy/yk_baza.h"
#include "genealogy/yk_import.h"
#include "genealogy/yk_import_split.h"
#include "genealogy/yk_text.h"

#include <QDateTime>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString DataFile(const char* name)
{
    return QStringLiteral(VELTRANA_TEST_DATA "/") + QString::fromUtf8(name);
}

class YKImportTest : public ::testing::Test {
protected:
    QString Write(const QString& name, const QByteArray& content)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    // A minimal document around the given sections.
    QString WriteYK(const QString& name, const QByteArray& sections, const QByteArray& root = "BazaYK8")
    {
        return Write(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + ">\n" + sections + "\n</" + root
                               + ">\n");
    }

    QTemporaryDir dir_;
    YK_Baza baza_;
};

TEST_F(YKImportTest, ReadsAHandMadeFileWithSectionsOutOfOrder)
{
    baza_.CzytajDrugieImie = true;
    const QString path = DataFile("yk_rodzina.yk8");
    ASSERT_TRUE(baza_.Import(path, true, QStringLiteral("/tmp/cache"))) << baza_.LastError.toStdString();
    EXPECT_EQ(baza_.Zrodlo, 1);
    EXPECT_EQ(baza_.FolderCache, QStringLiteral("/tmp/cache"));
    EXPECT_EQ(baza_.OstatniPlik, path);
    EXPECT_EQ(baza_.ImportowanyPlik, path);
    EXPECT_EQ(baza_.Pola[0], QStringLiteral("Parafia"));
    EXPECT_EQ(baza_.Pola[1], QString());
    EXPECT_EQ(baza_.Pola[2], QStringLiteral("Herb"));
    // Only the first "Osoby" section counts.
    ASSERT_EQ(baza_.GetOsobaCount(), 9);
    ASSERT_EQ(baza_.GetRodzinaCount(), 4);
    EXPECT_EQ(baza_.LicznikId, 9);
    EXPECT_EQ(baza_.GetMiejsceCount(), 0);

    const YK_Osoba* jan = baza_.GetOsoba(0);
    EXPECT_EQ(jan->ID, 1);
    EXPECT_EQ(jan->Imiona, QStringLiteral("Jan Paweł"));
    EXPECT_EQ(jan->Nazwisko, QStringLiteral("Kowalski"));
    EXPECT_EQ(jan->DataUr.First.Day, 15);
    EXPECT_EQ(jan->MiejsceUr, QStringLiteral("Kraków"));
    EXPECT_EQ(jan->Plec, 1);
    EXPECT_EQ(jan->Zmarla, 0);
    EXPECT_EQ(jan->Identyfikator, QStringLiteral("12a"));
    EXPECT_EQ(jan->IdZdjecia, 100);
    // "ID" and "Identyfikator" are in the attribute list too; a name day of "-" is skipped.
    ASSERT_EQ(jan->Atrybuty.size(), 3u);
    EXPECT_EQ(jan->Atrybuty[0].Name, QStringLiteral("ID"));
    EXPECT_EQ(jan->Atrybuty[1].Name, QStringLiteral("Identyfikator"));
    EXPECT_EQ(jan->Atrybuty[2].Name, QStringLiteral("Email"));
    EXPECT_EQ(jan->Atrybuty[2].Value, QStringLiteral("jan@example.invalid"));

    const YK_Osoba* zofia = baza_.FindOsoba(3);
    EXPECT_EQ(zofia->Rodowe, QStringLiteral("Wiśniewska"));
    EXPECT_EQ(zofia->Zmarla, 1);
    EXPECT_EQ(zofia->DataZg.Qualifier, '7');
    EXPECT_EQ(zofia->MiejscePochowku, QStringLiteral("Gdańsk"));
    ASSERT_EQ(zofia->GetRodzinaCount(), 1);
    EXPECT_EQ(zofia->GetRodzinaId(0), 11);
    EXPECT_TRUE(baza_.FindOsoba(2)->DataZg.Undetermined);

    // The photo section came first, yet fills the entries that the persons registered; 102 names nobody.
    ASSERT_EQ(baza_.GetMultimediaCount(), 2);
    EXPECT_EQ(baza_.FindMultimedia(100)->Plik, QStringLiteral("[#]\\zdj\\jan.jpg"));
    EXPECT_EQ(baza_.FindMultimedia(101)->Plik, QStringLiteral("http://example.invalid/zdjecia/zofia.jpg"));
    EXPECT_EQ(baza_.FindMultimedia(102), nullptr);

    const YK_Rodzina* slub = ZnajdzRodzine(baza_, 11);
    EXPECT_EQ(slub->Maz, 2);
    EXPECT_EQ(slub->Zona, 3);
    EXPECT_EQ(slub->TYPE_F, 1);
    EXPECT_EQ(slub->SK_N, QStringLiteral("Ślub"));
    EXPECT_EQ(slub->SK_D.First.Year, 1948);
    EXPECT_EQ(slub->Dzieci, (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(ZnajdzRodzine(baza_, 12)->END, 2);
    EXPECT_EQ(ZnajdzRodzine(baza_, 12)->END_P, QStringLiteral("Lwów"));
    // The adoptive family lists no child, so Jan's family as a child is the one of his parents.
    EXPECT_EQ(ZnajdzRodzine(baza_, 10)->GetDzieckoCount(), 0);
    EXPECT_EQ(ZnajdzRodzineDziecka(baza_, 1)->ID, 11);
}

TEST_F(YKImportTest, SecondNamesOnlyWhenAsked)
{
    ASSERT_TRUE(baza_.Import(DataFile("yk_rodzina.yk8"), true, QString()));
    EXPECT_EQ(baza_.GetOsoba(0)->Imiona, QStringLiteral("Jan"));
    const QString path = WriteYK("drugie.yk8", "<Osoby><Osoba ImieDrugie=\" Maria \"/></Osoby>");
    baza_.CzytajDrugieImie = true;
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    EXPECT_EQ(baza_.GetOsoba(0)->Imiona, QStringLiteral("Maria"));
}

TEST_F(YKImportTest, HonoursTheDeclaredWindows1250Encoding)
{
    ASSERT_TRUE(baza_.Import(DataFile("yk_cp1250.yk"), true, QString())) << baza_.LastError.toStdString();
    ASSERT_EQ(baza_.GetOsobaCount(), 2);
    EXPECT_EQ(baza_.Pola[0], QStringLiteral("Źródło"));
    EXPECT_EQ(baza_.GetOsoba(0)->Imiona, QStringLiteral("Łukasz"));
    EXPECT_EQ(baza_.GetOsoba(0)->Nazwisko, QStringLiteral("Żółć"));
    EXPECT_EQ(baza_.GetOsoba(0)->Rodowe, QStringLiteral("Ślęzak"));
    EXPECT_EQ(baza_.GetOsoba(0)->MiejsceUr, QStringLiteral("Łódź"));
    EXPECT_EQ(baza_.GetOsoba(1)->MiejsceUr, QStringLiteral("Zażółć gęślą jaźń"));
}

TEST_F(YKImportTest, RepeatedImportOfTheSameFileReadsNothing)
{
    const QString path = WriteYK("a.yk8", "<Osoby><Osoba ID=\"1\"/></Osoby>");
    ASSERT_TRUE(baza_.Import(path, true, QStringLiteral("c1")));
    baza_.GetOsoba(0)->Imiona = QStringLiteral("w pamięci");
    EXPECT_TRUE(baza_.Import(path, true, QStringLiteral("c2")));
    EXPECT_EQ(baza_.GetOsoba(0)->Imiona, QStringLiteral("w pamięci"));
    EXPECT_EQ(baza_.FolderCache, QStringLiteral("c2"));
}

// A file changed on disk since its load must not be served from memory.
TEST_F(YKImportTest, AFileChangedOnDiskIsReadAgain)
{
    const QString path = WriteYK("a.yk8", "<Osoby><Osoba ID=\"1\"/></Osoby>");
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    WriteYK("a.yk8", "<Osoby><Osoba ID=\"1\"/><Osoba ID=\"2\"/></Osoby>");
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    EXPECT_EQ(baza_.GetOsobaCount(), 2);
    // Same size, another time.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    f.close();
    baza_.GetOsoba(0)->Imiona = QStringLiteral("w pamięci");
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    EXPECT_TRUE(baza_.GetOsoba(0)->Imiona.isEmpty());
}

// A failed read used to be remembered as the imported file: importing it again then "succeeded" with an
// empty database, and the previous file could not be read back.
TEST_F(YKImportTest, FailedReadIsNotRecordedAndLeavesTheDatabaseEmpty)
{
    const QString good = DataFile("yk_rodzina.yk8");
    const QString broken = DataFile("yk_zepsuty.yk8");
    ASSERT_TRUE(baza_.Import(good, true, QString()));
    EXPECT_FALSE(baza_.Import(broken, true, QString()));
    EXPECT_EQ(baza_.GetOsobaCount(), 0);
    EXPECT_EQ(baza_.GetRodzinaCount(), 0);
    EXPECT_EQ(baza_.GetMultimediaCount(), 0);
    EXPECT_TRUE(baza_.ImportowanyPlik.isEmpty());
    EXPECT_EQ(baza_.OstatniPlik, good);
    EXPECT_TRUE(baza_.LastError.contains(QStringLiteral("wierszu 6"))) << baza_.LastError.toStdString();
    EXPECT_TRUE(baza_.LastError.contains(QStringLiteral("<Osoba> z wiersza 5"))) << baza_.LastError.toStdString();
    // The same broken file fails again rather than passing as loaded.
    EXPECT_FALSE(baza_.Import(broken, true, QString()));
    // And the good file is read again.
    ASSERT_TRUE(baza_.Import(good, true, QString()));
    EXPECT_EQ(baza_.GetOsobaCount(), 9);
}

TEST_F(YKImportTest, ValueErrorsNameTheElementAndEmptyTheDatabase)
{
    struct Case {
        const char* sections;
        const char* root;
        const char* expected; // parts of the message
        const char* expected2;
    } cases[] = {
        {"<Osoby><Osoba ID=\"1\"/><Osoba ID=\"2\" Plec=\"x\"/></Osoby>", "BazaYK8", "<Osoba> w wierszu 3", "\"Plec\""},
        {"<Osoby><Osoba ID=\"1\" ROD=\"2\" ROD_1=\"5\"/></Osoby>", "BazaYK8", "<Osoba>", "\"ROD_2\""},
        {"<Rodziny><Rodzina ID=\"1\" DZI=\"1\"/></Rodziny>", "BazaYK8", "<Rodzina>", "\"DZI_1\""},
        // Numbered names are exact: no leading zero or sign, no adoption of a spouse family.
        {"<Rodziny><Rodzina ID=\"1\" DZI=\"2\" DZI_1=\"5\" DZI_02=\"6\" DZI_-2=\"6\"/></Rodziny>", "BazaYK8",
         "<Rodzina>", "brak atrybutu \"DZI_2\""},
        {"<Osoby><Osoba ID=\"1\" ROD=\"1\" ROD_1_ADOP=\"\"/></Osoby>", "BazaYK8", "<Osoba>", "brak atrybutu \"ROD_1\""},
        {"<Rodziny><Rodzina ID=\"1\" DZI=\"2\" DZI_1_ADOP=\"\" DZI_2=\"x\"/></Rodziny>", "BazaYK8", "<Rodzina>",
         "\"DZI_2\" nie jest"},
        {"<Rodziny><Rodzina ID=\"1\" Maz=\"\"/></Rodziny>", "BazaYK8", "<Rodzina>", "\"Maz\""},
        {"<Zdjecia><Zdjecie ID=\"a\" Plik=\"x.jpg\"/></Zdjecia>", "BazaYK8", "<Zdjecie>", "\"ID\""},
        {"<Osoby/>", "BazaYK7", "<BazaYK7>", "<BazaYK8>"},
        {"<Osoby><Osoba ID=\"1\"></Osoby>", "BazaYK8", "Błąd XML", "<Osoba> z wiersza 3"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sections);
        ASSERT_TRUE(baza_.Import(DataFile("yk_rodzina.yk8"), true, QString()));
        const QString path = WriteYK(QStringLiteral("bad%1.yk8").arg(n++), c.sections, c.root);
        EXPECT_FALSE(baza_.Import(path, true, QString()));
        EXPECT_EQ(baza_.GetOsobaCount(), 0);
        EXPECT_EQ(baza_.GetRodzinaCount(), 0);
        EXPECT_TRUE(baza_.LastError.contains(QString::fromUtf8(c.expected))) << baza_.LastError.toStdString();
        EXPECT_TRUE(baza_.LastError.contains(QString::fromUtf8(c.expected2))) << baza_.LastError.toStdString();
    }
    EXPECT_FALSE(baza_.Import(dir_.filePath(QStringLiteral("brak.yk8")), true, QString()));
    EXPECT_TRUE(baza_.LastError.contains(QStringLiteral("brak.yk8")));
}

TEST_F(YKImportTest, ReadsTheSmallCases)
{
    // The other root name, no persons section.
    QString path = WriteYK("vesk.yk", "<Rodziny><Rodzina ID=\"4\"/></Rodziny>", "BazaYKVesk");
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    EXPECT_EQ(baza_.GetOsobaCount(), 0);
    EXPECT_EQ(baza_.GetRodzinaCount(), 1);

    // Defaults of missing attributes; a person without an id leaves the counter alone.
    path = WriteYK("defaults.yk8", "<Osoby><Osoba ID=\" 7 \"/><Osoba Nazwisko=\"X\"/></Osoby>");
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    EXPECT_EQ(baza_.LicznikId, 7);
    EXPECT_EQ(baza_.GetOsoba(1)->ID, -1);
    EXPECT_EQ(baza_.GetOsoba(1)->Plec, 0);
    EXPECT_EQ(baza_.GetOsoba(1)->Zmarla, 0);
    EXPECT_EQ(baza_.NewId(), 8);

    // Adopted child 2 of 3 is left out; a shared default photo gets its file once.
    path = WriteYK("adop.yk8",
                   "<Rodziny><Rodzina ID=\"1\" DZI=\"3\" DZI_1=\"5\" DZI_2=\"6\" DZI_2_ADOP=\"\" DZI_3=\"7\"/></Rodziny>"
                   "<Osoby><Osoba ID=\"5\" IdZdjecieDomyslne=\"9\"/><Osoba ID=\"6\" IdZdjecieDomyslne=\"9\"/>"
                   "<Osoba ID=\"7\" IdZdjecieDomyslne=\"-1\"/></Osoby>"
                   "<Zdjecia><Zdjecie ID=\"9\" Plik=\"a.jpg\"/></Zdjecia>");
    ASSERT_TRUE(baza_.Import(path, true, QString()));
    EXPECT_EQ(baza_.GetRodzina(0)->Dzieci, (std::vector<int32_t>{5, 7}));
    ASSERT_EQ(baza_.GetMultimediaCount(), 2);
    EXPECT_EQ(baza_.GetMultimedia(0)->Plik, QStringLiteral("a.jpg"));
    EXPECT_EQ(baza_.GetMultimedia(1)->Plik, QString());

    // Without photo loading the entries keep empty files.
    path = WriteYK("nophotos.yk8", "<Osoby><Osoba ID=\"5\" IdZdjecieDomyslne=\"9\"/></Osoby>"
                                  "<Zdjecia><Zdjecie ID=\"9\" Plik=\"a.jpg\"/></Zdjecia>");
    ASSERT_TRUE(baza_.Import(path, false, QString()));
    EXPECT_EQ(baza_.FindMultimedia(9)->Plik, QString());
}

// A data file of the given prolog and persons; padded past the size from which the reader reads in pieces.
QByteArray YKDocument(const QByteArray& prolog, const QByteArray& osoby, bool large)
{
    QByteArray xml = prolog + "<BazaYK8 Pole1=\"Parafia&#10;TQ_Tlo_GradientType=3\"><Osoby>" + osoby;
    for (int id = 100; large && xml.size() < (3 << 19); ++id)
        xml += "<Osoba ID=\"" + QByteArray::number(id) + "\" ImiePierwsze=\"Wypełniacz\" Nazwisko=\"Nowak\"/>\n";
    return xml + "</Osoby></BazaYK8>\n";
}

// Data files nest four levels deep: a document nested deeper than a small bound is refused, whole or in pieces,
// before the XML reader holds its open elements, also when its start tags never close.
TEST_F(YKImportTest, ElementsNestedDeeperThanDataFilesAreRefused)
{
    const auto nested = [](int levels, bool closed) {
        QByteArray xml = "<Osoba ID=\"1\" ImiePierwsze=\"Jan\">";
        for (int i = 0; i < levels; ++i)
            xml += "<a>";
        for (int i = 0; closed && i < levels; ++i)
            xml += "</a>";
        return xml + (closed ? "</Osoba>" : "");
    };
    const QString refusal =
        QStringLiteral("Plik nie jest plikiem danych: w wierszu 2 elementy są zagnieżdżone głębiej niż 32 poziomy.");
    struct Case {
        const char* name;
        QByteArray osoby;
        bool refused;
    };
    // The root, "Osoby" and "Osoba" stand above the nested elements.
    const Case cases[] = {
        {"at the bound", nested(29, true), false},
        {"one level deeper", nested(30, true), true},
        {"start tags that never close", nested(5000, false), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (large ? ", over 1 MB" : ""));
            const QByteArray bytes = YKDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", c.osoby, large);
            YK_Baza pieces;
            EXPECT_EQ(ReadYKInPieces(bytes, pieces, true, 64 << 10, 2), large && !c.refused);
            const bool read = baza_.Import(Write(QStringLiteral("deep%1.yk8").arg(n++), bytes), true, QString());
            EXPECT_EQ(read, !c.refused) << baza_.LastError.toStdString();
            if (c.refused) {
                EXPECT_EQ(baza_.LastError, refusal);
                EXPECT_EQ(baza_.GetOsobaCount(), 0);
            } else if (read) {
                EXPECT_EQ(baza_.FindOsoba(1)->Imiona, QStringLiteral("Jan"));
            }
        }
    }
}

// count attributes prefix + i = value, for i from first on.
QByteArray ManyAttributes(const QByteArray& prefix, int first, int count, const QByteArray& value = "\"1\"")
{
    QByteArray xml;
    for (int i = first; i < first + count; ++i)
        xml += " " + prefix + QByteArray::number(i) + "=" + value;
    return xml;
}

// No data file gives an element more attributes than a few thousand (a family has one or two for each child):
// one with more is refused before the XML reader compares them all with each other, whole or in pieces,
// wherever it stands, and so is a document type that declares more. Attribute-like text elsewhere is not counted,
// and a family at the bound reads its children, in whatever order its numbered attributes come.
TEST_F(YKImportTest, ElementsWithMoreAttributesThanDataFilesAreRefused)
{
    constexpr int kMax = kYKAttributesMax;
    constexpr int kMaxDeclared = kYKDeclaredAttributesMax;
    // A family of 2 + children + adopted = kMax + extra attributes, its numbered ones written from the last;
    // every third child is adopted.
    int children = 0;
    while (2 + children + children / 3 < kMax)
        ++children;
    std::vector<int32_t> born;
    const auto family = [&](int extra) {
        QByteArray xml = "<Rodzina ID=\"2\" DZI=\"" + QByteArray::number(children) + "\"";
        born.clear();
        for (int i = children; i >= 1; --i) {
            xml += " DZI_" + QByteArray::number(i) + "=\"" + QByteArray::number(1000 + i) + "\"";
            if (i % 3 == 0)
                xml += " DZI_" + QByteArray::number(i) + "_ADOP=\"\"";
            else
                born.insert(born.begin(), 1000 + i);
        }
        return xml + ManyAttributes("SK_X", 1, extra) + "/>";
    };
    const QByteArray markupInValues = "'x=\"1\" y=\"2\" > /> z=3'";
    const QByteArray flood = ManyAttributes("a", 1, kMax + 1);
    QByteArray text;
    for (int i = 0; i < kMax + 1; ++i)
        text += " a=\"1\" > /";
    // A document type of attribute lists on an element that never comes, declaring count attributes in all.
    const auto declared = [](int count) {
        QByteArray xml = "<!DOCTYPE BazaYK8 [<!-- <!ATTLIST Inny b CDATA #IMPLIED> -->\n<!ATTLIST Inny";
        for (int i = 1; i <= count; ++i) {
            static const char* const kDefaults[] = {"#IMPLIED", "#REQUIRED", "\"#IMPLIED >\"", "#FIXED '\"'"};
            xml += " a" + QByteArray::number(i) + " CDATA " + kDefaults[i % 4];
            if (i == count / 2)
                xml += ">\n<!ATTLIST Inny";
        }
        return xml + ">]>";
    };
    struct Case {
        const char* name;
        QByteArray prolog, root, rodzina, osoba, after;
        QByteArray at; // the start of the refused element or declaration; empty: read
        bool declared = false;
    };
    const Case cases[] = {
        {"a family at the bound", "", "<BazaYK8>", family(0), "<Osoba ID=\"1\"/>", "", {}},
        {"a family past the bound", "", "<BazaYK8>", family(1), "<Osoba ID=\"1\"/>", "", "<Rodzina ID=\"2\""},
        {"a person past the bound", "", "<BazaYK8>", "", "<Osoba ID=\"1\"" + flood + "/>", "", "<Osoba ID=\"1\""},
        {"values holding quotes and markup, at the bound", "", "<BazaYK8>", "",
         "<Osoba ID=\"1\" Email=" + markupInValues + ManyAttributes("a", 1, kMax - 2, markupInValues) + "/>", "", {}},
        {"attributes in comments, CDATA, instructions and text", "", "<BazaYK8>", "",
         "<Osoba ID=\"1\"><!-- <x" + flood + "/> --><![CDATA[<x" + flood + "/>]]><?pi <x" + flood + "/> ?>" + text
             + "</Osoba>",
         "", {}},
        {"the root past the bound", "", "<BazaYK8" + flood + ">", "", "<Osoba ID=\"1\"/>", "", "<BazaYK8"},
        {"an element within a person", "", "<BazaYK8>", "", "<Osoba ID=\"1\"><Inny" + flood + "/></Osoba>", "",
         "<Inny"},
        {"an element after the root", "", "<BazaYK8>", "", "<Osoba ID=\"1\"/>", "\n<Nadmiar" + flood + "/>\n",
         "<Nadmiar"},
        {"a document type at the bound", declared(kMaxDeclared), "<BazaYK8>", "", "<Osoba ID=\"1\"/>", "", {}},
        {"a document type past the bound", declared(kMaxDeclared + 1), "<BazaYK8>", "", "<Osoba ID=\"1\"/>", "",
         "<!ATTLIST Inny a" + QByteArray::number((kMaxDeclared + 1) / 2 + 1), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::vector<int32_t> expectedChildren = born;
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (large ? ", over 1 MB" : ""));
            QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + c.prolog + "\n" + c.root
                               + "\n<Rodziny>" + c.rodzina + "</Rodziny>\n<Osoby>" + c.osoba + "\n";
            for (int id = 100; large && bytes.size() < (3 << 19); ++id)
                bytes += "<Osoba ID=\"" + QByteArray::number(id) + "\" ImiePierwsze=\"Wypełniacz\"/>\n";
            bytes += "</Osoby></BazaYK8>" + c.after;
            YK_Baza pieces;
            // A document type is always read whole; a small document may make a single piece.
            const bool inPieces = ReadYKInPieces(bytes, pieces, true, 64 << 10, 2);
            if (!c.at.isEmpty() || !c.prolog.isEmpty()) {
                EXPECT_FALSE(inPieces);
            } else if (large) {
                EXPECT_TRUE(inPieces);
            }
            const bool read = baza_.Import(Write(QStringLiteral("atrybuty%1.yk8").arg(n++), bytes), true, QString());
            EXPECT_EQ(read, c.at.isEmpty()) << baza_.LastError.toStdString();
            if (!c.at.isEmpty()) {
                const qint64 line = bytes.left(bytes.indexOf(c.at)).count('\n') + 1;
                EXPECT_EQ(baza_.LastError,
                          QStringLiteral("Plik nie jest plikiem danych: w wierszu %1 %2 więcej niż %3 atrybutów.")
                              .arg(line)
                              .arg(c.declared ? QStringLiteral("deklaracja <!DOCTYPE> określa łącznie")
                                              : QStringLiteral("element ma"))
                              .arg(c.declared ? kMaxDeclared : kMax));
                EXPECT_EQ(baza_.GetOsobaCount(), 0);
            } else if (read) {
                ASSERT_NE(baza_.FindOsoba(1), nullptr);
                if (!c.rodzina.isEmpty()) {
                    EXPECT_EQ(ZnajdzRodzine(baza_, 2)->Dzieci, expectedChildren);
                }
                if (c.osoba.contains("Email")) {
                    EXPECT_EQ(baza_.FindOsoba(1)->Atrybuty.back().Value, QStringLiteral("x=\"1\" y=\"2\" > /> z=3"));
                }
            }
        }
    }
    // A UTF-16 file is counted as its UTF-8 twin.
    const QString twin = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<BazaYK8>\n<Osoby><Osoba ID=\"1\"")
                         + QString::fromLatin1(flood) + QStringLiteral("/></Osoby></BazaYK8>\n");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(twin.utf16()), twin.size() * 2);
    EXPECT_FALSE(baza_.Import(Write(QStringLiteral("utf16.yk8"), utf16), true, QString()));
    EXPECT_EQ(baza_.LastError,
              QStringLiteral("Plik nie jest plikiem danych: w wierszu 3 element ma więcej niż %1 atrybutów.").arg(kMax));
}

// Each text of the reader becomes one line: control characters are blanks, whether the file is read whole or
// in pieces.
TEST_F(YKImportTest, ControlCharactersInEveryTextBecomeBlanks)
{
    const QByteArray osoba =
        "<Osoba ID=\"1\" ImiePierwsze=\"Józef&#10;Maria\" ImieDrugie=\"Jan&#13;&#10;Paweł\" Nazwisko=\"Nowak&#9;Lis\" "
        "Rodowe=\"Wrona&#127;\" Miejsceur=\"Nowy&#10;Sącz\" Miejscezg=\"&#9;Kraków\" Miejscepochowku=\"Rakowice&#13;\" "
        "Identyfikator=\"12&#10;a\" Email=\"a&#10;TQ_X_Y=1\"/>";
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "in pieces" : "whole");
        const QByteArray bytes = YKDocument("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", osoba, large);
        YK_Baza baza;
        baza.CzytajDrugieImie = true;
        QString error;
        ASSERT_TRUE(large ? ReadYKInPieces(bytes, baza, true, 256 << 10) : ReadYKWhole(bytes, baza, true, error))
            << error.toStdString();
        const YK_Osoba* o = baza.FindOsoba(1);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(baza.Pola[0], QStringLiteral("Parafia TQ_Tlo_GradientType=3"));
        EXPECT_EQ(o->Imiona, QStringLiteral("Józef Maria Jan  Paweł"));
        EXPECT_EQ(o->Nazwisko, QStringLiteral("Nowak Lis"));
        EXPECT_EQ(o->Rodowe, QStringLiteral("Wrona "));
        EXPECT_EQ(o->MiejsceUr, QStringLiteral("Nowy Sącz"));
        EXPECT_EQ(o->MiejsceZg, QStringLiteral(" Kraków"));
        EXPECT_EQ(o->MiejscePochowku, QStringLiteral("Rakowice "));
        EXPECT_EQ(o->Identyfikator, QStringLiteral("12 a"));
        for (const auto& atrybut : o->Atrybuty)
            EXPECT_FALSE(atrybut.Value.contains(u'\n') || atrybut.Value.contains(u'\r')) << atrybut.Name.toStdString();
        ASSERT_EQ(o->Atrybuty.size(), 3u);
        EXPECT_EQ(o->Atrybuty[0].Value, QStringLiteral("1"));
        EXPECT_EQ(o->Atrybuty[2].Value, QStringLiteral("a TQ_X_Y=1"));
    }
}

// Entities declared in the document type are refused before any is expanded (their expansions are not bounded);
// the predefined ones and character references read, and so does a document type that declares no entity.
TEST_F(YKImportTest, DocumentTypeWithEntitiesIsRefused)
{
    const QByteArray xmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QByteArray odwolania = "<Osoba ID=\"1\" ImiePierwsze=\"&x;&x;&x;\" Nazwisko=\"Nowak\"/>";
    const QByteArray zwykla = "<Osoba ID=\"1\" ImiePierwsze=\"K&amp;K &#321;&lt;&#x141;\" Nazwisko=\"Nowak\"/>";
    struct Case {
        const char* name;
        QByteArray prolog;
        QByteArray osoby;
        bool refused;
    };
    const Case cases[] = {
        {"internal entity", xmlDecl + "<!DOCTYPE BazaYK8 [<!ENTITY x \"xxxxxxxxxx\">]>\n", odwolania, true},
        {"parameter entity", xmlDecl + "<!DOCTYPE BazaYK8 [<!ENTITY % p \"<!ENTITY x 'xx'>\"> %p;]>\n", odwolania, true},
        {"external entity", xmlDecl + "<!DOCTYPE BazaYK8 [<!ENTITY x SYSTEM \"/etc/hostname\">]>\n", odwolania, true},
        {"after a comment and a quoted bracket",
         xmlDecl + "<!-- a --><!DOCTYPE BazaYK8 [<!-- ] --><!ATTLIST Osoba Uwagi CDATA \"]>\"><!ENTITY x \"y\">]>\n",
         odwolania, true},
        {"entity unused", xmlDecl + "<!DOCTYPE BazaYK8 [\n<!ENTITY x \"xx\">\n]>\n", zwykla, true},
        {"no document type", xmlDecl, zwykla, false},
        {"document type without entities", xmlDecl + "<!DOCTYPE BazaYK8>\n", zwykla, false},
        {"declarations without entities",
         xmlDecl + "<!DOCTYPE BazaYK8 [<!-- <!ENTITY x \"y\"> --><!ELEMENT Osoby ANY>]>\n", zwykla, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        for (const bool large : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (large ? ", over 1 MB" : ""));
            const QString path = Write(QStringLiteral("dtd%1.yk8").arg(n++), YKDocument(c.prolog, c.osoby, large));
            const bool read = baza_.Import(path, true, QString());
            EXPECT_EQ(read, !c.refused) << baza_.LastError.toStdString();
            if (c.refused) {
                EXPECT_EQ(baza_.LastError,
                          QStringLiteral("Plik nie jest plikiem danych: deklaracja <!DOCTYPE> zawiera encje."));
                EXPECT_EQ(baza_.GetOsobaCount(), 0);
            } else if (read) {
                EXPECT_EQ(baza_.FindOsoba(1)->Imiona, QStringLiteral("K&K Ł<Ł"));
            }
        }
    }
    // The same in UTF-16, which declares itself by its first bytes.
    const QString utf16 = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                         "<!DOCTYPE BazaYK8 [<!ENTITY x \"xx\">]>\n"
                                         "<BazaYK8><Osoby><Osoba ID=\"1\" ImiePierwsze=\"&x;\"/></Osoby></BazaYK8>\n");
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
    EXPECT_FALSE(baza_.Import(Write(QStringLiteral("utf16.yk8"), bytes), true, QString()));
    EXPECT_EQ(baza_.LastError, QStringLiteral("Plik nie jest plikiem danych: deklaracja <!DOCTYPE> zawiera encje."));
}

// Every character but ASCII letters, digits and blanks in UTF-7's base64 form, as a file may write it: the
// markup then shows nowhere in the bytes.
QByteArray Utf7(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x80 && c.isLetterOrNumber()) || u == u' ') {
            out += char(u);
        } else {
            QByteArray unit;
            unit += char(u >> 8);
            unit += char(u & 0xFF);
            out += '+' + unit.toBase64(QByteArray::OmitTrailingEquals) + '-';
        }
    }
    return out;
}

// A file is read in a declared encoding that reads it as its prolog was checked: UTF-8 or one that keeps every
// ASCII byte, one byte a character, whatever its name, for a file of single bytes; UTF-16 under any of its names
// for a UTF-16 file. Any other, in which the reader would read markup the check never saw, is refused. Whatever a
// file declares, the text read from it stays within a small multiple of its size.
TEST_F(YKImportTest, DeclaredEncodingsAndExpansionsAreHeldToWhatTheFileHolds)
{
    // A few kilobytes that would make some 800,000 characters of one given name.
    QString refs;
    for (int i = 0; i < 200; ++i)
        refs += QStringLiteral("&x;");
    const QString bomb = QStringLiteral("<!DOCTYPE BazaYK8 [<!ENTITY x \"") + QString(4000, u'x')
                         + QStringLiteral("\">]>\n<BazaYK8><Osoby><Osoba ID=\"1\" ImiePierwsze=\"") + refs
                         + QStringLiteral("\"/></Osoby></BazaYK8>\n");
    const auto decl = [](const char* encoding) {
        return QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n";
    };
    QStringEncoder ebcdic("IBM037");
    ASSERT_TRUE(ebcdic.isValid());
    // Attribute defaults of a document type, which declares no entity: each short element gets the long value.
    QByteArray defaults = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE BazaYK8 [<!ATTLIST Osoba Nazwisko CDATA \""
                          + QByteArray(2000, 'n') + "\">]>\n<BazaYK8><Osoby>";
    for (int id = 1; id <= 100; ++id)
        defaults += "<Osoba ID=\"" + QByteArray::number(id) + "\"/>";
    defaults += "</Osoby></BazaYK8>\n";
    const QString osoba = QStringLiteral("<BazaYK8><Osoby><Osoba ID=\"1\" ImiePierwsze=\"Łucja Żaneta\"/></Osoby></BazaYK8>\n");
    const QString utf16Doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n") + osoba;
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char*>(utf16Doc.utf16()), utf16Doc.size() * 2);
    QByteArray utf16be;
    for (const QChar c : QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16BE\"?>\n") + osoba) {
        utf16be += char(c.unicode() >> 8);
        utf16be += char(c.unicode() & 0xFF);
    }
    // A file of a person with these given names, declared and written in the encoding (the decoder's name).
    const auto written = [&](const char* declared, const char* encoding, const QString& given) {
        QStringEncoder encoder(encoding);
        EXPECT_TRUE(encoder.isValid()) << encoding;
        QString text = osoba;
        text.replace(QStringLiteral("Łucja Żaneta"), given);
        const QByteArray body = encoder.encode(text);
        if (QStringConverter::encodingForName(encoding) == QStringConverter::Utf16LE)
            return QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(encoding).encode(QString::fromLatin1(decl(declared))))
                   + body;
        return decl(declared) + body;
    };
    const QString polish = QStringLiteral("Łucja Żaneta");
    const QString notData = QStringLiteral("Plik nie jest plikiem danych: ");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString error; // empty: read, and the first person's given names are `given`
        QString given = QStringLiteral("Łucja Żaneta");
    };
    const Case cases[] = {
        {"UTF-7 with entities", decl("UTF-7") + Utf7(bomb), notData + "nieobsługiwane kodowanie \"UTF-7\"."},
        {"IBM037 with entities",
         QByteArray("<?xml version=\"1.0\" encoding=\"IBM037\"?>") + QByteArray(ebcdic.encode(u'\n' + bomb)),
         notData + "nieobsługiwane kodowanie \"IBM037\"."},
        {"UTF-16 named in a file of single bytes", decl("UTF-16") + osoba.toUtf8(),
         notData + "nieobsługiwane kodowanie \"UTF-16\"."},
        {"several bytes a character", written("Shift_JIS", "Shift_JIS", "Jan"),
         notData + "nieobsługiwane kodowanie \"Shift_JIS\"."},
        {"EUC-JP", written("EUC-JP", "EUC-JP", "Jan"), notData + "nieobsługiwane kodowanie \"EUC-JP\"."},
        {"HP Roman-8, which reads a byte outside ASCII as \"-\"", written("hp-roman8", "hp-roman8", "Jan"),
         notData + "nieobsługiwane kodowanie \"hp-roman8\"."},
        {"unknown to the decoder", written("x-nieznane", "UTF-8", "Jan"),
         notData + "nieobsługiwane kodowanie \"x-nieznane\"."},
        {"UTF-32 named in a UTF-16 file", written("UTF-32", "UTF-16LE", polish),
         notData + "nieobsługiwane kodowanie \"UTF-32\"."},
        {"KOI8-R", written("KOI8-R", "KOI8-R", QStringLiteral("Людмила")), {}, QStringLiteral("Людмила")},
        {"latin2", written("latin2", "ISO-8859-2", polish), {}},
        {"l2", written("l2", "ISO-8859-2", polish), {}},
        {"csISOLatin2", written("csISOLatin2", "ISO-8859-2", polish), {}},
        {"iso-ir-101", written("iso-ir-101", "ISO-8859-2", polish), {}},
        {"ISO-8859-2", written("ISO-8859-2", "ISO-8859-2", polish), {}},
        {"latin1", written("latin1", "ISO-8859-1", QStringLiteral("Aimée")), {}, QStringLiteral("Aimée")},
        {"ASCII", written("ASCII", "US-ASCII", QStringLiteral("Jan")), {}, QStringLiteral("Jan")},
        {"ANSI_X3.4-1968", written("ANSI_X3.4-1968", "US-ASCII", QStringLiteral("Jan")), {}, QStringLiteral("Jan")},
        {"x-cp1250", written("x-cp1250", "windows-1250", polish), {}},
        {"cp852", written("cp852", "IBM852", polish), {}},
        {"IBM852", written("IBM852", "IBM852", polish), {}},
        {"UCS-2", written("UCS-2", "UTF-16LE", polish), {}},
        {"Unicode", written("Unicode", "UTF-16LE", polish), {}},
        {"ISO-10646-UCS-2", written("ISO-10646-UCS-2", "UTF-16LE", polish), {}},
        {"UTF-16LE", written("UTF-16LE", "UTF-16LE", polish), {}},
        {"attribute defaults beyond the bound", defaults,
         notData + "jego deklaracje rozwijają się w tekst wielokrotnie dłuższy niż plik."},
        {"windows-1250", decl("windows-1250") + QByteArray(QStringEncoder("windows-1250").encode(osoba)), {}},
        {"cp1250", decl("cp1250") + QByteArray(QStringEncoder("windows-1250").encode(osoba)), {}},
        {"UTF-8 without a declaration", osoba.toUtf8(), {}},
        {"UTF-16 with a byte order mark", utf16, {}},
        {"UTF-16BE without a byte order mark", utf16be, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QStringLiteral("enc%1.yk8").arg(n++), c.bytes);
        const bool read = baza_.Import(path, true, QString());
        EXPECT_EQ(read, c.error.isEmpty()) << baza_.LastError.toStdString();
        if (c.error.isEmpty()) {
            ASSERT_EQ(baza_.GetOsobaCount(), 1);
            EXPECT_EQ(baza_.FindOsoba(1)->Imiona, c.given);
        } else {
            EXPECT_EQ(baza_.LastError, c.error);
            EXPECT_EQ(baza_.GetOsobaCount(), 0);
        }
    }
}

// A file over the size from which it is read in pieces refuses a declared encoding as a small one does.
TEST_F(YKImportTest, ALargeFileInAnotherEncodingIsRefusedAsASmallOne)
{
    const QByteArray osoba = "<Osoba ID=\"1\" ImiePierwsze=\"Jan\" Nazwisko=\"Nowak\"/>";
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "over 1 MB" : "small");
        const QByteArray bytes = YKDocument("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n", osoba, large);
        EXPECT_FALSE(baza_.Import(Write(QStringLiteral("sjis%1.yk8").arg(large), bytes), true, QString()));
        EXPECT_EQ(baza_.LastError, QStringLiteral("Plik nie jest plikiem danych: nieobsługiwane kodowanie \"Shift_JIS\"."));
        EXPECT_EQ(baza_.GetOsobaCount(), 0);
    }
}

// Texts of a data file are cut to a length no real one reaches, never between the halves of a letter, so that
// what an import makes, a project holds and the program opens.
TEST_F(YKImportTest, LongTextsAreCutBetweenLetters)
{
    // The letter beyond the plane of most letters stands across the bound: its two halves go together.
    const QString overBound = QString(kDataTextMaxChars - 1, u'a') + QStringLiteral("😀") + QString(10, u'b');
    const QString cut = QString(kDataTextMaxChars - 1, u'a');
    const QString atBound = QString(kDataTextMaxChars, u'c');
    const QByteArray over = overBound.toUtf8();
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaYK8 Pole1=\"" + over + "\"><Osoby>"
                           "<Osoba ID=\"1\" ImiePierwsze=\"" + over + "\" Nazwisko=\"" + over + "\" Rodowe=\"" + over
                           + "\" Miejsceur=\"" + over + "\" Miejscezg=\"" + over + "\" Miejscepochowku=\"" + over
                           + "\" Identyfikator=\"" + over + "\" Email=\"" + over + "\" IdZdjecieDomyslne=\"7\"/>"
                           "<Osoba ID=\"2\" ImiePierwsze=\"" + atBound.toUtf8() + "\" ImieDrugie=\"" + over + "\"/>"
                           "</Osoby><Rodziny><Rodzina ID=\"9\" SK_P=\"" + over + "\" END_P=\"" + over
                           + "\"/></Rodziny><Zdjecia><Zdjecie ID=\"7\" Plik=\"" + over + "\"/></Zdjecia></BazaYK8>\n";
    baza_.CzytajDrugieImie = true;
    ASSERT_TRUE(baza_.Import(Write(QStringLiteral("long.yk8"), xml), true, QString())) << baza_.LastError.toStdString();
    const YK_Osoba* o = baza_.FindOsoba(1);
    const YK_Rodzina* r = baza_.FindRodzina(9);
    ASSERT_TRUE(o && r && baza_.FindMultimedia(7));
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"Pole1", baza_.Pola[0]},
        {"ImiePierwsze", o->Imiona},
        {"Nazwisko", o->Nazwisko},
        {"Rodowe", o->Rodowe},
        {"Miejsceur", o->MiejsceUr},
        {"Miejscezg", o->MiejsceZg},
        {"Miejscepochowku", o->MiejscePochowku},
        {"Identyfikator", o->Identyfikator},
        {"Email", o->Atrybuty.back().Value},
        {"SK_P", r->SK_P},
        {"END_P", r->END_P},
        {"Plik", baza_.FindMultimedia(7)->Plik},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(c.text == cut) << c.name << ": " << c.text.size() << " characters";
    // A text at the bound is whole; the second name joined to it goes.
    EXPECT_TRUE(baza_.FindOsoba(2)->Imiona == atBound) << baza_.FindOsoba(2)->Imiona.size();
}

// A file cut off anywhere either reads completely or fails with an empty database.
TEST_F(YKImportTest, FileCutOffAnywhereNeverLeavesHalfADatabase)
{
    QFile f(DataFile("yk_rodzina.yk8"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    int n = 0;
    for (qsizetype cut = 0; cut < whole.size(); cut += 13) {
        SCOPED_TRACE(cut);
        const QString path = Write(QStringLiteral("cut%1.yk8").arg(n++), whole.left(cut));
        if (baza_.Import(path, true, QString())) {
            EXPECT_EQ(baza_.GetOsobaCount(), 9); // only the trailing line break was cut
            continue;
        }
        EXPECT_EQ(baza_.GetOsobaCount(), 0);
        EXPECT_EQ(baza_.GetRodzinaCount(), 0);
        EXPECT_EQ(baza_.GetMultimediaCount(), 0);
        EXPECT_FALSE(baza_.LastError.isEmpty());
    }
    EXPECT_TRUE(baza_.Import(Write(QStringLiteral("whole.yk8"), whole), true, QString()));
}

TEST_F(YKImportTest, ExtensionPicksTheReader)
{
    for (const char* name : {"TREE.GED", "tree.ged"}) {
        const QString path = WriteYK(QString::fromUtf8(name), "<Osoby/>");
        baza_.Import(path, true, QString());
        EXPECT_EQ(baza_.Zrodlo, 2) << name;
    }
    for (const char* name : {"tree.gedx", "tree.xml"}) {
        const QString path = WriteYK(QString::fromUtf8(name), "<Osoby><Osoba ID=\"1\"/></Osoby>");
        EXPECT_TRUE(baza_.Import(path, true, QString())) << name;
        EXPECT_EQ(baza_.Zrodlo, 1) << name;
    }
}

} // namespace
