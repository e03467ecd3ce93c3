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
        // German letters read alike in both code pages: nothing tells them apart, and the tie goes to Central
        // European with the same text.
        {"German", "windows-1252", "1 CHAR ANSI\r\n", "1 NAME Jürgen /Schäfer/\r\n1 NOTE Groß, Köln\r\n",
         GedcomCharset::Cp1250, "Jürgen /Schäfer/"},
        {"German ß", "windows-1252", "", "1 NAME Käthe /Großmann/\r\n", GedcomCharset::Cp1250, "Käthe /Großmann/"},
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
        {"Czech ů at the end", "windows-1250", "", "1 NAME Marie /Janů/\r\n", GedcomCharset::Cp1250,
         "Marie /Janů/"},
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

// A GEDCOM file of persons, one NAME each; every other file says ANSI, the others say nothing.
QString PersonsFile(const QStringList& names, bool ansi)
{
    QString text = ansi ? "0 HEAD\r\n1 CHAR ANSI\r\n" : "0 HEAD\r\n";
    for (qsizetype k = 0; k < names.size(); ++k)
        text += QString("0 @I%1@ INDI\r\n1 NAME %2\r\n").arg(k + 1).arg(names[k]);
    return text + "0 TRLR\r\n";
}

// The NAME value of person `index` (from 0) as a decoded file reads it.
QString NameOfPerson(const QString& read, int index)
{
    const QString key = QString("0 @I%1@ INDI\r\n1 NAME ").arg(index + 1);
    const qsizetype at = read.indexOf(key);
    if (at < 0)
        return QString();
    const qsizetype from = at + key.size();
    return read.mid(from, read.indexOf("\r\n", from) - from);
}

