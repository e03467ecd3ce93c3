#include "gedcom/gedcom_pieces.h"

#include <algorithm>
#include <cstring>
#include <cstdint>

#include <type_traits>

namespace {

constexpr qsizetype kPlainBefore = 12;

template <typename Char>
bool isDigit(Char c)
{
    return c >= '0' && c <= '9';
}

template <typename Char>
bool isCut(const Char* s, qsizetype c)
{
    if (s[c] != '0' || s[c + 1] != ' ' || s[c + 2] != '@')
        return false;
    if (s[c - 1] != '\n' && s[c - 1] != '\r')
        return false;
    for (qsizetype k = c - kPlainBefore; k < c; ++k)
        if (static_cast<std::make_unsigned_t<Char>>(s[k]) >= 0x80)
            return false;
    return true;
}

template <typename Char>
std::vector<qsizetype> pieceEnds(const Char* s, qsizetype n, qsizetype pieceSize)
{
    std::vector<qsizetype> ends;
    qsizetype start = 0;
    while (start < n) {
        qsizetype c = std::max(start + std::max<qsizetype>(pieceSize, 1), kPlainBefore);
        while (c + 2 < n && !isCut(s, c))
            ++c;
        if (c + 2 >= n)
            c = n;
        ends.push_back(c);
        start = c;
    }
    return ends;
}

// The next CR or LF at or after i, n when none; bytes are looked at eight at a time (lines are short).
qsizetype nextBreak(const char* s, qsizetype i, qsizetype n)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    // A byte equal to CR or LF is a zero byte of the word xor'ed with it.
    const auto hasZero = [](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (hasZero(w ^ (kOnes * '\n')) | hasZero(w ^ (kOnes * '\r')))
            break;
    }
    while (i < n && s[i] != '\n' && s[i] != '\r')
        ++i;
    return i;
}

qsizetype nextBreak(const char16_t* s, qsizetype i, qsizetype n)
{
    while (i < n && s[i] != u'\r' && s[i] != u'\n')
        ++i;
    return i;
}

// Where a line stands on the way to reading "0 TAG INDI" or "0 TAG FAM": one bit a place, a set of them
// while a byte of UTF-8 may or may not make a character.
enum Place { kStart, kLevel, kBeforeTag, kTag, kBeforeValue, kI, kIN, kIND, kINDI, kF, kFA, kFAM, kPlaces };
// What the places tell characters apart by: a blank, the letters of "0", "INDI" and "FAM", anything else.
enum Kind { kBlank, kZero, kLetterI, kLetterN, kLetterD, kLetterF, kLetterA, kLetterM, kAny, kKinds };

constexpr unsigned Bit(Place p)
{
    return 1u << p;
}

// The places after one character of a kind, from each place; 0 for none.
constexpr unsigned kSteps[kPlaces][kKinds] = {
    /* kStart */ {Bit(kStart), Bit(kLevel), 0, 0, 0, 0, 0, 0, 0},
    /* kLevel */ {Bit(kBeforeTag), 0, 0, 0, 0, 0, 0, 0, 0},
    /* kBeforeTag */ {Bit(kBeforeTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag)},
    /* kTag */ {Bit(kBeforeValue), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag), Bit(kTag)},
    /* kBeforeValue */ {Bit(kBeforeValue), 0, Bit(kI), 0, 0, Bit(kF), 0, 0, 0},
    /* kI */ {0, 0, 0, Bit(kIN), 0, 0, 0, 0, 0},
    /* kIN */ {0, 0, 0, 0, Bit(kIND), 0, 0, 0, 0},
    /* kIND */ {0, 0, Bit(kINDI), 0, 0, 0, 0, 0, 0},
    /* kINDI */ {Bit(kINDI), 0, 0, 0, 0, 0, 0, 0, 0},
    /* kF */ {0, 0, 0, 0, 0, 0, Bit(kFA), 0, 0},
    /* kFA */ {0, 0, 0, 0, 0, 0, 0, Bit(kFAM), 0},
    /* kFAM */ {Bit(kFAM), 0, 0, 0, 0, 0, 0, 0, 0},
};

unsigned Step(unsigned places, Kind kind)
{
    unsigned next = 0;
    for (; places != 0; places &= places - 1)
        next |= kSteps[__builtin_ctz(places)][kind];
    return next;
}

Kind KindOf(unsigned c)
{
    switch (c) {
    case ' ':
    case '\t':
        return kBlank;
    case '0': return kZero;
    case 'I': return kLetterI;
    case 'N': return kLetterN;
    case 'D': return kLetterD;
    case 'F': return kLetterF;
    case 'A': return kLetterA;
    case 'M': return kLetterM;
    default: return kAny;
    }
}

// Follows the loader's filter (controls, bare line feeds that join lines) and tokenizer over the text without
// making either: a line is a record's head when it reads "0 TAG INDI" or "0 TAG FAM". In UTF-8 bytes, a byte
// beyond ASCII may decode to a character or to nothing: both are followed, so the counts are never fewer
// than the records the parsers find.
template <typename Char>
GedcomRecordCounts countRecords(const Char* s, qsizetype n, bool utf8)
{
    GedcomRecordCounts counts;
    unsigned places = Bit(kStart);
    const auto endLine = [&] {
        if (places & Bit(kINDI))
            ++counts.persons;
        else if (places & Bit(kFAM))
            ++counts.families;
    };
    const auto unit = [&](qsizetype k) { return unsigned(static_cast<std::make_unsigned_t<Char>>(s[k])); };
    const auto beyond = [&](qsizetype k) { return utf8 && k < n && unit(k) >= 0x80; };
    for (qsizetype p = 0; p < n; ++p) {
        if (places == 0) // nothing more to see in this line: on to its end
            p = nextBreak(s, p, n);
        if (p >= n)
            break;
        const unsigned c = unit(p);
        if (c == '\r') {
            endLine();
            places = Bit(kStart);
        } else if (c == '\n') {
            const bool ends = (p > 0 && s[p - 1] == '\r') || p + 2 >= n || (isDigit(s[p + 1]) && s[p + 2] == ' ')
                              || (p + 3 < n && isDigit(s[p + 1]) && isDigit(s[p + 2]) && s[p + 3] == ' ');
            if (ends || beyond(p + 1) || beyond(p + 2) || beyond(p + 3)) {
                endLine();
                places = ends ? Bit(kStart) : places | Bit(kStart);
            }
        } else if (c >= 0x80 && utf8) {
            places |= Step(places, kAny);
        } else if (c != 0x7F) { // the filter drops it
            places = Step(places, KindOf(c));
        }
    }
    endLine();
    return counts;
}

}  // namespace

std::vector<qsizetype> GedcomPieceEnds(QByteArrayView bytes, qsizetype pieceSize)
{
    return pieceEnds(bytes.data(), bytes.size(), pieceSize);
}

std::vector<qsizetype> GedcomPieceEnds(QStringView text, qsizetype pieceSize)
{
    return pieceEnds(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), pieceSize);
}

GedcomRecordCounts CountGedcomRecords(QByteArrayView bytes)
{
    return countRecords(bytes.data(), bytes.size(), true);
}

GedcomRecordCounts CountGedcomRecords(QStringView text)
{
    return countRecords(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), false);
}
