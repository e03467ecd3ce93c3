/*
 * Feeds small GEDCOM texts to the parser and checks the fields it fills on persons, families,
 * sources, notes and pictures. Most tests build a document with ParseGedcomText or
 * ParseGedcomBytes from the support header. Others first load with LoadText, LoadBytes or LoadFile
 * and then call ParseRecords, or ParseIndividuals and ParseFamilies, in that load-then-parse
 * order. Under the address sanitizer, a malloc hook counts allocated bytes so that one test can
 * put a bound on the memory spent joining continuation lines. Another test gives the document a
 * GedcomRecordBudget and checks what is left of it after parsing.
 */
#include "gedcom_test_support.h"
#include "support/working_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
// Either way of detecting the sanitizer sets this one flag, so the rest of the file tests only
// ALLOCATIONS_SEEN.
#define ALLOCATIONS_SEEN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the sanitizer through __has_feature rather than through a predefined macro.
#define ALLOCATIONS_SEEN 1
#endif
#endif

#ifdef ALLOCATIONS_SEEN
// The address sanitizer calls these on every allocation and release.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

#ifdef ALLOCATIONS_SEEN
// A running total of requested bytes. Releases are not subtracted, so the difference of two loads
// is what was allocated between them, not what is still live.
std::atomic<size_t> gAllocatedBytes{0};

// Adds the size of each allocation. Relaxed increments are enough, because only the total is read,
// and only after the work has returned.
void CountAllocation(const volatile void*, size_t size)
{
    gAllocatedBytes.fetch_add(size, std::memory_order_relaxed);
}

// Releases are ignored: freeing and reallocating in a loop still adds to the total, which is what
// the growth check needs.
void IgnoreRelease(const volatile void*) {}
#endif

// The bytes allocated while work runs: what it copies, when it copies what it has made so far to add to it.
// False in a build whose allocations cannot be seen.
bool BytesAllocatedBy(const std::function<void()>& work, size_t* bytes)
{
#ifdef ALLOCATIONS_SEEN
    // The function-local static installs the hooks once per process. A zero result means they were
    // not taken, and every later call then returns false.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreRelease) != 0;
    if (!hooked)
        return false;
    // Only allocations between these two loads count. The hook stays installed, so earlier and
    // later allocations fall outside the difference.
    const size_t before = gAllocatedBytes.load();
    work();
    *bytes = gAllocatedBytes.load() - before;
    return true;
#else
    (void)work;
    (void)bytes;
    // Without the sanitizer there is no hook. The output is left untouched, and the caller skips
    // its check.
    return false;
#endif
}

// One snippet of an individual record and the fields it must give.
struct PersonCase {
    // Level-1 and deeper GEDCOM lines, separated by \n, that the loop places under a single INDI
    // record.
    const char* lines;
    // Runs the expectations for this case on the parsed person.
    std::function<void(const _Osoba&)> check;
};

// Flags a failure when the document does not hold exactly one person. On an empty list it returns
// a static default person, so the checks that follow fail on field values instead of indexing past
// the end.
const _Osoba& OnlyPerson(const _Gedcom& doc)
{
    static const _Osoba none;
    EXPECT_EQ(doc.persons.size(), 1u);
    return doc.persons.empty() ? none : doc.persons[0];
}

