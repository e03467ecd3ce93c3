// Real GEDCOM files written by other programs (read from the shared test data, never copied here).
#include "gedcom_test_support.h"
#include "genealogy/ykdata.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Loads a file from the shared test data and parses its records. A failed load is reported through
// EXPECT_TRUE but does not stop the caller: ParseRecords still runs and the document is returned,
// so the caller's own checks then show what was read.
std::unique_ptr<_Gedcom> LoadShared(const QString& name)
{
    auto doc = std::make_unique<_Gedcom>();
    EXPECT_TRUE(doc->LoadFile(SharedGedcomDir() + "/" + name)) << name.toStdString();
    doc->ParseRecords();
    return doc;
}

// One row of expected results: the path below the shared directory, the number of persons
// ParseRecords must yield, and the charset the loader must detect.
struct CountCase {
    const char* file;
    size_t persons;
    GedcomCharset charset;
};

// Files that come in several encodings (the 555SAMPLE, willis and tgc55 groups) carry the same
// count in each of their rows, so a decoding fault that loses or splits records shows as a count
// mismatch. MINIMAL555.GED expects no persons at all.
constexpr CountCase kCounts[] = {
    {"555SAMPLE.GED", 3, GedcomCharset::Utf8},
    {"555SAMPLE16LE.GED", 3, GedcomCharset::Utf16LE},
    {"555SAMPLE16BE.GED", 3, GedcomCharset::Utf16BE},
    {"gedcom4j-willis.ged", 761, GedcomCharset::Utf8},
    {"gedcom4j-willis-ansel.ged", 761, GedcomCharset::Ansel},
    {"gedcom4j-willis-unicode-littleendian.ged", 761, GedcomCharset::Utf16LE},
    {"gedcom4j-willis-unicode-bigendian.ged", 761, GedcomCharset::Utf16BE},
    {"gedcom4j-ANSEL.GED", 35, GedcomCharset::Ansel},
    {"gedkeeper-test_ahn_ansi-win1250.ged", 2, GedcomCharset::Cp1250},
    {"gramps-sample.ged", 42, GedcomCharset::Utf8},
    {"allged.ged", 8, GedcomCharset::Ascii},
    {"royal92.ged", 3010, GedcomCharset::Ansel},
    {"tgc55/TGC55C.ged", 15, GedcomCharset::Ansel},
    {"tgc55/TGC55CLF.ged", 15, GedcomCharset::Ansel},
    {"tgc55/TGC551.ged", 15, GedcomCharset::Ansel},
    {"tgc55/TGC551LF.ged", 15, GedcomCharset::Ansel},
    {"MINIMAL555.GED", 0, GedcomCharset::Utf8},
    {"REMARR.GED", 3, GedcomCharset::Utf8},
    {"SSMARR.GED", 2, GedcomCharset::Utf8},
    {"maximal70.ged", 4, GedcomCharset::Utf8},
    {"pres2020.ged", 2322, GedcomCharset::Utf8},
    {"Queen.ged", 4683, GedcomCharset::Utf8},
    {"bourbon/bourbon.ged", 303, GedcomCharset::Utf8},
    {"kennedy/kennedy.ged", 208, GedcomCharset::Utf8},
    {"gedkeeper-test_ftb6_ansi-win1251.ged", 1, GedcomCharset::Cp1251},
    {"gedkeeper-test_agelong_ansel-win1251.ged", 19, GedcomCharset::Cp1251},
};

class GedcomPersonCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(GedcomPersonCount, OfRealFile)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    const auto doc = LoadShared(GetParam().file);
    EXPECT_EQ(doc->persons.size(), GetParam().persons);
    EXPECT_EQ(doc->charset, GetParam().charset);
}

// Each row becomes its own test, named after its file with every character outside A-Z, a-z and
// 0-9 turned into an underscore, because test names take no slashes or dots; tgc55/TGC55C.ged, for
// example, becomes tgc55_TGC55C_ged.
INSTANTIATE_TEST_SUITE_P(GedcomConformance, GedcomPersonCount, ::testing::ValuesIn(kCounts),
                         [](const ::testing::TestParamInfo<CountCase>& info) {
                             return QString::fromUtf8(info.param.file)
                                 .replace(QRegularExpression("[^A-Za-z0-9]"), "_")
                                 .toStdString();
                         });

// A negative index from FindPersonIndex becomes nullptr. The pointer is into doc.persons, so it is
// valid only while doc lives and its persons are not changed.
const _Osoba* FindByXref(const _Gedcom& doc, const QString& xref)
{
    const int i = doc.FindPersonIndex(xref);
    return i < 0 ? nullptr : &doc.persons[size_t(i)];
}

struct LetterCase {
    const char* file;
    const char* xref;
    const char* givenNames;
    const char* surname;
    const char* birthPlace;
};

// An empty birthPlace skips the birth place check. Trailing blanks in the given names are part of
// the expected value, so a trim in the name split would fail these rows.
const LetterCase kLetters[] = {
    {"gedkeeper-test_ahn_ansi-win1250.ged", "@I1@", "Stanisław", "Nowak", "Godziszów"},
    {"gedkeeper-test_ftb6_ansi-win1251.ged", "@I1@", "Иван Васильевич ", "Петров", ""},
    {"gedkeeper-test_agelong_ansel-win1251.ged", "@I1@", "Иван", "ОВЕЧКИН", ""},
    {"gramps-sample.ged", "@I0@", "Anna", "Hansdotter", "Löderup, Malmöhus Län, Sweden"},
    {"bourbon/bourbon.ged", "@I32@", "Philippe III ", "CAPET", ""},
    {"gedcom4j-ANSEL.GED", "@CHILD0@", "", "Special Characters 0",
     "slash l - uppercase (Ł), slash o - uppercase (Ø), slash d - uppercase (Đ), thorn - uppercase (Þ)"},
};

