/*
 * Tests the loader of _Gedcom. LoadBytes detects the encoding and byte-order mark, ends lines on
 * CR, LF or CR LF, and cleans each line. SplitLine cuts a line into level, tag and value and keeps
 * state between calls, so a line without a level continues the one before it. The later tests go
 * through ParseGedcomText from the support header to reach records, sub-line lookups and progress
 * reports. Two local helpers turn loaded lines into a QStringList and build UTF-16 input bytes.
 */
#include "gedcom_test_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Converts each entry of doc.lines with toString so whole files compare as one QStringList; a
// document with no lines gives an empty list.
QStringList LinesOf(const _Gedcom& doc)
{
    QStringList out;
    for (int i = 0; i < doc.lines.size(); ++i)
        out << doc.lines.at(i).toString();
    return out;
}

// Raw file bytes and the lines LoadBytes is expected to keep from them.
struct FilterCase {
    QByteArray bytes;
    QStringList lines;
};

// The cases show the filter's rules: outer blanks are trimmed, empty lines are dropped, a tab
// becomes a blank, NUL becomes '?' and DEL is removed.
TEST(GedcomLoader, CleansLinesByTheByteFilter)
{
    // The NUL case passes its length, 12, because a QByteArray built from a char pointer would
    // stop at the NUL. The literal is split after \x7f so that 'c' is not read as another hex
    // digit.
    const FilterCase cases[] = {
        {"", {}},
        {"0 HEAD\r\n1 CHAR UTF-8\r\n0 TRLR\r\n", {"0 HEAD", "1 CHAR UTF-8", "0 TRLR"}},
        // CR only and LF only line ends.
        {"0 HEAD\r1 CHAR UTF-8\r0 TRLR\r", {"0 HEAD", "1 CHAR UTF-8", "0 TRLR"}},
        {"0 HEAD\n1 CHAR UTF-8\n0 TRLR\n", {"0 HEAD", "1 CHAR UTF-8", "0 TRLR"}},
        // A bare LF not before "digit blank" joins text wrapped by another program.
        {"1 NOTE abc\ndef\r\n2 CONT x", {"1 NOTE abcdef", "2 CONT x"}},
        {"1 NAME Jan\n1 SEX M", {"1 NAME Jan", "1 SEX M"}},
        // Two-digit levels end the line before them too; a wrap before "123 " still joins.
        {"9 NOTE a\n10 CONC b\n11 CONT c\n123 d\n1 SEX M",
         {"9 NOTE a", "10 CONC b", "11 CONT c123 d", "1 SEX M"}},
        {"1 NOTE a\tb\r\n1 NOTE c", {"1 NOTE a b", "1 NOTE c"}},
        {QByteArray("1 NOTE a\0b\x7f" "c", 12), {"1 NOTE a?bc"}},
        {"  1 NAME Jan  \r\n\r\n   \r\n", {"1 NAME Jan"}},
        // A two-byte character split by a line break comes out whole.
        {"0 HEAD\r\n1 CHAR UTF-8\r\n1 NOTE \xC5\n\x82" "a\r\n", {"0 HEAD", "1 CHAR UTF-8", "1 NOTE ła"}},
    };
    for (const FilterCase& c : cases) {
        // A new document for each case keeps the lines of one case out of the next.
        _Gedcom doc;
        doc.LoadBytes(c.bytes);
        EXPECT_EQ(LinesOf(doc), c.lines) << c.bytes.toStdString();
    }
}

// UTF-16 bytes of the given units, in either order, with or without the byte-order mark.
QByteArray Utf16Bytes(QStringView units, bool bigEndian, bool mark)
{
    // Writes each 16-bit unit as two bytes in the chosen order: 'J' (0x004A) becomes 00 4A
    // big-endian and 4A 00 little-endian. Units are copied without checking, so a lone surrogate
    // reaches the loader as it is.
    QByteArray bytes;
    if (mark)
        bytes.append(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : units) {
        const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? hi : lo);
        bytes.append(bigEndian ? lo : hi);
    }
    return bytes;
}