// Each case is wrapped in a header, a note record @N1@ with the text "Tekst notatki", and the INDI
// record. A NOTE @N1@ inside a case therefore resolves to that text.
TEST(GedcomParsers, IndividualSnippets)
{
    const PersonCase cases[] = {
        {"1 NAME Jan /Kowalski/",
         [](const _Osoba& o) {
             // The full name keeps its slashes, and the given names keep the space before the
             // first slash. With no maiden-typed name, the surname also fills maidenName.
             EXPECT_EQ(o.name, "Jan /Kowalski/");
             EXPECT_EQ(o.givenNames, "Jan ");
             EXPECT_EQ(o.surname, "Kowalski");
             EXPECT_EQ(o.nameSuffix, "");
             EXPECT_EQ(o.maidenName, "Kowalski");
         }},
        {"1 NAME Jan /Kowalski/ Jr.", [](const _Osoba& o) { EXPECT_EQ(o.nameSuffix, "Jr."); }},
        // Given names without a SURN line: the surname still comes from the name.
        {"1 NAME Jan  /Kowalski/\n2 GIVN Jan",
         [](const _Osoba& o) {
             // GIVN replaces the given-name part taken from NAME, so the double space disappears.
             // With no SURN line, the surname and the maiden name both come from the slashes.
             EXPECT_EQ(o.givenNames, "Jan");
             EXPECT_EQ(o.surname, "Kowalski");
             EXPECT_EQ(o.maidenName, "Kowalski");
         }},
        {"1 NAME Jan /Kowalski", [](const _Osoba& o) { EXPECT_EQ(o.surname, "Kowalski"); }},
        {"1 NAME Jan\n2 GIVN Jan Maria\n2 SURN Kowalski",
         [](const _Osoba& o) {
             EXPECT_EQ(o.givenNames, "Jan Maria");
             EXPECT_EQ(o.surname, "Kowalski");
             EXPECT_EQ(o.maidenName, "Kowalski");
         }},
        {"1 NAME Anna /Kowalska/\n1 NAME Anna /Nowak/\n2 TYPE married\n2 GIVN Ania\n2 SURN Nowak",
         [](const _Osoba& o) {
             // The second NAME is typed married, so the first, untyped one supplies the name,
             // given names and surname. The married GIVN and SURN do not reach them.
             EXPECT_EQ(o.name, "Anna /Kowalska/");
             EXPECT_EQ(o.givenNames, "Anna ");
             EXPECT_EQ(o.surname, "Kowalska");
         }},
        {"1 NAME Anna /Kowalska/\n2 TYPE MAIDEN", [](const _Osoba& o) { EXPECT_EQ(o.maidenName, "Kowalska"); }},
        {"1 NAME Anna /Kowalska/\n2 TYPE maiden", [](const _Osoba& o) { EXPECT_EQ(o.maidenName, "Kowalska"); }},
        {"1 NAME Anna /Kowalska/\n2 TYPE birth", [](const _Osoba& o) { EXPECT_EQ(o.surname, "Kowalska"); }},
        {"1 NAME Jan /A/\n1 NAME Piotr /B/", [](const _Osoba& o) { EXPECT_EQ(o.surname, "B"); }},
        {"1 NAME X\n2 GIVN Jan\n2 MIDDLE Maria", [](const _Osoba& o) { EXPECT_EQ(o.givenNames, "Jan Maria"); }},
        {"1 NAME Anna /Kowalska/\n2 _MARNM Nowak",
         [](const _Osoba& o) {
             // _MARNM sets the married name and its flag together.
             EXPECT_EQ(o.marriedName, "Nowak");
             EXPECT_TRUE(o.hasMarriedName);
         }},
        {"1 SEX f", [](const _Osoba& o) { EXPECT_EQ(o.sex, "f"); }},
        {"1 BIRT\n2 DATE 12 JAN 1900\n2 PLAC Kraków\n2 NOTE urodzony\n3 CONT w domu",
         [](const _Osoba& o) {
             // Dates come out as day-month-year with a two-digit day and month. The NOTE's CONT
             // line is joined with \r\n.
             EXPECT_EQ(o.birthDate, "12-01-1900");
             EXPECT_EQ(o.birthPlace, "Kraków");
             EXPECT_EQ(o.birthNote, "urodzony\r\nw domu");
         }},
        {"1 BAPM\n2 GODFATHER Jan\n2 GODMOTHER Anna", [](const _Osoba& o) { EXPECT_EQ(o.godparents, "Jan; Anna"); }},
        {"1 CHR\n2 _GODP Jan i Anna\n2 GODFATHER Jan", [](const _Osoba& o) { EXPECT_EQ(o.godparents, "Jan i Anna"); }},
        {"1 DEAT\n2 CAUS tyfus",
         [](const _Osoba& o) {
             EXPECT_TRUE(o.deceased);
             EXPECT_EQ(o.deathCause, "tyfus");
         }},
        {"1 BURI\n2 DATE ABT 1950\n2 PLAC Lublin",
         [](const _Osoba& o) {
             // The ABT prefix comes out as "około" before the year.
             EXPECT_EQ(o.burialDate, "około 1950");
             EXPECT_EQ(o.burialPlace, "Lublin");
         }},
        {"1 OCCU rolnik\n1 NICK Janek\n1 NATI polska\n1 RELI rzymskokatolickie",
         [](const _Osoba& o) {
             EXPECT_EQ(o.occupation, "rolnik");
             EXPECT_EQ(o.nickname, "Janek");
             EXPECT_EQ(o.nationality, "polska");
             EXPECT_EQ(o.religion, "rzymskokatolickie");
         }},
        {"1 ADDR ignored\n2 ADR1 ul. Polna 1\n2 PLAC Janów\n2 POST 23-300\n2 CTRY Polska",
         [](const _Osoba& o) {
             // The ADDR line's own value is dropped. The address comes from its sub-lines, with
             // PLAC giving the city.
             EXPECT_EQ(o.address.addressLine, "ul. Polna 1");
             EXPECT_EQ(o.address.city, "Janów");
             EXPECT_EQ(o.address.postalCode, "23-300");
             EXPECT_EQ(o.address.country, "Polska");
         }},
        {"1 ADOPT\n2 FAMC @F9@", [](const _Osoba& o) { EXPECT_EQ(o.adoptiveFamily, "@F9@"); }},
        {"1 EVEN\n2 TYPE Wyjazd\n2 DATE 1920\n1 EVEN\n1 CENS",
         [](const _Osoba& o) {
             // Events keep their order. A typed EVEN takes its TYPE as its name; an untyped EVEN
             // and a CENS get the fixed names shown.
             ASSERT_EQ(o.events.size(), 3u);
             EXPECT_EQ(o.events[0].name, "Wyjazd");
             EXPECT_EQ(o.events[0].date, "1920");
             EXPECT_EQ(o.events[1].name, "Zadarzenie");
             EXPECT_EQ(o.events[2].name, "Spis ludności");
         }},
        {"1 BIRT\n2 SOUR @S1@\n1 SOUR @S2@\n1 DEAT\n2 SOUR @S3@\n3 EVEN inne",
         [](const _Osoba& o) {
             // A citation under BIRT gets the birth label, and one at level 1 gets no label. An
             // EVEN line inside a citation replaces the label of the DEAT that holds it.
             ASSERT_EQ(o.citations.size(), 3u);
             EXPECT_EQ(o.citations[0].event, "dot. urodzenia");
             EXPECT_EQ(o.citations[1].event, "");
             EXPECT_EQ(o.citations[2].event, "inne");
         }},
        {"1 SOUR @S1@\n2 PAGE 12\n2 DATA\n3 DATE 5 MAR 1900\n3 TEXT Akt\n4 CONC nr 5\n2 QUAY 2a",
         [](const _Osoba& o) {
             // DATA's DATE is formatted like event dates, and TEXT's CONC is joined with nothing
             // between. QUAY "2a" reads as 2 from its leading digit, while the next case's "x"
             // reads as 0.
             ASSERT_EQ(o.citations.size(), 1u);
             EXPECT_EQ(o.citations[0].page, "12");
             EXPECT_EQ(o.citations[0].date, "05-03-1900");
             EXPECT_EQ(o.citations[0].text, "Aktnr 5");
             EXPECT_EQ(o.citations[0].quality, 2);
         }},
        {"1 SOUR @S1@\n2 QUAY x", [](const _Osoba& o) { EXPECT_EQ(o.citations.at(0).quality, 0); }},
        {"1 PICTURES @P1@,\n2 CONC @P2@\n2 PRIMARY @P2@",
         [](const _Osoba& o) {
             // PICTURES and its CONC are joined with nothing between them; PRIMARY names the main
             // picture.
             EXPECT_EQ(o.pictures, "@P1@,@P2@");
             EXPECT_EQ(o.primaryPicture, "@P2@");
         }},
        {"1 NOTE @N1@\n1 NOTE\n2 CONC Ala\n2 CONT ma kota\n1 NOTE inline text is not kept",
         [](const _Osoba& o) { EXPECT_EQ(o.notes, "Tekst notatki\r\nAla\r\nma kota"); }},
        {"1 OBJE\n2 FORM jpg\n2 FILE C:\\nowhere\\jan.jpg\n2 TITL Jan\n1 OBJE @M1@",
         [](const _Osoba& o) {
             // An inline OBJE takes FORM, FILE and TITL from its sub-lines. The link to @M1@ has
             // no such record in this text, so it adds an entry with an empty file.
             ASSERT_EQ(o.media.size(), 2u);
             EXPECT_EQ(o.media[0].form, "jpg");
             EXPECT_EQ(o.media[0].file, "C:\\nowhere\\jan.jpg");
             EXPECT_EQ(o.media[0].title, "Jan");
             EXPECT_EQ(o.media[1].file, "");
         }},
    };
    for (const PersonCase& c : cases) {
        // On failure, gtest prints the case's lines, so the failing snippet can be told apart.
        SCOPED_TRACE(c.lines);
        auto doc = ParseGedcomText(QString("0 HEAD\n0 @N1@ NOTE\n1 CONC Tekst notatki\n0 @I1@ INDI\n")
                                   + QString::fromUtf8(c.lines) + "\n0 TRLR\n");
        // Reads through OnlyPerson, so a snippet that produced no person fails here instead of
        // crashing.
        c.check(OnlyPerson(*doc));
    }
}

