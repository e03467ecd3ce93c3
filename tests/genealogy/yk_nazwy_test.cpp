/*
 * Tests the name formats and person sorting. FormatOsobaName builds a display name for codes 2, 3
 * and 4, and MaidenNameSuffix gives the maiden-name suffix alone. SortOsoby reorders a YK_Baza by
 * one of the kSort modes and stores the mode and direction in gSortTryb and gSortRosnaco.
 * CompareOsoby reads those globals, so they must be set before it is called alone. YKSortTest
 * switches to a Polish locale for collation and restores the locale and both globals afterwards.
 */
#include "genealogy/yk_nazwy.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

YK_Osoba Named(const char* nazwisko, const char* imiona, const char* rodowe)
{
    YK_Osoba o;
    o.Nazwisko = QString::fromUtf8(nazwisko);
    o.Imiona = QString::fromUtf8(imiona);
    o.Rodowe = QString::fromUtf8(rodowe);
    return o;
}

// Code 2 is surname then given names, code 4 puts the given names first, and codes 3 and 4 add " z
// d. " with the maiden name. The maiden name is dropped when it matches the surname up to case and
// trailing blanks ("KOWALSKA "), yet "łukasik" is kept. A blank-only maiden name still adds the
// suffix. Parts are joined with one space and never trimmed: " Nowak " and " Jan " give three
// spaces between them.
TEST(YKNazwy, FormatsDisplayNames)
{
    struct Case {
        const char* nazwisko;
        const char* imiona;
        const char* rodowe;
        const char* code2;
        const char* code3;
        const char* code4;
    } cases[] = {
        {"Kowalska", "Anna Maria", "Nowak", "Kowalska Anna Maria", "Kowalska Anna Maria z d. Nowak",
         "Anna Maria Kowalska z d. Nowak"},
        {"Nowak", "Jan", "", "Nowak Jan", "Nowak Jan", "Jan Nowak"},
        {"Kowalska", "Anna", "KOWALSKA ", "Kowalska Anna", "Kowalska Anna", "Anna Kowalska"},
        {"Łukasik", "Ewa", "łukasik", "Łukasik Ewa", "Łukasik Ewa z d. łukasik", "Ewa Łukasik z d. łukasik"},
        {"Nowak", "Jan", "  ", "Nowak Jan", "Nowak Jan z d.   ", "Jan Nowak z d.   "},
        {"Nowak", "", "", "Nowak", "Nowak", "Nowak"},
        {"", "", "Nowak", "", " z d. Nowak", " z d. Nowak"},
        {" Nowak ", " Jan ", "", "Nowak   Jan", "Nowak   Jan", "Jan   Nowak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code3);
        const YK_Osoba o = Named(c.nazwisko, c.imiona, c.rodowe);
        EXPECT_EQ(FormatOsobaName(o, 2), QString::fromUtf8(c.code2));
        EXPECT_EQ(FormatOsobaName(o, 3), QString::fromUtf8(c.code3));
        EXPECT_EQ(FormatOsobaName(o, 4), QString::fromUtf8(c.code4));
    }
    // The maiden name is appended as it is, leading blank included.
    EXPECT_EQ(MaidenNameSuffix(Named("A", "B", " Nowak")), QStringLiteral("z d.  Nowak"));
}

// Text columns collate in the user's locale: a Polish one here, so that "Ł" sorts between "L" and "M".
class YKSortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = QLocale();
        QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
    }
    // SortOsoby leaves the globals set, so they are reset here for the next test.
    void TearDown() override
    {
        QLocale::setDefault(saved_);
        gSortTryb = -1;
        gSortRosnaco = true;
    }
    QLocale saved_;

    // Ids of the persons in the database's order.
    static std::vector<int32_t> Ids(const YK_Baza& baza)
    {
        std::vector<int32_t> ids;
        for (int i = 0; i < baza.GetOsobaCount(); ++i)
            ids.push_back(baza.GetOsoba(i)->ID);
        return ids;
    }
};

YK_Osoba Person(int32_t id)
{
    YK_Osoba o;
    o.ID = id;
    return o;
}