TEST(GedcomConformance, LettersSurviveEveryEncoding)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    for (const LetterCase& c : kLetters) {
        auto doc = LoadShared(c.file);
        const _Osoba* o = FindByXref(*doc, c.xref);
        // ASSERT ends the whole test at the first file whose person is missing, since the field
        // checks below would dereference null.
        ASSERT_NE(o, nullptr) << c.file;
        EXPECT_EQ(o->givenNames, QString::fromUtf8(c.givenNames)) << c.file;
        EXPECT_EQ(o->surname, QString::fromUtf8(c.surname)) << c.file;
        if (*c.birthPlace) {
            EXPECT_EQ(o->birthPlace, QString::fromUtf8(c.birthPlace)) << c.file;
        }
    }
    // The same win1250 file is loaded again to check a family place that holds letters outside
    // ASCII, as the person fields above do.
    auto ahn = LoadShared("gedkeeper-test_ahn_ansi-win1250.ged");
    ASSERT_EQ(ahn->families.size(), 1u);
    EXPECT_EQ(ahn->families[0].marrPlace, QString::fromUtf8("Janów Lubelski"));
}

// A maiden name stays the maiden name and names no given names, a married name beside it names the person; two
// years after a slash that are not a year and the next one are "one or the other" and give no year.
TEST(GedcomConformance, RealRecordsKeepWhatTheirNamesAndYearsMean)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    struct Case {
        const char* file;
        const char* xref;
        const char* givenNames;
        const char* maidenName;
    };
    const Case cases[] = {
        {"maximal70.ged", "@I2@", "Married Name", "Maiden Name"},
        {"royal92.ged", "@I1384@", "William_II Rufus ", ""},    // born 1056/1060
        {"royal92.ged", "@I1398@", "Matilda of_Boulogne ", ""}, // born ABT 1103/1105
    };
    // Each case is traced with its file and cross-reference, so a failure names the record. The
    // birth date is run through __YKData::FromText, and the case passes only when that leaves it
    // empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.xref);
        auto doc = LoadShared(c.file);
        const _Osoba* o = FindByXref(*doc, c.xref);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->givenNames, QString::fromUtf8(c.givenNames));
        EXPECT_EQ(o->maidenName, QString::fromUtf8(c.maidenName));
        __YKData birth;
        birth.FromText(o->birthDate);
        EXPECT_TRUE(birth.IsEmpty()) << o->birthDate.toStdString();
    }
}

// Joins the compared person fields into one string per person, with '|' between them, and sorts
// the list so that the comparison does not depend on the order in which the records were read.
QStringList PersonFields(const _Gedcom& doc)
{
    QStringList out;
    for (const _Osoba& o : doc.persons)
        out << o.xref + "|" + o.givenNames + "|" + o.surname + "|" + o.sex + "|" + o.birthDate + "|" + o.birthPlace
                   + "|" + o.deathDate + "|" + o.deathPlace;
    out.sort();
    return out;
}

TEST(GedcomConformance, WillisTreeIsTheSameInEveryEncoding)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    const QStringList expected = PersonFields(*LoadShared("gedcom4j-willis.ged"));
    // The reference must hold all 761 persons, or the per-encoding comparisons would only confirm
    // the same loss.
    ASSERT_EQ(expected.size(), 761);
    for (const char* file : {"gedcom4j-willis-ansel.ged", "gedcom4j-willis-unicode-littleendian.ged",
                             "gedcom4j-willis-unicode-bigendian.ged"}) {
        const QStringList fields = PersonFields(*LoadShared(file));
        EXPECT_EQ(fields, expected) << file;
    }
}

TEST(GedcomConformance, SampleFilesInUtf8AndUtf16Agree)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    const QStringList expected = PersonFields(*LoadShared("555SAMPLE.GED"));
    EXPECT_EQ(PersonFields(*LoadShared("555SAMPLE16LE.GED")), expected);
    EXPECT_EQ(PersonFields(*LoadShared("555SAMPLE16BE.GED")), expected);
}

TEST(GedcomConformance, TortureTestsReadAlikeWithEveryLineEnd)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    // Each pair is compared with each other rather than with fixed values; the test name says the
    // two files of a pair differ in their line ends.
    EXPECT_EQ(PersonFields(*LoadShared("tgc55/TGC55C.ged")), PersonFields(*LoadShared("tgc55/TGC55CLF.ged")));
    EXPECT_EQ(PersonFields(*LoadShared("tgc55/TGC551.ged")), PersonFields(*LoadShared("tgc55/TGC551LF.ged")));
}

TEST(GedcomConformance, PhotosOnRelativePathsAreFound)
{
    SKIP_WITHOUT_SHARED_TESTDATA();
    for (const char* file : {"bourbon/bourbon.ged", "kennedy/kennedy.ged"}) {
        auto doc = LoadShared(file);
        // links counts every media entry of every person, and found counts those whose file
        // QFileInfo::exists sees. A relative path is resolved against the working directory there,
        // so found rises only for entries whose path leads to a real file. Both counts are kept
        // per file, so each file needs at least one link that resolves.
        int found = 0, links = 0;
        for (const _Osoba& o : doc->persons)
            for (const _Multimedia& m : o.media) {
                ++links;
                found += QFileInfo::exists(m.file) ? 1 : 0;
            }
        EXPECT_GT(links, 0) << file;
        EXPECT_GT(found, 0) << file;
    }
}

}  // namespace
