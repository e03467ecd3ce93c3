#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_pieces.h"

#include <QStringDecoder>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr qsizetype kHeaderScanBytes = 64 * 1024;
constexpr qsizetype kUtf16ProbeBytes = 256;
constexpr qsizetype kRepairLookAhead = 10;
// Words that the two Latin code pages read otherwise that their choice weighs; far fewer already decide.
constexpr int kScoredWords = 4096;

#include "gedcom/letter_stats_table.inc"

// ANSEL bytes 0xA1 to 0xFE; 0 marks an undefined byte. 0xE0 and above are combining marks.
constexpr char16_t kAnselHigh[0xFF - 0xA0] = {
    /* A1 */ 0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0,
    /* AD */ 0x01AF, 0x02BC, 0,
    /* B0 */ 0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3, 0x00F0, 0,
    /* BC */ 0x01A1, 0x01B0, 0x25A1, 0x25A0,
    /* C0 */ 0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0, 0, 0,
    /* CC */ 0, 0x0065, 0x006F, 0x00DF,
    /* D0 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* E0 */ 0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20,
    /* EC */ 0xFE21, 0x0315, 0x030B, 0x0310,
    /* F0 */ 0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23,
    /* FC */ 0, 0, 0x0313,
};

bool isAnselCombining(unsigned char b)
{
    return b >= 0xE0 && b <= 0xFE && kAnselHigh[b - 0xA1] != 0;
}

// Control codes of MARC-8 that an ANSEL file may hold and that carry no letter.
bool isAnselIgnorable(unsigned char b)
{
    return b == 0x88 || b == 0x89 || b == 0x8D || b == 0x8E;
}

bool isAnselByte(unsigned char b)
{
    if (b < 0x80 || isAnselIgnorable(b))
        return true;
    return b >= 0xA1 && b <= 0xFE && kAnselHigh[b - 0xA1] != 0;
}

bool isContinuation(unsigned char b)
{
    return b >= 0x80 && b <= 0xBF;
}

bool hasHighBytes(QByteArrayView bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// No byte that windows-1250 leaves undefined.
bool validCp1250(QByteArrayView bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98)
            return false;
    }
    return true;
}

// No byte that windows-1252 leaves undefined.
bool validCp1252(QByteArrayView bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return false;
    }
    return true;
}

bool allAnsel(QByteArrayView bytes)
{
    for (char c : bytes)
        if (!isAnselByte(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// UTF-16 without a mark: in the header (ASCII text) every other byte is zero.
GedcomCharset guessUtf16(QByteArrayView bytes, bool* found)
{
    const qsizetype n = std::min(bytes.size(), kUtf16ProbeBytes) & ~qsizetype(1);
    *found = false;
    if (n < 4)
        return GedcomCharset::Utf8;
    int zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] == 0)
            (i % 2 == 0 ? zeroEven : zeroOdd)++;
    }
    const int pairs = int(n / 2);
    if (zeroOdd * 10 >= pairs * 9 && zeroEven * 10 < pairs) {
        *found = true;
        return GedcomCharset::Utf16LE;
    }
    if (zeroEven * 10 >= pairs * 9 && zeroOdd * 10 < pairs) {
        *found = true;
        return GedcomCharset::Utf16BE;
    }
    return GedcomCharset::Utf8;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding);
    return decoder.decode(bytes);
}

