/*
 * Tests __YKData, the date of a person's record. It reads the compact data-file form: "#", a
 * qualifier code, DDMMYYYY and an optional "-DDMMYYYY" second part. It also reads free text with
 * qualifier words in Polish, English or signs. ToText writes the date back; its first flag keeps
 * only years, and its second adds a no-break space and "r." after each shown date. SortKey and the
 * helpers for qualifiers and date parts are checked too. Each test runs with gFormatDaty set by
 * the fixture and restored afterwards.
 */
#include "genealogy/ykdata.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Joins "r." to the date before it; expected texts are built from this character.
const QString kNbsp(QChar(0x00A0));

// Full dates in a fixed numeric format, so that the texts do not depend on the machine's locale.
class YKDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global format is saved so a test's own change does not reach later tests.
        saved_ = gFormatDaty;
        gFormatDaty = QStringLiteral("dd-MM-yyyy");
    }
    void TearDown() override { gFormatDaty = saved_; }
    QString saved_;
};

// Both helpers parse into a fresh object, so no earlier parse carries over.
__YKData FromYK(const QString& text)
{
    __YKData d;
    d.FromYKString(text);
    return d;
}

__YKData FromFree(const QString& text)
{
    __YKData d;
    d.FromText(text);
    return d;
}

// A 0 day, month or year means that part was not given.
struct YKCase {
    const char* attribute;
    char qualifier;
    int day1, month1, year1;
    int day2, month2, year2;
    const char* full;     // ToText(false, false)
    const char* yearOnly; // ToText(true, false)
};

TEST_F(YKDataTest, ReadsDataFileAttributes)
{
    // "#401011900-31121910" reads as code '4' with 01.01.1900 and 31.12.1910 and is shown as "od
    // 01-01-1900 do 31-12-1910". Its year-only text keeps the first part with its word, "od 1900".
    // Codes 6 and 7 share "około". The 31 February row also expects code '1' although its
    // attribute has '2'.
    const YKCase cases[] = {
        {"#100001900", '1', 0, 0, 1900, 0, 0, 0, "1900", "1900"},
        {"#115051900", '1', 15, 5, 1900, 0, 0, 0, "15-05-1900", "1900"},
        {"#100051900", '1', 0, 5, 1900, 0, 0, 0, "05-1900", "1900"},
        {"#200001900", '2', 0, 0, 1900, 0, 0, 0, "przed 1900", "przed 1900"},
        {"#300001900", '3', 0, 0, 1900, 0, 0, 0, "po 1900", "po 1900"},
        {"#401011900-31121910", '4', 1, 1, 1900, 31, 12, 1910, "od 01-01-1900 do 31-12-1910", "od 1900"},
        {"#400001900-00001910", '4', 0, 0, 1900, 0, 0, 1910, "od 1900 do 1910", "od 1900"},
        {"#400051900-00061910", '4', 0, 5, 1900, 0, 6, 1910, "od 05-1900 do 06-1910", "od 1900"},
        {"#500001900", '5', 0, 0, 1900, 0, 0, 0, "do 1900", "do 1900"},
        {"#600001900", '6', 0, 0, 1900, 0, 0, 0, "około 1900", "około 1900"},
        {"#700001900", '7', 0, 0, 1900, 0, 0, 0, "około 1900", "około 1900"},
        {"#800001900-00001910", '8', 0, 0, 1900, 0, 0, 1910, "od około 1900 do około 1910", "od około 1900"},
        {"#900001900", '9', 0, 0, 1900, 0, 0, 0, "do około 1900", "do około 1900"},
        {"#000001900-00001910", '0', 0, 0, 1900, 0, 0, 1910, "od około 1900 do 1910", "od około 1900"},
        {"#A00001900", 'A', 0, 0, 1900, 0, 0, 0, "? 1900", "? 1900"},
        {"#X00001900", 'X', 0, 0, 1900, 0, 0, 0, "1900", "1900"}, // unknown code: no word
        // A range under the exact code has no separator.
        {"#101011900-31121910", '1', 1, 1, 1900, 31, 12, 1910, "01-01-190031-12-1910", "1900"},
        // 31 February clears the whole date.
        {"#231021900", '1', 0, 0, 0, 0, 0, 0, "", ""},
        // A broken second half empties only the second part.
        {"#401011900-3112abcd", '4', 1, 1, 1900, 0, 0, 0, "od 01-01-1900", "od 1900"},
        // Years are capped to 3000 before the date is formed.
        {"#115035000", '1', 15, 3, 3000, 0, 0, 0, "15-03-3000", "3000"},
        // A qualified date without a year has no year-only text.
        {"#200050000", '2', 0, 5, 0, 0, 0, 0, "przed 05", ""},
        // Not the compact form: read as free text.
        {"1900", '1', 0, 0, 1900, 0, 0, 0, "1900", "1900"},
        {"", '1', 0, 0, 0, 0, 0, 0, "", ""},
    };
    // None of these rows sets Undetermined.
    for (const YKCase& c : cases) {
        SCOPED_TRACE(c.attribute);
        const __YKData d = FromYK(QString::fromUtf8(c.attribute));
        EXPECT_EQ(d.Qualifier, c.qualifier);
        EXPECT_EQ(d.First.Day, c.day1);
        EXPECT_EQ(d.First.Month, c.month1);
        EXPECT_EQ(d.First.Year, c.year1);
        EXPECT_EQ(d.Second.Day, c.day2);
        EXPECT_EQ(d.Second.Month, c.month2);
        EXPECT_EQ(d.Second.Year, c.year2);
        EXPECT_FALSE(d.Undetermined);
        EXPECT_EQ(d.ToText(false, false), QString::fromUtf8(c.full));
        EXPECT_EQ(d.ToText(true, false), QString::fromUtf8(c.yearOnly));
    }
}