// Each case is a lone INDI record. The given names, surname and suffix are always checked; the
// maiden name is checked only when the case gives it.
TEST(GedcomParsers, NameLineGivesWhatItsSubrecordsLeaveOut)
{
    struct NameCase {
        const char* lines;
        const char* givenNames;
        const char* surname;
        const char* nameSuffix;
        const char* maidenName = nullptr;  // not looked at when null
    };
    const NameCase cases[] = {
        // The only name, of a kind the program does not know.
        {"1 NAME Philippe III /CAPET/\n2 TYPE Nom donné sur le certificat de Naissance", "Philippe III ", "CAPET", ""},
        {"1 NAME Anna /Nowak/\n2 TYPE married\n2 GIVN Ania", "Anna ", "Nowak", ""},
        {"1 NAME Anna /Kowalska/\n2 TYPE MAIDEN", "Anna ", "Kowalska", ""},
        // A surname line without given names, and the reverse.
        {"1 NAME Jan Paweł /Kowalski/\n2 SURN Kowalski", "Jan Paweł ", "Kowalski", ""},
        {"1 NAME Jan Paweł /Kowalski/ Jr.\n2 SURN Nowak", "Jan Paweł ", "Nowak", "Jr."},
        {"1 NAME Jan Paweł /Kowalski/\n2 GIVN Jan", "Jan", "Kowalski", ""},
        {"1 NAME Jan /Kowalski/ Jr.\n2 GIVN Jan\n2 SURN Kowalski", "Jan", "Kowalski", ""},
        // A plain name wins over names of other kinds wherever it stands; among those the first one names.
        {"1 NAME Johnny /Smith/\n2 TYPE aka\n1 NAME Jan /Kowalski/", "Jan ", "Kowalski", ""},
        {"1 NAME Jan /Kowalski/\n1 NAME Johnny /Smith/\n2 TYPE aka", "Jan ", "Kowalski", ""},
        {"1 NAME Johnny /Smith/\n2 TYPE aka\n1 NAME Hans /Schmidt/\n2 TYPE IMMIGRANT", "Johnny ", "Smith", ""},
        {"1 NAME\n2 GIVN Jan\n1 NAME Johnny /Smith/\n2 TYPE aka", "Jan", "", ""},
        // A name without any "/" has no surname part: all of it is given names, unless GIVN says otherwise.
        {"1 NAME Maria", "Maria", "", ""},
        {"1 NAME Jan Paweł ", "Jan Paweł", "", ""},
        {"1 NAME Maria\n2 GIVN Marianna", "Marianna", "", ""},
        {"1 NAME Maria\n2 SURN Nowak", "Maria", "Nowak", ""},
        {"1 NAME //", "", "", ""},
        {"1 NAME", "", "", ""},
        // Without a plain name, a name of another kind is read as a plain one, whatever the letter case of its type.
        {"1 NAME Zielińska\n2 TYPE married", "Zielińska", "", "", ""},
        {"1 NAME Maria Kowalska\n2 TYPE married", "Maria Kowalska", "", "", ""},
        {"1 NAME Anna /Nowak/\n2 TYPE married", "Anna ", "Nowak", "", "Nowak"},
        {"1 NAME Ola /Kruk/\n2 TYPE MARRIED", "Ola ", "Kruk", "", "Kruk"},
        {"1 NAME Kowalska\n2 TYPE aka", "Kowalska", "", "", ""},
        {"1 NAME Kowalska\n2 TYPE AKA", "Kowalska", "", "", ""},
        {"1 NAME Kowalska\n2 TYPE immigrant", "Kowalska", "", "", ""},
        {"1 NAME Kowalska\n2 TYPE Nickname", "Kowalska", "", "", ""},
        // A maiden name alone stays the maiden name only: without "/" it names no given names, in any case.
        {"1 NAME Wiśniewska\n2 TYPE MAIDEN", "", "", "", "Wiśniewska"},
        {"1 NAME Kowalska\n2 TYPE maiden", "", "", "", "Kowalska"},
        {"1 NAME Wróbel\n2 TYPE Maiden", "", "", "", "Wróbel"},
        {"1 NAME /Kruk/\n2 TYPE maiden", "", "Kruk", "", "Kruk"},
        {"1 NAME Kowalska\n2 TYPE 3", "", "", "", "Kowalska"},
        // Beside a name of another kind, the maiden name stays the maiden name and the other names.
        {"1 NAME Dąbrowska\n2 TYPE MAIDEN\n1 NAME Zofia /Lis/\n2 TYPE married", "Zofia ", "Lis", "", "Dąbrowska"},
        {"1 NAME Zofia /Lis/\n2 TYPE married\n1 NAME Dąbrowska\n2 TYPE maiden", "Zofia ", "Lis", "", "Dąbrowska"},
        // Beside a plain name, names of other kinds name nothing; a maiden name in any case is the maiden name.
        {"1 NAME Dąbrowska\n2 TYPE MAIDEN\n1 NAME Zofia", "Zofia", "", "", "Dąbrowska"},
        {"1 NAME Ola /Sowa/\n1 NAME /Kruk/\n2 TYPE maiden", "Ola ", "Sowa", "", "Kruk"},
        {"1 NAME Ola /Sowa/\n1 NAME /Kruk/\n2 TYPE married", "Ola ", "Sowa", "", "Sowa"},
        {"1 NAME Ola /Sowa/\n1 NAME Kowalska\n2 TYPE aka", "Ola ", "Sowa", "", "Sowa"},
        // The maiden name is the surname part of its name: given names that 5.5.1 files repeat there, and a
        // suffix, are not part of it; a name without "/" is all surname, one whose part is empty gives none.
        {"1 NAME Ola /Sowa/\n1 NAME Ola /Kruk/\n2 TYPE maiden", "Ola ", "Sowa", "", "Kruk"},
        {"1 NAME Ola /Sowa/\n1 NAME Ola Maria / Kruk / Jr.\n2 TYPE MAIDEN", "Ola ", "Sowa", "", "Kruk"},
        {"1 NAME Ola /Sowa/\n1 NAME Ola /Kruk\n2 TYPE Maiden", "Ola ", "Sowa", "", "Kruk"},
        {"1 NAME Ola /Sowa/\n1 NAME Ola /Kruk/\n2 TYPE 3", "Ola ", "Sowa", "", "Kruk"},
        {"1 NAME Ola /Sowa/\n1 NAME Ola //\n2 TYPE maiden", "Ola ", "Sowa", "", "Sowa"},
        {"1 NAME Ola /Sowa/\n1 NAME Krukówna z Lipy\n2 TYPE maiden", "Ola ", "Sowa", "", "Krukówna z Lipy"},
        {"1 NAME Ola /Kruk/\n2 TYPE maiden", "Ola ", "Kruk", "", "Kruk"},
        {"1 NAME Ola /Kruk/ Jr.\n2 TYPE MAIDEN\n1 NAME Ola /Sowa/", "Ola ", "Sowa", "", "Kruk"},
        // A SURN line below the maiden name says it as it is.
        {"1 NAME Ola /Sowa/\n1 NAME Ola /Kruk/\n2 TYPE maiden\n2 SURN Kruk-Lis", "Ola ", "Sowa", "", "Kruk-Lis"},
        {"1 NAME Ola /Sowa/\n1 NAME Ola /Kruk/\n2 TYPE maiden\n2 SURN Kruk", "Ola ", "Sowa", "", "Kruk"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.lines);
        // No header and no note record here: just the INDI record and TRLR.
        auto doc = ParseGedcomText(QString("0 @I1@ INDI\n") + QString::fromUtf8(c.lines) + "\n0 TRLR\n");
        _Osoba o = OnlyPerson(*doc);
        EXPECT_EQ(o.givenNames, QString::fromUtf8(c.givenNames));
        EXPECT_EQ(o.surname, QString::fromUtf8(c.surname));
        EXPECT_EQ(o.nameSuffix, QString::fromUtf8(c.nameSuffix));
        // Cases written with four strings leave maidenName null, so the maiden name goes unchecked
        // for them.
        if (c.maidenName) {
            EXPECT_EQ(o.maidenName, QString::fromUtf8(c.maidenName));
        }
        // The conversion splits its copy again: nothing changes.
        const _Osoba once = o;
        // SplitName(false) runs on a person the parser has already split, and every split field
        // must stay the same, so a later conversion cannot change them.
        o.SplitName(false);
        EXPECT_EQ(o.givenNames, once.givenNames);
        EXPECT_EQ(o.surname, once.surname);
        EXPECT_EQ(o.nameSuffix, once.nameSuffix);
        EXPECT_EQ(o.maidenName, once.maidenName);
    }
}