QString decodeCodePage(GedcomCharset charset, QByteArrayView bytes)
{
    const char* name = charset == GedcomCharset::Cp1251   ? "windows-1251"
                       : charset == GedcomCharset::Cp1252 ? "windows-1252"
                                                          : "windows-1250";
    QStringDecoder decoder(name);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

GedcomCharset codePageFromName(const QByteArray& name, bool* known)
{
    *known = true;
    if (name.contains("1250") || name == "ISO-8859-2")
        return GedcomCharset::Cp1250;
    if (name.contains("1251"))
        return GedcomCharset::Cp1251;
    if (name.contains("1252") || name == "ISO-8859-1" || name == "ISO-8859-15")
        return GedcomCharset::Cp1252;
    *known = false;
    return GedcomCharset::Cp1250;
}

// Which bytes windows-1250 and windows-1252 read alike, as their decoders read them.
const std::array<bool, 256>& sameInBothLatinPages()
{
    static const std::array<bool, 256> same = [] {
        std::array<bool, 256> out{};
        QStringDecoder central("windows-1250");
        QStringDecoder western("windows-1252");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString a = central.decode(QByteArrayView(&byte, 1));
            const QString w = western.decode(QByteArrayView(&byte, 1));
            out[size_t(b)] = central.isValid() && western.isValid() && !central.hasError() && !western.hasError()
                             && a == w;
            central.resetState();
            western.resetState();
        }
        return out;
    }();
    return same;
}

// The cost of one word in one language: the sum of the costs of its letter pairs, from the boundary before
// it to the boundary after it.
qint64 wordCost(int language, QByteArrayView word)
{
    const unsigned char* symbols = kLetterSymbols[language];
    const unsigned char* costs = kLetterCosts + kLetterCostOffset[language];
    const int count = kLetterSymbolCount[language];
    qint64 cost = 0;
    int prev = 0;
    for (char c : word) {
        const int next = symbols[static_cast<unsigned char>(c)];
        cost += costs[prev * count + next];
        prev = next;
    }
    return cost + costs[prev * count];
}

// Central European (windows-1250) or Western (windows-1252), by the words the two read otherwise: each
// such word costs in each code page what the likeliest of its tables (a language's words or names) gives
// it, the cheaper total wins, Central European on a tie. A word whose letters read alike in both is the
// same text either way: whatever language it looks like, it says nothing of the code page. A code page
// that leaves a byte of the file undefined is out.
GedcomCharset latinCodePage(QByteArrayView bytes)
{
    const bool central = validCp1250(bytes);
    const bool western = validCp1252(bytes);
    if (central != western)
        return western ? GedcomCharset::Cp1252 : GedcomCharset::Cp1250;
    // Any table's symbols tell where words are: a byte that is a letter in either code page.
    const unsigned char* inWord = kLetterSymbols[0];
    const std::array<bool, 256>& same = sameInBothLatinPages();
    qint64 centralCost = 0, westernCost = 0;
    int scored = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n && scored < kScoredWords;) {
        if (inWord[static_cast<unsigned char>(bytes[i])] == 0) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        bool telling = false;
        for (; i < n && inWord[static_cast<unsigned char>(bytes[i])] != 0; ++i)
            telling |= !same[static_cast<unsigned char>(bytes[i])];
        if (!telling)
            continue;
        const QByteArrayView word = bytes.sliced(start, i - start);
        qint64 bestCentral = std::numeric_limits<qint64>::max();
        qint64 bestWestern = std::numeric_limits<qint64>::max();
        for (int language = 0; language < kLetterLanguages; ++language) {
            qint64& best = kLetterLanguageWestern[language] ? bestWestern : bestCentral;
            best = std::min(best, wordCost(language, word));
        }
        centralCost += bestCentral;
        westernCost += bestWestern;
        ++scored;
    }
    return westernCost < centralCost ? GedcomCharset::Cp1252 : GedcomCharset::Cp1250;
}

}  // namespace

void ReadHeaderCharset(QByteArrayView bytes, QByteArray* charValue, QByteArray* versValue)
{
    charValue->clear();
    versValue->clear();
    const qsizetype n = std::min(bytes.size(), kHeaderScanBytes);
    bool inChar = false;
    int lineNo = 0;
    qsizetype pos = 0;
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const QByteArray line = bytes.sliced(pos, end - pos).toByteArray().trimmed();
        pos = end + 1;
        if (line.isEmpty())
            continue;
        if (lineNo++ > 0 && line.startsWith("0 "))
            break;  // the header ends at the first record
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        const QByteArray value = line.simplified().mid(words[0].size() + words[1].size() + 2).toUpper();
        if (words[0] == "1") {
            inChar = words[1] == "CHAR";
            if (inChar)
                *charValue = value;
        } else if (inChar && words[0] == "2" && words[1] == "VERS") {
            *versValue = value;
        }
    }
}

