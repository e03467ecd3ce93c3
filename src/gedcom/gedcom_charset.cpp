#include "gedcom/gedcom_charset.h"
#include "gedcom/gedcom_pieces.h"

#include <QStringDecoder>
#include <uchardet/uchardet.h>

#include <array>
#include <vector>

namespace {

constexpr qsizetype kHeaderScanBytes = 64 * 1024;
constexpr qsizetype kUtf16ProbeBytes = 256;
constexpr qsizetype kRepairLookAhead = 10;
// Below this many bytes outside ASCII a guess between the Latin code pages is not sure: the Polish letters
// of windows-1250 are valid windows-1252 bytes, and the detector takes a few of them for Western text.
constexpr qsizetype kSureGuessBytes = 16;
// How much one byte tells about the language of a short text: a letter in one code page that is no letter
// in the other, a spelling the other languages never write, a letter found more often in one of them.
constexpr int kNoLetterClue = 3;
constexpr int kSpellingClue = 2;
constexpr int kLetterClue = 1;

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

qsizetype countHighBytes(QByteArrayView bytes)
{
    qsizetype n = 0;
    for (char c : bytes)
        n += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return n;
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

// Both readings of every byte in the two Latin code pages, lower case, for the guess in a short text.
struct LatinReadings {
    std::array<char16_t, 256> central{};
    std::array<char16_t, 256> western{};
};

LatinReadings latinReadings()
{
    LatinReadings r;
    for (int b = 0; b < 0x80; ++b)
        r.central[size_t(b)] = r.western[size_t(b)] = char16_t(QChar(b).toLower().unicode());
    QStringDecoder central("windows-1250");
    QStringDecoder western("windows-1252");
    if (!central.isValid() || !western.isValid())
        return r;
    for (int b = 0x80; b <= 0xFF; ++b) {
        const char byte = char(b);
        const QString c = central.decode(QByteArrayView(&byte, 1));
        const QString w = western.decode(QByteArrayView(&byte, 1));
        r.central[size_t(b)] = c.size() == 1 ? c.front().toLower().unicode() : u'\uFFFD';
        r.western[size_t(b)] = w.size() == 1 ? w.front().toLower().unicode() : u'\uFFFD';
    }
    return r;
}

const LatinReadings& readings()
{
    static const LatinReadings table = latinReadings();
    return table;
}

// The ordinal signs ª and º count as letters in Unicode but stand in no name.
bool isNameLetter(char16_t c)
{
    return c != u'ª' && c != u'º' && QChar(c).isLetter();
}

bool isVowel(char16_t c)
{
    const QString base = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    return QStringView(u"aeiouy").contains(base.front()) || QStringView(u"æøœ").contains(QChar(c));
}

// What a neighbouring byte is in both readings; a byte that is a vowel in one and a consonant in the other
// (č and è) tells nothing about its neighbour.
enum class LatinKind { Boundary, Vowel, Consonant, Unsure };

LatinKind latinKind(unsigned char b)
{
    const char16_t c = readings().central[b];
    const char16_t w = readings().western[b];
    const bool cLetter = isNameLetter(c);
    const bool wLetter = isNameLetter(w);
    if (!cLetter && !wLetter)
        return LatinKind::Boundary;
    if (!cLetter || !wLetter)
        return LatinKind::Unsure;
    if (isVowel(c) && isVowel(w))
        return LatinKind::Vowel;
    if (!isVowel(c) && !isVowel(w))
        return LatinKind::Consonant;
    return LatinKind::Unsure;
}

// The letters around one byte of a short text.
struct LatinContext {
    QByteArrayView bytes;
    qsizetype i;

    unsigned char byte(qsizetype offset) const
    {
        const qsizetype k = i + offset;
        return k >= 0 && k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : ' ';
    }
    LatinKind kind(qsizetype offset) const { return latinKind(byte(offset)); }
    bool is(qsizetype offset, char lower) const { return readings().western[byte(offset)] == char16_t(lower); }
};

// French writes è before a consonant or two and an e (-ère, -ène, -èvre) and in a closing -ès; Czech and
// Slovak č stand mostly before a vowel.
bool frenchGrave(const LatinContext& text)
{
    if (text.kind(1) != LatinKind::Consonant)
        return false;
    if (text.is(2, 'e') || (text.is(1, 's') && text.kind(2) == LatinKind::Boundary))
        return true;
    return text.kind(2) == LatinKind::Consonant && text.is(3, 'e');
}

// Above zero the byte speaks for the Western reading, below zero for the Central European one.
int latinClue(const LatinContext& text)
{
    const char16_t c = readings().central[text.byte(0)];
    const char16_t w = readings().western[text.byte(0)];
    if (c == w || !isNameLetter(c))
        return 0;
    if (!isNameLetter(w))
        return -kNoLetterClue;  // ą ł ż Ľ ľ Ł Ą read as ¹ ³ ¿ ¼ ¾ £ ¥
    const LatinKind prev = text.kind(-1);
    const LatinKind next = text.kind(1);
    switch (c) {
    case u'č':
        return frenchGrave(text) ? kSpellingClue : -kLetterClue;
    case u'ń':  // Polish writes ni before a vowel, Spanish ñ mostly stands there
        return next == LatinKind::Vowel ? kSpellingClue : -kLetterClue;
    case u'ś':  // the same for ś; œ stands before a vowel (cœur, sœur)
        return next == LatinKind::Vowel ? kLetterClue : -kLetterClue;
    case u'ř':  // ř before a vowel or at a word's end (Dvořák, Kolář); ø before a consonant (Søren)
        return next == LatinKind::Consonant ? kLetterClue : -kLetterClue;
    case u'ć':  // ć beside a vowel (Babić, Ćosić); the vowel æ after a consonant (Kjær)
        return prev == LatinKind::Consonant ? kLetterClue : -kLetterClue;
    case u'ď':  // ï splits two vowels before a consonant (Anaïs, Loïc); ď stands before a vowel
        return prev == LatinKind::Vowel && next == LatinKind::Consonant ? kLetterClue : -kLetterClue;
    case u'ŕ':  // Slovak ŕ is a vowel between two consonants (vŕba); à stands elsewhere
        return prev == LatinKind::Consonant && next == LatinKind::Consonant ? -kLetterClue : kLetterClue;
    case u'ă':  // Portuguese -ão, -ães; Romanian ă before a consonant or at the end
        return text.is(1, 'o') || text.is(1, 'e') ? kLetterClue : -kLetterClue;
    case u'ő':  // Portuguese -ões; Hungarian ő
        return text.is(1, 'e') ? kLetterClue : -kLetterClue;
    case u'ę':  // Polish ę and French ê stand alike (Dębek, Crête)
    case u'ĺ':  // Slovak ĺ and Scandinavian å, both between consonants
        return 0;
    default:  // ě ů ű ň đ ţ ź are common where ì ù û ò ð þ ÿ are rare
        return -kLetterClue;
    }
}

// A short text is Central European unless the letters and their neighbours speak for the Western reading;
// a tie stays Central European.
bool readsWestern(QByteArrayView bytes)
{
    int clues = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            clues += latinClue(LatinContext{bytes, i});
    return clues > 0;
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
    bool known = false;
    const GedcomCharset found = codePageFromName(name, &known);
    if (known)
        return found;
    if (name.contains("CYRILLIC") || name.startsWith("KOI8") || name == "ISO-8859-5" || name == "IBM866")
        return GedcomCharset::Cp1251;
    return GedcomCharset::Cp1250;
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
    // A file that says ANSI or nothing, with too few letters for a sure guess, is read in the Latin code
    // page its letters and their neighbours speak for, Central European on a tie and where only its bytes
    // allow.
    // Cyrillic is told apart from a few words, and kept.
    if (charset != GedcomCharset::Cp1251 && (charValue.isEmpty() || charValue == "ANSI")
        && countHighBytes(bytes) < kSureGuessBytes && validCp1250(bytes))
        charset = validCp1252(bytes) && readsWestern(bytes) ? GedcomCharset::Cp1252 : GedcomCharset::Cp1250;
    return whole(charset, decodeCodePage(charset, bytes));
}
