/*
 * Tests WczytajDanePrzodkow, which fills the numbered ancestor positions of a project from a
 * Yakronik XML or GEDCOM data file. The fixture writes data files with YkPlikBuilder and sets the
 * global Multimedia folder and date format, restoring both afterwards. It imports into a project
 * that already holds an old chart, so a refused import can be compared byte for byte with the
 * project saved before it. Pytania answers the import's questions from queues that each test
 * fills, and it logs what was asked. As the tests expect, position n has its father at 2n and its
 * mother at 2n + 1, up to 511; the couple layout leaves position 1 empty and puts the proband and
 * the partner at 2 and 3.
 */
#include "genealogy/przodkowie.h"

#include "genealogy/yk_plik_builder.h"
#include "project/tq_projektplik.h"
#include "render/miniaturyunit.h"
#include "services/globalneunit.h"
#include "support/noise_jpeg.h"
#include "support/https_test_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QSet>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

namespace {

// Scripted answers. Each question takes the front of its queue, and questions are logged in
// Zadane: "caption|text" for the yes/no question, the title for a union choice. An empty queue
// fails the test and answers No or -1, so an unexpected question ends the import instead of
// waiting for input.
class Pytania : public TQ_PrzodkowiePytania {
public:
    std::deque<bool> Odpowiedzi;
    std::deque<int> Wybory;
    QStringList Zadane;
    QList<QStringList> Listy;

    bool UkrytyProbantBezZwiazku(const QString& text, const QString& caption) override
    {
        Zadane << caption + QStringLiteral("|") + text;
        if (Odpowiedzi.empty()) {
            ADD_FAILURE() << "unexpected question";
            return false;
        }
        const bool odp = Odpowiedzi.front();
        Odpowiedzi.pop_front();
        return odp;
    }
    int WybierzZwiazek(const QString& title, const QString&, const QStringList& partners) override
    {
        Zadane << title;
        Listy << partners;
        if (Wybory.empty()) {
            ADD_FAILURE() << "unexpected union choice";
            return -1;
        }
        // The value is an index into partners, counted from 0; -1 cancels the choice, and the
        // import then stops with Przerwano.
        const int w = Wybory.front();
        Wybory.pop_front();
        return w;
    }
};

class PrzodkowieTest : public ::testing::Test {
protected:
    // Both globals are saved here and restored in TearDown so that other tests see their old
    // values. Dates are written as "dd-MMM-yyyy", and photos go into the "mm" folder, whose path
    // is given with a trailing '/'.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath(QStringLiteral("mm"));
        zapisanyMultimedia_ = gMultimediaPath;
        zapisanyFormat_ = gFormatDatyGlobal;
        gFormatDatyGlobal = QStringLiteral("dd-MMM-yyyy");
        gMultimediaPath = dir_.filePath(QStringLiteral("mm")) + QLatin1Char('/');
        plik_ = dir_.filePath(QStringLiteral("dane.yk8"));
        // A project that already holds a chart: a refused import must leave it exactly so.
        projekt_.PlikYK = QStringLiteral("/stary/plik.yk8");
        // The old proband, description, title line and names at positions 1 and 6 are values that
        // an import either replaces or, when refused, must leave as they are.
        projekt_.ProbantID = 77;
        projekt_.ProbantOpis = QStringLiteral("Stary Probant");
        projekt_.Naglowek.Item(1).Tresc = QStringLiteral("Stary tytuł");
        projekt_.Dane.GetItem(0)->Imie = QStringLiteral("Stary");
        projekt_.Dane.GetItem(5)->Nazwisko = QStringLiteral("Dawny");
    }
    void TearDown() override
    {
        gMultimediaPath = zapisanyMultimedia_;
        gFormatDatyGlobal = zapisanyFormat_;
    }

    // The file is written first and then imported. EXPECT is used because a failed ASSERT cannot
    // return a value from a function.
    TQ_WynikPrzodkow Wczytaj(const YkPlikBuilder& b, int probant, int uklad = 0, bool tytul = true)
    {
        EXPECT_TRUE(b.Write(plik_));
        return Importuj(probant, uklad, tytul);
    }

    TQ_WynikPrzodkow Importuj(int probant, int uklad = 0, bool tytul = true)
    {
        // The layout is set on the project itself (0 standard, 1 couple) and stays set after the
        // import. The refusal test therefore puts the old layout back before it compares bytes.
        projekt_.Parametry.ViewType = uklad;
        TQ_ImportPrzodkow import;
        import.PlikYK = plik_;
        import.ProbantID = probant;
        import.ProbantOpis = QStringLiteral("Opis probanta");
        import.PokazZdjecia = true;
        import.ZmienTytul = tytul;
        import.FolderCache = cache_;
        return WczytajDanePrzodkow(projekt_, baza_, import, pytania_);
    }