TEST_F(YKDataTest, FullDateKeepsItsCalendarValue)
{
    // Value counts days from 30 December 1899: 1 January 1900 is 2 and 31 December 1910 is 4018,
    // while 05-1900, which has no day, keeps 0.
    const __YKData d = FromYK(QStringLiteral("#401011900-31121910"));
    EXPECT_EQ(d.First.Value, double(QDate(1899, 12, 30).daysTo(QDate(1900, 1, 1))));
    EXPECT_EQ(d.Second.Value, double(QDate(1899, 12, 30).daysTo(QDate(1910, 12, 31))));
    EXPECT_EQ(FromYK(QStringLiteral("#100051900")).First.Value, 0.0);
}

TEST_F(YKDataTest, UndeterminedDateShowsNN)
{
    // "#NN#" is not empty, shows "N.N." whatever the flags, and sorts at -1, just above an empty
    // date's -2.
    const __YKData d = FromYK(QStringLiteral("#NN#"));
    EXPECT_TRUE(d.Undetermined);
    EXPECT_FALSE(d.IsEmpty());
    EXPECT_EQ(d.ToText(false, false), QStringLiteral("N.N."));
    EXPECT_EQ(d.ToText(true, true), QStringLiteral("N.N."));
    EXPECT_EQ(d.SortKey(), -1);
}

