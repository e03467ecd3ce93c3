#include "gedcom/gedcom_charset.h"
#include "gedcom_test_support.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// One family tree; "%CHAR%" stands for the header's declaration.
const char* const kTree = "0 HEAD\n"
                          "1 SOUR TEST\n"
                          "%CHAR%"
                          "0 @I1@ INDI\n"
                          "1 NAME Stanisław /Żółkiewski/\n"
                          "1 SEX M\n"
                          "1 BIRT\n"
                          "2 DATE 12 JAN 1850\n"
                          "2 PLAC Godziszów\n"
                          "0 @I2@ INDI\n"
                          "1 NAME Józefa Ćwiklińska /Łęcka/\n"
                          "1 SEX F\n"
                          "1 DEAT\n"
                          "2 PLAC Janów Lubelski\n"
                          "0 @F1@ FAM\n"
                          "1 HUSB @I1@\n"
                          "1 WIFE @I2@\n"
                          "1 MARR\n"
                          "2 PLAC Źrebce\n"
                          "0 TRLR\n";

QString TreeText(const char* declaration)
{
    QString text = QString::fromUtf8(kTree).replace("%CHAR%", QString::fromUtf8(declaration));
    return text.replace("\n", "\r\n");
}

// Our own ANSEL writer for the letters of the tree: marks go before their base letter.
QByteArray ToAnsel(const QString& text)
{
    struct Mark {
        char16_t mark;
        unsigned char ansel;
    };
    static constexpr Mark kMarks[] = {{0x0301, 0xE2}, {0x0328, 0xF1}, {0x0307, 0xE7}, {0x0308, 0xE8}};
    QByteArray out;
    for (QChar c : text) {
        if (c == u'ł') {
            out.append(char(0xB1));
            continue;
        }
        if (c == u'Ł') {
            out.append(char(0xA1));
            continue;
        }
        const QString d = QString(c).normalized(QString::NormalizationForm_D);
        for (qsizetype i = 1; i < d.size(); ++i)
            for (const Mark& m : kMarks)
                if (d[i].unicode() == m.mark)
                    out.append(char(m.ansel));
        out.append(char(d[0].unicode()));
    }
    return out;
}

QByteArray Encode(const char* codec, const QString& text)
{
    QStringEncoder encoder(codec);
    return encoder.encode(text);
}

QByteArray Utf16(const QString& text, bool bigEndian, bool mark)
{
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

struct Variant {
    const char* label;
    QByteArray bytes;
    GedcomCharset charset;
};

std::vector<Variant> Variants()
{
    return {
        {"UTF-8", TreeText("1 CHAR UTF-8\n").toUtf8(), GedcomCharset::Utf8},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + TreeText("1 CHAR UTF-8\n").toUtf8(), GedcomCharset::Utf8},
        {"UTF-8 undeclared", TreeText("").toUtf8(), GedcomCharset::Utf8},
        {"UTF-8 declared ANSEL", TreeText("1 CHAR ANSEL\n").toUtf8(), GedcomCharset::Utf8},
        {"UTF-8 declared ASCII", TreeText("1 CHAR ASCII\n").toUtf8(), GedcomCharset::Utf8},
        {"UTF-16LE with mark", Utf16(TreeText("1 CHAR UNICODE\n"), false, true), GedcomCharset::Utf16LE},
        {"UTF-16BE with mark", Utf16(TreeText("1 CHAR UNICODE\n"), true, true), GedcomCharset::Utf16BE},
        {"UTF-16LE without mark", Utf16(TreeText("1 CHAR UNICODE\n"), false, false), GedcomCharset::Utf16LE},
        {"UTF-16BE without mark", Utf16(TreeText("1 CHAR UNICODE\n"), true, false), GedcomCharset::Utf16BE},
        {"ANSEL", ToAnsel(TreeText("1 CHAR ANSEL\n")), GedcomCharset::Ansel},
        {"ANSI 1250", Encode("windows-1250", TreeText("1 CHAR ANSI\n2 VERS 1250\n")), GedcomCharset::Cp1250},
        {"ANSI without VERS", Encode("windows-1250", TreeText("1 CHAR ANSI\n")), GedcomCharset::Cp1250},
        {"1250 undeclared", Encode("windows-1250", TreeText("")), GedcomCharset::Cp1250},
        {"1250 declared ANSEL", Encode("windows-1250", TreeText("1 CHAR ANSEL\n")), GedcomCharset::Cp1250},
    };
}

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