// Worked orders: names Kowalska, Nowak, Wiśniewska give 3, 1, 2. Identifiers "abc", "9", "12a"
// give 3, 2, 1. Plec 0, 1, 2 gives 2, 3, 1. An empty maiden name comes first, giving 1, 2, 3. In
// death order, living a comes first, then c (deceased, no date), then dated b.
TEST_F(YKSortTest, SortsByEveryModeInBothDirections)
{
    struct Case {
        int mode;
        std::vector<int32_t> ascending; // ids; the descending order is its reverse
    } cases[] = {
        {kSortNazwa, {3, 1, 2}},
        {kSortDataUr, {2, 3, 1}},
        {kSortDataZg, {1, 3, 2}},
        {kSortIdentyfikator, {3, 2, 1}},
        {kSortPlec, {2, 3, 1}},
        {kSortMiejsceUr, {2, 1, 3}},
        {kSortMiejsceZg, {3, 2, 1}}, // Kalisz, Łódź, Zakopane
        {kSortRodowe, {1, 2, 3}},
    };
    YK_Osoba a = Person(1);
    a.Nazwisko = QStringLiteral("Nowak");
    a.Imiona = QStringLiteral("Jan");
    a.DataUr.FromYKString(QStringLiteral("#115051950"));
    a.Zmarla = 0; // living: before everybody deceased
    a.Identyfikator = QStringLiteral("12a");
    a.Plec = 2;
    a.MiejsceUr = QStringLiteral("Gdańsk");
    a.MiejsceZg = QStringLiteral("Zakopane");
    a.Rodowe = QStringLiteral("");
    YK_Osoba b = Person(2);
    b.Nazwisko = QStringLiteral("Wiśniewska");
    b.Imiona = QStringLiteral("Anna");
    b.DataUr.FromYKString(QStringLiteral("#200001900"));
    b.Zmarla = 1;
    b.DataZg.FromYKString(QStringLiteral("#100001960"));
    b.Identyfikator = QStringLiteral("9");
    b.Plec = 0;
    b.MiejsceUr = QStringLiteral("Chełm");
    b.MiejsceZg = QStringLiteral("Łódź");
    b.Rodowe = QStringLiteral("Kowal");
    YK_Osoba c = Person(3);
    c.Nazwisko = QStringLiteral("Kowalska");
    c.Imiona = QStringLiteral("Zofia");
    c.DataUr.FromYKString(QStringLiteral("#100001900"));
    c.Zmarla = 1; // deceased without a date
    c.Identyfikator = QStringLiteral("abc");
    c.Plec = 1;
    c.MiejsceUr = QStringLiteral("Kraków");
    c.MiejsceZg = QStringLiteral("Kalisz");
    c.Rodowe = QStringLiteral("Zyg");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        for (bool ascending : {true, false}) {
            // The database is rebuilt for each mode and direction in the order b, c, a, so every
            // sort has to move persons.
            YK_Baza baza;
            baza.AddOsoba(b);
            baza.AddOsoba(c);
            baza.AddOsoba(a);
            SortOsoby(baza, k.mode, ascending);
            EXPECT_EQ(gSortTryb, k.mode);
            EXPECT_EQ(gSortRosnaco, ascending);
            std::vector<int32_t> expected = k.ascending;
            if (!ascending)
                std::reverse(expected.begin(), expected.end());
            EXPECT_EQ(Ids(baza), expected);
            // The pairwise comparison agrees with the sort, and is strict.
            for (int i = 0; i + 1 < baza.GetOsobaCount(); ++i) {
                EXPECT_TRUE(CompareOsoby(*baza.GetOsoba(i), *baza.GetOsoba(i + 1)));
                EXPECT_FALSE(CompareOsoby(*baza.GetOsoba(i + 1), *baza.GetOsoba(i)));
                EXPECT_FALSE(CompareOsoby(*baza.GetOsoba(i), *baza.GetOsoba(i)));
            }
            // Sorting again keeps the order; lookups follow it.
            SortOsoby(baza, k.mode, ascending);
            EXPECT_EQ(Ids(baza), expected);
            // FindOsoba by ID returns the person now at position 0, so the lookup sees the new
            // order.
            EXPECT_EQ(baza.FindOsoba(expected[0]), baza.GetOsoba(0));
        }
    }
}

TEST_F(YKSortTest, DeathOrderPutsLivingBeforeDeceasedWithoutDate)
{
    YK_Osoba living = Person(1);
    YK_Osoba livingNN = Person(2);
    livingNN.DataZg.FromYKString(QStringLiteral("#NN#"));
    YK_Osoba dead = Person(3);
    dead.Zmarla = 1;
    YK_Osoba deadNN = Person(4);
    deadNN.Zmarla = 1;
    deadNN.DataZg.FromYKString(QStringLiteral("#NN#"));
    YK_Osoba dated = Person(5);
    dated.Zmarla = 1;
    dated.DataZg.FromYKString(QStringLiteral("#100001800"));
    YK_Baza baza;
    for (const YK_Osoba* o : {&dated, &deadNN, &dead, &livingNN, &living})
        baza.AddOsoba(*o);
    SortOsoby(baza, kSortDataZg, true);
    // Ascending death order puts the living first, with and without a "#NN#" date. Next come the
    // deceased without a date, then those with a "#NN#" date, then a real date.
    EXPECT_EQ(Ids(baza), (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

TEST_F(YKSortTest, IdentifierReadsLeadingDigits)
{
    // CompareOsoby is called here without SortOsoby, so the mode and direction it reads are set
    // directly.
    gSortTryb = kSortIdentyfikator;
    gSortRosnaco = true;
    struct Case {
        const char* a;
        const char* b;
        bool before;
    } cases[] = {
        {"9", "12a", true}, {"12a", "9", false}, {"abc", "1", true}, {" -3", "0", true}, {"+7x", "6", false},
        {"abc", "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        YK_Osoba a, b;
        a.Identyfikator = QString::fromUtf8(c.a);
        b.Identyfikator = QString::fromUtf8(c.b);
        EXPECT_EQ(CompareOsoby(a, b), c.before);
    }
}

} // namespace