// The date value of a part without month or year is 0, which is 30 December 1899.
TEST_F(YKDataTest, DayWithoutMonthOrYearIsNotShownAsTheZeroDate)
{
    struct Case {
        const char* attribute;
        const char* full;
    } cases[] = {
        {"#115000000", ""},
        {"#115001900", "1900"},
        {"#115050000", "05"},
        {"#400001900-15000000", "od 1900"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The suffix is cut out to compare the bare text; "#115050000", with day 15, month 5 and
        // no year, shows "05" with the day dropped.
        const QString text = FromYK(QString::fromUtf8(c.attribute)).ToText(false, true).replace(kNbsp + "r.", "");
        EXPECT_EQ(text, QString::fromUtf8(c.full));
        EXPECT_FALSE(text.contains(QStringLiteral("1899")));
    }
}

TEST_F(YKDataTest, SuffixFollowsEveryShownDate)
{
    // Each end of a range gets its own suffix, and the year-only text gets one too.
    EXPECT_EQ(FromYK(QStringLiteral("#200001900")).ToText(true, true), QStringLiteral("przed 1900") + kNbsp + "r.");
    EXPECT_EQ(FromYK(QStringLiteral("#400001900-00001910")).ToText(false, true),
              QStringLiteral("od 1900") + kNbsp + "r. do 1910" + kNbsp + "r.");
    EXPECT_EQ(FromYK(QStringLiteral("#115051900")).ToText(false, true), QStringLiteral("15-05-1900") + kNbsp + "r.");
    EXPECT_EQ(FromYK(QStringLiteral("#100051900")).ToText(false, true), QStringLiteral("05-1900") + kNbsp + "r.");
    EXPECT_EQ(FromYK(QStringLiteral("#100051900")).ToText(true, true), QStringLiteral("1900") + kNbsp + "r.");
}

TEST_F(YKDataTest, ReadsFreeText)
{
    // "ok." is not a known word, so "ok. 1900" keeps code '1' with year 1900. "1900-05" reads
    // nothing, "od około 1900" takes '4' but leaves year 0, and the joined words "odokoło" and
    // "dookoło" give '8' and '9'.
    struct Case {
        const char* text;
        char qualifier;
        int day1, month1, year1;
        int year2;
    } cases[] = {
        {"1900 - 1910", '4', 0, 0, 1900, 1910},
        {"15.05.1900 - 06.1910", '4', 15, 5, 1900, 1910},
        {"około 1900", '7', 0, 0, 1900, 0},
        {"ok. 1900", '1', 0, 0, 1900, 0},
        {"05-1900", '1', 0, 5, 1900, 0},
        {"1900-05", '1', 0, 0, 0, 0},
        {"", '1', 0, 0, 0, 0},
        {"od około 1900", '4', 0, 0, 0, 0},
        {"odokoło 1900", '8', 0, 0, 1900, 0},
        {"dookoło 1900", '9', 0, 0, 1900, 0},
        {"przed 15.05.1900", '2', 15, 5, 1900, 0},
        {"po 1900", '3', 0, 0, 1900, 0},
        {"od 1900", '4', 0, 0, 1900, 0},
        {"do 1900", '5', 0, 0, 1900, 0},
        {"~ 1900", '7', 0, 0, 1900, 0},
        {"? 1900", 'A', 0, 0, 1900, 0},
        {"about 1900", '7', 0, 0, 1900, 0},
        {"from 1900", '4', 0, 0, 1900, 0},
        {"to 1900", '5', 0, 0, 1900, 0},
        {"before 1900", '2', 0, 0, 1900, 0},
        {"< 1900", '2', 0, 0, 1900, 0},
        {"\u02C2 1900", '2', 0, 0, 1900, 0},
        {"after 1900", '3', 0, 0, 1900, 0},
        {"> 1900", '3', 0, 0, 1900, 0},
        {"\u02C3 1900", '3', 0, 0, 1900, 0},
        {"Przed 1900", '1', 0, 0, 1900, 0}, // words are case-sensitive
        {"  1900\t", '1', 0, 0, 1900, 0},   // the blank makes an empty word, the rest is read
        {"12345678901", '1', 0, 0, 0, 0},   // 11 characters
        {"po 190", '3', 0, 0, 0, 0},        // 3 characters after the word
        {"31.02.1900", '1', 0, 0, 0, 0},    // no such day
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const __YKData d = FromFree(QString::fromUtf8(c.text));
        EXPECT_EQ(d.Qualifier, c.qualifier);
        EXPECT_EQ(d.First.Day, c.day1);
        EXPECT_EQ(d.First.Month, c.month1);
        EXPECT_EQ(d.First.Year, c.year1);
        // Only the second part's year is checked here.
        EXPECT_EQ(d.Second.Year, c.year2);
    }
}

TEST_F(YKDataTest, FreeTextKeepsTheUndeterminedFlag)
{
    // FromText reports success and fills the year while leaving Undetermined as it was.
    __YKData d;
    d.Undetermined = true;
    EXPECT_TRUE(d.FromText(QStringLiteral("1900")));
    EXPECT_TRUE(d.Undetermined);
    EXPECT_EQ(d.First.Year, 1900);
}

TEST_F(YKDataTest, SortKeysOrderAYear)
{
    // A year sorts at year*440: before 1900 is 836000 - 2 = 835998, 15 May 1900 is 836000 + 5*32 +
    // 15 = 836175, and an empty date is -2.
    EXPECT_EQ(FromYK(QStringLiteral("#200001900")).SortKey(), 835998);
    EXPECT_EQ(__YKData().SortKey(), -2);
    EXPECT_EQ(FromYK(QStringLiteral("#115051900")).SortKey(), 1900 * 440 + 5 * 32 + 15);
    // Within one year: before, the year, every dated day, about (and other codes), after.
    const char* ordered[] = {"", "#NN#", "#200001900", "#100001900", "#101011900", "#131121900",
                             "#700001900", "#300001900", "#200001901"};
    // The start lies far below -2 so the empty date passes the first check.
    double previous = -1e9;
    for (const char* attribute : ordered) {
        SCOPED_TRACE(attribute);
        const double key = FromYK(QString::fromUtf8(attribute)).SortKey();
        EXPECT_GT(key, previous);
        previous = key;
    }
    // The second part never counts.
    EXPECT_EQ(FromYK(QStringLiteral("#400001900-00001910")).SortKey(),
              FromYK(QStringLiteral("#400001900-00001999")).SortKey());
}

TEST_F(YKDataTest, QualifierHelpers)
{
    // code starts as 'x' to show that an unknown word still writes '1'.
    char code = 'x';
    EXPECT_FALSE(QualifierFromWord(QStringLiteral("ok."), code));
    EXPECT_EQ(code, '1');
    EXPECT_TRUE(QualifierFromWord(QStringLiteral("około"), code));
    EXPECT_EQ(code, '7');
    __YKData d;
    d.Qualifier = '8';
    EXPECT_EQ(RangeSeparator(d), QStringLiteral(" do około "));
    d.Qualifier = '1';
    EXPECT_EQ(QualifierWord(d), QString());
    EXPECT_FALSE(d.HasQualifier());
    DatePart p;
    p.Month = 5;
    p.Year = 900;
    // TwoDigitText pads the month 5 to "05", while YearText leaves 900 unpadded.
    EXPECT_EQ(TwoDigitText(p), QStringLiteral("05"));
    EXPECT_EQ(YearText(p), QStringLiteral("900"));
    EXPECT_FALSE(IsYearOnly(p));
    // ClearPart empties day, month and year but keeps Value at 12; InitPart resets Value to 0 as
    // well.
    p.Value = 12;
    ClearPart(p);
    EXPECT_TRUE(IsPartEmpty(p));
    EXPECT_EQ(p.Value, 12);
    InitPart(p);
    EXPECT_EQ(p.Value, 0);
}

TEST_F(YKDataTest, FullDatesFollowTheDateFormat)
{
    // "#105031900" is 5 March 1900.
    const __YKData d = FromYK(QStringLiteral("#105031900"));
    // MMM is written through the system locale, so the expected text is built with it.
    gFormatDaty = QStringLiteral("d MMM yyyy");
    EXPECT_EQ(d.ToText(false, false), QLocale::system().toString(QDate(1900, 3, 5), QStringLiteral("d MMM yyyy")));
    gFormatDaty = QStringLiteral("mm/dd/yyyy"); // lower-case m is the month too
    EXPECT_EQ(d.ToText(false, false), QStringLiteral("03/05/1900"));
    // A quoted part is literal: "r." is kept without its quotes.
    gFormatDaty = QStringLiteral("dd-MM-yyyy \"r.\"");
    EXPECT_EQ(d.ToText(false, false), QStringLiteral("05-03-1900 r."));
}

} // namespace
