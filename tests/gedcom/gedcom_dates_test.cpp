/*
 * Checks _Gedcom::ConvertDate against a table of GEDCOM date phrases and their display forms, and
 * _Gedcom::IsNumber against a few strings. Each row is decoded from UTF-8 and converted on its
 * own, so the rows do not depend on each other. Expected forms write day-month-year with dashes
 * and put Polish words before a single date. An empty expected string means the phrase gives no
 * date.
 */
#include "gedcom/gedcom.h"

#include <gtest/gtest.h>

namespace {

// One table row, both sides as UTF-8 C strings; an empty expected string means ConvertDate must
// return an empty QString.
struct DateCase {
    const char* gedcom;
    const char* expected;
};

// A dual year reads as the later year only when the digits after the slash end the next year:
// "1699/00" gives 1700 because 1700 ends in "00", and "1659/0" gives 1660. Any other slash is kept
// as written when it stands alone, and it empties the result inside a qualifier or range. Text
// that is not read as a date is either dropped ("ABCD") or kept as written ("1 JANUARY 1900"). An
// INT phrase keeps its words but comes back in upper case.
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
    {"BET 1900", ""},
    {"EST", ""},
    {"1 JANUARY 1900", "1 JANUARY 1900"},
    {"INT 1900 (okolo)", "INT 1900 (OKOLO)"},
    {"12.01.1900", "12.01.1900"},
    {"190", "190"},
    {"-123", "-123"},
    {"", ""},
    {"bet 3 may 1900 and 1 jun 1901", "03-05-1900 - 01-06-1901"},
    // Every month of the table.
    {"14 FEB 1901", "14-02-1901"},
    {"15 APR 1902", "15-04-1902"},
    {"16 JUL 1903", "16-07-1903"},
    {"17 AUG 1904", "17-08-1904"},
    {"18 SEP 1905", "18-09-1905"},
    {"19 OCT 1906", "19-10-1906"},
    {"20 NOV 1907", "20-11-1907"},
    {"SEP 1908", "09-1908"},
    {"OCT 1909", "10-1909"},
    // Dual-dated years are read as the later year.
    {"21 JAN 1652/53", "21-01-1653"},
    {"27 OCT 1699/00", "27-10-1700"},
    {"9 FEB 1657/58", "09-02-1658"},
    {"2 FEB 1652/3", "02-02-1653"},
    {"12 MAR 1637/1638", "12-03-1638"},
    {"JAN 1740/41", "01-1741"},
    {"1741/42", "1742"},
    {"1659/0", "1660"},
    {"ABT 1103/1104", "około 1104"},
    {"BEF 3 JAN 1742/43", "przed 03-01-1743"},
    {"BET 5 APR 1712/13 AND 28 SEP 1714/15", "05-04-1713 - 28-09-1715"},
    {"FROM 1652/53 TO 1699/00", "1653 - 1700"},
    // Not a dual year: any other number after the slash means "one or the other" and gives no year.
    {"1056/1060", "1056/1060"},
    {"ABT 1103/1105", ""},
    {"BET 1103/1105 AND 1110", ""},
    {"1652/51", "1652/51"},
    {"1652/5", "1652/5"},
    {"1652/54", "1652/54"},
    {"12 MAR 1637/1639", "12-03-1637/1639"},
    {"1699/01", "1699/01"},
    {"1659/1", "1659/1"},
    {"BET 1700/05 AND 1710", ""},
    {"1652/52", "1652/52"},
    {"12 MAR 1660/1652", "12-03-1660/1652"},
    {"1652/053", "1652/053"},
    {"935/950", "935/950"},
    {"11652/53", "11652/53"},
    // A part without a year gives no date: never a qualifier alone, never a range with one end.
    {"CAL 1652/50", ""},
    {"EST 1815/1818", ""},
    {"BEF 1056/1060", ""},
    {"AFT 1715/17", ""},
    {"TO 1700/02", ""},
    {"FROM 1700/02", ""},
    {"ABT 3 MAR 1103/1105", ""},
    {"BET 1056/1060 AND 1070", ""},
    {"BET 1060 AND 1056/1070", ""},
    {"FROM 1700/05 TO 1710", ""},
    {"FROM 1700 TO 1710/12", ""},
    {"ABT ABCD", ""},
    {"BEF 30 FEB 1730", ""},
    {"BET 1900 AND ABCD", ""},
    {"BET 1900 AND", ""},
    {"FROM 1900 TO", ""},
    {"BET AND 1900", ""},
    {"FROM TO 1900", ""},
    {"BET AND", ""},
    {"INT 1103/1105 (about)", "INT 1103/1105 (ABOUT)"},
    // Their good neighbours.
    {"AFT 1715/16", "po 1716"},
    {"TO 1700/01", "do 1701"},
    {"FROM 1710/11 TO 1712/13", "1711 - 1713"},
    {"BET 1057 AND 1071", "1057 - 1071"},
    {"INT 1770 (about)", "INT 1770 (ABOUT)"},
    // Runs of blanks or tabs between the parts read as one blank.
    {"ABT    DEC 1473", "około 12-1473"},
    {"BEF  8 JUL 1337", "przed 08-07-1337"},
    {"AFT  1 OCT 1361", "po 01-10-1361"},
    {"12  JAN  1900", "12-01-1900"},
    {"BET  1900  AND  3  MAY  1910", "1900 - 03-05-1910"},
    {"FROM  JAN 1900  TO  1910", "01-1900 - 1910"},
    {"TO   1910", "do 1910"},
    {"12\tJAN \t1900", "12-01-1900"},
    {"ABT\t1900", "około 1900"},
};

// One test walks the whole table with EXPECT_EQ rather than ASSERT, so a bad row does not hide the
// rows after it.
TEST(GedcomDates, ConvertsTheTableOfForms)
{
    // Streaming c.gedcom into the expectation prints the input phrase next to any failure, which
    // names the failing row.
    for (const DateCase& c : kDates)
        EXPECT_EQ(_Gedcom::ConvertDate(QString::fromUtf8(c.gedcom)), QString::fromUtf8(c.expected)) << c.gedcom;
}

// Besides plain and signed decimal, a leading '$' marks hexadecimal digits. An empty string and
// digits mixed with a letter are rejected.
TEST(GedcomDates, IsNumberAcceptsSignedDecimalAndDollarHex)
{
    EXPECT_TRUE(_Gedcom::IsNumber("1900"));
    EXPECT_TRUE(_Gedcom::IsNumber("-123"));
    // "$1F" passes as hexadecimal, while "ABCD" without the '$' fails even though its letters
    // could be read as hex digits.
    EXPECT_TRUE(_Gedcom::IsNumber("$1F"));
    EXPECT_FALSE(_Gedcom::IsNumber("ABCD"));
    EXPECT_FALSE(_Gedcom::IsNumber(""));
    EXPECT_FALSE(_Gedcom::IsNumber("19x0"));
}

}  // namespace