// DATE, PLAC and TYPE lines under a SOUR sub-record belong to the citation. The event's own
// level-2 lines, written after the citation here, must be what the event gets. The same holds for
// a family's MARR.
TEST(GedcomParsers, EventTakesItsOwnDatePlaceAndTypeNotThoseOfACitation)
{
    auto doc = ParseGedcomText("0 @I1@ INDI\n"
                               "1 BIRT\n2 SOUR @S1@\n3 DATE 1 JAN 1850\n3 PLAC Archiwum\n2 DATE 2 FEB 1900\n2 PLAC Lublin\n"
                               "1 EVEN\n2 SOUR @S1@\n3 TYPE Akt\n3 DATE 1851\n2 TYPE Wyjazd\n2 DATE 1920\n"
                               "0 @F1@ FAM\n1 MARR\n2 SOUR @S1@\n3 DATE 1852\n2 DATE 1925\n0 TRLR\n");
    ASSERT_EQ(doc->persons.size(), 1u);
    const _Osoba& o = doc->persons[0];
    EXPECT_EQ(o.birthDate, "02-02-1900");
    EXPECT_EQ(o.birthPlace, "Lublin");
    ASSERT_EQ(o.events.size(), 1u);
    EXPECT_EQ(o.events[0].name, "Wyjazd");
    EXPECT_EQ(o.events[0].date, "1920");
    ASSERT_EQ(doc->families.size(), 1u);
    EXPECT_EQ(doc->families[0].marrDate, "1925");
}

