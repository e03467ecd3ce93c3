// Small helpers for the GEDCOM tests: a document read from text held in the test.
#pragma once

#include "gedcom/gedcom.h"
#include "support/shared_testdata.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <vector>
#include <memory>

// Reads GEDCOM lines given as UTF-8 text (LF between lines, written as CR LF) into a new document.
inline std::unique_ptr<_Gedcom> ParseGedcomText(const QString& text)
{
    // The text's LF breaks are widened to CR LF before loading, so a test can write plain "\n"
    // while the loader gets a file's usual line ends. For example, "0 HEAD\n0 TRLR\n" reaches
    // LoadBytes as "0 HEAD\r\n0 TRLR\r\n". The text is then passed on as UTF-8, and ParseRecords
    // works on the bytes that LoadBytes took in.
    auto doc = std::make_unique<_Gedcom>();
    QString withCrLf = text;
    withCrLf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    doc->LoadBytes(withCrLf.toUtf8());
    doc->ParseRecords();
    return doc;
}

// The same, for raw bytes.
inline std::unique_ptr<_Gedcom> ParseGedcomBytes(const QByteArray& bytes)
{
    // The bytes are loaded exactly as given, with no line-end rewriting and no re-encoding, so a
    // test can feed any encoding, leading mark or line end just as a file would hold it.
    auto doc = std::make_unique<_Gedcom>();
    doc->LoadBytes(bytes);
    doc->ParseRecords();
    return doc;
}

// The real GEDCOM files; a test that reads them begins with SKIP_WITHOUT_SHARED_TESTDATA().
inline QString SharedGedcomDir()
{
    // Returns the gedcom folder of the shared test data, as SharedTestdata resolves it.
    return SharedTestdata(QStringLiteral("gedcom"));
}

// One family tree; "%CHAR%" stands for the header's declaration.
inline const char* const kTree = "0 HEAD\n"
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

// The declaration replaces "%CHAR%" between the SOUR line and the first record, and only then are
// the line ends widened, so the declaration's own "\n" also becomes CR LF. For example,
// TreeText("1 CHAR UTF-8\n") starts "0 HEAD\r\n1 SOUR TEST\r\n1 CHAR UTF-8\r\n0 @I1@ INDI\r\n".
// TreeText("") leaves the header with no declaration at all.
inline QString TreeText(const char* declaration)
{
    QString text = QString::fromUtf8(kTree).replace("%CHAR%", QString::fromUtf8(declaration));
    return text.replace("\n", "\r\n");
}

// Our own ANSEL writer for the letters of the tree: marks go before their base letter.
inline QByteArray ToAnsel(const QString& text)
{
    // Each character is split by NFD into a base letter and its combining marks. The marks known
    // to kMarks are written first, each as its table byte, and the base letter comes after them as
    // one byte. 'ł' and 'Ł' are handled before the split because NFD does not decompose them.
    struct Mark {
        char16_t mark;
        unsigned char ansel;
    };
    // Each entry pairs a combining mark with the byte written for it. A mark that has no entry
    // here is left out of the output.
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
        // The loop starts at 1 because d[0] is the base letter. For 'ó', d is "o" followed by
        // U+0301, so the byte paired with U+0301 goes out before 'o'.
        for (qsizetype i = 1; i < d.size(); ++i)
            for (const Mark& m : kMarks)
                if (d[i].unicode() == m.mark)
                    out.append(char(m.ansel));
        // char() keeps only the low 8 bits of the base letter. After decomposition, every letter
        // of kTree other than ł and Ł has an ASCII base, so the letter itself is written.
        out.append(char(d[0].unicode()));
    }
    return out;
}

inline QByteArray Encode(const char* codec, const QString& text)
{
    // The codec is looked up by name; the ANSI variants pass "windows-1250".
    QStringEncoder encoder(codec);
    return encoder.encode(text);
}

inline QByteArray Utf16(const QString& text, bool bigEndian, bool mark)
{
    // bigEndian picks the byte order, and WriteBom puts a byte-order mark in front when mark is
    // set. Together they give the four UTF-16 variants: each order, with and without the mark.
    QStringEncoder encoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// One input for the loader tests: a label for test output, the bytes of a whole file, and the
// charset the loader is expected to settle on for those bytes.
struct Variant {
    const char* label;
    QByteArray bytes;
    GedcomCharset charset;
};

// The tree of kTree written in every encoding the loader reads.
inline std::vector<Variant> Variants()
{
    // The expected charset follows the bytes, not the header. "UTF-8 declared ANSEL" expects Utf8
    // and "1250 declared ANSEL" expects Cp1250, even though their headers say ANSEL. Undeclared
    // files expect what their bytes are, and only the row built by ToAnsel expects Ansel.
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

