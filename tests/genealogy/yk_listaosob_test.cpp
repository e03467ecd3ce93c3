/*
 * Tests the person-list search: splitting the search text into words, wildcard matching, picking
 * persons from a database through a filter, the 200-row cap with its count label, and the row
 * texts and HTML preview of one person. The fixture fills a database with five persons. Each one
 * is the single target of some search word or filter. Ids runs YK_ListaOsob::Wybierz and turns the
 * returned indexes into person IDs, in the order they were returned.
 */
#include "genealogy/yk_listaosob.h"

#include "genealogy/yk_nazwy.h"
#include "genealogy/yk_plik_builder.h"

#include <gtest/gtest.h>

namespace {

// Each single blank ends a word, so a double blank yields an empty word and a trailing blank a
// trailing empty word. Quotes keep blanks inside one word, and a doubled quote inside them gives
// one quote character.
TEST(PodzielSlowa, SplitsAtEveryBlankAndKeepsQuotedBlanks)
{
    struct Case {
        const char* text;
        QStringList words;
    };
    const Case cases[] = {
        {"", {}},
        {"kow", {"kow"}},
        {"kow 1950", {"kow", "1950"}},
        {"kow  1950", {"kow", "", "1950"}},
        {"kow ", {"kow", ""}},
        {"\"jan maria\" kow", {"jan maria", "kow"}},
        {"\"a\"\"b\"", {"a\"b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PodzielSlowa(QString::fromUtf8(c.text)), c.words) << c.text;
}

// The pattern must cover the whole text, so "J?N" fails on "JANA". "?" takes exactly one
// character, so "*J?N*" rejects "JOAN". "*" may match nothing, so "**" matches the empty text, and
// "*A*B*" needs A before B.
TEST(PasujeWzorzec, MatchesStarAndQuestionMarkOverTheWholeText)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"*KOW*", "KOWALSKI", true},     {"*KOW*", "NOWAK", false},   {"*J?N*", "JAN", true},
        {"*J?N*", "JOAN", false},        {"J?N", "JANA", false},      {"*19*0*", "1950", true},
        {"**", "", true},                {"*A*B*", "XAYYBZ", true},   {"*A*B*", "XBYA", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasujeWzorzec(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " " << c.text;
}

// The birth date is parsed only when a year is given, so person 5 keeps a default DataUr.
YK_Osoba Osoba(int id, const char* imie, const char* nazwisko, int plec, const char* rok = nullptr)
{
    YK_Osoba o;
    o.ID = id;
    o.Imiona = QString::fromUtf8(imie);
    o.Nazwisko = QString::fromUtf8(nazwisko);
    o.Plec = plec;
    if (rok)
        o.DataUr.FromText(QString::fromUtf8(rok));
    return o;
}

class ListaOsobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        baza_.AddOsoba(Osoba(1, "Jan", "Kowalski", 1, "1950"));
        YK_Osoba zona = Osoba(2, "Anna", "Kowalska", 0, "1960");
        zona.Rodowe = QStringLiteral("Wrona");
        baza_.AddOsoba(zona);
        // A living person whose death date was entered all the same: it is not searched.
        YK_Osoba zyjacy = Osoba(3, "Piotr", "Nowak", 1, "1950");
        zyjacy.DataZg.FromText(QStringLiteral("1999"));
        baza_.AddOsoba(zyjacy);
        YK_Osoba dziecko = Osoba(4, "Kowalina", "Zięba", 2, "1950");
        dziecko.Zmarla = 1;
        dziecko.DataZg.FromText(QStringLiteral("2001"));
        baza_.AddOsoba(dziecko);
        YK_Osoba xref = Osoba(5, "Ewa", "Lis", 0);
        xref.GedcomXref = QStringLiteral("@I77@");
        xref.IdZdjecia = 9;
        baza_.AddOsoba(xref);
    }

    // Wybierz returns indexes into baza_, not IDs, so each one is looked up to read its ID.
    std::vector<int32_t> Ids(const YK_FiltrOsob& filtr)
    {
        std::vector<int32_t> ids;
        for (int i : lista_.Wybierz(baza_, filtr))
            ids.push_back(baza_.GetOsoba(i)->ID);
        return ids;
    }

    YK_Baza baza_;
    YK_ListaOsob lista_;
};

TEST_F(ListaOsobTest, WordsAndFiltersNarrowTheList)
{
    struct Case {
        const char* name;
        YK_FiltrOsob filtr;
        std::vector<int32_t> ids;
    };
    auto f = [](const char* szukaj) {
        YK_FiltrOsob filtr;
        filtr.Szukaj = QString::fromUtf8(szukaj);
        return filtr;
    };
    YK_FiltrOsob bezKobietIMezczyzn = f("");
    bezKobietIMezczyzn.Kobiety = bezKobietIMezczyzn.Mezczyzni = false;
    YK_FiltrOsob bezZyjacych = f("");
    bezZyjacych.Zyjace = false;
    YK_FiltrOsob bezZmarlych = f("");
    bezZmarlych.Zmarle = false;
    YK_FiltrOsob zeZdjeciem = f("");
    zeZdjeciem.ZdjecieDomyslne = true;
    // Words combine with AND over all fields: "kow 1950" keeps 1 (Kowalski) and 4 (Kowalina), but
    // drops 2 (born 1960) and 3 (Nowak). "i77" matches inside "@I77@". "nowak " ends in an empty
    // word, which matches everyone. Person 4 has Plec 2, so it stays when both sex filters are
    // off.
    const Case cases[] = {
        {"no words", f(""), {1, 2, 3, 4, 5}},
        {"two words, any case, any field", f("kow 1950"), {1, 4}},
        {"question mark", f("j?n"), {1}},
        {"star", f("ko*ska"), {2}},
        {"xref", f("i77"), {5}},
        {"maiden name", f("wrona"), {2}},
        {"death date of the deceased", f("2001"), {4}},
        {"no death date of the living", f("1999"), {}},
        {"numeric id", f("3"), {3}},
        {"no match", f("xyz abc"), {}},
        {"trailing blank matches all", f("nowak "), {3}},
        {"third sex passes both sex filters", bezKobietIMezczyzn, {4}},
        {"living hidden", bezZyjacych, {4}},
        {"deceased hidden", bezZmarlych, {1, 2, 3, 5}},
        {"default photo", zeZdjeciem, {5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ids(c.filtr), c.ids) << c.name;
}

// 255 is the 5 fixture persons plus 250 added here. Tylko200 is on by default, since the first
// call without changes stops at 200. LicznikOsob takes the shown count first and the total second.
TEST_F(ListaOsobTest, CapStopsAtTwoHundredRows)
{
    for (int i = 0; i < 250; ++i)
        baza_.AddOsoba(Osoba(100 + i, "X", "Y", 1));
    YK_FiltrOsob filtr;
    EXPECT_EQ(lista_.Wybierz(baza_, filtr).size(), 200u);
    filtr.Tylko200 = false;
    EXPECT_EQ(lista_.Wybierz(baza_, filtr).size(), 255u);
    EXPECT_EQ(LicznikOsob(3, 23), QStringLiteral("Liczba osób spełniających kryteria: 3 z 23"));
}

TEST_F(ListaOsobTest, SearchTextsFollowASort)
{
    YK_FiltrOsob filtr;
    filtr.Szukaj = QStringLiteral("nowak");
    EXPECT_EQ(Ids(filtr), std::vector<int32_t>{3});
    // After a descending sort by name, the bare list reads Zięba, Nowak, Lis, Kowalski, Kowalska.
    // Searching still finds only Nowak, so the search texts are rebuilt with the new order.
    SortOsoby(baza_, kSortNazwa, false);
    EXPECT_EQ(Ids(filtr), std::vector<int32_t>{3});
    filtr.Szukaj.clear();
    EXPECT_EQ(Ids(filtr), (std::vector<int32_t>{4, 3, 5, 1, 2}));
}

TEST_F(ListaOsobTest, RowTextsAndPreviewEscapeNothingButShowEverything)
{
    YK_Osoba o = Osoba(8, "Ala <b>&", "Kot", 0, "1950");
    o.Rodowe = QStringLiteral("Mysz");
    o.Zmarla = 1;
    o.GedcomXref = QStringLiteral("@I8@");
    // Column 1 holds the number passed in, 3 the maiden name, 4 "K" for Plec 0, and 5 the xref
    // without its "@" marks.
    const QStringList row = WierszOsoby(baza_, o, 7);
    EXPECT_EQ(row.size(), 11);
    EXPECT_EQ(row[1], "7");
    EXPECT_EQ(row[3], "Mysz");
    EXPECT_EQ(row[4], "K");
    EXPECT_EQ(row[5], "I8");
    EXPECT_EQ(row[8], "+"); // deceased without a death date
    const QString html = OpisOsobyHtml(o);
    // The preview escapes <, > and & in names, separates lines with <BR>, and puts a no-break
    // space before "r.". It shows "+?" for a deceased person without a death date.
    EXPECT_EQ(html.toStdString(), "<p align=\"center\">Ala &lt;b&gt;&amp;<BR>Kot<BR>z d. Mysz<BR>*1950\xC2\xA0r.<BR>+?</p>");
    // A maiden name equal to the surname drops the "z d." line, and a living person loses both "+"
    // marks.
    o.Zmarla = 0;
    o.Rodowe = o.Nazwisko;
    EXPECT_EQ(WierszOsoby(baza_, o, 1)[8], QString());
    EXPECT_EQ(OpisOsobyHtml(o).toStdString(), "<p align=\"center\">Ala &lt;b&gt;&amp;<BR>Kot<BR>*1950\xC2\xA0r.</p>");
}

} // namespace