TEST(GedcomParsers, NextRecordStartsFromDefaults)
{
    // Both records use the same xref. The second has a GIVN at level 2 with no NAME line above it.
    auto doc = ParseGedcomText("0 @I1@ INDI\n1 NAME A /B/\n2 TYPE maiden\n1 ADOPT\n2 FAMC @F1@\n"
                               "0 @I1@ INDI\n2 GIVN Jan\n0 TRLR\n");
    ASSERT_EQ(doc->persons.size(), 2u);
    // The first record's adoptive family must not carry over.
    EXPECT_EQ(doc->persons[1].adoptiveFamily, "");
    // The name type of the first record does not govern the second.
    EXPECT_EQ(doc->persons[1].givenNames, "Jan");
    // firstLine counts from one: the second INDI is the sixth line of the text.
    EXPECT_EQ(doc->persons[1].firstLine, 6);
}

// A header SOUR naming that program makes the parser read a parenthesized part inside the surname
// slashes as the maiden name.
TEST(GedcomParsers, AgelongNameLayout)
{
    auto doc = ParseGedcomText("0 HEAD\n1 SOUR AgelongTree\n0 @I1@ INDI\n1 NAME Anna /Nowak (Kowalska)/\n"
                               "0 @I2@ INDI\n1 NAME //\n0 @I3@ INDI\n1 NAME Maria\n0 TRLR\n");
    ASSERT_EQ(doc->persons.size(), 3u);
    EXPECT_EQ(doc->persons[2].givenNames, "Maria");
    EXPECT_EQ(doc->persons[2].surname, "");
    EXPECT_EQ(doc->persons[2].maidenName, "");
    // The part before the parentheses becomes the surname and the part inside becomes the maiden
    // name; the given names lose their trailing space. An empty "//" gives neither.
    EXPECT_EQ(doc->persons[0].givenNames, "Anna");
    EXPECT_EQ(doc->persons[0].surname, "Nowak");
    EXPECT_EQ(doc->persons[0].maidenName, "Kowalska");
    EXPECT_EQ(doc->persons[1].givenNames, "");
    EXPECT_EQ(doc->persons[1].surname, "");
    // After a new load the flag is gone.
    doc->Clear();
    // The text is reloaded without that header. Clear must have reset the layout flag, so the
    // parenthesized part stays in the surname.
    doc->LoadBytes("0 @I1@ INDI\r\n1 NAME Anna /Nowak (Kowalska)/\r\n");
    doc->ParseRecords();
    EXPECT_EQ(doc->persons.at(0).surname, "Nowak (Kowalska)");
}

// SplitName on a person built by hand, not parsed: a second call must reproduce the first call's
// fields.
TEST(GedcomParsers, SplitNameTwiceGivesTheSameResult)
{
    _Osoba o;
    o.name = "Jan /Kowalski/ Jr.";
    o.SplitName(false);
    const _Osoba once = o;
    o.SplitName(false);
    EXPECT_EQ(o.givenNames, once.givenNames);
    EXPECT_EQ(o.surname, once.surname);
    EXPECT_EQ(o.nameSuffix, once.nameSuffix);
    EXPECT_EQ(o.maidenName, once.maidenName);
}

TEST(GedcomParsers, CopyOfAPersonIsNotLinked)
{
    _Osoba o;
    o.ykId = 7;
    o.xref = "@I1@";
    const _Osoba copy = o;
    // Copying does not carry ykId, which comes back as -1, while the xref is copied.
    EXPECT_EQ(copy.ykId, -1);
    EXPECT_EQ(copy.xref, "@I1@");
}