QString DecodeUtf8Lenient(QByteArrayView bytes, qsizetype* invalid)
{
    QString out;
    DecodeUtf8Lenient(bytes, out, invalid);
    return out;
}

void DecodeUtf8Lenient(QByteArrayView bytes, QString& out, qsizetype* invalid)
{
    const qsizetype n = bytes.size();
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    out.resize(n);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = o;
    qsizetype bad = 0;
    std::vector<qsizetype> repaired;  // continuation bytes already used by a repaired character, ascending
    size_t nextRepaired = 0;
    for (qsizetype i = 0; i < n;) {
        // Most of a file is ASCII: eight bytes of it at a time, and up to the first that is not.
        if (i + 8 <= n) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, b + i, 8);
            if ((eight & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 8; ++k)
                    o[k] = b[i + k];
                o += 8;
                i += 8;
                continue;
            }
            while (b[i] < 0x80)
                *o++ = b[i++];
        }
        const unsigned char c = b[i];
        if (c < 0x80) {
            *o++ = c;
            ++i;
        } else if (c >= 0xC0 && c <= 0xDF) {
            if (i + 1 < n && isContinuation(b[i + 1])) {
                *o++ = c < 0xC2 ? char16_t(0xFFFD) : char16_t(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
                i += 2;
                continue;
            }
            // A character split by a line break: its continuation byte comes a little later.
            bool paired = false;
            for (qsizetype k = i + 1; k < n - 1 && k <= i + kRepairLookAhead && b[k] < 0xC0; ++k) {
                if (isContinuation(b[k])) {
                    *o++ = c < 0xC2 ? char16_t(0xFFFD) : char16_t(((c & 0x1F) << 6) | (b[k] & 0x3F));
                    repaired.push_back(k);
                    paired = true;
                }
            }
            if (!paired)
                ++bad;
            ++i;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && isContinuation(b[i + 1]) && isContinuation(b[i + 2])) {
            const char32_t cp = ((c & 0x0F) << 12) | ((b[i + 1] & 0x3F) << 6) | (b[i + 2] & 0x3F);
            const bool ok = cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF);
            *o++ = ok ? char16_t(cp) : char16_t(0xFFFD);
            bad += ok ? 0 : 1;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < n && isContinuation(b[i + 1]) && isContinuation(b[i + 2])
                   && isContinuation(b[i + 3])) {
            const char32_t cp = ((c & 0x07) << 18) | ((b[i + 1] & 0x3F) << 12) | ((b[i + 2] & 0x3F) << 6)
                                | (b[i + 3] & 0x3F);
            if (cp >= 0x10000 && cp <= 0x10FFFF) {
                *o++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
                *o++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
            } else {
                *o++ = char16_t(0xFFFD);
                ++bad;
            }
            i += 4;
        } else {
            while (nextRepaired < repaired.size() && repaired[nextRepaired] < i)
                ++nextRepaired;
            if (!(nextRepaired < repaired.size() && repaired[nextRepaired] == i))
                ++bad;
            ++i;
        }
    }
    out.truncate(o - begin);
    if (invalid)
        *invalid = bad;
}

QString DecodeAnsel(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    QString marks;  // combining marks written before their base letter
    bool composed = false;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (isAnselCombining(b)) {
            marks.append(QChar(kAnselHigh[b - 0xA1]));
            continue;
        }
        char16_t c = 0;
        if (b < 0x80)
            c = b;
        else if (b >= 0xA1 && b <= 0xFE)
            c = kAnselHigh[b - 0xA1];
        if (c == 0)
            continue;  // undefined or control byte of MARC-8
        if (!marks.isEmpty()) {
            if (c >= 0x20) {
                out.append(QChar(c));
                out.append(marks);
                composed = true;
            } else {
                out.append(QChar(c));  // a mark before a line end has no letter: dropped
            }
            marks.clear();
            continue;
        }
        out.append(QChar(c));
    }
    return composed ? out.normalized(QString::NormalizationForm_C) : out;
}

