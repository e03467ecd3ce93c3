/*
 * Checks how parsed GEDCOM documents become a YK_Baza: ParseGedcomText or ParseGedcomBytes builds
 * a _Gedcom, ConvertGedcomDocument fills the database, and Dump flattens it into text lines that
 * the tests compare. Other tests go through the file imports, YK_Baza::Import and
 * ImportGedcomFile, including a bound on the number of records. The piece tests compare WholeDump,
 * which loads, parses and converts a file in one pass, with PiecesDump, which imports it in pieces
 * of a given byte size. Both must give the same lines, header line included.
 */
#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_convert.h"
#include "gedcom_test_support.h"
#include "genealogy/yk_nazwy.h"
#include "genealogy/yk_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <QDirIterator>
#include <random>

namespace {

// The database of a GEDCOM text, converted from a document of its own.
struct Converted {
    // The document is kept beside the database because tests read back what conversion wrote into
    // it, such as ykId, and look up cross-references in it afterwards.
    std::unique_ptr<_Gedcom> doc;
    YK_Baza baza;
    // The result of ConvertGedcomDocument; a parse problem is not recorded separately.
    bool ok = false;
};

std::unique_ptr<Converted> Convert(const QString& text)
{
    auto c = std::make_unique<Converted>();
    c->doc = ParseGedcomText(text);
    c->ok = ConvertGedcomDocument(c->baza, *c->doc);
    return c;
}

// Same as Convert, but the bytes go through ParseGedcomBytes, so the charset is found from the
// bytes themselves; the encoding tests use this one.
std::unique_ptr<Converted> ConvertBytes(const QByteArray& bytes)
{
    auto c = std::make_unique<Converted>();
    c->doc = ParseGedcomBytes(bytes);
    c->ok = ConvertGedcomDocument(c->baza, *c->doc);
    return c;
}

// Comma-joined ids in vector order. An empty vector gives an empty string, which Dump writes as an
// empty field.
QString Ids(const std::vector<int32_t>& ids)
{
    QStringList out;
    for (int32_t id : ids)
        out << QString::number(id);
    return out.join(',');
}

// Everything the conversion puts into the database, one line per record.
QStringList Dump(YK_Baza& baza)
{
    // Persons come first in index order, then families, then one "id|file" line per multimedia
    // entry. In these tests person lines carry a cross-reference starting with '@' after the first
    // '|', and family lines a husband id there. So the filter ^\d+\|[a-z] keeps exactly the
    // multimedia lines whose file name starts with a lowercase letter.
    QStringList out;
    for (int i = 0; i < baza.GetOsobaCount(); ++i) {
        const YK_Osoba* o = baza.GetOsoba(i);
        out << QStringList{QString::number(o->ID), o->GedcomXref, o->Imiona, o->Nazwisko, o->Rodowe,
                           o->DataUr.ToText(false, false), o->MiejsceUr, QString::number(o->Zmarla),
                           o->DataZg.ToText(false, false), o->MiejsceZg, o->MiejscePochowku,
                           QString::number(o->Plec), QString::number(o->IdZdjecia), Ids(o->Rodziny), Ids(o->Zdjecia)}
                   .join('|');
    }
    for (int i = 0; i < baza.GetRodzinaCount(); ++i) {
        const YK_Rodzina* r = baza.GetRodzina(i);
        out << QStringList{QString::number(r->ID), QString::number(r->Maz), QString::number(r->Zona), r->SK_N,
                           r->SK_D.ToText(false, false), r->SK_P, QString::number(r->TYPE_F), QString::number(r->END),
                           r->END_D.ToText(false, false), r->END_P, Ids(r->Dzieci), Ids(r->Zdjecia)}
                   .join('|');
    }
    for (int i = 0; i < baza.GetMultimediaCount(); ++i)
        out << QString::number(baza.GetMultimedia(i)->ID) + "|" + baza.GetMultimedia(i)->Plik;
    return out;
}

// Declared here so the linked-record test can use them; they are defined near the end, beside the
// piece tests.
QStringList WholeDump(const QString& path);
QStringList PiecesDump(const QString& path, qsizetype pieceBytes);

TEST(GedcomConvert, PersonsThenFamiliesDrawIdsFromOneCounter)
{
    auto c = Convert("0 @I1@ INDI\n1 NAME Anna /Kowalska/\n1 SEX F\n0 @I2@ INDI\n1 NAME Jan /Nowak/\n1 SEX M\n"
                     "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n0 TRLR\n");
    ASSERT_TRUE(c->ok);
    ASSERT_EQ(c->baza.GetOsobaCount(), 2);
    EXPECT_EQ(c->baza.GetOsoba(0)->ID, 1);
    EXPECT_EQ(c->baza.GetOsoba(0)->GedcomXref, "@I1@");
    EXPECT_EQ(c->baza.GetOsoba(1)->ID, 2);
    ASSERT_EQ(c->baza.GetRodzinaCount(), 1);
    const YK_Rodzina* r = c->baza.GetRodzina(0);
    // The family's 3 follows the persons' 1 and 2, so persons and families draw from one counter.
    EXPECT_EQ(r->ID, 3);
    EXPECT_EQ(r->Maz, 2);
    EXPECT_EQ(r->Zona, 1);
    // @I3@ is listed as a child but has no INDI record, so the link is dropped rather than kept as
    // a dangling id, and GedcomXrefToId gives -1 for it.
    EXPECT_TRUE(r->Dzieci.empty());
    EXPECT_EQ(c->baza.GetOsoba(0)->Rodziny, std::vector<int32_t>{3});
    EXPECT_EQ(c->baza.GetOsoba(1)->Rodziny, std::vector<int32_t>{3});
    EXPECT_EQ(c->doc->persons[0].ykId, 1);
    EXPECT_EQ(GedcomXrefToId(*c->doc, "@I3@"), -1);
}

TEST(GedcomConvert, FamilyKindsAndEnds)
{
    auto c = Convert("0 @I1@ INDI\n0 @F1@ FAM\n1 MARR\n2 DATE 12 JAN 1900\n2 PLAC Kraków\n"
                     "0 @F2@ FAM\n1 DIV\n2 DATE 1950\n2 PLAC Lublin\n0 @F3@ FAM\n1 ANUL\n0 TRLR\n");
    ASSERT_EQ(c->baza.GetRodzinaCount(), 3);
    const YK_Rodzina* married = c->baza.GetRodzina(0);
    EXPECT_EQ(married->SK_N, "Ślub");
    EXPECT_EQ(married->TYPE_F, 1);
    EXPECT_EQ(married->SK_D.First.Day, 12);
    EXPECT_EQ(married->SK_D.First.Month, 1);
    EXPECT_EQ(married->SK_D.First.Year, 1900);
    EXPECT_EQ(married->SK_P, "Kraków");
    const YK_Rodzina* divorced = c->baza.GetRodzina(1);
    EXPECT_EQ(divorced->SK_N, "");
    EXPECT_EQ(divorced->TYPE_F, 0);
    EXPECT_EQ(divorced->END, 2);
    EXPECT_EQ(divorced->END_D.First.Year, 1950);
    EXPECT_EQ(divorced->END_P, "Lublin");
    EXPECT_EQ(c->baza.GetRodzina(2)->END, 1);
    // F1 names no HUSB, so Maz holds -1 rather than an id.
    EXPECT_EQ(c->baza.GetRodzina(0)->Maz, -1);
}

// A few GEDCOM lines placed under one INDI record, and the checks on the one person they must
// yield.
struct PersonRule {
    const char* lines;
    std::function<void(const YK_Osoba&)> check;
};

TEST(GedcomConvert, PersonRules)
{
    const PersonRule rules[] = {
        {"1 SEX f", [](const YK_Osoba& o) { EXPECT_EQ(o.Plec, 2); }},
        {"1 SEX F", [](const YK_Osoba& o) { EXPECT_EQ(o.Plec, 0); }},
        {"1 SEX M", [](const YK_Osoba& o) { EXPECT_EQ(o.Plec, 1); }},
        {"1 NAME Anna /Kowalska/\n2 _MARNM Nowak",
         [](const YK_Osoba& o) {
             // With a _MARNM beside the NAME, the married surname goes to Nazwisko and the surname
             // between the slashes goes to Rodowe.
             EXPECT_EQ(o.Nazwisko, "Nowak");
             EXPECT_EQ(o.Rodowe, "Kowalska");
         }},
        {"1 NAME X\n2 GIVN Jan   Maria  Józef", [](const YK_Osoba& o) { EXPECT_EQ(o.Imiona, "Jan Maria  Józef"); }},
        {"1 NAME Jan /Kowalski/", [](const YK_Osoba& o) { EXPECT_EQ(o.Imiona, "Jan"); }},
        {"1 NAME Maria",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.Imiona, "Maria");
             EXPECT_EQ(o.Nazwisko, "");
             EXPECT_EQ(o.Rodowe, "");
         }},
        {"1 NAME //", [](const YK_Osoba& o) { EXPECT_EQ(o.Imiona + o.Nazwisko, ""); }},
        // The only name is the maiden name: it stays the maiden name and names no given names.
        {"1 NAME Wiśniewska\n2 TYPE MAIDEN",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.Imiona, "");
             EXPECT_EQ(o.Nazwisko, "");
             EXPECT_EQ(o.Rodowe, "Wiśniewska");
         }},
        {"1 NAME Kowalska\n2 TYPE maiden",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.Imiona + o.Nazwisko, "");
             EXPECT_EQ(o.Rodowe, "Kowalska");
         }},
        // The only name is of another kind: it is read as a plain name.
        {"1 NAME Maria Kowalska\n2 TYPE married",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.Imiona, "Maria Kowalska");
             EXPECT_EQ(o.Nazwisko + o.Rodowe, "");
         }},
        {"1 NAME Anna /Nowak/\n2 TYPE married",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.Imiona, "Anna");
             EXPECT_EQ(o.Nazwisko, "Nowak");
             EXPECT_EQ(o.Rodowe, "Nowak");
         }},
        {"1 BIRT\n2 DATE 21 JAN 1652/53\n1 DEAT\n2 DATE 27 OCT 1699/00",
         [](const YK_Osoba& o) {
             // Double-dated years take the later year: 1652/53 gives 1653, and 1699/00 rolls over
             // the century to 1700 while the month stays OCT, 10.
             EXPECT_EQ(o.DataUr.First.Year, 1653);
             EXPECT_EQ(o.DataZg.First.Year, 1700);
             EXPECT_EQ(o.DataZg.First.Month, 10);
         }},
        {"1 BIRT\n2 DATE ABT 1900\n2 PLAC Lublin\n1 DEAT\n2 DATE BET 1950 AND 1951\n2 PLAC Kraków\n1 BURI\n2 PLAC Rakowice",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.DataUr.Qualifier, '7');
             EXPECT_EQ(o.DataUr.First.Year, 1900);
             EXPECT_EQ(o.MiejsceUr, "Lublin");
             EXPECT_EQ(o.Zmarla, 1);
             EXPECT_EQ(o.DataZg.Qualifier, '4');
             EXPECT_EQ(o.DataZg.Second.Year, 1951);
             EXPECT_EQ(o.MiejsceZg, "Kraków");
             EXPECT_EQ(o.MiejscePochowku, "Rakowice");
         }},
        {"1 BIRT\n2 DATE 1 JANUARY 1900", [](const YK_Osoba& o) { EXPECT_TRUE(o.DataUr.IsEmpty()); }},
        // Two years that are not a year and the next one mean "one or the other": no year.
        {"1 BIRT\n2 DATE 1056/1060\n1 DEAT\n2 DATE ABT 1652/51",
         [](const YK_Osoba& o) {
             // Neither 1056/1060 nor 1652/51 is a year followed by the next one, so no date is
             // kept, with or without ABT.
             EXPECT_TRUE(o.DataUr.IsEmpty());
             EXPECT_TRUE(o.DataZg.IsEmpty());
         }},
        {"1 BIRT\n2 DATE ABT 1103/1105\n1 DEAT\n2 DATE 1652/5",
         [](const YK_Osoba& o) {
             // Year, month and day all stay zero and the text is empty, so ABT 1103/1105 is not
             // kept as a bare qualifier. 1652/5 gives no date either.
             EXPECT_EQ(o.DataUr.First.Year, 0);
             EXPECT_EQ(o.DataUr.First.Month, 0);
             EXPECT_EQ(o.DataUr.First.Day, 0);
             EXPECT_EQ(o.DataUr.ToText(false, false), "");
             EXPECT_TRUE(o.DataZg.IsEmpty());
         }},
        // Nor a qualifier alone, nor a range with one end.
        {"1 BIRT\n2 DATE BET 1056/1060 AND 1070\n1 DEAT\n2 DATE FROM 1700 TO 1710/12",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.DataUr.ToText(false, false), "");
             EXPECT_EQ(o.DataZg.ToText(false, false), "");
         }},
        {"1 NAME Jan /Kowalski/", [](const YK_Osoba& o) { EXPECT_EQ(o.Zmarla, 0); }},
        // "z d." is followed by the maiden surname, not by the given names that its NAME line repeats.
        {"1 NAME Ola /Sowa/\n1 NAME Ola /Kruk/\n2 TYPE maiden",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.Rodowe, "Kruk");
             EXPECT_EQ(FormatOsobaName(o, 3), "Sowa Ola z d. Kruk");
         }},
        {"1 NAME Ola /Kruk/\n2 TYPE maiden", [](const YK_Osoba& o) { EXPECT_EQ(FormatOsobaName(o, 3), "Kruk Ola"); }},
        {"1 NAME Ola /Sowa/\n1 NAME Kruk\n2 TYPE MAIDEN",
         [](const YK_Osoba& o) { EXPECT_EQ(FormatOsobaName(o, 4), "Ola Sowa z d. Kruk"); }},
        // A range with an empty end is no date, not its one end as if exact.
        {"1 BIRT\n2 DATE BET 1900 AND\n1 DEAT\n2 DATE FROM 1900 TO",
         [](const YK_Osoba& o) {
             EXPECT_EQ(o.DataUr.ToText(false, false), "");
             EXPECT_EQ(o.DataZg.ToText(false, false), "");
         }},
        // Dates aligned in columns read as with one blank.
        {"1 BIRT\n2 DATE ABT    DEC 1473\n1 DEAT\n2 DATE BEF  8 JUL 1337",
         [](const YK_Osoba& o) {
             // The extra blanks between qualifier, day, month and year are skipped, so these read
             // as ABT DEC 1473 and BEF 8 JUL 1337.
             EXPECT_EQ(o.DataUr.Qualifier, '7');
             EXPECT_EQ(o.DataUr.First.Month, 12);
             EXPECT_EQ(o.DataUr.First.Year, 1473);
             EXPECT_EQ(o.DataZg.Qualifier, '2');
             EXPECT_EQ(o.DataZg.First.Day, 8);
             EXPECT_EQ(o.DataZg.First.Month, 7);
             EXPECT_EQ(o.DataZg.First.Year, 1337);
         }},
        {"1 BIRT\n2 DATE 12  JAN  1900", [](const YK_Osoba& o) { EXPECT_EQ(o.DataUr.ToText(false, false), "12-Jan-1900"); }},
    };
    // Each rule is converted in a fresh document, made of its lines between an INDI header and a
    // TRLR. SCOPED_TRACE prints the lines with any failure.
    for (const PersonRule& rule : rules) {
        SCOPED_TRACE(rule.lines);
        auto c = Convert(QString("0 @I1@ INDI\n") + QString::fromUtf8(rule.lines) + "\n0 TRLR\n");
        ASSERT_EQ(c->baza.GetOsobaCount(), 1);
        rule.check(*c->baza.GetOsoba(0));
    }
}