TEST(GedcomParsers, FamilySnippets)
{
    // @F1@ covers spouses, children, marriage and the two marriage-related events. @F2@ has a DIV
    // with no date and an engagement. @F3@ has a dated DIV followed by an ANUL.
    auto doc = ParseGedcomText("0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @I4@\n"
                               "1 MARR\n2 DATE 12 JAN 1900\n2 PLAC Kraków\n2 SOUR @S1@\n1 MARB\n1 MARL\n"
                               "0 @F2@ FAM\n1 DIV\n1 ENGA\n2 DATE 1899\n"
                               "0 @F3@ FAM\n1 DIV\n2 DATE 1950\n1 ANUL\n2 DATE 1951\n0 TRLR\n");
    ASSERT_EQ(doc->families.size(), 3u);
    const _Fam& f = doc->families[0];
    EXPECT_EQ(f.xref, "@F1@");
    EXPECT_EQ(f.husband, "@I1@");
    EXPECT_EQ(f.wife, "@I2@");
    EXPECT_EQ(f.children, QStringList({"@I3@", "@I4@"}));
    // MARR sets the married flag to 1 and fills the marriage date and place from its sub-lines.
    EXPECT_EQ(f.married, 1);
    EXPECT_EQ(f.marrDate, "12-01-1900");
    EXPECT_EQ(f.marrPlace, "Kraków");
    ASSERT_EQ(f.citations.size(), 1u);
    // A citation under MARR gets the marriage label.
    EXPECT_EQ(f.citations[0].event, "dot. małżeństwa");
    ASSERT_EQ(f.events.size(), 2u);
    // MARB and MARL become family events, under the fixed names shown.
    EXPECT_EQ(f.events[0].name, "Zapowiedzi");
    EXPECT_EQ(f.events[1].name, "MARR LICENSE");
    // A DIV with no DATE gives end kind 2 and an empty end date.
    EXPECT_EQ(doc->families[1].endKind, 2);
    EXPECT_EQ(doc->families[1].endDate, "");
    EXPECT_EQ(doc->families[1].engaged, 1);
    EXPECT_EQ(doc->families[1].engaDate, "1899");
    // In @F3@, ANUL comes after DIV and gives end kind 1, and its date replaces the divorce date.
    EXPECT_EQ(doc->families[2].endKind, 1);
    EXPECT_EQ(doc->families[2].endDate, "1951");
}

TEST(GedcomParsers, SourceNoteAndPictureSnippets)
{
    // TITL's CONT is dropped. The call number and medium come from CALN and MEDI under REPO. For
    // TEXT, only the line itself and its CONT make up the result.
    auto doc = ParseGedcomText("0 @S1@ SOUR\n1 TITL Akta\n2 CONT ignored\n1 AUTH Parafia\n1 PUBL Lublin\n1 ABBR AP\n"
                               "1 REPO @R1@\n2 CALN 123\n3 MEDI Book\n1 TEXT Akt\n2 CONT urodzenia\n3 CONC x\n2 CONC y\n"
                               "0 @N1@ NOTE\n1 CONC Ala\n1 CONT ma kota\n"
                               "0 @N2@ NOTE\n1 CONC a\n2 SOUR @S1@\n1 CONC b\n"
                               "0 @N3@ NOTE Ala\n"
                               "0 @P1@ Picture\n1 PATH C:\\Zdjecia\\jan.jpg\n1 NAME Jan\n1 DESCRIPTION opis\n0 TRLR\n");
    ASSERT_EQ(doc->sources.size(), 1u);
    const _SOURCE& s = doc->sources[0];
    EXPECT_EQ(s.title, "Akta");
    EXPECT_EQ(s.author, "Parafia");
    EXPECT_EQ(s.publication, "Lublin");
    EXPECT_EQ(s.abbreviation, "AP");
    EXPECT_EQ(s.callNumber, "123");
    EXPECT_EQ(s.medium, "Book");
    EXPECT_EQ(s.text, "Akt\r\nurodzenia");
    // Only two notes are kept. NoteText gives an empty string for @N3@, whose text stands on its
    // own line, and for a key that is not a note xref. In @N2@, the CONC after the SOUR sub-line
    // is not joined.
    ASSERT_EQ(doc->notes.size(), 2u);
    EXPECT_EQ(doc->NoteText("@N1@"), "Ala\r\nma kota");
    EXPECT_EQ(doc->NoteText("@N2@"), "a");
    EXPECT_EQ(doc->NoteText("@N3@"), "");
    EXPECT_EQ(doc->NoteText("Ala"), "");
    // FindPicture returns a pointer into the document, or null for an unknown xref. A Picture
    // record's PATH, NAME and DESCRIPTION fill the path, name and description.
    ASSERT_NE(doc->FindPicture("@P1@"), nullptr);
    EXPECT_EQ(doc->FindPicture("@P1@")->path, "C:\\Zdjecia\\jan.jpg");
    EXPECT_EQ(doc->FindPicture("@P1@")->name, "Jan");
    EXPECT_EQ(doc->FindPicture("@P1@")->description, "opis");
    EXPECT_EQ(doc->FindPicture("@P2@"), nullptr);
}

TEST(GedcomParsers, LookupsGiveTheFirstRecordOfACrossReference)
{
    // Two note records and two INDI records, each pair sharing one xref.
    auto doc = ParseGedcomText("0 @N1@ NOTE\n1 CONC first\n0 @N1@ NOTE\n1 CONC second\n"
                               "0 @I1@ INDI\n1 NAME A\n0 @I1@ INDI\n1 NAME B\n0 TRLR\n");
    EXPECT_EQ(doc->NoteText("@N1@"), "first");
    // Both persons are stored, but every lookup gives the index of the first.
    EXPECT_EQ(doc->persons.size(), 2u);
    EXPECT_EQ(doc->FindPersonIndex("@I1@"), 0);
    EXPECT_EQ(doc->FindPersonIndex("@I9@"), -1);
}

