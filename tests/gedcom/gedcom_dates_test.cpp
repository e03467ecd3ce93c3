#include "gedcom/gedcom.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    const char* gedcom;
    const char* expected;
};

constexpr DateCase kDates[] = {
    {"12 JAN 1900", "12-01-1900"},
    {"1 jan 1900", "01-01-1900"},
    {"5 DEC 1899", "05-12-1899"},
    {"JAN 1900", "01-1900"},
    {"DEC 1900", "12-1900"},
    {"1900", "1900"},
    {"ABCD", ""},
    {"ABT 1900", "około 1900"},
    {"CAL 1900", "około 1900"},
    {"EST 1900", "około 1900"},
    {"ABT JAN 1900", "około 01-1900"},
    {"BEF 1 MAR 1900", "przed 01-03-1900"},
    {"AFT 1900", "po 1900"},
    {"TO 1910", "do 1910"},
    {"FROM 1900", "od 1900"},
    {"FROM 1900 TO 1910", "1900 - 1910"},
    {"FROM 1 JAN 1900 TO 5 MAR 1910", "01-01-1900 - 05-03-1910"},
    {"FROM JAN 1900 TO DEC 1900", "01-1900 - 12-1900"},
    {"BET 1900 AND 1910", "1900 - 1910"},
    {"BET 1900", "-  1900"},
    {"EST", "około"},
    {"1 JANUARY 1900", "1 JANUARY 1900"},
    {"INT 1900 (okolo)", "INT 1900 (OKOLO)"},
    {"12.01.1900", "12.01.1900"},
    {"190", "190"},
    {"-123", "-123"},
    {"", ""},
    {"bet 3 may 1900 and 1 jun 1901", "03-05-1900 - 01-06-1901"},
};

TEST(GedcomDates, ConvertsTheTableOfForms)
{
    for (const DateCase& c : kDates)
        EXPECT_EQ(_Gedcom::ConvertDate(QString::fromUtf8(c.gedcom)), QString::fromUtf8(c.expected)) << c.gedcom;
}

TEST(GedcomDates, IsNumberAcceptsSignedDecimalAndDollarHex)
{
    EXPECT_TRUE(_Gedcom::IsNumber("1900"));
    EXPECT_TRUE(_Gedcom::IsNumber("-123"));
    EXPECT_TRUE(_Gedcom::IsNumber("$1F"));
    EXPECT_FALSE(_Gedcom::IsNumber("ABCD"));
    EXPECT_FALSE(_Gedcom::IsNumber(""));
    EXPECT_FALSE(_Gedcom::IsNumber("19x0"));
}

}  // namespace