// Texts that the records join from several lines may hold line breaks; the database gets each on one line.
TEST(GedcomConvert, ControlCharactersInPersonTextsBecomeBlanks)
{
    // The record is filled directly, without the parser, so these control characters reach
    // PrepareGedcomOsoba as they are.
    _Osoba g;
    g.xref = "@I\n1@";
    g.name = "Jan\r\nMaria /Nowak\tKowal/";
    g.marriedName = "Lis\x7F";
    g.maidenName = "Wrona\nTQ_DaneItem_1_Imie=Zły";
    g.birthPlace = "Nowy\nSącz";
    g.deathPlace = "Kraków\r";
    g.burialPlace = "\x01Rakowice";
    const YK_Osoba o = PrepareGedcomOsoba(g, false).osoba;
    EXPECT_EQ(o.GedcomXref, "@I 1@");
    // In the given names the CR LF pair gives one blank. In places and surnames each control
    // character gives its own blank, as "Nowy  Targ" and "Nowak  Kowal" show further on.
    EXPECT_EQ(o.Imiona, "Jan Maria");
    // The married name is kept as Nazwisko, and its DEL becomes a trailing blank rather than being
    // removed.
    EXPECT_EQ(o.Nazwisko, "Lis ");
    // The text after the break stays on the same line as the rest of the maiden name, with a blank
    // where the break was.
    EXPECT_EQ(o.Rodowe, "Wrona TQ_DaneItem_1_Imie=Zły");
    EXPECT_EQ(o.MiejsceUr, "Nowy Sącz");
    EXPECT_EQ(o.MiejsceZg, "Kraków ");
    EXPECT_EQ(o.MiejscePochowku, " Rakowice");

    // Without a married name the surname itself is what the database keeps, wherever it came from.
    struct Case {
        const char* what;
        const char* name;
        const char* surname;  // the SURN line
        bool agelongTree;
        const char* nazwisko;
        const char* rodowe;
    };
    // In each case Rodowe equals Nazwisko. The exception is agelongTree, where the part in
    // parentheses, Wrona, goes to Rodowe and the rest to Nazwisko; there the two control
    // characters give two blanks.
    const Case cases[] = {
        {"surname from the name", "Anna /Nowak\tKowal/", "", false, "Nowak Kowal", "Nowak Kowal"},
        {"surname from its own line", "Anna /x/", "Nowak\r\nKowal", false, "Nowak  Kowal", "Nowak  Kowal"},
        {"AgelongTree surname", "Anna /Nowak\x1F\x7FKowal (Wrona)/", "", true, "Nowak  Kowal", "Wrona"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        _Osoba single;
        single.xref = "@I2@";
        single.name = QString::fromUtf8(c.name);
        // surname is the SURN line. Where it is not empty it wins over the text between the
        // slashes, as the /x/ of the second case shows.
        single.surname = QString::fromUtf8(c.surname);
        const YK_Osoba s = PrepareGedcomOsoba(single, c.agelongTree).osoba;
        EXPECT_EQ(s.Nazwisko, QString::fromUtf8(c.nazwisko));
        EXPECT_EQ(s.Rodowe, QString::fromUtf8(c.rodowe));
        EXPECT_EQ(s.Imiona, "Anna");
    }

    _Fam f;
    f.married = 1;
    f.marrPlace = "Nowy\r\nTarg";
    f.endPlace = "Gdańsk\n";
    // Family places are treated as person places are: each CR and each LF gives one blank.
    const YK_Rodzina r = PrepareGedcomFam(f).rodzina;
    EXPECT_EQ(r.SK_P, "Nowy  Targ");
    EXPECT_EQ(r.END_P, "Gdańsk ");
}

// Texts of a data file are cut to a length no real one reaches, never between the halves of a letter, so that
// what an import makes, a project holds and the program opens.
TEST(GedcomConvert, LongTextsAreCutBetweenLetters)
{
    // The letter beyond the plane of most letters stands across the bound: its two halves go together.
    const QString over = QString(kDataTextMaxChars - 1, u'a') + QStringLiteral("😀") + QString(10, u'b');
    // over puts a letter of two UTF-16 units at positions kDataTextMaxChars - 1 and
    // kDataTextMaxChars, so a cut at the bound would split it. The cut instead drops the whole
    // letter and keeps the kDataTextMaxChars - 1 letters before it.
    const QString cut = QString(kDataTextMaxChars - 1, u'a');
    _Osoba g;
    // The cross-reference, names, places and photo all get over, so every text field has the long
    // letter across the bound.
    g.xref = "@" + over + "@";
    g.name = over + " /" + over + "/";
    g.maidenName = over;
    g.birthPlace = over;
    g.deathPlace = over;
    g.burialPlace = over;
    // The third member of _Multimedia is the file; the photo case below checks that it reaches
    // Plik cut.
    g.media.push_back(_Multimedia{{}, {}, over, {}, {}});
    GedcomPersonFields fields = PrepareGedcomOsoba(g, false);
    _Gedcom doc;
    YK_Baza baza;
    // AddGedcomOsoba gives -1 where it adds nothing. It also adds the person's media entry, which
    // GetMultimediaCount then shows.
    ASSERT_NE(AddGedcomOsoba(baza, doc, std::move(fields)), -1);
    ASSERT_EQ(baza.GetOsobaCount(), 1);
    ASSERT_EQ(baza.GetMultimediaCount(), 1);
    const YK_Osoba& o = *baza.GetOsoba(0);
    _Fam f;
    f.marrPlace = over;
    f.endPlace = over;
    const YK_Rodzina r = PrepareGedcomFam(f).rodzina;
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // The cross-reference starts with '@', which moves the long letter one place right. '@' and
    // kDataTextMaxChars - 1 letters fill the bound, so the cut falls just before the letter, and
    // the closing '@' goes with it.
    const Case cases[] = {
        {"cross-reference", o.GedcomXref, "@" + QString(kDataTextMaxChars - 1, u'a')},
        {"given names", o.Imiona, cut},
        {"surname", o.Nazwisko, cut},
        {"maiden name", o.Rodowe, cut},
        {"birth place", o.MiejsceUr, cut},
        {"death place", o.MiejsceZg, cut},
        {"burial place", o.MiejscePochowku, cut},
        {"photo", baza.GetMultimedia(0)->Plik, cut},
        {"union place", r.SK_P, cut},
        {"end place", r.END_P, cut},
    };
    // EXPECT_TRUE on == rather than EXPECT_EQ prints only the field name and size on failure, not
    // two texts of kDataTextMaxChars letters.
    for (const Case& c : cases)
        EXPECT_TRUE(c.text == c.expected) << c.name << ": " << c.text.size() << " characters";
}

TEST(GedcomConvert, PhotoEntriesFromLinks)
{
    // Ids are drawn in order: I1 gets 1 and its three files 2, 3 and 4; I2 gets 5 and scan 6; F1
    // gets 7 and d.GIF 8.
    auto c = Convert("0 @I1@ INDI\n1 OBJE\n2 FILE a.pdf\n1 OBJE\n2 FILE b.jpg\n1 OBJE\n2 FILE c.png\n"
                     "0 @I2@ INDI\n1 OBJE\n2 FILE scan\n2 FORM image/png\n"
                     "0 @F1@ FAM\n1 OBJE\n2 FILE d.GIF\n0 TRLR\n");
    const YK_Osoba* first = c->baza.GetOsoba(0);
    EXPECT_EQ(first->Zdjecia, (std::vector<int32_t>{2, 3, 4}));
    // The default is b.jpg, 3, not the earlier a.pdf. scan has no extension, but with its FORM of
    // image/png it becomes I2's default, 6.
    EXPECT_EQ(first->IdZdjecia, 3);
    EXPECT_EQ(c->baza.GetOsoba(1)->IdZdjecia, 6);
    EXPECT_EQ(c->baza.GetRodzina(0)->Zdjecia, std::vector<int32_t>{8});
    EXPECT_EQ(Dump(c->baza).filter(QRegularExpression("^\\d+\\|[a-z]")),
              QStringList({"2|a.pdf", "3|b.jpg", "4|c.png", "6|scan", "8|d.GIF"}));
}

TEST(GedcomConvert, PrimaryPictureWinsOverALinkedImage)
{
    // The PICTURES list is split at both the comma and the blank. @P9@ has no Picture record and
    // gives no entry, so a.jpg is 2, one.jpg 3 and two.jpg 4. PRIMARY @P2@ makes 4 the default
    // although a.jpg comes first.
    auto c = Convert("0 @I1@ INDI\n1 OBJE\n2 FILE a.jpg\n1 PICTURES @P1@,@P2@ @P9@\n2 PRIMARY @P2@\n"
                     "0 @P1@ Picture\n1 PATH one.jpg\n0 @P2@ Picture\n1 PATH two.jpg\n0 TRLR\n");
    const YK_Osoba* o = c->baza.GetOsoba(0);
    EXPECT_EQ(o->Zdjecia, (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(o->IdZdjecia, 4);
    ASSERT_NE(c->baza.FindMultimedia(4), nullptr);
    EXPECT_EQ(c->baza.FindMultimedia(4)->Plik, "two.jpg");
}

TEST(GedcomConvert, LinkedObjeRecordsGivePhotosInEveryPieceSize)
{
    // The records follow the persons, as today's programs write them; the first image is the default.
    QTemporaryDir dir;
    // The linked OBJE records come after the persons that point to them, and the default photo is
    // still found.
    const QString path = dir.filePath("linked.ged");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0 HEAD\n0 @I1@ INDI\n1 OBJE @M1@\n1 OBJE @M2@\n0 @I2@ INDI\n1 OBJE\n2 FILE own.pdf\n1 OBJE @M2@\n"
               "0 @I3@ INDI\n1 OBJE @M1@\n1 PICTURES @P1@\n2 PRIMARY @P1@\n0 @P1@ Picture\n1 PATH p.jpg\n"
               "0 @M1@ OBJE\n1 FILE list.pdf\n0 @M2@ OBJE\n1 FILE photo.jpg\n2 FORM jpg\n0 TRLR\n");
    file.close();
    const QStringList whole = WholeDump(path);
    // Each link gets its own entry even when two persons share a record: @M1@ gives 2 and 8, and
    // @M2@ gives 3 and 6. I1 is 1, I2 is 4 with own.pdf at 5, and I3 is 7 with p.jpg at 9.
    EXPECT_EQ(whole.filter(QRegularExpression("^\\d+\\|[a-z]")),
              QStringList({"2|list.pdf", "3|photo.jpg", "5|own.pdf", "6|photo.jpg", "8|list.pdf", "9|p.jpg"}));
    // The expression keeps the id, the cross-reference and the last three fields: default photo,
    // families and photos. Families is empty here, so I1 reads "1|@I1@ 3 2,3", with photo.jpg, 3,
    // as default over list.pdf.
    EXPECT_EQ(whole.filter("|@I").replaceInStrings(QRegularExpression("^(\\d+\\|@I\\d@).*\\|(-?\\d+)\\|\\|([\\d,]*)$"),
                                                   "\\1 \\2 \\3"),
              QStringList({"1|@I1@ 3 2,3", "4|@I2@ 6 5,6", "7|@I3@ 9 8,9"}));
    // Each piece size must give the whole dump, header line and its counters included.
    for (qsizetype pieceBytes : {qsizetype(0), qsizetype(1), qsizetype(40)})
        EXPECT_EQ(PiecesDump(path, pieceBytes), whole) << "pieces of " << pieceBytes;
}

TEST(GedcomConvert, PresidentsLinkTheirPhotosByCrossReference)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    YK_Baza baza;
    ASSERT_TRUE(baza.Import(SharedGedcomDir() + "/pres2020.ged", true, QString())) << baza.LastError.toStdString();
    // withFiles counts persons who have at least one photo and whose every photo id leads to an
    // entry with a file name; withDefault counts those with a default photo.
    int withFiles = 0, withDefault = 0;
    for (int i = 0; i < baza.GetOsobaCount(); ++i) {
        const YK_Osoba* o = baza.GetOsoba(i);
        bool named = !o->Zdjecia.empty();
        for (int32_t id : o->Zdjecia)
            named = named && baza.FindMultimedia(id) && !baza.FindMultimedia(id)->Plik.isEmpty();
        withFiles += named ? 1 : 0;
        withDefault += o->IdZdjecia != -1 ? 1 : 0;
    }
    EXPECT_EQ(withFiles, 108);
    EXPECT_GE(withDefault, 100);
    const YK_Osoba* first = baza.FindOsoba(-1, "@I1@");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(baza.FindMultimedia(first->IdZdjecia), nullptr);
    EXPECT_TRUE(baza.FindMultimedia(first->IdZdjecia)->Plik.endsWith(".jpg"));
}

TEST(GedcomConvert, IndividualWithoutCrossReferenceIsNotAdded)
{
    auto doc = ParseGedcomText("0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n");
    // The added person has no cross-reference. Conversion still succeeds, leaves that person out
    // of the database and leaves its ykId at -1.
    doc->persons.push_back(_Osoba());
    YK_Baza baza;
    EXPECT_TRUE(ConvertGedcomDocument(baza, *doc));
    EXPECT_EQ(baza.GetOsobaCount(), 1);
    EXPECT_EQ(doc->persons[1].ykId, -1);
}

// The QFile closes as it goes out of scope, which writes the bytes out before the caller reads the
// path. A failed open is reported, but the path is still returned.
QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
}