TEST(GedcomParsers, ObjeLinkByCrossReferenceTakesTheRecordsFields)
{
    // The record may stand before or after the person; FILE with FORM and TITL below it (5.5.1, 7.0) or
    // all at level 1 (5.5).
    auto doc = ParseGedcomText("0 HEAD\n0 @M1@ OBJE\n1 FILE C:\\media\\jan.jpg\n2 FORM jpg\n3 TYPE photo\n"
                               "2 TITL Jan w 1920\n1 NOTE about the file\n"
                               "0 @I1@ INDI\n1 OBJE @M1@\n2 NOTE own note\n1 OBJE @M2@\n1 OBJE @M9@\n"
                               "0 @F1@ FAM\n1 OBJE @M2@\n"
                               "0 @M2@ OBJE\n1 FORM png\n1 TITL Ślub\n1 FILE slub.png\n0 TRLR\n");
    ASSERT_EQ(doc->persons.size(), 1u);
    const std::vector<_Multimedia>& media = doc->persons[0].media;
    ASSERT_EQ(media.size(), 3u);
    // The first link takes its fields from @M1@'s nested FILE, FORM and TITL, while the NOTE under
    // the link itself stays on the link.
    EXPECT_EQ(media[0].form, "jpg");
    EXPECT_EQ(media[0].title, "Jan w 1920");
    EXPECT_EQ(media[0].file, "C:\\media\\jan.jpg");
    EXPECT_EQ(media[0].note, "own note");
    // @M2@ is written after the records that link to it, at level 1, and its fields still reach
    // the link.
    EXPECT_EQ(media[1].form, "png");
    EXPECT_EQ(media[1].title, "Ślub");
    EXPECT_EQ(media[1].file, "slub.png");
    // A link to no record stays empty, as before.
    EXPECT_EQ(media[2].file, "");
    EXPECT_EQ(media[2].xref, "@M9@");
    ASSERT_EQ(doc->families.size(), 1u);
    ASSERT_EQ(doc->families[0].media.size(), 1u);
    EXPECT_EQ(doc->families[0].media[0].file, "slub.png");
    // Four OBJE links in all: three on the person and one on the family.
    EXPECT_EQ(doc->objeLinkCount, 4u);
}

TEST(GedcomParsers, EventTable)
{
    _Gedcom doc;
    // A default-constructed document already holds the 19-row event table.
    EXPECT_EQ(doc.eventTypes.rows.size(), 19u);
    // IsEventTag matches a whole tag with exact letter case.
    EXPECT_TRUE(doc.IsEventTag(u"ADOP"));
    EXPECT_FALSE(doc.IsEventTag(u"ADOPT"));
    EXPECT_FALSE(doc.IsEventTag(u"even"));
    EXPECT_EQ(doc.EventName(u"BLES"), "Błogosławieństwo");
    // EventName gives a display name for table tags, and an empty string for BIRT.
    EXPECT_EQ(doc.EventName(u"BIRT"), "");
}

// A relative FILE belongs to the GEDCOM file: it is looked up beside the file first, then as written (in the
// working folder); an absolute one is taken as written. The working folder's twarz.jpg used to win over the one
// beside the file, the wrong face in the chart.
TEST(GedcomParsers, ResolvesMediaBesideTheFileFirstThenAsWritten)
{
    // The data folder holds the GEDCOM file and its photos; work serves as the working folder.
    QTemporaryDir data, work;
    const QDir d(data.path()), w(work.path());
    ASSERT_TRUE(d.mkpath("photos"));
    // twarz.jpg exists in both folders and the other names in only one, so each case shows which
    // place wins.
    for (const QString& path : {d.filePath("twarz.jpg"), w.filePath("twarz.jpg"), d.filePath("tylko_obok.jpg"),
                                w.filePath("tylko_tutaj.jpg"), d.filePath("photos/jan.jpg"), w.filePath("absolutna.jpg")}) {
        QFile photo(path);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    }
    struct Case {
        QString file;
        QString resolved;
    };
    // A name found nowhere is kept as written. A backslash in a relative path still matches the
    // file in the subfolder beside the GEDCOM file.
    const Case kCases[] = {
        {"twarz.jpg", d.filePath("twarz.jpg")},
        {"tylko_obok.jpg", d.filePath("tylko_obok.jpg")},
        {"tylko_tutaj.jpg", "tylko_tutaj.jpg"},
        {w.filePath("absolutna.jpg"), w.filePath("absolutna.jpg")},
        {w.filePath("brak.jpg"), w.filePath("brak.jpg")},
        {"photos\\jan.jpg", d.filePath("photos/jan.jpg")},
        {"photos/missing.jpg", "photos/missing.jpg"},
    };
    // One inline OBJE per case, in case order, so media[i] lines up with kCases[i].
    QByteArray text = "0 HEAD\r\n0 @I1@ INDI\r\n";
    for (const Case& c : kCases)
        text += "1 OBJE\r\n2 FILE " + c.file.toUtf8() + "\r\n";
    text += "0 TRLR\r\n";
    QFile ged(d.filePath("tree.ged"));
    ASSERT_TRUE(ged.open(QIODevice::WriteOnly));
    ged.write(text);
    ged.close();

    const WorkingFolder working(work.path());
    ASSERT_TRUE(working.Ok());
    _Gedcom doc;
    // The document is loaded by path rather than from text, which gives it the folder that
    // relative names are looked up in first.
    ASSERT_TRUE(doc.LoadFile(ged.fileName()));
    doc.ParseRecords();
    ASSERT_EQ(doc.persons.at(0).media.size(), std::size(kCases));
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(doc.persons[0].media[i].file, kCases[i].resolved) << qPrintable(kCases[i].file);
    // One link is counted for each inline OBJE.
    EXPECT_EQ(doc.objeLinkCount, std::size(kCases));
}

