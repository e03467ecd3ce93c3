#include "gedcom/gedcom_charset.h"
#include "gedcom_test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

namespace {

QStringList Fields(const _Gedcom& doc)
{
    QStringList out;
    for (const _Osoba& o : doc.persons)
        out << o.xref << o.givenNames << o.surname << o.sex << o.birthDate << o.birthPlace << o.deathPlace;
    for (const _Fam& f : doc.families)
        out << f.xref << f.husband << f.wife << f.marrPlace;
    return out;
}

TEST(GedcomCharset, OneTreeInEveryEncodingGivesTheSameRecords)
{
    const QStringList expected = Fields(*ParseGedcomBytes(TreeText("1 CHAR UTF-8\n").toUtf8()));
    ASSERT_TRUE(expected.contains("Żółkiewski"));
    ASSERT_TRUE(expected.contains("Józefa Ćwiklińska "));
    ASSERT_TRUE(expected.contains("Źrebce"));
    for (const Variant& v : Variants()) {
        auto doc = ParseGedcomBytes(v.bytes);
        EXPECT_EQ(Fields(*doc), expected) << v.label;
        EXPECT_EQ(doc->charset, v.charset) << v.label;
    }
}

TEST(GedcomCharset, CyrillicAndWesternCodePages)
{
    const QString russian = QString::fromUtf8("0 HEAD\r\n%DECL%"
                                              "0 @I1@ INDI\r\n1 NAME Иван Васильевич /Петров/\r\n"
                                              "1 BIRT\r\n2 PLAC Москва, Россия\r\n0 TRLR\r\n");
    for (const char* declaration : {"1 CHAR ANSI\r\n2 VERS 1251\r\n", "1 CHAR ANSI\r\n", "", "1 CHAR ANSEL\r\n"}) {
        auto doc = ParseGedcomBytes(Encode("windows-1251", QString(russian).replace("%DECL%", declaration)));
        ASSERT_EQ(doc->persons.size(), 1u) << declaration;
        EXPECT_EQ(doc->persons[0].surname, QString::fromUtf8("Петров")) << declaration;
        EXPECT_EQ(doc->persons[0].birthPlace, QString::fromUtf8("Москва, Россия")) << declaration;
        EXPECT_EQ(doc->charset, GedcomCharset::Cp1251) << declaration;
    }
    const QString western = QString::fromUtf8("0 HEAD\r\n1 CHAR ANSI\r\n2 VERS 1252\r\n0 @I1@ INDI\r\n"
                                              "1 NAME François /Müller/\r\n0 TRLR\r\n");
    auto doc = ParseGedcomBytes(Encode("windows-1252", western));
    EXPECT_EQ(doc->persons.at(0).name, QString::fromUtf8("François /Müller/"));
}

// Real names, one person a file, are read in the code page of their language.
TEST(GedcomCharset, AFewLettersPickTheCodePageOfTheirLanguage)
{
    struct ShortCase {
        const char* label;
        const char* codec;
        const char* declaration;
        const char* lines;
        GedcomCharset charset;
        const char* name;
    };
    const ShortCase cases[] = {
        {"Polish, ANSI", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Łucja /Żółw/\r\n", GedcomCharset::Cp1250,
         "Łucja /Żółw/"},
        {"Polish, undeclared", "windows-1250", "", "1 NAME Łucja /Żółw/\r\n", GedcomCharset::Cp1250, "Łucja /Żółw/"},
        // ń before a consonant is Polish (ñ stands before a vowel); ę and ê stand alike and tell nothing.
        {"Polish ń and ę", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Stefania /Gdańska/\r\n1 NOTE Zięba\r\n",
         GedcomCharset::Cp1250, "Stefania /Gdańska/"},
        {"French", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Hélène /Lefèvre/\r\n", GedcomCharset::Cp1252,
         "Hélène /Lefèvre/"},
        {"French, undeclared", "windows-1252", "", "1 NAME Hélène /Lefèvre/\r\n", GedcomCharset::Cp1252,
         "Hélène /Lefèvre/"},
        {"Spanish", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME José /Muñoz/\r\n", GedcomCharset::Cp1252,
         "José /Muñoz/"},
        {"Spanish capitals", "windows-1252", "", "1 NAME JOSÉ /MUÑOZ/\r\n", GedcomCharset::Cp1252, "JOSÉ /MUÑOZ/"},
        // German letters read alike in both code pages; German words are Western.
        {"German", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Jürgen /Schäfer/\r\n1 NOTE Groß, Köln\r\n",
         GedcomCharset::Cp1252, "Jürgen /Schäfer/"},
        {"German ß", "windows-1252", "", "1 NAME Käthe /Großmann/\r\n", GedcomCharset::Cp1252, "Käthe /Großmann/"},
        // Letters that are no letter in the Western reading (ą ł ż Ľ ľ Ł Ą) speak for Central European.
        {"Polish ł", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Michał /Pałka/\r\n", GedcomCharset::Cp1250,
         "Michał /Pałka/"},
        {"Polish Ć at a word's start", "windows-1250", "", "1 NAME Teodor /Ćwik/\r\n", GedcomCharset::Cp1250,
         "Teodor /Ćwik/"},
        {"Polish ę alone", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Jan /Dębek/\r\n", GedcomCharset::Cp1250,
         "Jan /Dębek/"},
        {"Slovak Ľ and ľ", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Ľubomír /Kráľ/\r\n", GedcomCharset::Cp1250,
         "Ľubomír /Kráľ/"},
        // ě ů ř ő ű are common where ì ù ø õ û are rare; č stands before a vowel, ř also at a word's end.
        {"Czech ů and č", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Růžena /Kučerová/\r\n",
         GedcomCharset::Cp1250, "Růžena /Kučerová/"},
        {"Czech ě and č", "windows-1250", "", "1 NAME Květa /Nováčková/\r\n", GedcomCharset::Cp1250,
         "Květa /Nováčková/"},
        {"Czech ř at the end", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Karel /Kolář/\r\n",
         GedcomCharset::Cp1250, "Karel /Kolář/"},
        {"Czech ů at the end", "windows-1250", "", "1 NAME Marie /Petrů/\r\n", GedcomCharset::Cp1250,
         "Marie /Petrů/"},
        {"Slovak ď and č", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Mária /Ďurčová/\r\n", GedcomCharset::Cp1250,
         "Mária /Ďurčová/"},
        {"Slovak č at the end", "windows-1250", "", "1 NAME Ján /Kováč/\r\n", GedcomCharset::Cp1250, "Ján /Kováč/"},
        {"Hungarian ő", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Kálmán /Győri/\r\n", GedcomCharset::Cp1250,
         "Kálmán /Győri/"},
        {"Hungarian ű", "windows-1250", "", "1 NAME Tünde /Fűzi/\r\n", GedcomCharset::Cp1250, "Tünde /Fűzi/"},
        {"Croatian đ and ć", "windows-1250", "1 CHAR ANSI\r\n", "1 NAME Đurđica /Knežević/\r\n",
         GedcomCharset::Cp1250, "Đurđica /Knežević/"},
        {"Croatian Ć at a word's start", "windows-1250", "", "1 NAME Marko /Ćosić/\r\n", GedcomCharset::Cp1250,
         "Marko /Ćosić/"},
        // French è before a consonant and an e, or in a closing -ès; Spanish ñ before a vowel.
        {"French -èse, -ère", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Thérèse /Bergère/\r\n",
         GedcomCharset::Cp1252, "Thérèse /Bergère/"},
        {"French -ès", "windows-1252", "", "1 NAME Agnès /Mercier/\r\n", GedcomCharset::Cp1252, "Agnès /Mercier/"},
        {"French ï", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Loïc /Garnier/\r\n", GedcomCharset::Cp1252,
         "Loïc /Garnier/"},
        {"Spanish ñ", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Íñigo /Peña/\r\n", GedcomCharset::Cp1252,
         "Íñigo /Peña/"},
        {"Spanish ñ, undeclared", "windows-1252", "", "1 NAME Toño /Ordóñez/\r\n", GedcomCharset::Cp1252,
         "Toño /Ordóñez/"},
        // Cyrillic is told apart from a few words.
        {"Cyrillic", "windows-1251", "1 CHAR ANSI\r\n", "1 NAME Иван /Петров/\r\n", GedcomCharset::Cp1251,
         "Иван /Петров/"},
        // A byte that windows-1250 does not define keeps the Western guess.
        {"not 1250", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Zoë /Müller/\r\n2 NOTE ˆ\r\n",
         GedcomCharset::Cp1252, "Zoë /Müller/"},
        // Enough Western text is a sure guess.
        {"long Western", "windows-1252", "1 CHAR ANSI\r\n",
         "1 NAME François /Lefèvre/\r\n1 BIRT\r\n2 PLAC Besançon, Franche-Comté\r\n"
         "1 NOTE Élève à l'école élémentaire, né à Orléans, marié à Nîmes, décédé à Châlons\r\n",
         GedcomCharset::Cp1252, "François /Lefèvre/"},
    };
    for (const ShortCase& c : cases) {
        const QString text = "0 HEAD\r\n" + QString::fromUtf8(c.declaration) + "0 @I1@ INDI\r\n"
                             + QString::fromUtf8(c.lines) + "0 TRLR\r\n";
        auto doc = ParseGedcomBytes(Encode(c.codec, text));
        ASSERT_EQ(doc->persons.size(), 1u) << c.label;
        EXPECT_EQ(doc->charset, c.charset) << c.label;
        EXPECT_EQ(doc->persons[0].name, QString::fromUtf8(c.name)) << c.label;
    }
}

// Words of every language written in windows-1250 and windows-1252 that the letter counts left out, as names of
// one, two and twelve persons (one and two words a person), in files that say ANSI or nothing: the files read
// right in each language as often as a reader needs.
TEST(GedcomCharset, HeldOutWordsReadInTheCodePageOfTheirLanguage)
{
    QFile file(QStringLiteral(VELTRANA_TEST_DATA "/gedcom_held_out_words.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int languages = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts);
        ASSERT_GT(fields.size(), 100) << line.left(20).constData();
        const QString language = fields[0];
        const QByteArray codec = fields[1].toLatin1();
        ++languages;
        QStringList persons;
        for (qsizetype i = 2, words = 1; i + words <= fields.size(); i += words, words = 3 - words)
            persons << (words == 1 ? "/" + fields[i] + "/" : fields[i] + " /" + fields[i + 1] + "/");
        QString rates;
        for (const int group : {1, 2, 12}) {
            // Per mille of the files right at least.
            const int wanted = group == 12 || language == "pl" ? 1000 : group == 2 ? 995 : language == "ro" ? 900 : 970;
            int files = 0, right = 0;
            QStringList misread;
            for (qsizetype first = 0; first + group <= persons.size(); first += group) {
                // Every other file says ANSI, the others say nothing.
                QString text = files % 2 == 0 ? "0 HEAD\r\n1 CHAR ANSI\r\n" : "0 HEAD\r\n";
                for (int k = 0; k < group; ++k)
                    text += QString("0 @I%1@ INDI\r\n1 NAME %2\r\n").arg(k + 1).arg(persons[first + k]);
                text += "0 TRLR\r\n";
                const QString read = DecodeGedcomBytes(Encode(codec.constData(), text));
                ++files;
                if (read == text) {
                    ++right;
                } else if (misread.size() < 5) {
                    const QStringList wrote = text.split("\r\n"), got = read.split("\r\n");
                    for (qsizetype k = 0; k < std::min(wrote.size(), got.size()); ++k)
                        if (wrote[k] != got[k]) {
                            misread << got[k].mid(7);  // past "1 NAME "
                            break;
                        }
                }
            }
            rates += QString(" %1").arg(100.0 * right / files, 0, 'f', 1);
            EXPECT_GE(right * 1000, files * wanted) << language.toStdString() << ", " << group << " a file: "
                                                    << right << " of " << files << " right, misread "
                                                    << misread.join(", ").toStdString();
        }
        // For the developer's eye in the XML report (--gtest_output=xml): per cent right for 1, 2 and 12 persons.
        RecordProperty(language.toStdString(), rates.trimmed().toStdString());
    }
    EXPECT_EQ(languages, 18);
}

TEST(GedcomCharset, AnselComposesMarksWithTheFollowingLetter)
{
    // e with acute, o with diaeresis, a with ogonek and dot above; a stacked pair stays on its letter.
    const QByteArray bytes = "\xE2" "e" "\xE8" "o" "\xF1" "a" "\xB1" "\xA1" "\xE7" "z" "\xE2\xE8" "u" "\xC3";
    const QString expected = QString::fromUtf8("éöąłŁż") + QString::fromUtf16(u"u\u0301\u0308") + QString::fromUtf8("©");
    EXPECT_EQ(DecodeAnsel(bytes), expected.normalized(QString::NormalizationForm_C));
}

TEST(GedcomCharset, Utf8DecoderCountsWhatIsNotUtf8)
{
    qsizetype invalid = 0;
    EXPECT_EQ(DecodeUtf8Lenient("a\xC5\x82" "b", &invalid), QString::fromUtf8("ałb"));
    EXPECT_EQ(invalid, 0);
    DecodeUtf8Lenient("\xB3\xEA" "cka", &invalid);
    EXPECT_GT(invalid, 0);
}

TEST(GedcomCharset, ReadsTheHeaderDeclarationOnly)
{
    QByteArray charValue, versValue;
    ReadHeaderCharset("0 HEAD\r\n1 GEDC\r\n2 VERS 5.5\r\n1 CHAR ansi\r\n2 VERS 1250\r\n0 @I1@ INDI\r\n1 CHAR UTF-8\r\n",
                      &charValue, &versValue);
    EXPECT_EQ(charValue, "ANSI");
    EXPECT_EQ(versValue, "1250");
}

}  // namespace