TEST(GedcomConvert, ImportOfAGedFileStartsIdsAtOneEveryTime)
{
    QTemporaryDir dir;
    const QString first = WriteFile(dir, "a.ged", "0 @I1@ INDI\r\n1 NAME A /B/\r\n0 @I2@ INDI\r\n0 TRLR\r\n");
    const QString second = WriteFile(dir, "b.GED", "0 @X7@ INDI\r\n1 NAME C /D/\r\n0 TRLR\r\n");
    YK_Baza baza;
    ASSERT_TRUE(baza.Import(first, true, QString())) << baza.LastError.toStdString();
    EXPECT_EQ(baza.GetOsobaCount(), 2);
    EXPECT_EQ(baza.Zrodlo, 2);
    // The second import replaces the first database: it holds one person, and ids start again at 1
    // although the first file had used 1 and 2.
    ASSERT_TRUE(baza.Import(second, true, QString()));
    ASSERT_EQ(baza.GetOsobaCount(), 1);
    EXPECT_EQ(baza.GetOsoba(0)->ID, 1);
    EXPECT_EQ(baza.GetOsoba(0)->Nazwisko, "D");
}

TEST(GedcomConvert, AFileWithoutPersonsIsAFailedImport)
{
    QTemporaryDir dir;
    const QString empty = WriteFile(dir, "empty.ged", "0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n");
    YK_Baza baza;
    EXPECT_FALSE(baza.Import(empty, true, QString()));
    EXPECT_EQ(baza.GetOsobaCount(), 0);
    // The message is checked only for containing "osoby". A file that cannot be opened also fails,
    // with some message.
    EXPECT_TRUE(baza.LastError.contains("osoby")) << baza.LastError.toStdString();
    YK_Baza other;
    EXPECT_FALSE(other.Import(dir.filePath("missing.ged"), true, QString()));
    EXPECT_FALSE(other.LastError.isEmpty());
}