// A text of many continuation lines is joined in place, wherever it stands: the work grows with the lines, where
// copying the text joined so far for each line would grow with their square.
TEST(GedcomParsers, JoiningManyContinuationLinesTakesWorkInProportionToThem)
{
    // With each line adding 3 chars (6 bytes in a QString), copying the joined text once per line
    // would allocate about 6·20000²/2 = 1.2e9 bytes against a file of about 200 KB: several
    // thousand bytes per file byte.
    constexpr int kLines = 20000;
    // Bytes allocated a byte of the file: reading the lines and joining them in place takes a few dozen; copying
    // what is joined for each line takes thousands here.
    constexpr size_t kMostBytesPerFileByte = 64;
    // One kind of place where continuation lines are joined. The file is the head, the line
    // repeated kLines times, and TRLR.
    struct Case {
        const char* name;
        const char* head;
        const char* line;    // repeated kLines times
        const char* joined;  // what each line adds to "x"
        // Picks the joined field out of the parsed document.
        std::function<QString(const _Gedcom&)> text;
    };
    const Case cases[] = {
        {"a photo link's note", "0 @I1@ INDI\n1 OBJE @M1@\n2 NOTE x\n", "3 CONT y\n", "\r\ny",
         [](const _Gedcom& d) { return d.persons.at(0).media.at(0).note; }},
        {"an event's note", "0 @I1@ INDI\n1 BIRT\n2 NOTE x\n", "3 CONT y\n", "\r\ny",
         [](const _Gedcom& d) { return d.persons.at(0).birthNote; }},
        {"an event's note in lines without a level", "0 @I1@ INDI\n1 BIRT\n2 NOTE x\n", "y\n", "y",
         [](const _Gedcom& d) { return d.persons.at(0).birthNote; }},
        {"a family event's note", "0 @F1@ FAM\n1 MARR\n2 NOTE x\n", "3 CONC y\n", "y",
         [](const _Gedcom& d) { return d.families.at(0).marrNote; }},
        {"a person's notes", "0 @I1@ INDI\n1 NOTE\n2 CONC x\n", "1 NOTE\n2 CONC y\n", "\r\ny",
         [](const _Gedcom& d) { return d.persons.at(0).notes; }},
        {"a citation's text", "0 @I1@ INDI\n1 SOUR @S1@\n2 DATA\n3 TEXT x\n", "4 CONT y\n", "\r\ny",
         [](const _Gedcom& d) { return d.persons.at(0).citations.at(0).text; }},
        {"a source's text", "0 @S1@ SOUR\n1 TEXT x\n", "2 CONT y\n", "\r\ny",
         [](const _Gedcom& d) { return d.sources.at(0).text; }},
        {"a note record", "0 @N1@ NOTE\n1 CONC x\n", "1 CONT y\n", "\r\ny",
         [](const _Gedcom& d) { return d.notes.at(0).text; }},
        {"a list of pictures", "0 @I1@ INDI\n1 PICTURES x\n", "2 CONC y\n", "y",
         [](const _Gedcom& d) { return d.persons.at(0).pictures; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // After the replace, every line ends in \r\n, including the head and TRLR.
        QString text = QString::fromUtf8(c.head) + QString::fromUtf8(c.line).repeated(kLines) + "0 TRLR\n";
        text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        const QByteArray file = text.toUtf8();
        std::unique_ptr<_Gedcom> doc;
        size_t bytes = 0;
        // Only the parse is measured; building the file and checking the text fall outside the
        // count.
        if (!BytesAllocatedBy([&] { doc = ParseGedcomBytes(file); }, &bytes))
            GTEST_SKIP() << "the allocations are seen only in a build with the address sanitizer";
        // The joined text is checked as well, so a parse that dropped lines could not pass on its
        // byte count alone.
        EXPECT_EQ(c.text(*doc), "x" + QString::fromUtf8(c.joined).repeated(kLines));
        // Integer division of allocated bytes by file size. An in-place join stays under 64, and
        // per-line copies go far above it.
        EXPECT_LE(bytes / size_t(file.size()), kMostBytesPerFileByte);
    }
}

// The parsers of an import take their records from its budget before they make any, and make none when it
// has too few: records the count did not see cannot go beyond the bound.
TEST(GedcomParsers, IndividualsAndFamiliesAreTakenFromTheBudgetFirst)
{
    // GedcomRecordBudget(n) starts both counts at n. The persons field counts INDI records read,
    // including one on a line without a level, and the last two fields are the counts left
    // afterwards.
    struct Case {
        const char* name;
        qsizetype budget;
        int persons;  // read
        int families;
        bool over;
        qsizetype personsLeft;
        qsizetype familiesLeft;
    };
    // Three persons and two families, one of them after a line without a level.
    const QString text = "0 @I1@ INDI\r\n0 @I2@ INDI\r\nINDI\r\n0 @F1@ FAM\r\n1 HUSB @I1@\r\n0 @F2@ FAM\r\n0 TRLR\r\n";
    // Each parser takes its whole count at once. With a budget of 2, the three persons leave 2-3 =
    // -1 and none is read, while the two families fit and leave 0. With a budget of 1, both counts
    // go negative and nothing is read.
    const Case cases[] = {
        {"more than enough", 5, 3, 2, false, 2, 3},
        {"just enough", 3, 3, 2, false, 0, 1},
        {"too few persons", 2, 0, 2, true, -1, 0},
        {"too few of either", 1, 0, 0, true, -2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GedcomRecordBudget budget(c.budget);
        _Gedcom doc;
        // The document keeps a pointer to the budget, which lives until the end of this iteration.
        doc.recordBudget = &budget;
        doc.LoadText(text);
        // Persons and families are parsed in separate calls, each taking from its own count.
        doc.ParseIndividuals();
        doc.ParseFamilies();
        EXPECT_EQ(int(doc.persons.size()), c.persons);
        EXPECT_EQ(int(doc.families.size()), c.families);
        EXPECT_EQ(doc.recordsOverBound, c.over);
        EXPECT_EQ(budget.persons.load(), c.personsLeft);
        EXPECT_EQ(budget.families.load(), c.familiesLeft);
        doc.Clear();
        // Clear drops the over-bound flag along with the records; the budget's counts are not
        // checked after it.
        EXPECT_FALSE(doc.recordsOverBound);
    }
}

}  // namespace