// Words and names of every language written in windows-1250 and windows-1252 that the letter counts left out,
// read through the decoder the import uses, in files that say ANSI or nothing:
// - a language's words as names of one, two and twelve persons (one and two words a person) read right as often
//   as a reader needs;
// - each person of one, placed among 2, 4 or 6 names of other languages whose letters read alike in both code
//   pages, reads exactly as in its file alone: only what tells the code pages apart decides;
// - names that end in a letter the other code page reads otherwise (Italian -à -è -ì -ò -ù) read right;
// - families of several languages read right.
TEST(GedcomCharset, HeldOutWordsReadInTheCodePageOfTheirLanguage)
{
    QFile file(QStringLiteral(VELTRANA_TEST_DATA "/gedcom_held_out_words.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    struct Line {
        QString language;
        QByteArray codec;
        QStringList words;
    };
    std::vector<Line> languages, endings, alike;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        QStringList fields = QString::fromUtf8(raw).split(' ', Qt::SkipEmptyParts);
        ASSERT_GT(fields.size(), 20) << raw.left(20).constData();
        Line line{fields[0], fields[1].toLatin1(), fields.mid(2)};
        if (line.language.endsWith("-endings"))
            endings.push_back(line);
        else if (line.language.endsWith("-alike"))
            alike.push_back(line);
        else
            languages.push_back(line);
    }
    ASSERT_EQ(languages.size(), 19u);
    ASSERT_EQ(endings.size(), 1u);
    ASSERT_GE(alike.size(), 7u);

    // Per mille of the files right at least, for one, two and twelve persons. A file's choice rests on its
    // words that the code pages read otherwise; a file may hold only one, and some such words fit a language
    // of the other code page as well (French Pêcher as Polish Pęcher, Portuguese Onã as Romanian Onă).
    const auto wanted = [](const QString& language, int group) {
        if (language == "pl")
            return 1000;
        if (language == "et")
            return group == 1 ? 750 : group == 2 ? 900 : 1000;
        if (group == 12)
            return language == "fr" ? 960 : 1000;
        if (group == 2)
            return language == "fr" || language == "pt" ? 985 : 995;
        return language == "ro" ? 900 : 970;
    };
    const auto rate = [](int right, int files) { return QString::number(100.0 * right / files, 'f', 1); };

    for (const Line& line : languages) {
        QStringList persons;
        for (qsizetype i = 0, words = 1; i + words <= line.words.size(); i += words, words = 3 - words)
            persons << (words == 1 ? "/" + line.words[i] + "/" : line.words[i] + " /" + line.words[i + 1] + "/");
        QString rates;
        for (const int group : {1, 2, 12}) {
            int files = 0, right = 0;
            QStringList misread;
            for (qsizetype first = 0; first + group <= persons.size(); first += group) {
                const QString text = PersonsFile(persons.mid(first, group), files % 2 == 0);
                const QString read = DecodeGedcomBytes(Encode(line.codec.constData(), text));
                ++files;
                if (read == text) {
                    ++right;
                } else if (misread.size() < 5) {
                    for (int k = 0; k < group; ++k)
                        if (NameOfPerson(read, k) != persons[first + k]) {
                            misread << NameOfPerson(read, k);
                            break;
                        }
                }
            }
            rates += " " + rate(right, files);
            EXPECT_GE(right * 1000, files * wanted(line.language, group))
                << line.language.toStdString() << ", " << group << " a file: " << right << " of " << files
                << " right, misread " << misread.join(", ").toStdString();
        }

        // Each person among names of other languages whose letters read alike in both code pages.
        QStringList others;
        for (const Line& a : alike)
            if (!a.language.startsWith(line.language + "-"))
                for (const QString& name : a.words)
                    others << "/" + name + "/";
        int mixed = 0, same = 0;
        QStringList changed;
        for (qsizetype i = 0; i < persons.size(); ++i) {
            const bool ansi = i % 2 == 0;
            GedcomCharset aloneCharset = GedcomCharset::Utf8;
            const QString alone = NameOfPerson(
                DecodeGedcomBytes(Encode(line.codec.constData(), PersonsFile({persons[i]}, ansi)), &aloneCharset), 0);
            // A file that is valid UTF-8 alone was not read by the letters; among other names it must read right.
            const QString expected = aloneCharset == GedcomCharset::Utf8 ? persons[i] : alone;
            for (const int count : {2, 4, 6}) {
                QStringList names;
                for (int k = 0; k < count; ++k)
                    names << others[(i * 7 + k * 13 + count) % others.size()];
                names.insert(count / 2, persons[i]);
                const QString read = DecodeGedcomBytes(Encode(line.codec.constData(), PersonsFile(names, ansi)));
                ++mixed;
                if (NameOfPerson(read, count / 2) == expected)
                    ++same;
                else if (changed.size() < 5)
                    changed << NameOfPerson(read, count / 2) + " (alone " + expected + ")";
            }
        }
        EXPECT_EQ(same, mixed) << line.language.toStdString() << " among names that read alike: " << same << " of "
                               << mixed << " read as alone, " << changed.join(", ").toStdString();
        // For the developer's eye in the XML report (--gtest_output=xml): per cent right for 1, 2 and 12
        // persons, and per cent of the mixed files that read as the person alone.
        RecordProperty(line.language.toStdString(), (rates.trimmed() + " mixed " + rate(same, mixed)).toStdString());
    }

    for (const Line& line : endings) {
        int right = 0;
        QStringList misread;
        for (qsizetype i = 0; i < line.words.size(); ++i) {
            const QString name = (i % 2 == 0 ? "/" : "Anna /") + line.words[i] + "/";
            const QString read =
                NameOfPerson(DecodeGedcomBytes(Encode(line.codec.constData(), PersonsFile({name}, i % 2 == 0))), 0);
            if (read == name)
                ++right;
            else
                misread << read;
        }
        RecordProperty(line.language.toStdString(), rate(right, int(line.words.size())).toStdString());
        EXPECT_GE(right * 1000, int(line.words.size()) * 800)
            << line.language.toStdString() << ": " << right << " of " << line.words.size() << " right, misread "
            << misread.join(", ").toStdString();
    }

    // Families of several languages, each read in its own code page.
    struct Family {
        const char* label;
        const char* codec;
        std::vector<const char*> names;
    };
    const Family families[] = {
        {"Polish with German ancestors", "windows-1250",
         {"Stanisław /Müller/", "Jörg /Müller/", "Käthe /Weiß/", "Günter /Müller/", "Lieselotte /Schröder/",
          "Jürgen /Weiß/", "Grete /Böhm/"}},
        {"Polish beside German", "windows-1250", {"Jan /Weiß/", "Anna /Groß/", "Jan /Wiśniewski/"}},
        {"Czech beside German", "windows-1250", {"Jürgen /Schäfer/", "Jiří /Novák/", "Käthe /Groß/"}},
        {"French beside Hungarian", "windows-1252", {"Zoltán /Kovács/", "Hélène /Martin/"}},
        {"Danish beside Hungarian", "windows-1252", {"Zoltán /Kovács/", "Søren /Olsen/"}},
        {"Spanish beside Polish", "windows-1252", {"Józef /Wójcik/", "Juan /Peña/"}},
        {"Italian -ò", "windows-1252", {"Anna /Nicolò/"}},
        {"Italian -è", "windows-1252", {"Giulia /Benedè/"}},
        {"Estonian", "windows-1252", {"Tõnu /Põder/"}},
    };
    for (const Family& f : families) {
        QStringList names;
        for (const char* name : f.names)
            names << QString::fromUtf8(name);
        for (const bool ansi : {true, false}) {
            const QString text = PersonsFile(names, ansi);
            EXPECT_EQ(DecodeGedcomBytes(Encode(f.codec, text)), text) << f.label << (ansi ? ", ANSI" : "");
        }
    }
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