TEST(GedcomConvert, AnEmptyFileIsAFileWithoutPersons)
{
    // An empty file, byte-order marks alone, a lone line end, and a header with a trailer must
    // each give the same no-person error as a file without INDI records.
    const QByteArray files[] = {
        QByteArray(), "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\r\n", "\xEF\xBB\xBF\r\n", "0 HEAD\r\n0 TRLR\r\n",
    };
    QTemporaryDir dir;
    const QString good = WriteFile(dir, "good.ged", "0 @I1@ INDI\r\n1 NAME Jan /Nowak/\r\n0 TRLR\r\n");
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        const QString path = WriteFile(dir, "empty.ged", bytes);
        // As the program reads it, and in pieces of one byte.
        YK_Baza baza;
        EXPECT_FALSE(baza.Import(path, true, QString()));
        EXPECT_EQ(baza.LastError, NoPersonError(path));
        EXPECT_EQ(baza.GetOsobaCount(), 0);
        _Gedcom doc;
        YK_Baza pieces;
        EXPECT_FALSE(ImportGedcomFile(pieces, doc, path, 1));
        EXPECT_EQ(pieces.LastError, NoPersonError(path));
        // And the next file reads as ever.
        ASSERT_TRUE(baza.Import(good, true, QString())) << baza.LastError.toStdString();
        EXPECT_EQ(baza.GetOsobaCount(), 1);
    }
}