    // Every call saves to the same "projekt.tqp" and returns its bytes. Tests compare two such
    // results to show that the project is unchanged or reopens whole.
    QByteArray Zapis()
    {
        const QString plik = dir_.filePath(QStringLiteral("projekt.tqp"));
        QString error;
        EXPECT_TRUE(ZapiszProjekt(projekt_, plik, false, &error)) << error.toStdString();
        QFile f(plik);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // n is a position counted from 1, while GetItem counts from 0.
    QString Imie(int n) { return projekt_.Dane.GetItem(n - 1)->Imie; }

    // The positions that hold a person.
    std::vector<int> Zajete()
    {
        std::vector<int> n;
        // A position counts as held when its given name or its surname is set.
        for (int i = 1; i <= TQ_Dane::kCount; ++i)
            if (!Imie(i).isEmpty() || !projekt_.Dane.GetItem(i - 1)->Nazwisko.isEmpty())
                n.push_back(i);
        return n;
    }

    QTemporaryDir dir_;
    QString plik_;
    QString cache_; // downloaded photos; none without it
    QString zapisanyMultimedia_;
    QString zapisanyFormat_;
    TQ_TrivoletProjekt projekt_;
    YK_Baza baza_;
    Pytania pytania_;
};

// Both ends are included, so Zakres(1, 7) is 1, 2, …, 7.
std::vector<int> Zakres(int od, int doN)
{
    std::vector<int> v;
    for (int i = od; i <= doN; ++i)
        v.push_back(i);
    return v;
}

TEST_F(PrzodkowieTest, ThreeFullGenerationsFillPositionsOneToSeven)
{
    YkPlikBuilder b = YkPlikBuilder::PelneDrzewo(3);
    // The test expects these raw values to come out as a non-empty birth date and as the death
    // date "1990".
    b.osoby[0].dataUr = QStringLiteral("#115051950");
    b.osoby[1].zmarla = true;
    b.osoby[1].dataZg = QStringLiteral("#100001990");
    b.osoby[2].rodowe = QStringLiteral("Zielińska");
    ASSERT_EQ(Wczytaj(b, 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Zajete(), Zakres(1, 7));
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(Imie(n), QStringLiteral("Imie%1").arg(n));
    const TQ_DaneItem& probant = *projekt_.Dane.GetItem(0);
    EXPECT_FALSE(probant.DataUr.isEmpty());
    // PictureShow is on because Importuj sets PokazZdjecia.
    EXPECT_TRUE(probant.PictureShow);
    EXPECT_FALSE(probant.Zmarla);
    EXPECT_TRUE(projekt_.Dane.GetItem(1)->Zmarla);
    EXPECT_EQ(projekt_.Dane.GetItem(1)->DataZg, QStringLiteral("1990"));
    EXPECT_EQ(projekt_.Dane.GetItem(2)->NazwiskoRodowe, QStringLiteral("Zielińska"));
    EXPECT_EQ(projekt_.PlikYK, plik_);
    EXPECT_EQ(projekt_.ProbantID, 1);
    EXPECT_EQ(projekt_.ProbantOpis, QStringLiteral("Opis probanta"));
    // With ZmienTytul on, the first title line takes the proband's description.
    EXPECT_EQ(projekt_.Naglowek.Item(1).Tresc, QStringLiteral("Opis probanta"));
    EXPECT_EQ(KomunikatPrzodkow(TQ_WynikPrzodkow::Wczytano, plik_), QStringLiteral("Dane przodków zostały wczytane!"));
}

TEST_F(PrzodkowieTest, TitlePreferenceOffKeepsTheTitle)
{
    ASSERT_EQ(Wczytaj(YkPlikBuilder::PelneDrzewo(2), 1, 0, false), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(projekt_.Naglowek.Item(1).Tresc, QStringLiteral("Stary tytuł"));
    EXPECT_EQ(projekt_.ProbantOpis, QStringLiteral("Opis probanta"));
}

TEST_F(PrzodkowieTest, MissingFatherLeavesHisWholeSubtreeEmpty)
{
    // Without a father, every position on his side stays empty.
    YkPlikBuilder b = YkPlikBuilder::PelneDrzewo(9);
    b.rodziny[0].maz = -1; // the proband's family has no husband
    ASSERT_EQ(Wczytaj(b, 1), TQ_WynikPrzodkow::Wczytano);
    std::vector<int> oczekiwane{1};
    // Generation g holds positions 2^g to 2^(g+1) - 1, and only its second half comes from the
    // mother. For g = 2 that is positions 6 and 7; for g = 8 it is 384 to 511.
    for (int g = 1; g < 9; ++g) {
        const int start = 1 << g;
        const int polowa = start / 2;
        for (int n = start + polowa; n < 2 * start; ++n)
            oczekiwane.push_back(n);
    }
    std::sort(oczekiwane.begin(), oczekiwane.end());
    EXPECT_EQ(Zajete(), oczekiwane);
}

TEST_F(PrzodkowieTest, TwelveKnownGenerationsStopAtTheNinth)
{
    // Twelve known generations fill exactly positions 1 to 511 (2^9 - 1); generations past the
    // ninth are not placed.
    ASSERT_EQ(Wczytaj(YkPlikBuilder::PelneDrzewo(12), 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Zajete(), Zakres(1, 511));
    EXPECT_EQ(Imie(511), QStringLiteral("Imie511"));
}

// Jan is a child in both families. The family added first (10) gives positions 2 and 3, even
// though family 11 is listed after it.
TEST_F(PrzodkowieTest, ChildOfTwoFamiliesTakesTheFirst)
{
    YkPlikBuilder b;
    b.AddOsoba(1, QStringLiteral("Jan"), QStringLiteral("Nowak"));
    b.AddOsoba(2, QStringLiteral("Opiekun"), QStringLiteral("Lis"));
    b.AddOsoba(3, QStringLiteral("Opiekunka"), QStringLiteral("Lis"), 0);
    b.AddOsoba(4, QStringLiteral("Ojciec"), QStringLiteral("Nowak"));
    b.AddOsoba(5, QStringLiteral("Matka"), QStringLiteral("Nowak"), 0);
    b.AddRodzina(10, 2, 3, {1});
    b.AddRodzina(11, 4, 5, {1});
    ASSERT_EQ(Wczytaj(b, 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Imie(2), QStringLiteral("Opiekun"));
    EXPECT_EQ(Imie(3), QStringLiteral("Opiekunka"));
}

// A data file's texts as the XML of its one person, references and all, so that a text can hold any character.
QByteArray JednaOsoba(const QString& imie, const QString& drugie, const QString& nazwisko)
{
    // A multi-argument arg() fills %1, %2 and %3 in one pass, so a '%' inside a name is not read
    // as a placeholder. The texts go in unescaped, so callers write character references such as
    // "&#10;" themselves.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BazaYK8>"
                          "<Osoby><Osoba ID=\"1\" ImiePierwsze=\"%1\" ImieDrugie=\"%2\" Nazwisko=\"%3\" Plec=\"1\"/>"
                          "</Osoby></BazaYK8>\n")
        .arg(imie, drugie, nazwisko)
        .toUtf8();
}

// No text reaches a project file with a line break in it: a name from a data file, or any value set in the
// program, is written on its own line and reopens whole, and a key hidden after a break sets nothing.
TEST_F(PrzodkowieTest, ControlCharactersInTextsBecomeBlanksAndTheSavedProjectReopensWhole)
{
    struct Case {
        const char* name;
        QString plik;          // the data file's name
        QByteArray dane;       // its content
        QString imie;          // the proband's names as imported
        QString nazwisko;
        QString tytul;         // a raw value set in the program after the import (empty: none)
        QString oczekiwanyTytul;
    };
    // A project line hidden after a CR reference. If the break were kept, reopening the project
    // would set the name at position 1 and the generation count from it.
    const QString klucz = QStringLiteral("TQ_DaneItem_1_Imie=Zły&#13;TQ_Parametry_PokoleniaNum=3");
    // As expected here, LF, tab and DEL each become one space, and CR LF becomes two ("Józef
    // Maria"). The text after a break stays in the same field, on the same line. In the last case,
    // the raw title "…\r\n…\r…\n" becomes two spaces, one space and a trailing space.
    const Case cases[] = {
        {"line feed", "lf.yk8", JednaOsoba("Józef&#10;Maria", "", "Nowak"), "Józef Maria", "Nowak", "", ""},
        {"CR LF", "crlf.yk8", JednaOsoba("Józef&#13;&#10;Maria", "", "Nowak"), "Józef  Maria", "Nowak", "", ""},
        {"tab", "tab.yk8", JednaOsoba("Józef&#9;Maria", "", "Nowak"), "Józef Maria", "Nowak", "", ""},
        {"DEL", "del.yk8", JednaOsoba("Józef&#127;Maria", "", "Nowak"), "Józef Maria", "Nowak", "", ""},
        {"key hidden in the surname", "klucz.yk8", JednaOsoba("Józef", "", "Nowak&#10;" + klucz), "Józef",
         "Nowak TQ_DaneItem_1_Imie=Zły TQ_Parametry_PokoleniaNum=3", "", ""},
        {"second name", "drugie.yk8", JednaOsoba("Józef", "Maria&#10;TQ_DaneItem_1_Nazwisko=Zły", "Nowak"),
         "Józef Maria TQ_DaneItem_1_Nazwisko=Zły", "Nowak", "", ""},
        {"GEDCOM name", "dane.ged", "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NAME Józef\tMaria /Nowak\tKowal/\r\n"
                                    "1 SEX M\r\n0 TRLR\r\n",
         "Józef Maria", "Nowak Kowal", "", ""},
        {"raw values set in the program", "surowe.yk8", JednaOsoba("Józef", "", "Nowak"), "Józef", "Nowak",
         "Wywód\r\nTQ_Parametry_PokoleniaNum=3\rTQ_Tlo_GradientType=3\n", "Wywód  TQ_Parametry_PokoleniaNum=3 "
                                                                           "TQ_Tlo_GradientType=3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plik_ = dir_.filePath(c.plik);
        QFile f(plik_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.dane);
        f.close();
        TQ_ImportPrzodkow import;
        import.PlikYK = plik_;
        import.ProbantID = 1;
        import.ProbantXref = QStringLiteral("@I1@");
        import.ProbantOpis = c.imie + QLatin1Char(' ') + c.nazwisko;
        import.ZmienTytul = true;
        // ProbantXref lets the GEDCOM case find @I1@, and the description is built from the names
        // the case expects.
        ASSERT_EQ(WczytajDanePrzodkow(projekt_, baza_, import, pytania_), TQ_WynikPrzodkow::Wczytano);
        EXPECT_EQ(Imie(1), c.imie);
        EXPECT_EQ(projekt_.Dane.GetItem(0)->Nazwisko, c.nazwisko);
        QString tytul = projekt_.Naglowek.Item(2).Tresc;
        if (!c.tytul.isEmpty()) {
            projekt_.Naglowek.Item(2).Tresc = c.tytul;
            // The same raw value goes into position 2's name, so a data field is checked as well
            // as a title line.
            projekt_.Dane.GetItem(1)->Imie = c.tytul;
            tytul = c.oczekiwanyTytul;
        }

        const QByteArray zapis = Zapis();
        TQ_TrivoletProjekt otwarty;
        QString error;
        ASSERT_TRUE(WczytajProjekt(otwarty, dir_.filePath(QStringLiteral("projekt.tqp")), true, false, &error))
            << error.toStdString();
        const TQ_DaneItem& probant = *otwarty.Dane.GetItem(0);
        EXPECT_EQ(probant.Imie, c.imie);
        EXPECT_EQ(probant.Nazwisko, c.nazwisko);
        EXPECT_EQ(otwarty.ProbantOpis, import.ProbantOpis);
        EXPECT_EQ(otwarty.Naglowek.Item(1).Tresc, import.ProbantOpis);
        EXPECT_EQ(otwarty.Naglowek.Item(2).Tresc, tytul);
        if (!c.tytul.isEmpty()) {
            EXPECT_EQ(otwarty.Dane.GetItem(1)->Imie, tytul);
        }
        // These two values must match the project that was saved, which shows that the hidden
        // "TQ_Parametry_PokoleniaNum=3" and "TQ_Tlo_GradientType=3" set nothing when the file was
        // reopened.
        EXPECT_EQ(otwarty.Parametry.PokoleniaNum, projekt_.Parametry.PokoleniaNum);
        EXPECT_EQ(otwarty.Tlo.GradientType, projekt_.Tlo.GradientType);
        // Whole: the reopened project saves the very same file, every line of which is one key and its value.
        projekt_ = otwarty;
        EXPECT_EQ(Zapis(), zapis);
        // The saved file is read as UTF-16 in the machine's byte order, skipping its first two
        // bytes, and split at CR LF. Every line must then be a key starting with "TQ_" and holding
        // '='.
        const QStringList linie = QString::fromUtf16(reinterpret_cast<const char16_t*>(zapis.constData() + 2),
                                                     (zapis.size() - 2) / 2)
                                      .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString& linia : linie)
            ASSERT_TRUE(linia.startsWith(QStringLiteral("TQ_")) && linia.contains(u'=')) << linia.toStdString();
    }
}

// The couple layout: a proband with several unions.
YkPlikBuilder Malzenstwa(int zwiazki, int plecProbanta = 1)
{
    // The proband 1 has parents 2 and 3 (family 100). Union z brings partner 10z, the partner's
    // parents 10z + 1 and 10z + 2 (family 200 + z), and the union family 300 + z. For z = 2 these
    // are 20, 21, 22, family 202 and union 302. The partner always has the other sex.
    YkPlikBuilder b;
    b.AddOsoba(1, QStringLiteral("Probant"), QStringLiteral("Nowak"), plecProbanta);
    b.AddOsoba(2, QStringLiteral("OjciecP"), QStringLiteral("Nowak"));
    b.AddOsoba(3, QStringLiteral("MatkaP"), QStringLiteral("Nowak"), 0);
    b.AddRodzina(100, 2, 3, {1});
    for (int z = 1; z <= zwiazki; ++z) {
        const int partner = 10 * z;
        b.AddOsoba(partner, QStringLiteral("Partner%1").arg(z), QStringLiteral("Kowal"), 1 - plecProbanta);
        b.AddOsoba(partner + 1, QStringLiteral("OjciecZ%1").arg(z), QStringLiteral("Kowal"));
        b.AddOsoba(partner + 2, QStringLiteral("MatkaZ%1").arg(z), QStringLiteral("Kowal"), 0);
        b.AddRodzina(200 + z, partner + 1, partner + 2, {partner});
        // The husband slot takes whichever of the two is male.
        if (plecProbanta == 1)
            b.AddRodzina(300 + z, 1, partner, {});
        else
            b.AddRodzina(300 + z, partner, 1, {});
    }
    return b;
}

TEST_F(PrzodkowieTest, CoupleLayoutPlacesTheOnlyPartnerWithoutAsking)
{
    // With one partner there is nothing to ask. Positions 2 and 3 hold the couple, 4 and 5 the
    // proband's parents, 6 and 7 the partner's parents, and position 1 stays empty.
    ASSERT_EQ(Wczytaj(Malzenstwa(1), 1, 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_TRUE(pytania_.Zadane.isEmpty());
    EXPECT_EQ(Zajete(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Imie(2), QStringLiteral("Probant"));
    EXPECT_EQ(Imie(3), QStringLiteral("Partner1"));
    EXPECT_EQ(Imie(4), QStringLiteral("OjciecP"));
    EXPECT_EQ(Imie(6), QStringLiteral("OjciecZ1"));
    EXPECT_EQ(Imie(7), QStringLiteral("MatkaZ1"));
    EXPECT_TRUE(projekt_.Dane.GetItem(0)->Imie.isEmpty());
}

TEST_F(PrzodkowieTest, CoupleLayoutWithAFemaleProbandPutsHerAtTwo)
{
    // A female proband is still placed at position 2, not by her sex.
    ASSERT_EQ(Wczytaj(Malzenstwa(1, 0), 1, 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Imie(2), QStringLiteral("Probant"));
    EXPECT_EQ(Imie(3), QStringLiteral("Partner1"));
}

TEST_F(PrzodkowieTest, CoupleLayoutOffersSeveralUnionsOnce)
{
    // Index 2 of the three listed partners, counted from 0, is Partner3. Each partner is listed as
    // given name and surname.
    pytania_.Wybory = {2};
    ASSERT_EQ(Wczytaj(Malzenstwa(3), 1, 1), TQ_WynikPrzodkow::Wczytano);
    ASSERT_EQ(pytania_.Listy.size(), 1);
    EXPECT_EQ(pytania_.Zadane, QStringList{QStringLiteral("Wybór związku")});
    EXPECT_EQ(pytania_.Listy[0], (QStringList{QStringLiteral("Partner1 Kowal"), QStringLiteral("Partner2 Kowal"),
                                              QStringLiteral("Partner3 Kowal")}));
    EXPECT_EQ(Imie(3), QStringLiteral("Partner3"));
    EXPECT_EQ(Imie(6), QStringLiteral("OjciecZ3"));
}

TEST_F(PrzodkowieTest, CoupleLayoutFillsBothSidesToTheNinthGeneration)
{
    // The proband and the spouse, each with ten known generations: persons k and kZona + k, the father of k
    // being 2k and the mother 2k + 1, as in a full tree.
    constexpr int kPokolenia = 10;
    // Spouse ids are offset by kZona. Each side has ostatni = 2^10 - 1 = 1023 persons; even ids
    // are men and odd ids women, apart from the two centre persons.
    constexpr int kZona = 10000;
    const int ostatni = (1 << kPokolenia) - 1;
    YkPlikBuilder b;
    for (int strona : {0, kZona}) {
        for (int k = 1; k <= ostatni; ++k)
            b.AddOsoba(strona + k, QStringLiteral("Imie%1").arg(strona + k), QStringLiteral("Nazwisko"),
                       k == 1 ? (strona == 0 ? 1 : 0) : (k % 2 == 0 ? 1 : 0));
        // Person k gets a family with father 2k and mother 2k + 1 while 2k + 1 ≤ 1023, that is for
        // k up to 511.
        for (int k = 1; 2 * k + 1 <= ostatni; ++k)
            b.AddRodzina(strona + k, strona + 2 * k, strona + 2 * k + 1, {strona + k});
    }
    // The union of the two centre persons, with the proband as husband.
    b.AddRodzina(3 * kZona, 1, kZona + 1, {});
    ASSERT_EQ(Wczytaj(b, 1, 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Zajete(), Zakres(2, 511));
    // Position n of generation g (2^g <= n < 2^(g+1)): the proband's ancestors fill the first half of it,
    // the spouse's the second.
    for (int g = 1; g <= 8; ++g) {
        const int start = 1 << g;
        const int polowa = start / 2;
        for (int n = start; n < 2 * start; ++n) {
            // Worked example for g = 2 (start 4, polowa 2): positions 4 and 5 hold persons 2 and
            // 3, and positions 6 and 7 hold kZona + 2 and kZona + 3. g stops at 8 because 2^9 =
            // 512 is past the last position.
            const int osoba = n < start + polowa ? n - start + polowa : kZona + n - start;
            EXPECT_EQ(Imie(n), QStringLiteral("Imie%1").arg(osoba)) << "position " << n;
        }
    }
}

TEST_F(PrzodkowieTest, CoupleLayoutWithoutUnionAnsweredYesPlacesTheProbandInTheCentre)
{
    // The proband has no union, so the couple layout asks once, with caption "Uwaga". The answer
    // Yes places him at position 1 as a standard chart would, filling positions 1 to 7.
    YkPlikBuilder b = YkPlikBuilder::PelneDrzewo(3);
    b.osoby[0].rodziny.clear();
    pytania_.Odpowiedzi = {true};
    ASSERT_EQ(Wczytaj(b, 1, 1), TQ_WynikPrzodkow::Wczytano);
    ASSERT_EQ(pytania_.Zadane.size(), 1);
    EXPECT_TRUE(pytania_.Zadane[0].startsWith(QStringLiteral("Uwaga|Aktualny układ projektu to: [Probant ukryty")));
    EXPECT_EQ(Zajete(), Zakres(1, 7));
    EXPECT_EQ(Imie(1), QStringLiteral("Imie1"));
}

// Every way the import can stop leaves the project as it was, byte for byte.
TEST_F(PrzodkowieTest, EveryRefusalLeavesTheProjectUntouched)
{
    // The project's bytes before any attempt; every case must leave exactly these.
    const QByteArray przed = Zapis();
    struct Case {
        const char* name;
        YkPlikBuilder dane;
        int probant;
        int uklad;
        std::deque<bool> odpowiedzi;
        std::deque<int> wybory;
        bool zepsujPlik;
        TQ_WynikPrzodkow wynik;
    };
    YkPlikBuilder bezZwiazku = YkPlikBuilder::PelneDrzewo(3);
    bezZwiazku.osoby[0].rodziny.clear();
    YkPlikBuilder bezPartnerow = Malzenstwa(0);
    // Both unions name partners that the file does not hold, so there is no one to list. The
    // import stops without asking.
    bezPartnerow.AddRodzina(301, 1, 999, {}); // partners that the file does not hold
    bezPartnerow.AddRodzina(302, 1, 998, {});
    // PelneDrzewo(2) holds persons 1 to 3, so proband 42 is unknown. -1 means no proband was
    // chosen at all.
    const Case cases[] = {
        {"no proband chosen", YkPlikBuilder::PelneDrzewo(2), -1, 0, {}, {}, false, TQ_WynikPrzodkow::BrakProbanta},
        {"file not loadable", YkPlikBuilder::PelneDrzewo(2), 1, 0, {}, {}, true, TQ_WynikPrzodkow::BladPliku},
        {"unknown proband", YkPlikBuilder::PelneDrzewo(2), 42, 0, {}, {}, false, TQ_WynikPrzodkow::BrakOsoby},
        {"no union, answer No", bezZwiazku, 1, 1, {false}, {}, false, TQ_WynikPrzodkow::Przerwano},
        {"union choice cancelled", Malzenstwa(3), 1, 1, {}, {-1}, false, TQ_WynikPrzodkow::Przerwano},
        {"no listable partner", bezPartnerow, 1, 1, {}, {}, false, TQ_WynikPrzodkow::Przerwano},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pytania_.Odpowiedzi = c.odpowiedzi;
        pytania_.Wybory = c.wybory;
        // Wczytaj sets the layout on the project, so it is remembered here and put back before the
        // bytes are compared.
        const int uklad = projekt_.Parametry.ViewType;
        TQ_WynikPrzodkow wynik;
        if (c.zepsujPlik) {
            QFile f(plik_);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A cut-off XML file. The import is called directly because Wczytaj would write a good
            // file over it.
            f.write("<BazaYK8><Osoby><Osoba");
            f.close();
            TQ_ImportPrzodkow import;
            import.PlikYK = plik_;
            import.ProbantID = c.probant;
            wynik = WczytajDanePrzodkow(projekt_, baza_, import, pytania_);
        } else {
            wynik = Wczytaj(c.dane, c.probant, c.uklad);
        }
        projekt_.Parametry.ViewType = uklad;
        EXPECT_EQ(wynik, c.wynik);
        EXPECT_EQ(Zapis(), przed);
        // Empty queues show that every scripted answer was used, so the questions were asked
        // exactly as the case expects.
        EXPECT_TRUE(pytania_.Odpowiedzi.empty());
        EXPECT_TRUE(pytania_.Wybory.empty());
    }
    EXPECT_EQ(KomunikatPrzodkow(TQ_WynikPrzodkow::BrakProbanta, plik_), QStringLiteral("Wybierz probanta!"));
    EXPECT_EQ(KomunikatPrzodkow(TQ_WynikPrzodkow::BrakOsoby, plik_),
              QStringLiteral("Brak wskazanej osoby w bazie danych!"));
    EXPECT_EQ(KomunikatPrzodkow(TQ_WynikPrzodkow::BladPliku, QStringLiteral("/a.yk")),
              QStringLiteral("Nie można wczytać danych z pliku [/a.yk].\n\nWskaż inny plik i ponownie wykonaj operację!"));
    // A stop chosen by the user has no message.
    EXPECT_TRUE(KomunikatPrzodkow(TQ_WynikPrzodkow::Przerwano, plik_).isEmpty());
}

TEST_F(PrzodkowieTest, PhotosAreStoredOnceAndOnlyWhenTheyArePictures)
{
    // a.png and kopia.png have the same bytes, nie_obraz.png holds text, folder.png is a folder
    // and brak.png does not exist.
    QImage obraz(4, 4, QImage::Format_RGB32);
    obraz.fill(Qt::red);
    ASSERT_TRUE(obraz.save(dir_.filePath(QStringLiteral("a.png"))));
    ASSERT_TRUE(QFile::copy(dir_.filePath(QStringLiteral("a.png")), dir_.filePath(QStringLiteral("kopia.png"))));
    QFile tekst(dir_.filePath(QStringLiteral("nie_obraz.png")));
    ASSERT_TRUE(tekst.open(QIODevice::WriteOnly));
    tekst.write("to nie jest obraz");
    tekst.close();
    QDir(dir_.path()).mkpath(QStringLiteral("folder.png"));

    YkPlikBuilder b = YkPlikBuilder::PelneDrzewo(3);
    b.AddZdjecie(1, dir_.filePath(QStringLiteral("a.png")));
    b.AddZdjecie(2, dir_.filePath(QStringLiteral("kopia.png")));
    b.AddZdjecie(3, dir_.filePath(QStringLiteral("nie_obraz.png")));
    b.AddZdjecie(4, dir_.filePath(QStringLiteral("folder.png")));
    b.AddZdjecie(5, dir_.filePath(QStringLiteral("brak.png")));
    // Persons 1 to 5 get photos 1 to 5; persons 6 and 7 have none.
    for (int i = 0; i < 5; ++i)
        b.osoby[size_t(i)].zdjecie = i + 1;
    ASSERT_EQ(Wczytaj(b, 1), TQ_WynikPrzodkow::Wczytano);
    const QString nazwa = projekt_.Dane.GetItem(0)->Picture;
    // The stored name is the SHA-256 of the file's content plus its extension, so the identical
    // copy maps to the same name and only one file ends up in the folder.
    EXPECT_EQ(nazwa, FileSha256Hex(dir_.filePath(QStringLiteral("a.png"))) + QStringLiteral(".png"));
    EXPECT_EQ(projekt_.Dane.GetItem(1)->Picture, nazwa);
    for (int n = 3; n <= 7; ++n)
        EXPECT_TRUE(projekt_.Dane.GetItem(n - 1)->Picture.isEmpty()) << n;
    EXPECT_EQ(QDir(gMultimediaPath).entryList(QDir::Files), QStringList{nazwa});
}

// Every download question is answered with kOdpTak.
class TakNaZdjecia : public YK_PhotoQuestions {
public:
    int AskDownloadZdjecie(const QString&) override { return kOdpTak; }
};

// A downloaded photo counts only whole: a 200 reply whose body is known to be all of it (by its length or its last
// chunk), holding a picture that is not cut short. Anything else fails as any download does: nothing stays in
// the download folder or the Multimedia folder, and the data keep the address.
TEST_F(PrzodkowieTest, OnlyAWholeDownloadedPhotoIsKept)
{
    using testhttps::HttpReply;
    const QByteArray baseline = NoiseJpeg(false);
    const QByteArray progressive = NoiseJpeg(true);
    const QByteArray half = baseline.left(baseline.size() / 2);
    // libjpeg passes over such bytes between segments and decodes the photo whole.
    const QByteArray strayed = baseline.left(2) + QByteArray::fromHex("ff00") + baseline.mid(2);
    // Decoding alone would accept a cut-off picture, so only the rules in the comment above can
    // reject the cut cases.
    ASSERT_FALSE(QImage::fromData(half).isNull()) << "the first half still decodes";
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\n";
    // Two chunks with their sizes in hex, then the zero-size chunk, so the body is known to be
    // complete.
    const QByteArray chunked = head + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray::number(half.size(), 16) + "\r\n"
                               + half + "\r\n" + QByteArray::number(baseline.size() - half.size(), 16) + "\r\n"
                               + baseline.mid(half.size()) + "\r\n0\r\n\r\n";
    // A 206 reply whose Content-Range gives only the first half of the full size.
    const QByteArray partial = "HTTP/1.1 206 Partial Content\r\nContent-Type: image/jpeg\r\nContent-Range: bytes 0-"
                               + QByteArray::number(half.size() - 1) + "/" + QByteArray::number(baseline.size())
                               + "\r\nContent-Length: " + QByteArray::number(half.size()) + "\r\n\r\n" + half;
    struct Case {
        const char* name;
        QByteArray response;
        QByteArray kept; // the photo stored, none when empty
    };
    // Case n is served at "/zdj/n.jpg" and belongs to person n.
    const Case kCases[] = {
        {"whole baseline JPEG", HttpReply(200, baseline, "image/jpeg"), baseline},
        {"whole progressive JPEG", HttpReply(200, progressive, "image/jpeg"), progressive},
        {"whole baseline JPEG in chunks", chunked, baseline},
        {"whole baseline JPEG with a stuffed pair after its start", HttpReply(200, strayed, "image/jpeg"), strayed},
        {"first half without a length, closed", head + "\r\n" + half, {}},
        // Cannot be told from one cut off.
        {"whole without a length, closed", head + "\r\n" + baseline, {}},
        {"206 with the first half", partial, {}},
        {"500 with the whole picture", HttpReply(500, baseline, "image/jpeg"), {}},
        {"404", HttpReply(404, "<html>nie ma</html>", "text/html"), {}},
        {"200 with its length, the JPEG cut in half", HttpReply(200, half, "image/jpeg"), {}},
        {"200 with its length, the progressive JPEG cut in half",
         HttpReply(200, progressive.left(progressive.size() / 2), "image/jpeg"), {}},
    };
    testhttps::TestServer server;
    ASSERT_TRUE(server.Start());
    server.answer = [&](const QByteArray& request) {
        // Takes the number between "/zdj/" and the next '.', so "GET /zdj/7.jpg" gives 7; any
        // other number gets a 404.
        const int n = request.mid(request.indexOf("/zdj/") + 5).split('.').first().toInt();
        return n >= 1 && n <= int(std::size(kCases)) ? kCases[n - 1].response : HttpReply(404, "", "text/html");
    };
    // Downloads go to this folder only when FolderCache is set, which Importuj passes on from
    // cache_.
    cache_ = dir_.filePath(QStringLiteral("Download"));
    QDir().mkpath(cache_);
    TakNaZdjecia tak;
    // tak is local, so the pointer is cleared at the end of the test.
    baza_.Pytania = &tak;
    // Four generations give 15 persons, enough for the 11 cases.
    YkPlikBuilder b = YkPlikBuilder::PelneDrzewo(4);
    for (int n = 1; n <= int(std::size(kCases)); ++n) {
        b.AddZdjecie(n, "http://" + server.Host() + "/zdj/" + QString::number(n) + ".jpg");
        b.osoby[size_t(n - 1)].zdjecie = n;
    }
    ASSERT_EQ(Wczytaj(b, 1), TQ_WynikPrzodkow::Wczytano);

    QSet<QString> downloaded, stored;
    for (int n = 1; n <= int(std::size(kCases)); ++n) {
        const Case& c = kCases[n - 1];
        SCOPED_TRACE(c.name);
        const QString address = baza_.FindMultimedia(n)->Plik;
        EXPECT_TRUE(address.startsWith(QStringLiteral("http://"))) << "the data keep the address";
        // The download is named by the MD5 of the data file's path joined with the address.
        const QString cacheName = MD5Hex(plik_ + address) + QStringLiteral(".jpg");
        const QString picture = projekt_.Dane.GetItem(n - 1)->Picture;
        const bool inDownload = QFileInfo::exists(QDir(cache_).filePath(cacheName));
        EXPECT_EQ(inDownload, !c.kept.isEmpty()) << "Download/" << qPrintable(cacheName);
        EXPECT_EQ(picture.isEmpty(), c.kept.isEmpty()) << "Multimedia/" << qPrintable(picture);
        if (c.kept.isEmpty()) {
            // A failed download leaves the photo's address as its file.
            EXPECT_EQ(baza_.GetZdjecieFile(n, true), address);
            continue;
        }
        QFile photo(MultimediaFilePath(picture));
        ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(photo.readAll() == c.kept);
        downloaded << cacheName;
        stored << picture;
    }
    const auto files = [](const QString& folder) {
        // Hidden files are listed too, so a leftover side file would show up in the comparison.
        const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        return QSet<QString>(names.begin(), names.end());
    };
    EXPECT_EQ(files(cache_), downloaded) << "nothing else in Download/, no side file";
    EXPECT_EQ(files(gMultimediaPath), stored);
    baza_.Pytania = nullptr;
}

TEST_F(PrzodkowieTest, AFileChangedOnDiskIsLoadedAgain)
{
    ASSERT_EQ(Wczytaj(YkPlikBuilder::PelneDrzewo(2), 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Imie(2), QStringLiteral("Imie2"));
    // The same file unchanged is not read again ...
    baza_.FindOsoba(2)->Imiona = QStringLiteral("Zmieniony w pamięci");
    ASSERT_EQ(Importuj(1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Imie(2), QStringLiteral("Zmieniony w pamięci"));
    // ... but a changed one is.
    YkPlikBuilder b = YkPlikBuilder::PelneDrzewo(2);
    b.osoby[1].imie = QStringLiteral("Nowe imię ojca");
    // Writing the file again with a new name for the father changes it on disk, so the import
    // reads it anew.
    ASSERT_EQ(Wczytaj(b, 1), TQ_WynikPrzodkow::Wczytano);
    EXPECT_EQ(Imie(2), QStringLiteral("Nowe imię ojca"));
}

} // namespace
