/*
 * Tests YK_Baza, the in-memory genealogy database that holds persons, families, photos and places
 * and finds records by id, by cross-reference or by child. Lookups return the first match in the
 * current order of the records, and they follow each reorder, sort and bulk add. Clear drops the
 * records but keeps the settings and the id counter. The module start-up and shutdown calls share
 * one global database and are counted. The two helpers build bare records, so each test sets only
 * the fields it checks.
 */
#include "genealogy/yk_baza.h"

#include <gtest/gtest.h>

namespace {

// Sets only the id and the cross-reference; with no xref given, GedcomXref stays a null QString.
YK_Osoba Person(int32_t id, const QString& xref = QString())
{
    YK_Osoba o;
    o.ID = id;
    o.GedcomXref = xref;
    return o;
}

// A partner id of -1 means there is no such spouse, as the Partner test relies on; the child ids
// are moved into Dzieci.
YK_Rodzina Family(int32_t id, int32_t maz, int32_t zona, std::vector<int32_t> children = {})
{
    YK_Rodzina r;
    r.ID = id;
    r.Maz = maz;
    r.Zona = zona;
    r.Dzieci = std::move(children);
    return r;
}

TEST(YKBaza, StartsEmptyWithTheAttributeNames)
{
    YK_Baza baza;
    EXPECT_EQ(baza.GetOsobaCount(), 0);
    // The attribute name list is already filled at construction, before anything is read: 22
    // names, from "ID" to "Nar".
    EXPECT_EQ(baza.AtrybutyNazwy.size(), 22);
    EXPECT_EQ(baza.AtrybutyNazwy.first(), QStringLiteral("ID"));
    EXPECT_EQ(baza.AtrybutyNazwy.last(), QStringLiteral("Nar"));
    EXPECT_TRUE(baza.PobieranieDozwolone);
    EXPECT_FALSE(baza.TakNaWszystkie);
}

TEST(YKBaza, FindsPersonsByIdOrCrossReference)
{
    YK_Baza baza;
    baza.AddOsoba(Person(1, QStringLiteral("@I12@")));
    baza.AddOsoba(Person(2, QStringLiteral("I13")));
    baza.AddOsoba(Person(5));
    // A negative id with no cross-reference finds nothing.
    EXPECT_EQ(baza.FindOsoba(-1), nullptr);
    EXPECT_EQ(baza.FindOsoba(5)->ID, 5);
    EXPECT_EQ(baza.FindOsoba(7), nullptr);
    // With a cross-reference the id is not looked at.
    EXPECT_EQ(baza.FindOsoba(5, QStringLiteral("I12"))->ID, 1);
    EXPECT_EQ(baza.FindOsoba(5, QStringLiteral("I13"))->ID, 2);
    // Surrounding @ signs are ignored on both the stored and the asked side, so "@I12@" and "I12"
    // match each other.
    EXPECT_EQ(baza.FindOsoba(-1, QStringLiteral("@I12@"))->ID, 1);
    // An unmatched cross-reference gives nullptr and does not fall back to id 5, even though id 5
    // exists.
    EXPECT_EQ(baza.FindOsoba(5, QStringLiteral("I99")), nullptr);
}

TEST(YKBaza, LookupsGiveTheFirstMatchInVectorOrder)
{
    YK_Baza baza;
    // Both persons share id 3 and, apart from the @ signs, the cross-reference X, so each lookup
    // has two candidates.
    YK_Osoba a = Person(3, QStringLiteral("X"));
    a.Nazwisko = QStringLiteral("first");
    YK_Osoba b = Person(3, QStringLiteral("@X@"));
    b.Nazwisko = QStringLiteral("second");
    baza.AddOsoba(a);
    baza.AddOsoba(b);
    EXPECT_EQ(baza.FindOsoba(3)->Nazwisko, QStringLiteral("first"));
    EXPECT_EQ(baza.FindOsoba(0, QStringLiteral("X"))->Nazwisko, QStringLiteral("first"));
    // After a reorder the first in the new order wins.
    baza.ReorderOsoby({1, 0});
    EXPECT_EQ(baza.FindOsoba(3)->Nazwisko, QStringLiteral("second"));
    EXPECT_EQ(baza.FindOsoba(0, QStringLiteral("X"))->Nazwisko, QStringLiteral("second"));
    // Sorting by surname puts "first" back in front, so the id lookup returns it again.
    baza.SortOsoby([](const YK_Osoba& x, const YK_Osoba& y) { return x.Nazwisko < y.Nazwisko; });
    EXPECT_EQ(baza.FindOsoba(3)->Nazwisko, QStringLiteral("first"));

    baza.AddRodzina(Family(10, 1, 2, {7}));
    // Family id 10 appears twice, and child 7 is in both families. Child 8 is only in the second,
    // so the child lookup gives the first family that lists the child.
    baza.AddRodzina(Family(10, 3, 4, {7, 8}));
    EXPECT_EQ(ZnajdzRodzine(baza, 10)->Maz, 1);
    EXPECT_EQ(ZnajdzRodzine(baza, -1), nullptr);
    EXPECT_EQ(ZnajdzRodzineDziecka(baza, 7)->Maz, 1);
    EXPECT_EQ(ZnajdzRodzineDziecka(baza, 8)->Maz, 3);
    EXPECT_EQ(ZnajdzRodzineDziecka(baza, 9), nullptr);
}

// Records added many at once are found as if added one by one, into an empty database or after others.
TEST(YKBaza, BulkAddsKeepTheFirstMatch)
{
    // Runs once on an empty database and once after one existing person and one existing family,
    // so bulk adds are checked both for filling and for appending.
    for (bool startEmpty : {true, false}) {
        SCOPED_TRACE(startEmpty);
        YK_Baza baza;
        if (!startEmpty) {
            baza.AddOsoba(Person(9, QStringLiteral("@I9@")));
            baza.AddRodzina(Family(90, 9, -1, {7}));
        }
        // The position where the bulk-added records start.
        const int offset = startEmpty ? 0 : 1;
        std::vector<YK_Osoba> osoby = {Person(5, QStringLiteral("@I5@")), Person(6), Person(5, QStringLiteral("I5")),
                                       Person(9)};
        baza.AddOsoby(std::move(osoby));
        ASSERT_EQ(baza.GetOsobaCount(), 4 + offset);
        // Id 5 appears twice, with "@I5@" and "I5". The earlier entry wins for the id lookup and
        // for the cross-reference lookup alike.
        EXPECT_EQ(baza.FindOsoba(5), baza.GetOsoba(offset));
        EXPECT_EQ(baza.FindOsoba(6), baza.GetOsoba(offset + 1));
        EXPECT_EQ(baza.FindOsoba(-1, QStringLiteral("I5")), baza.GetOsoba(offset));
        // When the database is not empty, person 9 already sits at position 0 and beats the
        // bulk-added 9. When it starts empty, the only 9 is at position 3.
        EXPECT_EQ(baza.FindOsoba(9), baza.GetOsoba(startEmpty ? 3 : 0));
        std::vector<YK_Rodzina> rodziny = {Family(10, 5, 6, {7, 8}), Family(11, 5, 6, {8, 7, 7}), Family(10, 1, 2)};
        baza.AddRodziny(std::move(rodziny));
        ASSERT_EQ(baza.GetRodzinaCount(), 3 + offset);
        EXPECT_EQ(ZnajdzRodzine(baza, 10), baza.GetRodzina(offset));
        EXPECT_EQ(ZnajdzRodzine(baza, 11), baza.GetRodzina(offset + 1));
        // Position 0 in both runs: either the earlier family 90, which lists child 7, or family 10
        // at offset 0. The child listed twice in family 11 changes nothing.
        EXPECT_EQ(ZnajdzRodzineDziecka(baza, 7), baza.GetRodzina(0));
        // Child 8 is in families 10 and 11; the first of them, family 10, wins.
        EXPECT_EQ(ZnajdzRodzineDziecka(baza, 8), baza.GetRodzina(offset));
    }
}

TEST(YKBaza, ClearEmptiesRecordsButKeepsSettings)
{
    YK_Baza baza;
    baza.AddOsoba(Person(1));
    baza.AddRodzina(Family(2, 1, -1, {3}));
    baza.AddMultimediaId(4);
    baza.AddMiejsce(QStringLiteral("Kraków"), QStringLiteral("K"));
    // The id counter and the second-name switch are settings, so Clear must leave them as they
    // are.
    baza.LicznikId = 9;
    baza.CzytajDrugieImie = true;
    baza.Clear();
    EXPECT_EQ(baza.GetOsobaCount(), 0);
    EXPECT_EQ(baza.GetRodzinaCount(), 0);
    EXPECT_EQ(baza.GetMultimediaCount(), 0);
    EXPECT_EQ(baza.GetMiejsceCount(), 0);
    EXPECT_EQ(baza.FindOsoba(1), nullptr);
    EXPECT_EQ(ZnajdzRodzineDziecka(baza, 3), nullptr);
    EXPECT_EQ(baza.FindMultimedia(4), nullptr);
    EXPECT_EQ(baza.LicznikId, 9);
    EXPECT_TRUE(baza.CzytajDrugieImie);
    // NewId advances the kept counter and returns it: 9 gives 10, then 11.
    EXPECT_EQ(baza.NewId(), 10);
    EXPECT_EQ(baza.NewId(), 11);
}

TEST(YKBaza, PartnerOfAFamily)
{
    const YK_Rodzina full = Family(1, 10, 20);
    EXPECT_EQ(Partner(full, 10), 20);
    EXPECT_EQ(Partner(full, 20), 10);
    // An id that is neither spouse gives -1.
    EXPECT_EQ(Partner(full, 30), -1);
    const YK_Rodzina noHusband = Family(2, -1, 20);
    // A missing husband (-1) is not treated as a spouse, so asking for -1 does not return the
    // wife.
    EXPECT_EQ(Partner(noHusband, -1), -1);
    EXPECT_EQ(Partner(noHusband, 20), -1);
}

TEST(YKBaza, PhotoEntries)
{
    YK_Baza baza;
    // A negative photo id is not added. A second entry for id 7 is kept, and the lookup returns
    // the first one, which has an empty file name.
    baza.AddMultimediaId(-1);
    EXPECT_EQ(baza.GetMultimediaCount(), 0);
    baza.AddMultimediaId(7);
    baza.AddMultimedia({7, QStringLiteral("b.jpg")});
    EXPECT_EQ(baza.GetMultimediaCount(), 2);
    EXPECT_EQ(baza.FindMultimedia(7)->Plik, QString());
    EXPECT_EQ(baza.FindMultimedia(-1), nullptr);
}

TEST(YKBaza, AttributesSkipEmptyValuesAndADashNameDay)
{
    YK_Osoba o;
    // The name day is skipped when it is a dash with spaces around it, and the empty email is
    // skipped. The email "-" is kept, so the dash rule applies only to the name day.
    o.AddAtr(QStringLiteral("Dataimienin"), QStringLiteral(" - "));
    o.AddAtr(QStringLiteral("Email"), QString());
    o.AddAtr(QStringLiteral("Dataimienin"), QStringLiteral("12-05"));
    o.AddAtr(QStringLiteral("Email"), QStringLiteral("-"));
    ASSERT_EQ(o.Atrybuty.size(), 2u);
    EXPECT_EQ(o.Atrybuty[0].Name, QStringLiteral("Dataimienin"));
    EXPECT_EQ(o.Atrybuty[0].Value, QStringLiteral("12-05"));
    EXPECT_EQ(o.Atrybuty[1].Value, QStringLiteral("-"));
    // Family ids are appended in order, and GetRodzinaId reads them by position.
    o.AddRodzina(4);
    o.AddRodzina(6);
    EXPECT_EQ(o.GetRodzinaCount(), 2);
    EXPECT_EQ(o.GetRodzinaId(1), 6);
}

TEST(YKBaza, PlacesPassThroughWhileThePlaceListIsOff)
{
    YK_Baza baza;
    // The arguments are the place name, then the code. While CzytajMiejsca is off, MiejsceName
    // returns the code unchanged.
    baza.AddMiejsce(QStringLiteral("Kraków"), QStringLiteral("K1"));
    EXPECT_EQ(baza.MiejsceName(QStringLiteral("K1")), QStringLiteral("K1"));
    baza.CzytajMiejsca = true;
    EXPECT_EQ(baza.MiejsceName(QStringLiteral("K1")), QStringLiteral("Kraków"));
    // An unknown code is returned unchanged even while the place list is on.
    EXPECT_EQ(baza.MiejsceName(QStringLiteral("K2")), QStringLiteral("K2"));
}

TEST(YKBaza, ModuleStartUpAndShutDownAreCounted)
{
    // Start-up and shutdown are counted. A second start-up reuses the same gBazaYK, and only the
    // shutdown matching the first start-up clears it to nullptr.
    ImportykStartup();
    YK_Baza* first = gBazaYK;
    ASSERT_NE(first, nullptr);
    ImportykStartup();
    EXPECT_EQ(gBazaYK, first);
    ImportykShutdown();
    EXPECT_EQ(gBazaYK, first);
    ImportykShutdown();
    EXPECT_EQ(gBazaYK, nullptr);
}

} // namespace