// Half a letter would go into the project, which could then not be opened.
TEST(GedcomLoader, Utf16HalfLettersBecomeReplacementsAndASplitPairJoins)
{
    // This builds the emoji as the surrogate pair D83D DE00, the same two units the cases write
    // out one at a time.
    const QString smile = QString::fromUtf16(u"\U0001F600");
    const QString bad = QString(QChar::ReplacementCharacter);
    // The body is a QStringView over a u"" literal because the cases need lone surrogate units,
    // which UTF-8 text could not hold.
    struct Case {
        const char* name;
        QStringView body;  // after "0 HEAD" CR LF
        QStringList lines;
    };
    // The cases show the rules: a pair split by a single CR, LF or CR LF joins on the first line.
    // A bare LF also merges the two lines. With two breaks between them, each half becomes U+FFFD.
    const Case cases[] = {
        {"halves standing alone", u"1 NAME Jan\xDC00 /Ko\xD800wal/\r\n0 TRLR\r\n",
         {"1 NAME Jan" + bad + " /Ko" + bad + "wal/", "0 TRLR"}},
        {"a whole pair", u"1 NAME Ko\xD83D\xDE00wal\r\n", {"1 NAME Ko" + smile + "wal"}},
        {"a pair split by CR LF", u"1 NAME Ko\xD83D\r\n\xDE00wal\r\n", {"1 NAME Ko" + smile, "wal"}},
        {"a pair split by CR", u"1 NAME Ko\xD83D\r\xDE00wal\r", {"1 NAME Ko" + smile, "wal"}},
        {"a pair split by a bare LF", u"1 NAME Ko\xD83D\n\xDE00wal\r\n", {"1 NAME Ko" + smile + "wal"}},
        {"a pair split by two line breaks", u"1 NAME Ko\xD83D\r\n\r\n\xDE00wal\r\n",
         {"1 NAME Ko" + bad, bad + "wal"}},
        {"a high half at a name's end", u"1 NAME Jan /Kowal/\xD83D\r\n1 SEX M\r\n",
         {"1 NAME Jan /Kowal/" + bad, "1 SEX M"}},
        {"a high half before a line with a level", u"1 NOTE a\xD83D\n1 SEX M", {"1 NOTE a" + bad, "1 SEX M"}},
        {"a high half ending the file", u"1 NAME Jan\xD83D", {"1 NAME Jan" + bad}},
        {"the low half before the high", u"1 NAME \xDE00\xD83D\r\n1 SEX M\r\n", {"1 NAME " + bad + bad, "1 SEX M"}},
    };
    for (const Case& c : cases) {
        // Each case runs four ways, in both byte orders with and without a mark, and must give the
        // same lines every time, so the loader has to recognise UTF-16 even without a mark.
        for (const bool bigEndian : {false, true}) {
            for (const bool mark : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.name << (bigEndian ? " BE" : " LE") << (mark ? " BOM" : ""));
                _Gedcom doc;
                doc.LoadBytes(Utf16Bytes(QStringLiteral("0 HEAD\r\n") + c.body.toString(), bigEndian, mark));
                EXPECT_EQ(LinesOf(doc), QStringList{"0 HEAD"} + c.lines);
                // A lone surrogate that was not replaced would fail isValidUtf16 here even if it
                // matched the expected text.
                for (const QString& line : LinesOf(doc))
                    EXPECT_TRUE(line.isValidUtf16());
            }
        }
    }
}

TEST(GedcomLoader, KeepsTheFirstLineOfAFileWithoutByteOrderMark)
{
    // Only a real byte-order mark is skipped: the first record line is not cut.
    _Gedcom doc;
    // Without a mark the first bytes are record text, and none of them may be dropped as a mark.
    doc.LoadBytes("0 @I1@ INDI\r\n1 NAME Jan /Nowak/\r\n0 TRLR\r\n");
    EXPECT_EQ(LinesOf(doc).value(0), "0 @I1@ INDI");
    // Reloading the same document with a UTF-8 mark leaves only the new line, so LoadBytes
    // replaces earlier lines rather than adding to them.
    doc.LoadBytes("\xEF\xBB\xBF" "0 HEAD\r\n");
    EXPECT_EQ(LinesOf(doc), QStringList{"0 HEAD"});
}