// UTF-16LE with its byte-order mark.
QByteArray Utf16Le(QStringView text)
{
    // Prepends the FF FE mark and appends the UTF-16 code units as they lie in memory, two bytes
    // each.
    QByteArray bytes("\xFF\xFE");
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

// Before anything is read, the level-0 INDI and FAM records are counted as the loader and tokenizer read them, and
// a file with more persons or families than the database takes is refused with the counts.
TEST(GedcomImport, AFileWithMoreRecordsThanTheBoundIsRefusedBeforeItIsRead)
{
    struct Case {
        const char* name;
        QByteArray bytes;  // read as written, and UTF-8 text also in UTF-16
        int persons;       // as the parsers find them, and as counted
        int families;
    };
    const Case cases[] = {
        {"plain", "0 HEAD\r\n0 @I1@ INDI\r\n0 @I2@ INDI\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n0 TRLR\r\n", 2, 1},
        {"line ends of every kind, blanks around",
         "0 @I1@ INDI\r0 @I2@ INDI \t\r\n0\t@I3@   INDI\n0 @F1@ FAM\x7F\n0 @I4@ INDI", 4, 1},
        // A bare line feed before a blank joins the lines; a control character is no blank.
        {"lines joined, a control character", "0 @I1@ INDI\n  0 @I2@ INDI\n0 @F1@ FAM\x01\n0 @I3@ INDI\n", 1, 0},
        {"other levels, tags and values",
         "0 @I1@ INDI\n1 @I2@ INDI\n00 @I3@ INDI\n0 @I4@ INDIX\n0 @I5@ indi\n0 INDI\n0 @F1@ FAM X\n0 FAM\n", 1, 0},
        {"a wrapped line", "0 @I1@ INDI\n1 NOTE a\nb 0 @I2@ INDI\n", 1, 0},
        // A line without a level continues the numbered line before it: "INDI" alone after a level-0 line heads
        // a record of its own.
        {"lines without a level",
         "0 @I1@ INDI\r\nINDI\r\nINDI\r\n0 @F1@ FAM\r\nFAM\r\n0 @N1@ NOTE a\r\nINDI\r\n1 NAME x\r\nINDI\r\n", 4, 2},
        // Below a NOTE or TEXT line it is a CONC line a level deeper: level 0 only below level -1.
        {"lines without a level below a note",
         "0 @I1@ INDI\r\n0 NOTE a\r\nINDI\r\n0 TEXT\r\nFAM\r\n-1 NOTE\r\nINDI\r\nINDI\r\n00 @I9@ INDI\r\nINDI\r\n"
         "+0 X\r\nFAM\r\n",
         3, 0},
        {"lines without a level joined by bare line feeds", "0 @I1@ INDI\nINDI\nINDI\n0 @I2@ INDI\n", 1, 0},
        // The loader joins a letter split by one line break at the end of the first line: the line after it
        // starts with the next record.
        {"UTF-16 letters split by a line break",
         Utf16Le(u"0 @I1@ INDI\r\n1 NOTE \xD83D\r\n\xDE00" u"0 @I2@ INDI\r\n1 NOTE \xD83D\n\xDE00" u"0 @F1@ FAM\n"
                 u"1 NOTE \xD83D\r\xDE00" u"0 @I3@ INDI\r\n1 NOTE \xD83D\r\n\r\n\xDE00" u"0 @I4@ INDI\r\n"),
         3, 1},
        {"a UTF-8 letter split by a line break",
         "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n1 NOTE \xC5\r\n\x82" "0 @I2@ INDI\r\n", 2, 0},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case also runs as UTF-16 when its bytes survive a UTF-8 round trip. The case with a
        // lone split byte sequence, and the one already in UTF-16, run only as written.
        std::vector<QByteArray> files = {c.bytes};
        const QString utf8Text = QString::fromUtf8(c.bytes);
        if (utf8Text.toUtf8() == c.bytes)
            files.push_back(Utf16Le(utf8Text));
        for (const QByteArray& file : files) {
            SCOPED_TRACE(file.startsWith("\xFF\xFE") ? "UTF-16" : "as written");
            // The parser's counts and CountGedcomRecords on the decoded text must both match the
            // case, so the early count reads lines as the parser does.
            const auto parsed = ParseGedcomBytes(file);
            EXPECT_EQ(int(parsed->persons.size()), c.persons);
            EXPECT_EQ(int(parsed->families.size()), c.families);
            QString text = DecodeGedcomBytes(file);
            const GedcomRecordCounts counts = CountGedcomRecords(text);
            EXPECT_EQ(counts.persons, c.persons);
            EXPECT_EQ(counts.families, c.families);
            // At the bound the file reads, over it nothing is read; whole and cut into the most pieces.
            const QString path = WriteFile(dir, "liczba.ged", file);
            // The bound is the larger of the two counts. In the plain case, 2 persons and 1
            // family, a bound of 2 imports and a bound of 1 is refused, with the message naming
            // persons, 2, at most 1. On a tie, persons are named.
            const int most = std::max(c.persons, c.families);
            for (const qsizetype pieceBytes : {0, 1}) {
                YK_Baza baza;
                _Gedcom doc;
                // The last argument is the bound. The import at exactly that many records must
                // read all persons.
                EXPECT_TRUE(ImportGedcomFile(baza, doc, path, pieceBytes, 0, most)) << baza.LastError.toStdString();
                EXPECT_EQ(baza.GetOsobaCount(), c.persons);
                YK_Baza refused;
                EXPECT_FALSE(ImportGedcomFile(refused, doc, path, pieceBytes, 0, most - 1));
                EXPECT_EQ(refused.LastError, QStringLiteral("Plik GEDCOM zawiera zbyt wiele %1 (%2, najwięcej %3): %4")
                                                 .arg(c.persons == most ? "osób" : "rodzin")
                                                 .arg(most)
                                                 .arg(most - 1)
                                                 .arg(path));
                // A refused import leaves the database empty.
                EXPECT_EQ(refused.GetOsobaCount(), 0);
            }
        }
    }
}

TEST(GedcomConvert, OneTreeInEveryEncodingGivesTheSameDatabase)
{
    // TreeText gives the tree with the header lines passed in. The UTF-8 reference must hold
    // Żółkiewski, so that letters outside ASCII are part of the comparison.
    auto reference = ConvertBytes(TreeText("1 CHAR UTF-8\n").toUtf8());
    const QStringList expected = Dump(reference->baza);
    ASSERT_TRUE(expected.join('\n').contains("Żółkiewski"));
    // Each variant's bytes, labelled for the failure message, must convert to the same lines.
    for (const Variant& v : Variants()) {
        auto c = ConvertBytes(v.bytes);
        EXPECT_EQ(Dump(c->baza), expected) << v.label;
    }
}

TEST(GedcomConvert, AFileWithoutTrailerGivesTheWholeDatabase)
{
    const QString tree = "0 @I1@ INDI\n1 NAME Jan /Nowak/\n0 @I2@ INDI\n1 NAME Anna /Nowak/\n"
                         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1900";
    auto withTrailer = Convert(tree + "\n0 TRLR\n");
    auto without = Convert(tree);
    // The file ends in a DATE line with no line end and no TRLR, and the family it belongs to must
    // still be converted in full.
    EXPECT_EQ(Dump(without->baza), Dump(withTrailer->baza));
    EXPECT_EQ(without->baza.GetRodzinaCount(), 1);
}

// Ancestor positions as the chart numbers them: the father of n is 2n, the mother 2n + 1.
int FilledAncestorPositions(YK_Baza& baza, int32_t proband, int generations)
{
    // positions has 2^generations slots: slot 0 is unused and the proband sits at 1. With 9
    // generations there are 512 slots, slots 256 to 511 hold the ninth generation, and the loop
    // stops at n = 255, the last n whose parent slots exist.
    std::vector<int32_t> positions(size_t(1) << generations, -1);
    positions[1] = proband;
    int filled = 1;
    for (size_t n = 1; 2 * n + 1 < positions.size(); ++n) {
        // Empty slots and persons without a parent family are passed over. A parent is filled only
        // if its id names a person, and a person in several places is counted once per place.
        if (positions[n] == -1)
            continue;
        const YK_Rodzina* parents = ZnajdzRodzineDziecka(baza, positions[n]);
        if (!parents)
            continue;
        for (const auto& [slot, id] : {std::pair{2 * n, parents->Maz}, std::pair{2 * n + 1, parents->Zona}})
            if (id != -1 && baza.FindOsoba(id)) {
                positions[slot] = id;
                ++filled;
            }
    }
    return filled;
}

TEST(GedcomConvert, PrinceWilliamsAncestorsInRoyal92)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    YK_Baza baza;
    ASSERT_TRUE(baza.Import(SharedGedcomDir() + "/royal92.ged", true, QString())) << baza.LastError.toStdString();
    EXPECT_EQ(baza.GetOsobaCount(), 3010);
    const YK_Osoba* william = baza.FindOsoba(-1, "@I115@");
    ASSERT_NE(william, nullptr);
    EXPECT_EQ(william->Imiona, "William Arthur Philip");
    // 224 of the 511 positions are filled across nine generations, the proband included.
    EXPECT_EQ(FilledAncestorPositions(baza, william->ID, 9), 224);
}