GedcomCharset DetectCodePage(QByteArrayView bytes)
{
    uchardet_t detector = uchardet_new();
    uchardet_handle_data(detector, bytes.data(), size_t(bytes.size()));
    uchardet_data_end(detector);
    const QByteArray name = QByteArray(uchardet_get_charset(detector)).toUpper();
    uchardet_delete(detector);
    if (name.contains("1251") || name.contains("CYRILLIC") || name.startsWith("KOI8") || name == "ISO-8859-5"
        || name == "IBM866")
        return GedcomCharset::Cp1251;
    return latinCodePage(bytes);
}

QString DecodeGedcomBytes(const QByteArray& bytes, GedcomCharset* found)
{
    GedcomSource source = PrepareGedcomSource(bytes);
    if (found)
        *found = source.charset;
    return source.utf8 ? DecodeUtf8Lenient(source.utf8Bytes) : std::move(source.text);
}

GedcomSource PrepareGedcomSource(QByteArrayView bytes)
{
    GedcomSource source;
    const auto whole = [&](GedcomCharset c, QString text) {
        source.charset = c;
        source.text = std::move(text);
        return std::move(source);
    };
    const auto utf8 = [&](GedcomCharset c, QByteArrayView b) {
        source.charset = c;
        source.utf8 = true;
        source.utf8Bytes = b;
        return std::move(source);
    };
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return utf8(GedcomCharset::Utf8, bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return whole(GedcomCharset::Utf16LE, decodeWith(QStringConverter::Utf16LE, bytes.sliced(2)));
    if (bytes.startsWith("\xFE\xFF"))
        return whole(GedcomCharset::Utf16BE, decodeWith(QStringConverter::Utf16BE, bytes.sliced(2)));
    bool utf16 = false;
    GedcomCharset charset = guessUtf16(bytes, &utf16);
    if (utf16)
        return whole(charset, decodeWith(charset == GedcomCharset::Utf16LE ? QStringConverter::Utf16LE
                                                                           : QStringConverter::Utf16BE,
                                         bytes));

    // ASCII text decodes the same as UTF-8.
    QByteArray charValue, versValue;
    ReadHeaderCharset(bytes, &charValue, &versValue);
    bool declared = true;
    if (charValue == "UTF-8" || charValue == "UTF8") {
        return utf8(GedcomCharset::Utf8, bytes);
    } else if (charValue == "ANSEL") {
        if (allAnsel(bytes))
            return whole(GedcomCharset::Ansel, DecodeAnsel(bytes));
        declared = false;
    } else if (charValue == "ASCII" || charValue == "US-ASCII") {
        if (!hasHighBytes(bytes))
            return utf8(GedcomCharset::Ascii, bytes);
        declared = false;
    } else if (charValue == "ANSI") {
        charset = codePageFromName(versValue, &declared);
    } else {
        charset = codePageFromName(charValue, &declared);
    }
    if (declared)
        return whole(charset, decodeCodePage(charset, bytes));

    // No usable declaration: the bytes decide.
    if (!hasHighBytes(bytes))
        return utf8(GedcomCharset::Ascii, bytes);
    qsizetype invalid = 0;
    QString piece;
    qsizetype start = 0;
    for (const qsizetype end : GedcomPieceEnds(bytes, kGedcomPieceBytes)) {
        qsizetype bad = 0;
        DecodeUtf8Lenient(bytes.sliced(start, end - start), piece, &bad);
        invalid += bad;
        start = end;
        if (invalid != 0)
            break;
    }
    if (invalid == 0)
        return utf8(GedcomCharset::Utf8, bytes);
    charset = DetectCodePage(bytes);
    return whole(charset, decodeCodePage(charset, bytes));
}