TEST(GedcomLoader, KeepsThreeAndFourByteCharacters)
{
    _Gedcom doc;
    // The euro sign takes three UTF-8 bytes and the emoji takes four; both must come back as the
    // same characters.
    doc.LoadBytes("0 HEAD\r\n1 CHAR UTF-8\r\n1 NOTE 5 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(LinesOf(doc).value(2), QString::fromUtf8("1 NOTE 5 € \xF0\x9F\x98\x80"));
}

struct SplitCase {
    const char* line;
    const char* level;
    const char* tag;
    const char* value;
};

TEST(GedcomLoader, SplitsLinesIntoLevelTagAndValue)
{
    // Cases run in order: continuation lines depend on the line before.
    const SplitCase cases[] = {
        {"2  GIVN Jan", "2", "GIVN", "Jan"},
        {"0 @I1@ INDI", "0", "@I1@", "INDI"},
        {"0 @N1@ NOTE Text", "0", "@N1@", "NOTE Text"},
        {"1 NOTE First part", "1", "NOTE", "First part"},
        {"second part of it", "2", "CONC", "second part of it"},
        {"and more", "2", "CONC", "and more"},
        {"1 OCCU rolnik", "1", "OCCU", "rolnik"},
        {"i kowal", "1", "OCCU", "i kowal"},
        {"Kowalski", "1", "OCCU", "Kowalski"},
        {"1 BIRT", "1", "BIRT", ""},
        // Below the deepest level a continuation stays at it.
        {"2147483647 NOTE a", "2147483647", "NOTE", "a"},
        {"b", "2147483647", "CONC", "b"},
    };
    // One document serves all cases because SplitLine remembers the last line. After NOTE a bare
    // line becomes CONC one level deeper, while after OCCU it stays at level 1 under OCCU.
    _Gedcom doc;
    for (const SplitCase& c : cases) {
        QString level, tag, value;
        doc.SplitLine(QString::fromUtf8(c.line), level, tag, value);
        EXPECT_EQ(level, c.level) << c.line;
        EXPECT_EQ(tag, c.tag) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST(GedcomLoader, CutsTheTextAfterTheLevelAt1024Characters)
{
    _Gedcom doc;
    QString level, tag, value;
    // The 1024 includes the blank after the level: " NOTE " is 6 characters, so 1018 of the 2000
    // x's are kept.
    doc.SplitLine("1 NOTE " + QString(2000, 'x'), level, tag, value);
    EXPECT_EQ(value.size(), 1024 - 6);
}

// A letter outside the basic plane is two UTF-16 units; a cut between them would leave half a letter, which
// the project written from it could not hold.
TEST(GedcomLoader, CutsLongTextBetweenLetters)
{
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        const char* name;
        QStringList lines; // the last one is cut
        QString value;
    };
    // The first case has 6 + 1017 = 1023 units before the emoji, so its second unit would be the
    // 1025th and the whole emoji is dropped. A continuation line has no level, so the limit
    // applies to the whole line. In the third case 6 + 1016 + 2 ends exactly at 1024, so the emoji
    // stays and only 'z' is cut.
    const Case cases[] = {
        {"a line with its tag", {"1 NOTE " + QString(1017, 'x') + smile}, QString(1017, 'x')},
        {"a line that goes on the text before", {"1 NOTE a", QString(1023, 'y') + smile + "z"}, QString(1023, 'y')},
        {"a letter wholly within the limit", {"1 NOTE " + QString(1016, 'x') + smile + "z"},
         QString(1016, 'x') + smile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _Gedcom doc;
        QString level, tag, value;
        // Every line is split so the earlier ones set the continuation state; only the value of
        // the last line is checked.
        for (const QString& line : c.lines)
            doc.SplitLine(line, level, tag, value);
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(value.isValidUtf16());
    }
}

TEST(GedcomLoader, SetsTheAgelongFlagOnlyForTheExactSourceName)
{
    // The match is case-sensitive: the lower-case spelling leaves the flag false.
    EXPECT_TRUE(ParseGedcomText("0 HEAD\n1 SOUR AgelongTree\n0 TRLR\n")->agelongTree);
    EXPECT_FALSE(ParseGedcomText("0 HEAD\n1 SOUR agelongtree\n0 TRLR\n")->agelongTree);
}

TEST(GedcomLoader, LookupsBelowALine)
{
    auto doc = ParseGedcomText("0 @I1@ INDI\n"       // 0
                               "1 BIRT\n"             // 1
                               "2 SOUR @S1@\n"        // 2
                               "3 DATE 1899\n"        // 3
                               "2 DATE 1900\n"        // 4
                               "2 NOTE a\n"           // 5
                               "3 CONC b\n"           // 6
                               "3 CONT c\n"           // 7
                               "1 DEAT\n"             // 8
                               "3 NOTE deep\n"        // 9
                               "1 NOTE late\n"        // 10
                               "0 TRLR\n");
    // Any depth, first match wins...
    EXPECT_EQ(doc->FindSubTagValue(2, u"DATE", 1), "1899");
    // ...while an event's own date is its direct sub-line.
    EXPECT_EQ(doc->FindOwnTagValue(2, u"DATE", 1), "1900");
    EXPECT_EQ(doc->FindSubTagValue(2, u"PLAC", 1), "");
    // CONC joins its text with no separator and CONT starts a new line with CR LF, so the note a,
    // b, c reads "ab\r\nc".
    EXPECT_EQ(doc->ReadEventNote(2, 1, 2), "ab\r\nc");
    EXPECT_EQ(doc->ReadEventNote(9, 1, 2), "");
    EXPECT_EQ(doc->ReadEventNote(10, 1, 1), "late");
}

TEST(GedcomLoader, JoinText)
{
    // A separator is added only when both sides are non-empty; an empty side gives the other side
    // unchanged.
    EXPECT_EQ(JoinText("", "\r\n", "x"), "x");
    EXPECT_EQ(JoinText("a", "; ", ""), "a");
    EXPECT_EQ(JoinText("a", "; ", "b"), "a; b");
}

TEST(GedcomLoader, MissingFileFailsWithAMessage)
{
    _Gedcom doc;
    // A failed open returns false, names the file in lastError and leaves no lines behind.
    EXPECT_FALSE(doc.LoadFile("/nonexistent/tree.ged"));
    EXPECT_TRUE(doc.lastError.contains("tree.ged"));
    EXPECT_EQ(doc.lines.size(), 0);
}

TEST(GedcomLoader, AFileWithoutTrailerLosesNoRecord)
{
    const char* lastRecords[] = {
        "0 @I2@ INDI\n1 NAME Anna /Nowak/\n",
        "0 @F1@ FAM\n1 HUSB @I1@\n",
        "0 @S1@ SOUR\n1 TITL Akta\n",
        "0 @N1@ NOTE\n1 CONC Ala\n",
        "0 @P1@ Picture\n1 PATH a.jpg\n",
    };
    // Every record kind that can end a file without 0 TRLR must still be counted, so each file
    // gives I1 plus its last record, which makes 2.
    for (const char* last : lastRecords) {
        auto doc = ParseGedcomText(QString("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n") + last);
        EXPECT_EQ(doc->persons.size() + doc->families.size() + doc->sources.size() + doc->notes.size()
                      + doc->pictures.size(),
                  2u)
            << last;
    }
    auto doc = ParseGedcomText("0 HEAD\n0 @I1@ INDI\n1 NAME Jan /Nowak/\n1 BIRT\n2 DATE 1 MAR 1900");
    ASSERT_EQ(doc->persons.size(), 1u);
    // With no final newline, the DATE line still counts: lastLine 4 is its index after HEAD, INDI,
    // NAME and BIRT.
    EXPECT_EQ(doc->persons[0].birthDate, "01-03-1900");
    EXPECT_EQ(doc->persons[0].lastLine, 4);
}

TEST(GedcomLoader, ReportsProgressPerStage)
{
    // The list is static so the captureless lambda can reach it. It is cleared so a repeated run
    // starts empty.
    static std::vector<std::pair<int, int>> seen;
    seen.clear();
    _Gedcom doc;
    // Each report packs position and total into one number: stage 1 at position 0 of 2 lines gives
    // 2, and stage 3 at position 2 of 2 gives 202.
    doc.progressCallback = [](int stage, int position, int total) { seen.emplace_back(stage, position * 100 + total); };
    doc.LoadBytes("0 HEAD\r\n0 TRLR\r\n");
    doc.ParseRecords();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(1, 2));
    // Every scan ends by reporting the line total as its position.
    EXPECT_EQ(seen.back(), std::make_pair(3, 202));
}

}  // namespace