TEST(GedcomConvert, WillisDatabaseIsTheSameInEveryEncoding)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    // The files differ in their photo links, so ids differ: compare what the persons hold.
    const auto dumpOf = [](const char* file) {
        YK_Baza baza;
        EXPECT_TRUE(baza.Import(SharedGedcomDir() + "/" + file, true, QString())) << file;
        QStringList persons;
        for (int i = 0; i < baza.GetOsobaCount(); ++i) {
            const YK_Osoba* o = baza.GetOsoba(i);
            persons << QStringList{o->GedcomXref, o->Imiona, o->Nazwisko, o->Rodowe, o->DataUr.ToText(false, false),
                                   o->MiejsceUr, QString::number(o->Zmarla), o->DataZg.ToText(false, false),
                                   o->MiejsceZg, o->MiejscePochowku, QString::number(o->Plec),
                                   QString::number(o->Rodziny.size())}
                           .join('|');
        }
        // Lines start with the cross-reference, so sorting pairs persons up whatever their order.
        // Rodziny is compared by its size, since family ids differ too.
        persons.sort();
        return persons;
    };
    const QStringList expected = dumpOf("gedcom4j-willis.ged");
    EXPECT_EQ(expected.size(), 761);
    for (const char* file : {"gedcom4j-willis-ansel.ged", "gedcom4j-willis-unicode-littleendian.ged",
                             "gedcom4j-willis-unicode-bigendian.ged"})
        EXPECT_EQ(dumpOf(file), expected) << file;
}

// The import reads a file a piece at a time on several threads; whatever the pieces, it must give the
// database that the whole document gives.
QStringList WholeDump(const QString& path)
{
    // The reference path loads, parses and converts in one go, with messages swallowed. A failed
    // load becomes one "error" line, which PiecesDump can match.
    auto doc = std::make_unique<_Gedcom>();
    doc->messageCallback = [](const QString&) {};
    YK_Baza baza;
    if (!doc->LoadFile(path))
        return {"error " + doc->lastError};
    doc->ParseRecords();
    const bool ok = ConvertGedcomDocument(baza, *doc);
    QStringList out = Dump(baza);
    // The header also carries parser state (line total, AgelongTree mark, picture count, OBJE
    // links), so the piece import must match that as well as the records. The two-string arg fills
    // %1 and %2 at once.
    out.prepend(QStringLiteral("%1 %2 lines %3 agelong %4 pictures %5 obje %6")
                    .arg(ok ? "ok" : "failed", baza.LastError)
                    .arg(doc->lineTotal)
                    .arg(doc->agelongTree)
                    .arg(doc->pictures.size())
                    .arg(doc->objeLinkCount));
    return out;
}

QStringList PiecesDump(const QString& path, qsizetype pieceBytes)
{
    auto doc = std::make_unique<_Gedcom>();
    doc->messageCallback = [](const QString&) {};
    YK_Baza baza;
    // pieceBytes sets the size of the pieces the import reads.
    const bool ok = ImportGedcomFile(baza, *doc, path, pieceBytes);
    // Only a failure that set the document's lastError becomes an error line. Any other failure
    // still dumps the database under a "failed" header.
    if (!ok && !doc->lastError.isEmpty())
        return {"error " + doc->lastError};
    QStringList out = Dump(baza);
    out.prepend(QStringLiteral("%1 %2 lines %3 agelong %4 pictures %5 obje %6")
                    .arg(ok ? "ok" : "failed", baza.LastError)
                    .arg(doc->lineTotal)
                    .arg(doc->agelongTree)
                    .arg(doc->pictures.size())
                    .arg(doc->objeLinkCount));
    return out;
}

TEST(GedcomImport, PiecesGiveTheWholeDocumentsDatabaseForEverySharedFile)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    // Every .ged and .GED file under the shared directory, subdirectories included.
    QDirIterator it(SharedGedcomDir(), {"*.ged", "*.GED"}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        const QStringList expected = WholeDump(path);
        for (qsizetype pieceBytes : {qsizetype(0), qsizetype(1)})
            EXPECT_EQ(PiecesDump(path, pieceBytes), expected) << path.toStdString() << " pieces of " << pieceBytes;
        ++files;
    }
    // More than 10 files must have been seen, so a wrong or empty directory cannot pass with no
    // comparisons.
    EXPECT_GT(files, 10);
}

TEST(GedcomImport, PiecesGiveTheWholeDocumentsDatabaseForOddFiles)
{
    // Fragments that stress the cuts: split and invalid UTF-8, bare line feeds and CRs, DEL, continuation
    // lines, level-0 lines whose tag a look-ahead could take, pictures and the AgelongTree mark anywhere.
    const char* const fragments[] = {
        "0 @I1@ INDI\r\n", "0 @I2@ INDI\n", "0 @I3@ INDI\r", "1 NAME Jan /Kowalski/\r\n", "1 NAME Anna /Nowak (Kowalska)/\n",
        "1 SEX M\r\n", "1 SEX F\n", "1 BIRT\r\n", "2 DATE 12 JAN 1900\r\n", "2 DATE ABT 1850\n", "2 PLAC Kraków\r\n",
        "0 @F1@ FAM\r\n", "1 HUSB @I1@\r\n", "1 WIFE @I2@\r\n", "1 CHIL @I3@\n", "1 MARR\n", "1 NOTE abc\n", "def\n",
        "2 CONC x\r\n", "0 CONC y\r\n", "0 PLAC z\r\n", "0 TYPE w\n", "\x7F", "\n", "\r", "\r\n", "\xC5", "\x82",
        "ł", "\t", "\xE2\x82\xAC", "\xC0\x80", "\xFF", " ", "0 @P1@ Picture\r\n", "0 @P2@ Picture\n",
        "1 PATH a.jpg\r\n", "1 PATH b.png\n", "1 PICTURES @P1@,@P2@\n", "2 PRIMARY @P2@\n", "1 SOUR AgelongTree\r\n",
        "1 OBJE\r\n", "2 FILE x.png\r\n", "2 FORM image/png\n", "0 TRLR\r\n", "2 _MARNM Nowak\r\n", "2 SOUR @S1@\r\n",
        "3 PAGE 1\r\n", "1 DEAT\r\n", "0 @N1@ NOTE\r\n", "1 CONT q\r\n", "0 @S1@ SOUR\n", "1 TEXT t\n", "1 FAMC @F1@\n",
        "2 GIVN Jan Maria\n", "2 SURN Nowak\n", "0 @I1@ INDI\n1 NAME Dup /Licat/\n", "1 DIV\n2 DATE 1950\n", "0 ",
        "1 OBJE @M1@\r\n", "1 OBJE @M2@\n", "0 @M1@ OBJE\r\n", "0 @M2@ OBJE\n", "1 FILE m.jpg\r\n", "2 FORM jpg\n",
    };
    const char* const heads[] = {
        "\xEF\xBB\xBF" "0 HEAD\r\n1 CHAR UTF-8\r\n", "0 HEAD\n", "0 HEAD\n1 CHAR ANSEL\n", "0 HEAD\n1 CHAR ASCII\n",
        "0 HEAD\r\n1 CHAR ANSI\r\n2 VERS 1250\r\n", "",
    };
    QTemporaryDir dir;
    // A fixed seed gives the same 150 files on every run.
    std::mt19937 random(6);
    for (int round = 0; round < 150; ++round) {
        // Each round picks a head, possibly empty, and 5 to 124 fragments, so a letter, a line end
        // or a record may be cut anywhere.
        QByteArray bytes = heads[random() % std::size(heads)];
        const int count = 5 + int(random() % 120);
        for (int i = 0; i < count; ++i)
            bytes += fragments[random() % std::size(fragments)];
        const QString path = dir.filePath(QStringLiteral("odd%1.ged").arg(round));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QStringList expected = WholeDump(path);
        // The piece sizes are 1 and a random size from 1 to 64; a failure prints the file's bytes.
        for (qsizetype pieceBytes : {qsizetype(1), qsizetype(1 + random() % 64)})
            EXPECT_EQ(PiecesDump(path, pieceBytes), expected) << bytes.toStdString() << " pieces of " << pieceBytes;
    }
}

}  // namespace
